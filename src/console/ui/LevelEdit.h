#pragma once
// The level edit under a fader: it shows the fader's level text and takes a typed one. The first
// click selects the whole text (a second click places the caret); Enter or leaving the edit
// commits; Escape puts the fader's text back and sends the level again; Up, Down, Page Up and
// Page Down (and the wheel while it has the focus) step the fader.

#include "widgets/WheelRouting.h"

#include <QLineEdit>

#include <optional>

namespace zax::console {

class Fader;

class LevelEdit : public QLineEdit, public widgets::WheelStepped {
    Q_OBJECT

public:
    explicit LevelEdit(QWidget* parent = nullptr);

    // The text of a fader position: its number, or the console's word for off at the bottom.
    static QString levelShown(int p);
    // What Enter makes of a typed text: a position, or nullopt for a text that is no level. The
    // word the edit shows for off is taken back as well as the device's "off".
    static std::optional<int> parseEntry(const QString& text);
    // What the user is told when a level edit refuses its text ("abc", nothing at all).
    static QString refusedMessage(const QString& text);

    // The fader it acts on.
    void setFader(Fader* fader) { m_fader = fader; }
    // Output strips let the edit move its caret on the keys it hands to the fader; input strips
    // keep the text selected instead.
    void setKeepsCaretKeys(bool keep) { m_keepsCaretKeys = keep; }
    // The master's edit: Escape also lets the next click select the whole text again.
    void setRearmsOnEscape(bool rearm) { m_rearmsOnEscape = rearm; }

    // One wheel notch: the fader steps as for Up or Down.
    void wheelStep(bool up) override;

signals:
    // Enter, or the edit was left: the page reads the text (a level, or off).
    void commitRequested(const QString& text);
    // Escape: the fader's level is shown and sent again.
    void resendRequested();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void commit();
    void stepFader(int key);

    Fader* m_fader = nullptr;
    bool m_keepsCaretKeys = false;
    bool m_rearmsOnEscape = false;
    bool m_selectOnClick = true;
};

} // namespace zax::console
