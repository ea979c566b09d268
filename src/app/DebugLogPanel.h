#pragma once
// The application's debug log (`memo_debug`) with its switch `cbLogEnabled` and the buttons that
// copy or cut its whole text. Every part of the program writes to it through the link's DebugLog;
// lines are kept only while the switch is on, which start-up does exactly on a developer machine.

#include <QWidget>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace zax::app {

class DebugLogPanel : public QWidget {
    Q_OBJECT

public:
    explicit DebugLogPanel(bool enabled, QWidget* parent = nullptr);

    // Appends one line while logging is enabled; never fails.
    void append(const QString& line);
    bool enabled() const;
    QString text() const;

private:
    void btnCopyDebugLogClick();
    void btnCutDebugLogClick();

    QPlainTextEdit* m_memo = nullptr;
    QCheckBox* m_enabled = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_cut = nullptr;
};

} // namespace zax::app
