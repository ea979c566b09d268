#pragma once
// The row of the header that takes edits back and compares states: Undo and Redo (Ctrl+Z,
// Ctrl+Shift+Z and Ctrl+Y anywhere in the window), Store A, Store B, the A/B switch with the number
// of settings that differ, "Revert to as linked", and the change journal. Each button's accessible
// name and tooltip say what it would do ("Undo Input A fader").

#include "changes/EditHistory.h"
#include "changes/StateSnapshots.h"

#include <QAction>
#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QWidget>

#include <functional>

namespace zax::changes {

class ChangeBar : public QWidget, public link::ChangeListener {
    Q_OBJECT

public:
    ChangeBar(EditHistory& history, StateSnapshots& snapshots, link::ChangeFeed& feed, QWidget* parent = nullptr);

    // Window-wide actions with their shortcuts; the window adds them to itself.
    QList<QAction*> actions() const { return {m_undo, m_redo, m_journal}; }
    QAction* undoAction() const { return m_undo; }
    QAction* redoAction() const { return m_redo; }

    // Tells the user something (a message box in the window).
    std::function<void(const QString&)> showMessage;
    // An OK/Cancel question; true for OK.
    std::function<bool(const QString& title, const QString& text)> confirm;
    // Opens the change journal.
    std::function<void()> openJournal;

    // Brings every caption up to date at once (they follow the history with a short delay).
    void refresh();

    void undo();
    void redo();
    void storeSlot(Slot s);
    void compare();
    void revert();

    // --- the change feed: what differs between the slots changes with every change
    void changesPublished(std::span<const link::Change> changes) override;
    void stateReplaced(const link::StateReplaced& r) override;

private:
    QToolButton* makeButton(const char* name, const QString& caption, int width);
    void scheduleRefresh();
    void report(const UndoReport& r, bool undo);

    EditHistory& m_history;
    StateSnapshots& m_snapshots;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QAction* m_journal = nullptr;
    QToolButton* m_btnUndo = nullptr;
    QToolButton* m_btnRedo = nullptr;
    QToolButton* m_btnStoreA = nullptr;
    QToolButton* m_btnStoreB = nullptr;
    QToolButton* m_btnCompare = nullptr;
    QToolButton* m_btnRevert = nullptr;
    QToolButton* m_btnJournal = nullptr;
    QLabel* m_lblCompare = nullptr;
    // Counting the differing settings reads the whole state: done once a burst of edits is over.
    QTimer m_refresh;
};

} // namespace zax::changes
