/*
 * Shows the debug log as a read-only, unwrapped text view beside a column holding the copy and cut
 * buttons and the logging switch. append adds a line only while the switch is checked. Both
 * buttons put the view's whole text on the system clipboard, and the cut button then empties the
 * view.
 */
#include "app/DebugLogPanel.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zax::app {

namespace {
// A developer machine may run for days: the oldest lines go beyond this many.
constexpr int kMaxLines = 100000;
} // namespace

DebugLogPanel::DebugLogPanel(bool enabled, QWidget* parent) : QWidget(parent)
{
    setObjectName("DebugLogPanel");
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName("memo_debug");
    m_memo->setReadOnly(true);
    // Once this many lines are held, each appended line discards the oldest block, so memory stays
    // bounded.
    m_memo->setMaximumBlockCount(kMaxLines);
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);

    m_copy = new QPushButton(tr("< 复制"), this);
    m_copy->setObjectName("btnCopyDebugLog");
    m_cut = new QPushButton(tr("< 清除"), this);
    m_cut->setObjectName("btnCutDebugLog");
    m_enabled = new QCheckBox(tr("记录调试日志"), this);
    m_enabled->setObjectName("cbLogEnabled");
    // The caller sets the switch's starting state, and the user can toggle it at any time. Lines
    // that arrive while it is off are dropped, not kept for later.
    m_enabled->setChecked(enabled);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_copy);
    buttons->addWidget(m_cut);
    buttons->addWidget(m_enabled);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_memo, 1);
    layout->addLayout(buttons);

    m_memo->setAccessibleName(tr("调试日志"));
    m_copy->setAccessibleName(tr("复制调试日志"));
    m_cut->setAccessibleName(tr("剪切调试日志"));
    m_enabled->setAccessibleName(tr("记录调试日志"));
    connect(m_copy, &QPushButton::clicked, this, &DebugLogPanel::btnCopyDebugLogClick);
    connect(m_cut, &QPushButton::clicked, this, &DebugLogPanel::btnCutDebugLogClick);
}

void DebugLogPanel::append(const QString& line)
{
    if (m_enabled->isChecked())
        m_memo->appendPlainText(line);
}

bool DebugLogPanel::enabled() const
{
    return m_enabled->isChecked();
}

QString DebugLogPanel::text() const
{
    return m_memo->toPlainText();
}

void DebugLogPanel::btnCopyDebugLogClick()
{
    QGuiApplication::clipboard()->setText(m_memo->toPlainText());
}

void DebugLogPanel::btnCutDebugLogClick()
{
    // The clipboard gets the text before the view is cleared, so cutting loses nothing.
    QGuiApplication::clipboard()->setText(m_memo->toPlainText());
    m_memo->clear();
}

} // namespace zax::app
