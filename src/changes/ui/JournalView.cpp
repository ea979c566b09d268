/*
 * Shows the change journal in a dialog through a three-layer chain. JournalTableModel holds the
 * records oldest first, JournalFilter hides rows by channel and origin and sorts them, and the
 * QTableView shows the result newest first. The constructor builds the two filter lists, wires the
 * combo boxes to the filter, subscribes to the change feed and loads the journal file. After that,
 * published changes and irreversible actions are appended as rows, and a replaced state reloads
 * the file. Export maps the filtered rows back to source order and writes them as CSV.
 */
#include "changes/ui/JournalView.h"

#include "changes/ui/ChangeWords.h"
#include "platform/AtomicFile.h"
#include "platform/FileResultText.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace zax::changes {

namespace {
QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

// A channel as the channel list keeps it: the kind and the number in one int.
int channelCode(KeyChannel c)
{
    // Packs kind and number into one int so a combo box item can carry the channel: kind value k
    // with number 3 gives k*100+3. channelOfCode splits the code back with /100 and %100, which
    // round-trips while the number stays within 0 to 99; the list uses at most 16.
    return static_cast<int>(c.kind) * 100 + c.number;
}

KeyChannel channelOfCode(int code)
{
    return {static_cast<KeyChannel::Kind>(code / 100), code % 100};
}
} // namespace

// ---- the table ---------------------------------------------------------------------------------

void JournalTableModel::setRecords(std::vector<JournalRecord> records)
{
    // A full reset is used because the whole record list is replaced, as reload does.
    beginResetModel();
    m_records = std::move(records);
    endResetModel();
}

void JournalTableModel::append(const std::vector<JournalRecord>& records)
{
    // Returning early keeps an empty batch from announcing an insert whose last row lies before
    // its first.
    if (records.empty())
        return;
    const int first = rowCount();
    // New rows go at the end: with 10 rows and 3 new records, the announced range is rows 10 to
    // 12.
    beginInsertRows({}, first, first + static_cast<int>(records.size()) - 1);
    m_records.insert(m_records.end(), records.begin(), records.end());
    endInsertRows();
}

int JournalTableModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat, so only the invisible root has children.
    return parent.isValid() ? 0 : static_cast<int>(m_records.size());
}

int JournalTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant JournalTableModel::data(const QModelIndex& index, int role) const
{
    // Display, tooltip and sort roles are answered, and every other role gets an empty value.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::UserRole))
        return {};
    const JournalRecord& r = record(index.row());
    switch (index.column()) {
    // For the sort role, the Time column gives the source row rather than the time, so sorting
    // follows append order: rows 0 to 4 sorted descending show 4, 3, 2, 1, 0. Every other column
    // gives the same text for all three roles.
    case Time: return role == Qt::UserRole ? QVariant(index.row()) : QVariant(text(link::formatJournalTime(r.time)));
    case Origin: return ChangeWords::origin(r.origin);
    // Rows whose key is "action" get the generic device-operation words instead of a key lookup.
    case Setting: return r.key == "action" ? tr("设备操作") : ChangeWords::key(r.key);
    case Key: return text(r.key);
    case Before: return text(r.before);
    case After: return text(r.after);
    default: return {};
    }
}

QVariant JournalTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Time: return tr("时间");
    case Origin: return tr("来源");
    case Setting: return tr("设置项");
    case Key: return tr("键名");
    case Before: return tr("修改前");
    case After: return tr("修改后");
    default: return {};
    }
}

// ---- the filter --------------------------------------------------------------------------------

void JournalFilter::setChannel(std::optional<KeyChannel> channel)
{
    m_channel = channel;
    // Re-runs filterAcceptsRow over the source rows so the new criterion applies at once;
    // setOrigin does the same.
    invalidateFilter();
}

void JournalFilter::setOrigin(const QString& origin)
{
    m_origin = origin;
    invalidateFilter();
}

bool JournalFilter::filterAcceptsRow(int row, const QModelIndex&) const
{
    const auto* m = static_cast<const JournalTableModel*>(sourceModel());
    const JournalRecord& r = m->record(row);
    // An empty origin means any origin. Otherwise, the record's stored origin name must equal it
    // exactly.
    if (!m_origin.isEmpty() && text(r.origin) != m_origin)
        return false;
    // With no channel set, every row passes. Otherwise, the channel derived from the record's key
    // must match.
    return !m_channel || keyChannel(r.key) == *m_channel;
}

// ---- the window --------------------------------------------------------------------------------

JournalView::JournalView(platform::JournalFiles& files, const ChangeJournal& journal, link::ChangeFeed& feed,
                         TextDecoder decoder, QWidget* parent)
    : QDialog(parent), m_files(files), m_journal(journal), m_decoder(std::move(decoder))
{
    setObjectName("frmJournal");
    setWindowTitle(tr("更改记录"));
    setAccessibleName(tr("更改记录"));
    resize(1040, 520);

    m_channel = new QComboBox(this);
    m_channel->setObjectName("cbJournalChannel");
    m_channel->setAccessibleName(tr("记录通道筛选"));
    // This first item carries no data, which the index-change handler turns into no channel
    // filter.
    m_channel->addItem(tr("全部通道"));
    auto addChannel = [this](KeyChannel c) { m_channel->addItem(ChangeWords::channel(c), channelCode(c)); };
    for (int k = 1; k <= 16; ++k)
        addChannel({KeyChannel::Kind::Input, k});
    for (int k = 1; k <= 16; ++k)
        addChannel({KeyChannel::Kind::Output, k});
    addChannel({KeyChannel::Kind::Master, 0});
    addChannel({KeyChannel::Kind::Device, 0});
    m_origin = new QComboBox(this);
    m_origin->setObjectName("cbJournalOrigin");
    m_origin->setAccessibleName(tr("记录来源筛选"));
    // Its empty string reaches JournalFilter as "no origin filter".
    m_origin->addItem(tr("全部来源"), QString());
    for (const link::Origin o : link::kAllOrigins) {
        // The filter goes by the name the journal keeps; the list shows the origin's words.
        const QString name = QString::fromLatin1(link::originName(o).data(), static_cast<int>(link::originName(o).size()));
        m_origin->addItem(ChangeWords::origin(o), name);
    }
    auto* exportButton = new QPushButton(tr("导出 CSV…"), this);
    exportButton->setObjectName("btnJournalExport");
    exportButton->setAccessibleName(tr("将记录导出为 CSV"));
    auto* close = new QPushButton(tr("关闭"), this);
    close->setObjectName("btnJournalClose");
    m_count = new QLabel(this);
    m_count->setObjectName("lblJournalCount");
    m_count->setAccessibleName(tr("显示的记录行数"));

    m_model = new JournalTableModel(this);
    m_filter = new JournalFilter(this);
    m_filter->setSourceModel(m_model);
    // Sorting reads UserRole, so the Time column sorts by source row, as data() returns it.
    m_filter->setSortRole(Qt::UserRole);
    m_table = new QTableView(this);
    m_table->setObjectName("tvJournal");
    m_table->setAccessibleName(tr("记录条目"));
    m_table->setModel(m_filter);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Sorting descending on source row puts the most recently appended record on top.
    m_table->sortByColumn(JournalTableModel::Time, Qt::DescendingOrder); // newest first
    m_table->setColumnWidth(JournalTableModel::Time, 165);
    m_table->setColumnWidth(JournalTableModel::Origin, 80);
    m_table->setColumnWidth(JournalTableModel::Setting, 170);
    m_table->setColumnWidth(JournalTableModel::Key, 150);
    m_table->setColumnWidth(JournalTableModel::Before, 220);

    auto* filters = new QHBoxLayout;
    auto* channelLabel = new QLabel(tr("通道(&C)："), this);
    channelLabel->setBuddy(m_channel);
    auto* originLabel = new QLabel(tr("来源(&O)："), this);
    originLabel->setBuddy(m_origin);
    filters->addWidget(channelLabel);
    filters->addWidget(m_channel);
    filters->addSpacing(12);
    filters->addWidget(originLabel);
    filters->addWidget(m_origin);
    filters->addStretch(1);
    filters->addWidget(m_count);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(exportButton);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filters);
    layout->addWidget(m_table, 1);
    layout->addLayout(buttons);

    connect(m_channel, &QComboBox::currentIndexChanged, this, [this] {
        const QVariant code = m_channel->currentData();
        // Invalid data, which only the all-channels item has, clears the channel filter.
        m_filter->setChannel(code.isValid() ? std::optional(channelOfCode(code.toInt())) : std::nullopt);
        // The label counts filtered rows, so it must be refreshed after every filter change.
        updateCount();
    });
    connect(m_origin, &QComboBox::currentIndexChanged, this, [this] {
        m_filter->setOrigin(m_origin->currentData().toString());
        updateCount();
    });
    connect(exportButton, &QPushButton::clicked, this, &JournalView::exportClicked);
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    // Once subscribed, changesPublished, stateReplaced and irreversibleAction keep the rows
    // current.
    feed.subscribe(this);
    reload();
}

void JournalView::reload()
{
    // The file is chosen by the journal's current name, so a renamed journal is read afresh and
    // the window title follows it.
    m_model->setRecords(m_files.read(m_journal.name()));
    setWindowTitle(tr("更改记录 — %1").arg(text(m_journal.name())));
    updateCount();
}

int JournalView::rowsShown() const
{
    return m_filter->rowCount();
}

void JournalView::updateCount()
{
    // %n picks the singular or plural form for the number of rows the filter lets through.
    m_count->setText(tr("%n 条记录", nullptr, rowsShown()));
}

void JournalView::changesPublished(std::span<const link::Change> changes)
{
    // New changes become records through the decoder and are added at the end. With the descending
    // sort they appear on top, and the active filter applies to them too.
    m_model->append(link::journalRecords(changes, m_decoder));
    updateCount();
}

void JournalView::stateReplaced(const link::StateReplaced&)
{
    reload(); // another device's journal, or the same one linked again
}

void JournalView::irreversibleAction(const link::IrreversibleAction& a)
{
    // An irreversible action becomes a single record of its own.
    m_model->append({link::journalRecord(a)});
    updateCount();
}

QString JournalView::exportCsv(const QString& path) const
{
    // The CSV text starts with the journal's header line.
    QByteArray out = QByteArray(link::kJournalHeader.data(), static_cast<qsizetype>(link::kJournalHeader.size())) + '\n';
    std::vector<int> rows;
    for (int i = 0; i < m_filter->rowCount(); ++i)
        rows.push_back(m_filter->mapToSource(m_filter->index(i, 0)).row());
    std::sort(rows.begin(), rows.end()); // oldest first, as the journal keeps them
    for (int row : rows)
        out += QByteArray::fromStdString(link::formatRecord(m_model->record(row))) + '\n';
    const link::FileResult written = platform::writeFileAtomically(
        path, ByteSpan(reinterpret_cast<const std::uint8_t*>(out.constData()), static_cast<std::size_t>(out.size())));
    // An empty string means the write succeeded. Otherwise, the write result's text is the reason
    // it failed.
    return written.ok() ? QString() : platform::FileResultText::text(written);
}

void JournalView::exportClicked()
{
    // When chooseExportFile is set, it supplies the path; otherwise a save dialog asks for one.
    const QString path = chooseExportFile
        ? chooseExportFile()
        : QFileDialog::getSaveFileName(this, tr("导出记录"), QString(), tr("CSV 文件 (*.csv)"));
    // An empty path, such as a cancelled dialog returns, writes nothing.
    if (path.isEmpty())
        return;
    const QString error = exportCsv(path);
    if (!error.isEmpty())
        QMessageBox::warning(this, tr("导出记录"), tr("记录未写入 %1：%2").arg(path, error));
}

} // namespace zax::changes
