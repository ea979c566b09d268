/*
 * Builds a modal password prompt: a label, a masked line edit and OK and Cancel buttons. The
 * static ask empties the field, runs the dialog and returns a copy of the text on OK. It clears
 * the field right after copying, and the destructor clears it again.
 */
#include "admin/ui/PasswordDialog.h"

#include "admin/AdminSession.h"
#include "admin/ui/SystemTexts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zax::admin {

TInputPassword::TInputPassword(QWidget* parent) : QDialog(parent)
{
    setObjectName("TInputPassword");
    setWindowTitle(SystemTexts::enterPassword());
    setAccessibleName(tr("密码对话框"));
    setModal(true);

    auto* label = new QLabel(SystemTexts::enterPassword(), this);
    label->setObjectName("Label1");
    m_edit = new QLineEdit(this);
    m_edit->setObjectName("Edit1");
    m_edit->setAccessibleName(tr("管理密码"));
    // Input stops at kPasswordMaxChars, the same limit PasswordLogin::encode cuts to.
    m_edit->setMaxLength(kPasswordMaxChars);
    // No echo: every character shows as "*", and nothing can be copied out of the field.
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setStyleSheet("lineedit-password-character: 42;");
    // The hints ask input methods to hide the text and skip prediction; with no context menu the
    // field offers no copy or paste entries.
    m_edit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    m_edit->setContextMenuPolicy(Qt::NoContextMenu);
    label->setBuddy(m_edit);

    m_ok = new QPushButton(SystemTexts::ok(), this);
    m_ok->setObjectName("btnOk");
    m_ok->setAccessibleName(m_ok->text());
    m_ok->setDefault(true);
    m_cancel = new QPushButton(SystemTexts::cancel(), this);
    m_cancel->setObjectName("btnCancel");
    m_cancel->setAccessibleName(m_cancel->text());
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(m_edit, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* box = new QVBoxLayout(this);
    box->addLayout(row);
    box->addLayout(buttons);
    // At least 280 pixels wide, then fixed, so the field never gets too short to type in.
    setFixedSize(sizeHint().expandedTo(QSize(280, 0)));
}

TInputPassword::~TInputPassword()
{
    // The field is emptied on every destruction, whether the dialog was accepted or cancelled.
    m_edit->clear();
}

void TInputPassword::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Focus is set after the base class has shown the dialog, so typing starts in the field.
    m_edit->setFocus(Qt::OtherFocusReason);
}

std::optional<QString> TInputPassword::ask(QWidget* parent)
{
    TInputPassword dialog(parent ? parent->window() : nullptr);
    dialog.m_edit->clear();
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    QString entered = dialog.m_edit->text();
    dialog.m_edit->clear();
    return entered;
}

} // namespace zax::admin
