/*
 * Shows the 16 route columns of one matrix output: mute, level edit, fader and input letter.
 * showOutput picks the output and how many columns show, and reload copies the live model into
 * them. A fader change goes through routeMoved, which updates the edit's text and sends the volume
 * to the edits service. Level edits commit by moving the fader, so typed levels take the same
 * path. Closing and renaming are passed to the onClose and onRename callbacks when they are set.
 */
#include "console/ui/MatrixPanel.h"

#include "console/LevelText.h"
#include "console/StripLayout.h"
#include "console/ui/Fader.h"
#include "console/ui/LevelEdit.h"
#include "link/LogTexts.h"
#include "protocol/Commands.h"
#include "protocol/ValueCodec.h"
#include "widgets/StripArt.h"
#include "widgets/TSpeedButtonNoFrame.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

namespace zax::console {

namespace {
constexpr int kPanelHeight = 310;

// A click on a route letter renames the input.
class LetterClick : public QObject {
public:
    LetterClick(QObject* parent, std::function<void()> f) : QObject(parent), m_f(std::move(f)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress) {
            m_f();
            // The press is consumed, so the label itself never sees it.
            return true;
        }
        return false;
    }

private:
    std::function<void()> m_f;
};
} // namespace

MatrixPanel::MatrixPanel(ConsoleServices& services, QWidget* parent) : QWidget(parent), m_services(services)
{
    setObjectName("pnlMix");
    setAccessibleName(tr("矩阵面板"));
    m_close = new widgets::TSpeedButtonNoFrame(this);
    m_close->setObjectName("SpeedButtonNoFrame3");
    m_close->setGlyph(widgets::stripButtonGlyph(QStringLiteral("✕"), widgets::kMuteLit));
    m_close->setGeometry(3, 2, 39, 18);
    m_close->setAccessibleName(tr("关闭矩阵面板"));
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (onClose)
            onClose();
    });
    for (int i = 1; i <= 16; ++i) {
        RouteControls& r = m_routes[static_cast<std::size_t>(i - 1)];
        // Columns are 48 pixels apart: input 3 starts at x 96, with its mute at 101.
        const int x = 48 * (i - 1);
        // The first column's object names have no suffix; the others end in _2 to _16.
        const QString suffix = i == 1 ? QString() : QString("_%1").arg(i);
        r.mute = new widgets::TSpeedButtonNoFrame(this);
        r.mute->setObjectName("pnlmix_mute" + suffix);
        r.mute->setGlyph(widgets::stripButtonGlyph(tr("MUTE"), widgets::kMuteLit));
        r.mute->setGeometry(5 + x, 32, 39, 18);
        r.mute->setCheckable(true); // a toggle of its own
        r.level = new LevelEdit(this);
        r.level->setObjectName("pnlmix_level_edit" + suffix);
        r.level->setGeometry(5 + x, 66, 38, 13);
        r.fader = new Fader(this);
        r.fader->setObjectName("pnlmix_level_trackbar" + suffix);
        r.fader->setGeometry(x, 86, 47, 217);
        r.level->setFader(r.fader);
        r.letter = new QLabel(QString(QChar(inputLetter(i))), this);
        r.letter->setObjectName("pnlmix_dsp_num" + suffix);
        r.letter->setTextFormat(Qt::PlainText);
        r.letter->move(8 + x, 288);
        r.letter->setStyleSheet("color: white; font-weight: bold;");
        r.letter->installEventFilter(new LetterClick(r.letter, [this, i] {
            if (onRename)
                onRename(i, m_routes[static_cast<std::size_t>(i - 1)].letter);
        }));

        // Fires for drags and for setValue alike, including reload's and the level edit's.
        connect(r.fader, &QAbstractSlider::valueChanged, this, [this, i](int p) { routeMoved(i, p); });
        connect(r.fader, &QAbstractSlider::sliderReleased, this, [this, i] {
            if (m_output)
                m_services.edits.endGesture(routeKey(m_output, i, "volume"));
        });
        connect(r.mute, &QAbstractButton::clicked, this, [this, i](bool down) {
            if (m_output)
                m_services.edits.edit(routeKey(m_output, i, "mute"), formatSwitch(down));
        });
        connect(r.level, &LevelEdit::commitRequested, this, [this, i](const QString& text) {
            RouteControls& rc = m_routes[static_cast<std::size_t>(i - 1)];
            const auto p = LevelEdit::parseEntry(text);
            if (!p) {
                // The edit shows what the device holds again, and the user hears why.
                m_services.log.line(link::logtext::kFailMatrixLevelEdit);
                rc.level->setText(LevelEdit::levelShown(rc.fader->value()));
                if (m_services.showMessage)
                    m_services.showMessage(LevelEdit::refusedMessage(text));
            } else if (*p != rc.fader->value()) {
                rc.fader->setValue(*p);
            }
        });
        connect(r.level, &LevelEdit::resendRequested, this, [this, i] {
            // Sends the fader's current level again and restores the edit's text.
            routeMoved(i, m_routes[static_cast<std::size_t>(i - 1)].fader->value());
        });
    }
    // The panel stays hidden until showOutput names an output.
    hide();
}

void MatrixPanel::nameRoutes()
{
    for (int i = 1; i <= 16; ++i) {
        const RouteControls& r = m_routes[static_cast<std::size_t>(i - 1)];
        // Each control's accessible name includes the output number and the input letter.
        const QString where = tr("矩阵输出 %1 输入 %2").arg(m_output).arg(QChar(inputLetter(i)));
        r.mute->setAccessibleName(tr("%1 静音").arg(where));
        r.level->setAccessibleName(tr("%1 电平").arg(where));
        r.fader->setAccessibleName(tr("%1 推子").arg(where));
        r.letter->setAccessibleName(tr("%1 名称").arg(where));
    }
}

void MatrixPanel::showOutput(int output, int inputs)
{
    m_output = output;
    // Output 0 hides the panel; m_output is zeroed first, so later fader moves send nothing.
    if (output == 0) {
        hide();
        return;
    }
    m_inputs = clampChannelCount(inputs);
    // The width follows the clamped input count: 8 inputs give 384 pixels.
    resize(48 * m_inputs, kPanelHeight);
    for (int i = 1; i <= 16; ++i) {
        const RouteControls& r = m_routes[static_cast<std::size_t>(i - 1)];
        for (QWidget* w : {static_cast<QWidget*>(r.mute), static_cast<QWidget*>(r.level), static_cast<QWidget*>(r.fader),
                           static_cast<QWidget*>(r.letter)})
            w->setVisible(i <= m_inputs);
        r.fader->setCapLabel(QString::number(output));
    }
    nameRoutes();
    reload();
    show();
    // Raised so the panel lies above the strips it overlaps.
    raise();
}

void MatrixPanel::reload()
{
    if (m_output == 0)
        return;
    // The value returned by refreshing() lives until reload returns, so it spans every setValue
    // below.
    link::ParameterEdits::Refresh refreshing = m_services.edits.refreshing();
    const auto out = m_services.model.live.output(m_output);
    // Only the visible columns are reloaded.
    for (int i = 1; i <= m_inputs; ++i) {
        const RouteControls& r = m_routes[static_cast<std::size_t>(i - 1)];
        r.mute->setChecked(out.routeMute(i));
        r.fader->setValue(out.routeVolume(i));
        r.level->setText(LevelEdit::levelShown(r.fader->value()));
    }
}

void MatrixPanel::routeMoved(int input, int p)
{
    RouteControls& r = m_routes[static_cast<std::size_t>(input - 1)];
    // The text follows the fader even while no output is shown.
    r.level->setText(LevelEdit::levelShown(p));
    if (m_output == 0)
        return;
    // The last argument is true while the slider is being dragged.
    m_services.edits.edit(routeKey(m_output, input, "volume"), levelValue(p), r.fader->isSliderDown());
}

void MatrixPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(30, 40, 54));
    p.fillRect(QRect(0, 0, width(), 24), QColor(20, 28, 38));
    // Strip backgrounds are painted only for the visible columns, starting below the 24-pixel
    // title band.
    for (int i = 0; i < m_inputs; ++i)
        widgets::paintStripTemplate(p, QRect(48 * i, 25, 48, height() - 25), false);
    p.setPen(QColor(0, 255, 255));
    QFont f = font();
    f.setBold(true);
    p.setFont(f);
    // The title starts at x 48, to the right of the close button.
    p.drawText(QRect(48, 2, width() - 52, 20), Qt::AlignLeft | Qt::AlignVCenter,
               tr("MIX → OUT %1").arg(m_output));
}

} // namespace zax::console
