#pragma once
// The MAC address dialog (`TfrmSetMAC`): the manufacturer's half shown read-only, the device's
// own half editable. What it returns goes to the device only after the page's check.

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

namespace zax::admin {

class TfrmSetMAC : public QDialog {
    Q_OBJECT

public:
    explicit TfrmSetMAC(QWidget* parent = nullptr);

    QLineEdit* edtFix() const { return m_fix; }
    QLineEdit* edtVar() const { return m_var; }

    // Shows both halves modally over `parent`'s window; the variable half as typed on OK,
    // nothing when cancelled (button, Escape or the close box).
    static std::optional<QString> ask(QWidget* parent, const QString& fixed, const QString& variable);

private:
    QLineEdit* m_fix = nullptr;
    QLineEdit* m_var = nullptr;
};

} // namespace zax::admin
