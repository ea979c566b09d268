/*
 * Shows the differences between two device states as a read-only tree and turns the selection into
 * a copy request. The constructor computes the differences once, fills the tree grouped by channel
 * and writes the summary. Each field row stores its index into m_differences under
 * kDifferenceRole, and fieldsToCopy() reads those indices on every selection change, to enable the
 * copy button, and on every press, to build what onCopyToRight receives. Rows whose key is not
 * copyable are greyed and unselectable, and so is a channel that holds none that can be copied.
 */
#include "fleet/ui/CompareDialog.h"

#include "platform/TextCodec.h"
#include "widgets/Accessibility.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace zax::fleet {

namespace {

enum Column { FieldColumn, LeftColumn, RightColumn, ColumnCount };

// The position of a field row's difference in the list; group rows hold none.
constexpr int kDifferenceRole = Qt::UserRole;
constexpr int kNoDifference = -1;

} // namespace

// m_differences is filled in the initializer list, before fillTree() and the summary read it.
CompareDialog::CompareDialog(const QString& leftLabel, const QString& rightLabel, const DeviceState& left,
                             const DeviceState& right, FieldWords fieldWords, ChannelWords channelWords,
                             QWidget* parent)
    : QDialog(parent), m_differences(compareStates(left, right))
{
    setObjectName("dlgCompare");
    setWindowTitle(tr("比较"));
    setAccessibleName(tr("比较两个状态"));
    resize(960, 580);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName("compareTree");
    m_tree->setAccessibleName(tr("两侧不同的设置"));
    m_tree->setColumnCount(ColumnCount);
    // The sides' labels name a device or a file: header texts are plain, never rich text.
    m_tree->setHeaderLabels({tr("设置项"), leftLabel, rightLabel});
    // Extended selection lets several fields and whole channels go into one copy.
    m_tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setAllColumnsShowFocus(true);
    m_tree->setUniformRowHeights(true);
    m_tree->setColumnWidth(FieldColumn, 260);
    m_tree->setColumnWidth(LeftColumn, 320);
    m_tree->header()->setStretchLastSection(true);

    m_summary = new QLabel(this);
    m_summary->setObjectName("lblCompareSummary");
    m_summary->setAccessibleName(tr("比较结果"));
    m_summary->setTextFormat(Qt::PlainText);

    m_copy = new QPushButton(tr("复制到右侧"), this);
    m_copy->setObjectName("btnCopyToRight");
    m_copy->setAccessibleName(tr("将所选设置复制到右侧"));
    // Neither button is auto-default, so pressing Enter presses neither.
    m_copy->setAutoDefault(false);
    auto* close = new QPushButton(tr("关闭"), this);
    close->setObjectName("btnCompareClose");
    close->setAccessibleName(tr("关闭比较"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_copy, &QPushButton::clicked, this, &CompareDialog::copyClicked);
    // Every selection change recomputes whether the copy button is enabled.
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &CompareDialog::updateCopyButton);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_summary, 1);
    buttons->addWidget(m_copy);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(buttons);
    setTabOrder(m_tree, m_copy);
    setTabOrder(m_copy, close);

    fillTree(fieldWords, channelWords);

    // %n chooses the plural form from the count of differences.
    QString summary = m_differences.empty() ? tr("两者相同。")
                                            : tr("%n 项设置不同。", nullptr, static_cast<int>(m_differences.size()));
    // A side without a configuration leaves only its channels compared, and the summary says so.
    if (!left.config || !right.config)
        summary += ' ' + tr("预设文件不含配置，只比较了通道。");
    m_summary->setText(summary);
    widgets::exposeLabelText(m_summary);
    // The button starts disabled, because m_rightWritable is false until setRightWritable(true).
    updateCopyButton();
}

void CompareDialog::fillTree(const FieldWords& fieldWords, const ChannelWords& channelWords)
{
    const QString notCopied = tr("设备的配置属于设备本身，不会被复制。");
    const auto text = [](const std::string& value) { return platform::fromDevice(value); };
    // Groups hold copies of the differences; rows find theirs by key, which is unique in the list.
    const auto indexOf = [this](const std::string& key) {
        const auto it = std::find_if(m_differences.begin(), m_differences.end(),
                                     [&](const FieldDifference& d) { return d.key == key; });
        // The distance from begin is the position; a key that is not found would give size(),
        // which fieldsToCopy() rejects as out of range.
        return static_cast<int>(it - m_differences.begin());
    };
    for (const CompareGroup& group : groupByChannel(m_differences)) {
        auto* channel = new QTreeWidgetItem(m_tree);
        // %n takes the group's field count and %1 the channel's words.
        channel->setText(FieldColumn, tr("%1：%n 项不同", nullptr, static_cast<int>(group.fields.size()))
                                          .arg(channelWords(group.channel)));
        channel->setData(FieldColumn, kDifferenceRole, kNoDifference);
        channel->setFirstColumnSpanned(true);
        bool anyCopyable = false;
        for (const FieldDifference& d : group.fields) {
            auto* row = new QTreeWidgetItem(channel);
            const QString key = QString::fromStdString(d.key);
            row->setText(FieldColumn, fieldWords(d.key));
            row->setText(LeftColumn, text(d.before));
            row->setText(RightColumn, text(d.after));
            row->setData(FieldColumn, kDifferenceRole, indexOf(d.key));
            row->setToolTip(LeftColumn, row->text(LeftColumn));
            row->setToolTip(RightColumn, row->text(RightColumn));
            if (copyableKey(d.key)) {
                anyCopyable = true;
                row->setToolTip(FieldColumn, key);
            } else {
                // An unselectable field never appears in selectedItems(); it can reach
                // fieldsToCopy() only through its channel, where take() filters it out by
                // copyableKey.
                row->setFlags(row->flags() & ~Qt::ItemIsSelectable);
                for (int c = 0; c < ColumnCount; ++c)
                    row->setForeground(c, m_tree->palette().brush(QPalette::Disabled, QPalette::Text));
                row->setToolTip(FieldColumn, key + '\n' + notCopied);
                row->setToolTip(LeftColumn, row->text(LeftColumn) + '\n' + notCopied);
                row->setToolTip(RightColumn, row->text(RightColumn) + '\n' + notCopied);
            }
        }
        // A channel with no copyable field cannot be selected, so selecting it can never enable
        // the copy button.
        if (!anyCopyable) {
            channel->setFlags(channel->flags() & ~Qt::ItemIsSelectable);
            channel->setToolTip(FieldColumn, notCopied);
        }
    }
    m_tree->expandAll();
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0), FieldColumn, QItemSelectionModel::NoUpdate);
}

void CompareDialog::setRightWritable(bool writable)
{
    m_rightWritable = writable;
    updateCopyButton();
}

std::vector<FieldDifference> CompareDialog::fieldsToCopy() const
{
    // A selected channel counts as all its fields; a field selected with its channel counts once.
    std::vector<int> chosen;
    const auto take = [&](const QTreeWidgetItem* item) {
        const int i = item->data(FieldColumn, kDifferenceRole).toInt();
        // Out-of-range indices, such as a group row's kNoDifference, and non-copyable keys are
        // skipped.
        if (i >= 0 && i < static_cast<int>(m_differences.size()) && copyableKey(m_differences[static_cast<std::size_t>(i)].key))
            chosen.push_back(i);
    };
    for (const QTreeWidgetItem* item : m_tree->selectedItems()) {
        // A child row stands for one field; a top-level channel stands for all of its children.
        if (item->parent()) {
            take(item);
            continue;
        }
        for (int c = 0; c < item->childCount(); ++c)
            take(item->child(c));
    }
    std::sort(chosen.begin(), chosen.end());
    // Sorting and removing duplicates yields each field once, in the order of m_differences.
    chosen.erase(std::unique(chosen.begin(), chosen.end()), chosen.end());

    std::vector<FieldDifference> fields;
    fields.reserve(chosen.size());
    for (const int i : chosen) {
        const FieldDifference& d = m_differences[static_cast<std::size_t>(i)];
        // What the right side must become: its own value before, the left side's after.
        fields.push_back({d.key, d.after, d.before});
    }
    return fields;
}

void CompareDialog::updateCopyButton()
{
    // Enabled only when the right side is writable and at least one copyable field is selected.
    m_copy->setEnabled(m_rightWritable && !fieldsToCopy().empty());
}

void CompareDialog::copyClicked()
{
    // The guards repeat the button's own conditions, so a press never passes an empty list or
    // writes to an unwritable side.
    if (!m_rightWritable)
        return;
    auto fields = fieldsToCopy();
    if (fields.empty() || !onCopyToRight)
        return;
    onCopyToRight(std::move(fields));
}

} // namespace zax::fleet
