/*
 * Builds the four-field device address entry and its keyboard behaviour. One validator, shared by
 * all fields, judges each keystroke with ipFieldAcceptable; text() joins the fields with
 * joinIpFields and setText splits with splitIpText, so the address rules themselves live in
 * SystemRules. The widget filters its own fields' key presses to move between them on a dot or
 * Backspace, while a textEdited handler moves on after a third character. The white background
 * turns grey while the entry is disabled.
 */
#include "admin/ui/SystemIpEntry.h"

#include "admin/SystemRules.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>

#include <algorithm>

namespace zax::admin {

namespace {
class FieldValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // An empty field counts as Intermediate, so the typist may clear it while the line edit
        // still reports no acceptable input.
        return ipFieldAcceptable(input.toStdString()) ? (input.isEmpty() ? Intermediate : Acceptable) : Invalid;
    }
};
} // namespace

SystemIpEntry::SystemIpEntry(QWidget* parent) : QWidget(parent)
{
    setObjectName("edtIp");
    setAccessibleName(tr("设备IP地址"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(2, 1, 2, 1);
    row->setSpacing(0);
    auto* validator = new FieldValidator(this);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        // A dot label goes before every field but the first, giving field . field . field . field.
        if (i) {
            auto* dot = new QLabel(QStringLiteral("."), this);
            dot->setStyleSheet("color: black; background: transparent;");
            row->addWidget(dot);
        }
        auto* f = new QLineEdit(this);
        f->setObjectName(QString("edtIpField%1").arg(i + 1));
        f->setAccessibleName(tr("设备IP地址第%1字节").arg(i + 1));
        f->setFrame(false);
        f->setAlignment(Qt::AlignCenter);
        f->setMaxLength(3);
        f->setValidator(validator);
        f->setFixedWidth(34);
        // The entry sees each field's key presses before the field does; see eventFilter.
        f->installEventFilter(this);
        row->addWidget(f);
        m_fields[i] = f;
        // textEdited is emitted only for user typing, so setText from code never moves the focus.
        connect(f, &QLineEdit::textEdited, this, [this, i](const QString& t) {
            // A full field hands on to the next, as a typist of addresses expects.
            if (t.size() == 3 && i + 1 < m_fields.size()) {
                m_fields[i + 1]->setFocus(Qt::TabFocusReason);
                m_fields[i + 1]->selectAll();
            }
        });
    }
    row->addStretch(1);
    // Focus given to the entry as a whole lands in the first field.
    setFocusProxy(m_fields[0]);
}

QString SystemIpEntry::text() const
{
    std::array<std::string, 4> parts;
    for (std::size_t i = 0; i < parts.size(); ++i)
        parts[i] = m_fields[i]->text().toStdString();
    return QString::fromStdString(joinIpFields(parts));
}

void SystemIpEntry::setText(const QString& dotted)
{
    const auto parts = splitIpText(dotted.toStdString());
    // QLineEdit::setText does not emit textEdited, so filling the fields here triggers no focus
    // jumps.
    for (std::size_t i = 0; i < parts.size(); ++i)
        m_fields[i]->setText(QString::fromStdString(parts[i]));
}

bool SystemIpEntry::eventFilter(QObject* watched, QEvent* e)
{
    // Only key presses are handled; everything else goes to the base filter untouched.
    if (e->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, e);
    const auto at = std::find(m_fields.begin(), m_fields.end(), watched);
    if (at == m_fields.end())
        return QWidget::eventFilter(watched, e);
    const auto i = static_cast<std::size_t>(at - m_fields.begin());
    auto* key = static_cast<QKeyEvent*>(e);
    QLineEdit* f = m_fields[i];
    // Every dot is swallowed, whether or not it moves the focus; in the fourth field it does
    // nothing at all.
    if (key->text() == QStringLiteral(".")) {
        // A dot right after a full field has moved on (its text still all selected) is the
        // typist's own separator: it must not skip the next field.
        const bool typedHere = !f->text().isEmpty() && f->selectedText() != f->text();
        if (i + 1 < m_fields.size() && typedHere) {
            m_fields[i + 1]->setFocus(Qt::TabFocusReason);
            m_fields[i + 1]->selectAll();
        }
        return true;
    }
    // Backspace in an empty field deletes nothing; it only moves to the previous field, where
    // end(false) puts the cursor after the last digit without selecting.
    if (key->key() == Qt::Key_Backspace && f->text().isEmpty() && i > 0) {
        m_fields[i - 1]->setFocus(Qt::BacktabFocusReason);
        m_fields[i - 1]->end(false);
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

void SystemIpEntry::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::EnabledChange) {
        QPalette pal = palette();
        // Disabled entries show grey (200, 200, 200), matching the disabled line edits of the
        // system page's plates.
        pal.setColor(QPalette::Window, isEnabled() ? Qt::white : QColor(200, 200, 200));
        setPalette(pal);
    }
    QWidget::changeEvent(e);
}

} // namespace zax::admin
