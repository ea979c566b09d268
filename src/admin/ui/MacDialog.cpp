/*
 * Builds a modal dialog that shows a MAC address in two halves side by side: a grey, read-only,
 * unfocusable field for the first half and an editable field for the second. The static ask fills
 * both fields, runs the dialog and hands back only the second field's text.
 */
#include "admin/ui/MacDialog.h"

#include "admin/ui/SystemTexts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zax::admin {

TfrmSetMAC::TfrmSetMAC(QWidget* parent) : QDialog(parent)
{
    setObjectName("TfrmSetMAC");
    setWindowTitle(SystemTexts::macCaption());
    setAccessibleName(tr("MAC地址对话框"));
    setModal(true);

    auto* label1 = new QLabel(tr("MAC"), this);
    label1->setObjectName("Label1");
    m_fix = new QLineEdit(QStringLiteral("00:00:00"), this);
    m_fix->setObjectName("edtFix");
    m_fix->setAccessibleName(tr("MAC地址的厂商部分"));
    m_fix->setReadOnly(true);
    // Read-only and NoFocus together keep Tab and clicks out of the fixed half, so the keyboard
    // reaches only the editable field.
    m_fix->setFocusPolicy(Qt::NoFocus);
    m_fix->setStyleSheet("background: #C0C0C0; color: black;");
    m_var = new QLineEdit(QStringLiteral("00:00:00"), this);
    m_var->setObjectName("edtVar");
    m_var->setAccessibleName(tr("MAC地址的设备部分"));
    label1->setBuddy(m_var);
    auto* label2 = new QLabel(SystemTexts::restartNeeded(), this);
    label2->setObjectName("Label2");

    auto* ok = new QPushButton(SystemTexts::ok(), this);
    ok->setObjectName("Button1");
    ok->setAccessibleName(ok->text());
    ok->setDefault(true);
    auto* cancel = new QPushButton(SystemTexts::cancel(), this);
    cancel->setObjectName("Button2");
    cancel->setAccessibleName(cancel->text());
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(m_fix, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral(":"), this), 0, 2);
    grid->addWidget(m_var, 0, 3);
    grid->addWidget(label2, 1, 1, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 2, 0, 1, 4);
    // Fixed at the laid-out size hint, so the dialog cannot be resized; this has to follow the
    // grid's last widget to measure it.
    setFixedSize(sizeHint()); // a fixed dialog border
}

std::optional<QString> TfrmSetMAC::ask(QWidget* parent, const QString& fixed, const QString& variable)
{
    // The dialog lives on the stack, parented to the caller's top-level window, and is destroyed
    // when ask returns.
    TfrmSetMAC dialog(parent ? parent->window() : nullptr);
    dialog.m_fix->setText(fixed);
    dialog.m_var->setText(variable);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The text goes back exactly as typed, with no check of its form; an empty field gives an
    // empty string, not nullopt.
    return dialog.m_var->text();
}

} // namespace zax::admin
