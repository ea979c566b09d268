/*
 * Builds and drives the mixing console page: the constructor makes every input and output strip
 * once (buttons, thumbnail, level edit, fader, name label, and a header with meter and gain
 * label), then the master section, the gain-range menus, the matrix panel and one shared inline
 * name editor, and wires them all. Gestures send only through `m_services.edits` (`edit`,
 * `endGesture`, `group`); the controls show the result when the router or the change feed reports
 * the field. The matrix and DSP panels share the `m_panels` state, and opening one can release the
 * other's button. Copy and Paste act on `m_pasteTarget`, which `popupMenuAt` sets, so it must run
 * before their actions fire.
 */
#include "console/ui/OperatorPage.h"

#include "console/ChannelCopy.h"
#include "console/ChannelNaming.h"
#include "console/GainRange.h"
#include "console/LevelText.h"
#include "console/MeterBars.h"
#include "console/ui/ChannelCopyText.h"
#include "console/ui/ChannelThumbnail.h"
#include "console/ui/Fader.h"
#include "console/ui/GainRangeMenu.h"
#include "console/ui/LevelEdit.h"
#include "console/ui/LevelMeter.h"
#include "console/ui/MatrixPanel.h"
#include "link/LogTexts.h"
#include "platform/TextCodec.h"
#include "protocol/Commands.h"
#include "protocol/ValueCodec.h"
#include "widgets/Accessibility.h"
#include "widgets/StripArt.h"
#include "widgets/TSpeedButtonNoFrame.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace zax::console {

namespace {

// The page's minimum height; `placeMatrixPanel` stretches the matrix panel down to the page's
// foot.
constexpr int kPageHeight = 650;

// Where a control is, as its accessible names say it: "Input A", "Output 3".
QString stripCaption(const StripRef& r)
{
    const QString channel = QString::fromStdString(channelCaption(r));
    return r.kind == StripKind::Input ? OperatorPage::tr("输入 %1").arg(channel) : OperatorPage::tr("输出 %1").arg(channel);
}

// A name for the copies of a named control: the control of channel 1 carries the name itself.
QString cloneName(const char* name, int k)
{
    // For example, `cloneName("input_panel_mute_btn", 3)` gives "input_panel_mute_btn_3", while k
    // = 1 gives the bare name.
    return k == 1 ? QString(name) : QString("%1_%2").arg(name).arg(k);
}

// Turns a left press, or Return, Enter or Space, into a call of `m_f`, and swallows that event so
// the watched widget does not handle it as well.
class ClickFilter : public QObject {
public:
    ClickFilter(QObject* parent, std::function<void()> f) : QObject(parent), m_f(std::move(f)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // It fires on the press, not the release; other mouse buttons pass through untouched.
        if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
            m_f();
            return true;
        }
        // A label that takes the keyboard focus answers Enter and Space as a click.
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                m_f();
                return true;
            }
        }
        // Every other event reaches the watched widget as usual.
        return false;
    }

private:
    std::function<void()> m_f;
};

void onLeftClick(QWidget* w, std::function<void()> f)
{
    // The filter is parented to `w`, so it is deleted with the widget; each call adds one more
    // filter.
    w->installEventFilter(new ClickFilter(w, std::move(f)));
}

// Every strip button latches on and off by itself: a toggle of its own.
TSpeedButtonNoFrame* makeStripButton(QWidget* parent, const QString& name, const QString& caption, const QColor& lit)
{
    // Checkable, so the button keeps its own down state, and the `clicked(bool)` handlers read
    // that state as the new switch value.
    auto* b = new TSpeedButtonNoFrame(parent);
    b->setObjectName(name);
    b->setGlyph(widgets::stripButtonGlyph(caption, lit));
    b->resize(39, 18);
    b->setCheckable(true);
    return b;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& style)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText); // names come from the device
    l->setStyleSheet(style);
    return l;
}

const QString kNameStyle = QStringLiteral("color: white; font-weight: bold;");
// A label the keyboard reaches shows a dotted frame while it has the focus.
QString focusableLabelStyle(const QString& declarations)
{
    // For example, "color: white;" becomes "QLabel { color: white; } QLabel:focus { … }"; callers
    // pass either a fixed style or the label's current style sheet.
    return QStringLiteral("QLabel { %1 } QLabel:focus { border: 1px dotted rgb(255, 230, 0); }").arg(declarations);
}
const QString kEditStyle =
    QStringLiteral("QLineEdit { background: #141B23; color: #00FFFF; border: none; selection-background-color: #25506A; }");

} // namespace

std::string StripControls::key(const char* field) const
{
    // The output flag, the 1-based channel and the field name give the image key that the edits
    // and the router use.
    return channelKey(ref.kind == StripKind::Output, ref.channel, field);
}

// Every control is made before the tab order is set, and layout and refresh come last, because
// each of them walks all the controls.
OperatorPage::OperatorPage(ConsoleServices services, QWidget* parent)
    : BackdropPage("pnlOperator", parent), m_services(std::move(services))
{
    setAccessibleName(tr("调音台视图"));
    setMinimumHeight(kPageHeight);
    // Its picture covers every pixel: nothing beneath it is painted first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // All `kMaxStrips` strips of both kinds are always built; `layOutStrips` hides the ones beyond
    // the device's counts. The lambdas in `connectStrip` capture these array elements by
    // reference, which stays valid because a member `std::array` never moves.
    for (int k = 1; k <= kMaxStrips; ++k) {
        StripControls& in = m_inputs[static_cast<std::size_t>(k - 1)];
        in.ref = {StripKind::Input, k};
        StripControls& out = m_outputs[static_cast<std::size_t>(k - 1)];
        out.ref = {StripKind::Output, k};
        // `connectStrip` comes last, because it hooks up the header's gain label as well as the
        // strip's controls.
        for (StripControls* s : {&in, &out}) {
            buildStrip(*s);
            buildHeader(*s);
            connectStrip(*s);
        }
    }
    buildMaster();
    buildMenus();

    if (m_services.detail) {
        // When the detail panel closes itself, the page releases every DSP button.
        m_services.detail->onClosed = [this] { dspPanelClosed(); };
    }
    // The panel holds a reference to the page's own `m_services`, which is already moved in by
    // this point.
    m_matrix = new MatrixPanel(m_services, this);
    m_matrix->onClose = [this] { closeChannelPanels(); };
    // Renaming from the matrix panel's letter uses the same editor as the strip names;
    // `commitName` then updates both labels.
    m_matrix->onRename = [this](int input, QLabel* letter) { openNameEditor({StripKind::Input, input}, letter); };

    // One editor serves every rename. It stays hidden until `openNameEditor`, and the page's
    // `eventFilter` handles its Enter, Escape and focus loss.
    m_edtInput = new QLineEdit(this);
    m_edtInput->setObjectName("edtInput");
    m_edtInput->setAccessibleName(tr("通道名称编辑框"));
    m_edtInput->setMaxLength(kNameChars);
    m_edtInput->setFrame(false);
    m_edtInput->setStyleSheet(kEditStyle);
    m_edtInput->hide();
    m_edtInput->installEventFilter(this);

    // Each panel hears only about its own fields; the page refreshes the controls of a field.
    Route all;
    all.onField = [this](const ImageField& f) { refreshField(f); };
    all.onConfiguration = [this](const std::string& key) { configurationKeyChanged(key); };
    m_router.add(std::move(all));

    // Keyboard order: strip by strip, each from top to bottom; the matrix panel after the strips.
    QWidget* previous = nullptr;
    // `tabStopWidget` can return null for a stop; that stop is skipped, and the chain joins its
    // neighbours.
    for (const TabEntry& t : tabOrder()) {
        QWidget* w = tabStopWidget(t);
        if (!w)
            continue;
        if (previous)
            setTabOrder(previous, w);
        previous = w;
    }
    // The matrix panel follows the last stop that was linked.
    setTabOrder(previous, m_matrix);
    // The page filters events of the open panels and passes them to `panelEvent`.
    m_matrix->installEventFilter(this);
    if (QWidget* detail = detailWidget())
        detail->installEventFilter(this);

    // The casts pick which base interface each subscription registers.
    m_services.events.subscribe(static_cast<link::LinkStateEvents*>(this));
    m_services.events.subscribe(static_cast<link::ImageEvents*>(this));
    m_services.edits.feed().subscribe(this);
    if (m_services.linker)
        m_services.linker->watch([page = QPointer<OperatorPage>(this)] {
            if (page)
                page->showLinks();
        });
    layOutStrips();
    refreshAllStrips();
}

OperatorPage::~OperatorPage() = default;

// ---- construction ------------------------------------------------------------------------------

void OperatorPage::buildStrip(StripControls& s)
{
    const bool in = s.ref.kind == StripKind::Input;
    const int k = s.ref.channel;
    const char* side = in ? "input" : "output";
    // Gives names like "output_panel_eq_btn_4", or the bare name for channel 1.
    auto name = [&](const char* control) { return cloneName((std::string(side) + "_panel_" + control).c_str(), k); };
    const QString where = stripCaption(s.ref);

    s.dsp = makeStripButton(this, name("dsp_btn"), tr("DSP %1").arg(QString::fromStdString(channelCaption(s.ref))),
                            widgets::kDspLit);
    // One number names the channel for the DSP panel: input k is k, and output k is 100 + k
    // (output 3 → 103). `openDspPanel` and `openChannel` read it back from the tag.
    s.dsp->setTag(in ? k : 100 + k);
    s.eq = makeStripButton(this, name("eq_btn"), tr("EQ"), widgets::kEqLit);
    // Only outputs get COMP and MIX, and only inputs get GATE; the others stay null, and the loops
    // below skip them.
    if (!in) {
        s.comp = makeStripButton(this, name("comp_btn"), tr("COMP"), widgets::kCompLit);
        s.matrix = makeStripButton(this, name("number_btn"), tr("MIX %1").arg(k), widgets::kMatrixLit);
    }
    s.invert = makeStripButton(this, name("invert_btn"), QStringLiteral("Ø"), widgets::kInvertLit);
    if (in)
        s.noise = makeStripButton(this, name("noise_btn"), tr("GATE"), widgets::kNoiseLit);
    s.mute = makeStripButton(this, name("mute_btn"), tr("MUTE"), widgets::kMuteLit);
    // Draws from the live image and from the page's shared curve cache.
    s.thumb = new ChannelThumbnail(m_services.model.live, m_curves, in ? ChannelSide::Input : ChannelSide::Output, k, this);
    s.thumb->setObjectName(name("thumb"));
    s.level = new LevelEdit(this);
    s.level->setObjectName(name("level_edit"));
    s.level->setStyleSheet(kEditStyle);
    s.level->setKeepsCaretKeys(!in);
    s.fader = new Fader(this);
    s.fader->setObjectName(name("trackbar"));
    // Ties the edit to the fader it shows and drives.
    s.level->setFader(s.fader);
    s.name = makeLabel(this, name("dsp_num"), focusableLabelStyle(kNameStyle));
    s.name->setCursor(Qt::IBeamCursor);
    // Tab focus only: a mouse click does not focus the label, and `ClickFilter` handles the click
    // instead.
    s.name->setFocusPolicy(Qt::TabFocus); // renaming from the keyboard: Tab to it, Enter
    widgets::exposeLabelText(s.name);

    for (TSpeedButtonNoFrame* b : {s.dsp, s.eq, s.comp, s.matrix, s.invert, s.noise, s.mute}) {
        if (b)
            b->setChannel(k);
        // The DSP button keeps the tag set above, so its 100 + k for outputs survives.
        if (b && b != s.dsp)
            b->setTag(k);
    }
    s.dsp->setAccessibleName(tr("%1 DSP").arg(where));
    s.eq->setAccessibleName(tr("%1 EQ").arg(where));
    if (s.comp) {
        s.comp->setAccessibleName(tr("%1 压缩器").arg(where));
        s.matrix->setAccessibleName(tr("%1 矩阵").arg(where));
    }
    s.invert->setAccessibleName(tr("%1 反相").arg(where));
    if (s.noise)
        s.noise->setAccessibleName(tr("%1 噪声门").arg(where));
    s.mute->setAccessibleName(tr("%1 静音").arg(where));
    s.thumb->setAccessibleName(tr("%1 响应曲线").arg(where));
    s.level->setAccessibleName(tr("%1 电平").arg(where));
    s.fader->setAccessibleName(tr("%1 推子").arg(where));
    s.name->setAccessibleName(tr("%1 名称").arg(where));
    s.name->setAccessibleDescription(tr("按回车键重命名通道"));
}

void OperatorPage::buildHeader(StripControls& s)
{
    const bool in = s.ref.kind == StripKind::Input;
    const int k = s.ref.channel;
    const QString where = stripCaption(s.ref);
    s.header = new QWidget(this);
    s.header->setObjectName(cloneName(in ? "input_watch_panel" : "output_watch_panel", k));
    // The header is a child of the page; the label, meter and gain label below are placed in the
    // header's own 48×116 coordinates.
    s.header->resize(48, 116);
    s.headerLabel = makeLabel(s.header, cloneName(in ? "input_label_watch" : "output_label_watch", k), kNameStyle);
    s.headerLabel->setGeometry(3, 3, 44, 13);
    // Inputs show their letter and then the number in brackets; outputs show only the number.
    s.headerLabel->setText(in ? QString("%1 (%2)").arg(QChar(inputLetter(k))).arg(k) : QString::number(k));
    s.meter = new LevelMeter(s.header);
    s.meter->setObjectName(cloneName(in ? "input_pb_watch" : "output_pb_watch", k));
    s.meter->setGeometry(20, 18, 18, 75);
    s.meter->setAccessibleName(tr("%1 电平表").arg(where));
    s.gainLabel = makeLabel(s.header, cloneName(in ? "input_type" : "output_type", k),
                            QStringLiteral("color: #00FFFF; font-weight: bold; background: transparent;"));
    s.gainLabel->setGeometry(0, 102, 47, 13);
    buildLinkMark(s);
    s.gainLabel->setAlignment(Qt::AlignCenter);
    s.gainLabel->setText(tr("MIC")); // until the image says otherwise
    s.gainLabel->setAccessibleName(tr("%1 增益范围").arg(where));
    s.gainLabel->setAccessibleDescription(tr("按回车键打开增益范围"));
    s.gainLabel->setCursor(Qt::PointingHandCursor);
    // Wraps the label's current sheet, including the cyan colour set above, in the focus rule.
    s.gainLabel->setStyleSheet(focusableLabelStyle(s.gainLabel->styleSheet()));
    s.gainLabel->setFocusPolicy(Qt::TabFocus); // from the keyboard: Tab to it, Enter
    widgets::exposeLabelText(s.gainLabel);
}

void OperatorPage::buildMaster()
{
    m_lblMaster = makeLabel(this, "lblMaster", kNameStyle);
    m_lblMaster->setText(tr("Master"));
    m_masterMute = makeStripButton(this, "btnMasterMute", tr("MUTE"), widgets::kMuteLit);
    m_masterMute->setAccessibleName(tr("主控静音"));
    m_masterLevel = new LevelEdit(this);
    m_masterLevel->setObjectName("master_panel_level_edit");
    m_masterLevel->setStyleSheet(kEditStyle);
    m_masterLevel->setKeepsCaretKeys(true);
    m_masterLevel->setRearmsOnEscape(true);
    m_masterLevel->setAccessibleName(tr("主控电平"));
    m_masterFader = new Fader(this);
    m_masterFader->setObjectName("master_panel_trackbar");
    m_masterFader->setAccessibleName(tr("主控推子"));
    m_masterLevel->setFader(m_masterFader);
    m_masterName = makeLabel(this, "master_panel_dsp_num", kNameStyle);
    m_masterName->setText(tr("Master"));
    m_lblPresetName = makeLabel(this, "lblPresetName", QStringLiteral("color: #00FFFF; font-weight: bold;"));
    m_lblPresetName->setAccessibleName(tr("预设名称"));
    m_lblPresetName->setCursor(Qt::PointingHandCursor);
    // Emits the name as currently shown, so the window can offer it for editing.
    onLeftClick(m_lblPresetName, [this] { emit presetNameClicked(m_lblPresetName->text()); });
    m_lblPresetName->setFocusPolicy(Qt::TabFocus); // renaming from the keyboard: Tab to it, Enter
    m_lblPresetName->setAccessibleDescription(tr("按回车键重命名当前预设"));
    m_lblPresetName->setStyleSheet(focusableLabelStyle(m_lblPresetName->styleSheet()));
    widgets::exposeLabelText(m_lblPresetName);
    m_edtPreset = new QLineEdit(this);
    m_edtPreset->setObjectName("edtPreset");
    m_edtPreset->setReadOnly(true);
    m_edtPreset->setAlignment(Qt::AlignCenter);
    m_edtPreset->setStyleSheet(kEditStyle);
    m_edtPreset->resize(38, 21);
    m_edtPreset->setAccessibleName(tr("预设编号"));
    m_edtPreset->setFocusPolicy(Qt::NoFocus);
    m_edtPreset->setText(QString::number(m_services.model.currentPreset()));

    // Each value change shows the new level at once and sends it. The third argument is true while
    // the user drags, and `sliderReleased` then ends that gesture.
    connect(m_masterFader, &QAbstractSlider::valueChanged, this, [this](int p) {
        m_services.log.timed(std::string(link::logtext::kMasterFader) + std::to_string(p) + " "
                             + std::to_string(m_services.actions.missCounter()));
        m_masterLevel->setText(LevelEdit::levelShown(p));
        m_services.edits.edit("master.volume", levelValue(p), m_masterFader->isSliderDown());
        m_services.log.line(std::to_string(m_services.model.live.masterVolume()));
    });
    connect(m_masterFader, &QAbstractSlider::sliderReleased, this, [this] { m_services.edits.endGesture("master.volume"); });
    connect(m_masterLevel, &LevelEdit::commitRequested, this, [this](const QString& text) {
        levelCommitted(m_masterFader, m_masterLevel, text, link::logtext::kFailMasterLevelEdit);
    });
    connect(m_masterLevel, &LevelEdit::resendRequested, this,
            [this] { emit m_masterFader->valueChanged(m_masterFader->value()); });
    connect(m_masterMute, &QAbstractButton::clicked, this,
            [this](bool down) { m_services.edits.edit("master.mute", formatSwitch(down)); });
}

void OperatorPage::buildMenus()
{
    for (const StripKind kind : {StripKind::Input, StripKind::Output}) {
        // One menu per strip kind. Each item keeps its code in its data, and any strip of that
        // kind shares the menu.
        QMenu* menu = makeGainRangeMenu(this);
        menu->setObjectName(kind == StripKind::Input ? "PopupMenu1" : "PopupMenu2");
        for (const GainItem& item : gainItems(kind)) {
            QAction* a = menu->addAction(gainShown(kind, item.code));
            a->setData(item.code);
            // The command carries the device's name of the range, whatever the item reads.
            connect(a, &QAction::triggered, this, [this, a, caption = std::string(item.caption)] {
                // `m_gainMenuStrip` is set only by `openGainMenu`; without it, the item has no
                // strip to act on.
                if (!m_gainMenuStrip)
                    return;
                StripControls& s = strip(*m_gainMenuStrip);
                // The label shows the chosen item at once, and the edit sends the device's caption
                // for it.
                s.gainLabel->setText(a->text());
                m_services.edits.edit(s.key("gain"), caption);
            });
        }
        (kind == StripKind::Input ? m_inputGainMenu : m_outputGainMenu) = menu;
    }
    // An empty menu that `popupMenuAt` clears and refills on every right click.
    m_popup = new QMenu(this);
    m_popup->setObjectName("PopupMenu3");
}

void OperatorPage::connectStrip(StripControls& s)
{
    const bool in = s.ref.kind == StripKind::Input;
    // Connects `clicked`, which only user action emits, so setting the check state from code sends
    // nothing.
    auto toggle = [this, &s](TSpeedButtonNoFrame* b, const char* field) {
        if (b)
            connect(b, &QAbstractButton::clicked, this, [this, &s, field](bool down) { switchClicked(s, field, down); });
    };
    toggle(s.eq, "eq");
    toggle(s.comp, "comp");
    toggle(s.invert, "invert");
    toggle(s.noise, "noise");
    toggle(s.mute, "mute");
    if (s.matrix)
        connect(s.matrix, &QAbstractButton::toggled, this, [this, &s](bool down) { matrixButtonToggled(s, down); });
    connect(s.dsp, &QAbstractButton::clicked, this, [this, &s](bool down) { dspButtonToggled(s, down); });
    connect(s.fader, &QAbstractSlider::valueChanged, this, [this, &s](int p) { faderMoved(s, p); });
    connect(s.fader, &QAbstractSlider::sliderReleased, this, [this, &s] { m_services.edits.endGesture(s.key("volume")); });
    connect(s.level, &LevelEdit::commitRequested, this, [this, &s, in](const QString& text) {
        levelCommitted(s.fader, s.level, text, in ? link::logtext::kFailInputLevelEdit : link::logtext::kFailOutputLevelEdit);
    });
    // A resend repeats the fader's current position through the usual path.
    connect(s.level, &LevelEdit::resendRequested, this, [this, &s] { faderMoved(s, s.fader->value()); });
    // Clicking the gain label opens the menu for this strip; clicking the name opens the inline
    // editor over it.
    onLeftClick(s.gainLabel, [this, &s] { openGainMenu(s); });
    onLeftClick(s.name, [this, &s] { openNameEditor(s.ref, s.name); });
}

QString OperatorPage::gainShown(StripKind kind, int code)
{
    // The ranges keep the device's names in every language; they are listed here so that each is
    // a text of its own for the translator.
    const auto caption = gainCaption(kind, code);
    // A code with no caption reads "ERROR".
    if (!caption)
        return tr("ERROR");
    if (*caption == "MIC")
        return tr("MIC");
    if (*caption == "10dBv")
        return tr("10dBv");
    if (*caption == "22dBu")
        return tr("22dBu");
    if (*caption == "24dBu")
        return tr("24dBu");
    // A caption not listed above is shown as the device gives it, read as UTF-8.
    return QString::fromUtf8(caption->data(), static_cast<qsizetype>(caption->size()));
}

// ---- gestures ----------------------------------------------------------------------------------

void OperatorPage::switchClicked(StripControls& s, const char* field, bool down)
{
    // The strip, and the channel's DSP settings when they are open, show it when they hear of it.
    m_services.edits.edit(s.key(field), formatSwitch(down));
}

void OperatorPage::faderMoved(StripControls& s, int p)
{
    // The text follows the fader at once. Edits sent during a drag carry the gesture flag until
    // `sliderReleased` ends it.
    s.level->setText(LevelEdit::levelShown(p));
    m_services.edits.edit(s.key("volume"), levelValue(p), s.fader->isSliderDown());
}

void OperatorPage::levelCommitted(Fader* fader, LevelEdit* edit, const QString& text, std::string_view logName)
{
    // `parseEntry` gives the fader position for the typed text, or nothing when the text is
    // refused.
    const auto p = LevelEdit::parseEntry(text);
    if (!p) {
        // The edit shows what the device holds again, and the user hears why.
        m_services.log.line(logName);
        // Shows the fader's current level again and selects it, so the next keys replace it.
        edit->setText(LevelEdit::levelShown(fader->value()));
        edit->selectAll();
        if (m_services.showMessage)
            m_services.showMessage(LevelEdit::refusedMessage(text));
        return;
    }
    // Entering the level the fader has changes nothing; the text keeps what was typed.
    if (*p != fader->value())
        fader->setValue(*p);
    // When the value changed, the fader's handler has already rewritten the text and sent the
    // edit; selecting lets the user type over it.
    edit->selectAll();
}

void OperatorPage::openGainMenu(StripControls& s)
{
    // Remembers the strip for the menu item's handler, and pops the menu up just below the label.
    m_gainMenuStrip = s.ref;
    QMenu* menu = s.ref.kind == StripKind::Input ? m_inputGainMenu : m_outputGainMenu;
    menu->popup(s.gainLabel->mapToGlobal(QPoint(0, s.gainLabel->height())));
}

void OperatorPage::openNameEditor(const StripRef& ref, QLabel* label)
{
    m_naming = ref;
    m_namingLabel = label;
    // A fixed 38×13 box placed over the label, using the label's position in its parent.
    m_edtInput->setGeometry(label->x(), label->y(), 38, 13);
    if (label->parentWidget() != this)
        m_edtInput->move(mapFromGlobal(label->mapToGlobal(QPoint(0, 0))));
    m_edtInput->setText(label->text());
    m_edtInput->show();
    m_edtInput->raise();
    m_edtInput->setFocus(Qt::OtherFocusReason);
    m_edtInput->selectAll();
}

void OperatorPage::commitName()
{
    if (!m_naming)
        return;
    const StripRef ref = *m_naming;
    QLabel* label = m_namingLabel;
    // Clears the open edit before hiding. Hiding the focused editor can send `FocusOut`, and that
    // branch of the filter then finds no edit open.
    m_naming.reset();
    m_edtInput->hide();
    const bool global = m_services.model.config.useGlobalName();
    // Compares the old and new names in device encoding, and the global-name setting shapes the
    // result. When there is no result, nothing is sent, and the labels keep their text.
    const auto c = console::commitName(ref, platform::toDevice(label->text()), platform::toDevice(m_edtInput->text()), global);
    if (!c)
        return;
    StripControls& s = strip(ref);
    s.name->setText(platform::fromDevice(c->label));
    if (label != s.name)
        label->setText(platform::fromDevice(c->label));
    m_services.edits.edit(c->key, c->value);
}

bool OperatorPage::eventFilter(QObject* watched, QEvent* e)
{
    // Events of the open matrix or DSP panel go to `panelEvent` before anything else.
    if (watched == m_matrix || (watched && watched == detailWidget()))
        return panelEvent(static_cast<QWidget*>(watched), e);
    if (watched == m_edtInput) {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                commitName();
                return true;
            }
            if (key == Qt::Key_Escape) {
                m_naming.reset();
                m_edtInput->hide();
                return true;
            }
        } else if (e->type() == QEvent::FocusOut && m_naming) {
            // Losing focus drops the typed text; only Enter commits.
            m_naming.reset(); // leaving the editor closes it without a change
            m_edtInput->hide();
        }
    }
    return BackdropPage::eventFilter(watched, e);
}

void OperatorPage::matrixButtonToggled(StripControls& s, bool down)
{
    // `toggled` also fires for `setChecked` from code; only a real press goes on.
    if (m_services.model.refreshFlag)
        return; // buttons set by a refresh or a release do not open panels
    // `pressMatrixButton` decides from the shared panel state: whether to close the DSP panel,
    // which output's button to release (1-based, 0 for none) and which output to open (0 for
    // none).
    const MatrixPress press = pressMatrixButton(m_panels, s.ref.channel, down);
    if (press.closeDsp && m_services.detail) {
        dspPanelClosed();
        m_services.detail->closePanel();
    }
    if (press.releaseButton) {
        const auto guard = m_services.edits.refreshing();
        // The guard keeps this release's `toggled` signal from acting as a press.
        m_outputs[static_cast<std::size_t>(press.releaseButton - 1)].matrix->setChecked(false);
    }
    if (press.openOutput) {
        m_matrixOpener = s.matrix;
        m_matrix->showOutput(press.openOutput, m_inputCount);
        placeMatrixPanel();
    } else {
        // An output of 0 hides the panel.
        m_matrix->showOutput(0, m_inputCount);
    }
    updateCoveredControls();
    // Opened from the keyboard: the keyboard goes into the panel.
    if (press.openOutput && s.matrix->hasFocus())
        if (QWidget* first = widgets::firstTabStopIn(m_matrix))
            first->setFocus(Qt::TabFocusReason);
}

// For example, with the pressed button at y = 300 the panel starts at 321. On a 650-pixel page its
// height is the larger of its own height and 329.
void OperatorPage::placeMatrixPanel()
{
    // Exactly over the input strips (its columns are theirs), from under the pressed button down
    // to the page's foot: no edge of a strip shows beside or below it.
    const int top = m_outputs[static_cast<std::size_t>(m_matrix->output() - 1)].matrix->y() + 21;
    m_matrix->setGeometry(m_geometry.inputsLeft, top, m_matrix->width(), std::max(m_matrix->height(), height() - top));
}

void OperatorPage::dspButtonToggled(StripControls& s, bool down)
{
    if (!m_services.detail) {
        s.dsp->setChecked(false); // no DSP detail panel in this console
        return;
    }
    if (!down) {
        // The user released this strip's DSP button, so the panel closes.
        m_panels.dspChannel = 0;
        m_services.detail->closePanel();
        updateCoveredControls();
        return;
    }
    // The return value is the output whose matrix panel had to close (1-based, 0 for none); its
    // button is released below without reopening anything.
    const int released = openDspPanel(m_panels, s.dsp->tag());
    if (released) {
        const auto guard = m_services.edits.refreshing();
        m_outputs[static_cast<std::size_t>(released - 1)].matrix->setChecked(false);
        m_matrix->showOutput(0, m_inputCount);
    }
    for (auto& strips : {&m_inputs, &m_outputs})
        for (auto& st : *strips)
            if (&st != &s)
                st.dsp->setChecked(false);
    m_dspOpener = s.dsp;
    m_services.detail->openChannel(s.dsp->tag());
    updateCoveredControls();
    // Opened from the keyboard: the keyboard goes into the panel.
    if (QWidget* detail = detailWidget(); detail && s.dsp->hasFocus())
        if (QWidget* first = widgets::firstTabStopIn(detail))
            first->setFocus(Qt::TabFocusReason);
}

void OperatorPage::dspPanelClosed()
{
    // Clears the shared state and every DSP button, whichever channel was open.
    m_panels.dspChannel = 0;
    for (auto& strips : {&m_inputs, &m_outputs})
        for (auto& st : *strips)
            st.dsp->setChecked(false);
    updateCoveredControls();
}

void OperatorPage::closeChannelPanels()
{
    console::closeChannelPanels(m_panels);
    // The guard spans every release below, so none of the `toggled` signals acts as a press.
    const auto guard = m_services.edits.refreshing();
    for (auto& st : m_outputs)
        st.matrix->setChecked(false);
    m_matrix->showOutput(0, m_inputCount);
    dspPanelClosed();
    if (m_services.detail)
        m_services.detail->closePanel();
    updateCoveredControls();
}

// ---- copy and paste ------------------------------------------------------------------------------

QMenu* OperatorPage::popupMenuAt(int x)
{
    // Records the strip under x, or none when x is beside every shown strip; Copy and Paste act on
    // that record.
    m_pasteTarget = stripAt(x, m_geometry, m_inputCount, m_outputCount);
    // Clearing deletes the Copy and Paste actions made last time; the preset action and submenus
    // given by `setPresetMenu` are only removed.
    m_popup->clear();
    // The preset items appear only after `setPresetMenu` has supplied them.
    if (m_storeAction) {
        m_popup->addAction(m_storeAction);
        m_popup->addMenu(m_storeAsMenu);
        m_popup->addMenu(m_recallMenu);
        m_popup->addSeparator();
    }
    QAction* copy = m_popup->addAction(ChannelCopyText::copyItem(m_pasteTarget));
    copy->setObjectName("Copy1");
    copy->setEnabled(m_pasteTarget.has_value());
    connect(copy, &QAction::triggered, this, [this] {
        // Copy only records the strip; `paste` reads the settings from the live image at paste
        // time.
        m_clipboard = m_pasteTarget;
        m_pasteTarget.reset();
    });
    QAction* paste = m_popup->addAction(tr("Paste"));
    paste->setObjectName("Paste1");
    paste->setEnabled(pasteEnabled(m_clipboard, m_pasteTarget));
    connect(paste, &QAction::triggered, this, [this] {
        if (m_pasteTarget)
            this->paste(*m_pasteTarget);
    });
    addLinkItems();
    return m_popup;
}

void OperatorPage::setPresetMenu(QAction* store, QMenu* storeAs, QMenu* recall)
{
    m_storeAction = store;
    m_storeAsMenu = storeAs;
    m_recallMenu = recall;
    m_storeAsMenu->setAccessibleName(tr("存储预设"));
    m_recallMenu->setAccessibleName(tr("调用预设"));
}

void OperatorPage::showPresetName(const QString& name)
{
    m_lblPresetName->setText(name);
    m_lblPresetName->adjustSize();
}

void OperatorPage::copyStripAt(int x)
{
    // Builds the menu without showing it, only to record the strip under x, then copies as the
    // Copy item does.
    popupMenuAt(x);
    m_clipboard = m_pasteTarget;
    m_pasteTarget.reset();
}

void OperatorPage::pasteOntoStripAt(int x)
{
    popupMenuAt(x);
    if (m_pasteTarget)
        paste(*m_pasteTarget);
}

void OperatorPage::paste(const StripRef& target)
{
    // Checks the same rule that enables the Paste item.
    if (!pasteEnabled(m_clipboard, target))
        return;
    const StripRef source = *m_clipboard;
    const QString question = ChannelCopyText::pasteQuestion(source, target);
    // Without a confirm service, or when the user declines, nothing is pasted.
    if (!m_services.confirm || !m_services.confirm(tr("确认复制"), question))
        return;
    // Every carried-over setting goes to the device in order; the image takes it on the way, and
    // the strips show it as they hear of the changes. One paste is one step to undo.
    const auto group =
        m_services.edits.group(link::Origin::Paste, ChannelCopyText::pasteGroup(source, target).toStdString());
    for (const auto& [key, value] : pasteCommands(m_services.model.live, source, target, m_compressors))
        m_services.edits.edit(key, value);
}

void OperatorPage::contextMenuEvent(QContextMenuEvent* e)
{
    // Builds the menu for the click's x and shows it at the pointer.
    popupMenuAt(e->pos().x())->popup(e->globalPos());
    e->accept();
}

} // namespace zax::console
