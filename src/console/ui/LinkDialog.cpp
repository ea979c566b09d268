/*
 * Builds the link dialog: member check boxes in rows of eight, field check boxes in rows of four,
 * relative or absolute fader buttons, a text saying what differs, and a source choice. Any change
 * to a member, field or fader mode runs update, which rebuilds group() from the controls, asks the
 * change layer which linked fields differ, refills the source list and rewrites the text. updateOk
 * then decides whether the dialog may be accepted. Callers read the result through group() and
 * takeFrom().
 */
#include "console/ui/LinkDialog.h"

#include "changes/ChannelLinker.h"
#include "console/LinkMarks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace zax::console {

namespace {

QString caption(StripKind kind, int ch)
{
    const QString c = QString::fromStdString(channelCaption({kind, ch}));
    // The channel caption is prefixed with the input or output word according to the strip's side.
    return kind == StripKind::Input ? LinkDialog::tr("输入 %1").arg(c) : LinkDialog::tr("输出 %1").arg(c);
}

QString fieldWord(changes::LinkField f)
{
    switch (f) {
    case changes::LinkField::Fader: return LinkDialog::tr("推子");
    case changes::LinkField::Mute: return LinkDialog::tr("静音");
    case changes::LinkField::Polarity: return LinkDialog::tr("反相");
    case changes::LinkField::GainRange: return LinkDialog::tr("增益范围");
    case changes::LinkField::Delay: return LinkDialog::tr("延时");
    case changes::LinkField::Equaliser: return LinkDialog::tr("均衡器（含 DSP 增益）");
    case changes::LinkField::Compressor: return LinkDialog::tr("压缩器");
    case changes::LinkField::Routes: return LinkDialog::tr("矩阵路由");
    }
    return {};
}

} // namespace

LinkDialog::LinkDialog(const changes::LinkGroups& groups, const DeviceModel& model, StripRef strip, int channels,
                       QWidget* parent)
    : QDialog(parent), m_model(model), m_strip(strip)
{
    setObjectName("LinkDialog");
    const QString self = caption(strip.kind, strip.channel);
    setWindowTitle(tr("链接 %1").arg(self));
    setAccessibleName(tr("链接 %1 的对话框").arg(self));
    // The strip's group, if any, supplies the initial members, scope and fader mode.
    const changes::ChannelRef ref = linkChannel(strip);
    const changes::LinkGroup* current = groups.groupOf(ref);
    const bool out = strip.kind == StripKind::Output;

    auto* layout = new QVBoxLayout(this);
    auto* membersBox = new QGroupBox(tr("通道"), this);
    auto* grid = new QGridLayout(membersBox);
    for (int ch = 1; ch <= channels; ++ch) {
        auto* box = new QCheckBox(caption(strip.kind, ch), membersBox);
        box->setObjectName(QString("chkLinkMember%1").arg(ch));
        box->setAccessibleName(tr("链接成员 %1").arg(caption(strip.kind, ch)));
        const changes::LinkGroup* other = groups.groupOf({ref.side, ch});
        // Checked when it is the strip itself or already in the strip's group.
        box->setChecked(ch == strip.channel || (current && current->has(ch)));
        // The strip itself is always a member; a channel of another group must leave it first.
        box->setEnabled(ch != strip.channel && (!other || other == current));
        // Eight per row: channel 10 goes to row 1, column 1.
        grid->addWidget(box, (ch - 1) / 8, (ch - 1) % 8);
        m_members[ch] = box;
        connect(box, &QCheckBox::toggled, this, &LinkDialog::update);
    }
    layout->addWidget(membersBox);

    auto* scopeBox = new QGroupBox(tr("跟随的设置"), this);
    auto* scopeGrid = new QGridLayout(scopeBox);
    // A new link starts from the standard scope.
    const changes::LinkScope scope = current ? current->scope : changes::LinkScope::standard();
    int i = 0;
    for (changes::LinkField f : changes::kLinkFields) {
        // Input strips get no compressor or routes box, so group() never adds those fields for
        // inputs and fieldBox returns null for them.
        if (!out && (f == changes::LinkField::Compressor || f == changes::LinkField::Routes))
            continue;
        auto* box = new QCheckBox(fieldWord(f), scopeBox);
        box->setObjectName(QString("chkLinkField_%1").arg(QString::fromUtf8(changes::linkFieldName(f).data())));
        box->setAccessibleName(tr("链接 %1").arg(fieldWord(f)));
        box->setChecked(scope.has(f));
        scopeGrid->addWidget(box, i / 4, i % 4);
        ++i;
        m_fields[f] = box;
        connect(box, &QCheckBox::toggled, this, &LinkDialog::update);
    }
    layout->addWidget(scopeBox);

    auto* faderBox = new QGroupBox(tr("推子"), this);
    auto* faderRow = new QHBoxLayout(faderBox);
    m_relative = new QRadioButton(tr("相对（保持各通道的差值）"), faderBox);
    m_relative->setObjectName("rbLinkRelative");
    m_relative->setAccessibleName(tr("推子相对链接"));
    m_absolute = new QRadioButton(tr("绝对（同一电平）"), faderBox);
    m_absolute->setObjectName("rbLinkAbsolute");
    m_absolute->setAccessibleName(tr("推子绝对链接"));
    (current && current->fader == changes::FaderMode::Absolute ? m_absolute : m_relative)->setChecked(true);
    faderRow->addWidget(m_relative);
    faderRow->addWidget(m_absolute);
    // Only the relative button is connected, because an exclusive pair toggles both, so this
    // signal fires on either choice.
    connect(m_relative, &QRadioButton::toggled, this, &LinkDialog::update);
    layout->addWidget(faderBox);

    m_differs = new QLabel(this);
    m_differs->setObjectName("lblLinkDiffers");
    m_differs->setTextFormat(Qt::PlainText);
    m_differs->setWordWrap(true);
    layout->addWidget(m_differs);
    auto* sourceLabel = new QLabel(tr("采用哪个通道的设置："), this);
    m_source = new QComboBox(this);
    m_source->setObjectName("cbLinkSource");
    m_source->setAccessibleName(tr("链接时采用的设置"));
    sourceLabel->setBuddy(m_source);
    // Clearing and refilling the combo in update fires this signal; before the button box exists
    // there is no Ok button to enable.
    connect(m_source, &QComboBox::currentIndexChanged, this, [this] {
        if (m_buttons)
            updateOk();
    });
    layout->addWidget(sourceLabel);
    layout->addWidget(m_source);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("链接"));
    m_buttons->button(QDialogButtonBox::Ok)->setObjectName("btnLinkOk");
    m_buttons->button(QDialogButtonBox::Ok)->setAccessibleName(tr("确定链接"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("取消"));
    m_buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(tr("取消链接对话框"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttons);
    // Runs once so the text, source list and Ok state match the initial choices.
    update();
}

QCheckBox* LinkDialog::memberBox(int channel) const
{
    const auto it = m_members.find(channel);
    return it == m_members.end() ? nullptr : it->second;
}

QCheckBox* LinkDialog::fieldBox(changes::LinkField f) const
{
    const auto it = m_fields.find(f);
    return it == m_fields.end() ? nullptr : it->second;
}

changes::LinkGroup LinkDialog::group() const
{
    changes::LinkGroup g;
    g.side = linkChannel(m_strip).side;
    for (const auto& [ch, box] : m_members)
        if (box->isChecked())
            g.channels.push_back(ch);
    // The scope is rebuilt only from checked boxes, so a field not offered on this side stays out.
    g.scope = {};
    for (const auto& [f, box] : m_fields)
        if (box->isChecked())
            g.scope.add(f);
    g.fader = m_relative->isChecked() ? changes::FaderMode::Relative : changes::FaderMode::Absolute;
    return g;
}

std::optional<int> LinkDialog::takeFrom() const
{
    const QVariant v = m_source->currentData();
    // Nothing is taken when the combo is disabled (no field differs) or the keep-each entry, whose
    // data is 0, is chosen.
    if (!m_source->isEnabled() || !v.isValid() || v.toInt() == 0)
        return std::nullopt;
    return v.toInt();
}

void LinkDialog::update()
{
    const changes::LinkGroup g = group();
    const changes::LinkScope differing = changes::differingFields(m_model, g);
    // Remembered so the same source stays chosen across the rebuild.
    const int kept = m_source->currentData().toInt();
    m_source->clear();
    // Data 0 marks the keep-each entry that takeFrom reads as none.
    m_source->addItem(tr("各自保持不变"), 0);
    for (int ch : g.channels)
        m_source->addItem(caption(m_strip.kind, ch), ch);
    // A source that is no longer a member is not found (−1), so the choice falls back to the
    // keep-each entry at index 0.
    m_source->setCurrentIndex(std::max(0, m_source->findData(kept)));
    m_source->setEnabled(!differing.empty());
    QStringList words;
    for (changes::LinkField f : changes::kLinkFields)
        if (differing.has(f))
            words << fieldWord(f);
    // Three cases: nothing differs; the channels differ but keeping each is allowed; or the fields
    // differ in a way that requires choosing a source.
    if (differing.empty())
        m_differs->setText(tr("这些通道的链接设置相同。"));
    else if (changes::keepEachAllowed(g, differing))
        m_differs->setText(tr("这些通道的设置不同：%1。可采用一个通道的设置（可撤销），或各自保持不变：相对推子保持各自的电平，其他设置从下一次修改起跟随。")
                               .arg(words.join(tr("、"))));
    else
        m_differs->setText(tr("这些通道的设置不同：%1。绝对推子要求同一电平：请选择采用哪个通道的设置。")
                               .arg(words.join(tr("、"))));
    updateOk();
}

void LinkDialog::updateOk()
{
    const changes::LinkGroup g = group();
    const bool keepEach = changes::keepEachAllowed(g, changes::differingFields(m_model, g));
    // Accepting needs at least two members and at least one field, and either keep-each allowed or
    // a member chosen as source.
    const bool ok = g.channels.size() >= 2 && !g.scope.empty() && (keepEach || takeFrom().has_value());
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(ok);
}

} // namespace zax::console
