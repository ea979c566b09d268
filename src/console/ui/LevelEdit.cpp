/*
 * Implements the level edit that sits under a fader. Typed text is parsed and refused through the
 * static helpers, and commits leave as commitRequested for the page to act on. Keys and wheel
 * notches are turned into synthetic key presses sent to the attached fader. A flag shared between
 * commit, Escape and mouse presses decides when a click selects the whole text.
 */
#include "console/ui/LevelEdit.h"

#include "console/LevelText.h"
#include "console/ui/Fader.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWheelEvent>

namespace zax::console {

QString LevelEdit::levelShown(int p)
{
    // An empty result from levelNumber means the position is off, shown as the translated word.
    const auto number = levelNumber(p);
    return number ? QString::fromStdString(*number) : tr("Off");
}

std::optional<int> LevelEdit::parseEntry(const QString& text)
{
    // The translated off word is matched after trimming and ignoring case and gives the bottom
    // position; any other text goes to parseLevelEntry.
    if (text.trimmed().compare(tr("Off"), Qt::CaseInsensitive) == 0)
        return kFaderMin;
    return parseLevelEntry(text.toStdString());
}

QString LevelEdit::refusedMessage(const QString& text)
{
    // Text that is empty after trimming gets its own message; anything else is quoted back in the
    // message.
    const QString shown = text.trimmed();
    return shown.isEmpty() ? tr("电平为空，未发送：请输入 -72 到 12 之间的 dB 值，或 off。")
                           : tr("“%1”不是电平：请输入 -72 到 12 之间的 dB 值，或 off。").arg(shown);
}

LevelEdit::LevelEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFrame(false);
}

void LevelEdit::commit()
{
    emit commitRequested(text());
    selectAll();
    // Arms the next click to select the whole text again instead of placing the caret.
    m_selectOnClick = true;
}

void LevelEdit::stepFader(int key)
{
    if (!m_fader)
        return;
    // The fader handles the synthetic key itself, so the step size is the fader's own: one tenth
    // for arrows, the next half decibel for the page keys.
    QKeyEvent step(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(m_fader, &step);
}

void LevelEdit::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commit();
        return;
    case Qt::Key_Escape: {
        // Read before emitting, because handlers of resendRequested may replace the text.
        const bool typed = isModified();
        emit resendRequested();
        if (m_rearmsOnEscape)
            m_selectOnClick = true;
        // With nothing typed to take back, Escape is also the panel's around the edit (it closes).
        if (!typed)
            e->ignore();
        return;
    }
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        stepFader(e->key());
        if (m_keepsCaretKeys)
            QLineEdit::keyPressEvent(e);
        else
            selectAll();
        return;
    default:
        // Every other key edits the text as usual.
        QLineEdit::keyPressEvent(e);
    }
}

void LevelEdit::mousePressEvent(QMouseEvent* e)
{
    // The base handler runs first, so an armed click's select-all replaces the caret it placed.
    QLineEdit::mousePressEvent(e);
    if (m_selectOnClick) {
        selectAll();
        m_selectOnClick = false;
    }
}

void LevelEdit::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // Keyboard focus, such as Tab, selects everything; mouse focus is left to mousePressEvent's
    // armed click.
    if (e->reason() != Qt::MouseFocusReason)
        selectAll();
}

void LevelEdit::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    // Leaving an edit commits what was typed, as Enter does.
    if (e->reason() != Qt::PopupFocusReason)
        commit();
    // A popup such as a context menu takes the focus without committing.
    deselect();
}

void LevelEdit::wheelStep(bool up)
{
    stepFader(up ? Qt::Key_Up : Qt::Key_Down);
    selectAll();
}

void LevelEdit::wheelEvent(QWheelEvent* e)
{
    // Without the focus, the wheel goes on to the parent, so scrolling over the edit does not move
    // the fader.
    if (!hasFocus()) {
        e->ignore();
        return;
    }
    // One notch is 120 units, and integer division drops a partial notch: 60 gives no step, and
    // −240 gives two Down steps.
    const int notches = e->angleDelta().y() / 120;
    for (int i = 0; i < std::abs(notches); ++i)
        wheelStep(notches > 0);
    e->accept();
}

} // namespace zax::console
