#pragma once
// The password dialog (`TInputPassword`): one edit that does not echo, OK and Cancel. It asks for
// the administrator password of the linked device; the caller encodes what was entered at once
// and keeps nothing of the clear text.

#include <QDialog>

#include <optional>

class QLineEdit;
class QPushButton;

namespace zax::admin {

class TInputPassword : public QDialog {
    Q_OBJECT

public:
    explicit TInputPassword(QWidget* parent = nullptr);
    ~TInputPassword() override;

    QLineEdit* edit() const { return m_edit; }

    // Empties the edit, shows the dialog modally over `parent`'s window and returns what was
    // entered, or nothing when it was cancelled (button, Escape or the close box).
    static std::optional<QString> ask(QWidget* parent);

protected:
    void showEvent(QShowEvent* e) override;

private:
    QLineEdit* m_edit = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace zax::admin
