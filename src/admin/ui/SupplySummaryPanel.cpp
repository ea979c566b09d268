/*
 * Keeps the diagnostics page's supply summary in step with each status the link reports.
 * statusReceived builds the summary text at once but writes it into the read-only memo only while
 * the memo is visible; showEvent writes the stored text when the memo appears, so m_summary
 * carries the latest text between the two. The 8 V difference label is updated on every status,
 * visible or not. The copy button copies whatever the memo shows at that moment.
 */
#include "admin/ui/SupplySummaryPanel.h"

#include "admin/SupplyMonitor.h"
#include "widgets/QuietUpdates.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>

namespace zax::admin {

SupplySummaryPanel::SupplySummaryPanel(DiagnosticServices& services, QWidget* parent) : QWidget(parent)
{
    setObjectName("SupplySummaryPanel");
    m_mmVote = new QPlainTextEdit(this);
    m_mmVote->setObjectName("mmVote");
    m_mmVote->setAccessibleName(tr("电源概况"));
    m_mmVote->setReadOnly(true);
    m_mmVote->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_mmVote->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Tab stops twelve space widths apart, so any tabs in the summary line up as columns in the
    // fixed-width font.
    m_mmVote->setTabStopDistance(QFontMetricsF(m_mmVote->font()).horizontalAdvance(QLatin1Char(' ')) * 12);
    auto* copy = new QPushButton(tr("复制到剪切板"), this);
    copy->setObjectName("btnCopyVoteDataToClip");
    copy->setAccessibleName(tr("复制电源概况"));
    m_lblDiff = new QLabel(this);
    m_lblDiff->setObjectName("lblDiff");
    m_lblDiff->setTextFormat(Qt::PlainText);
    m_lblDiff->setAccessibleName(tr("8V数字电压差（毫伏）"));

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_mmVote, 0, 0, 1, 2);
    grid->addWidget(copy, 1, 0);
    grid->addWidget(m_lblDiff, 1, 1);
    connect(copy, &QPushButton::clicked, this, &SupplySummaryPanel::btnCopyVoteDataToClipClick);
    // Subscribing after both widgets exist means statusReceived never meets a null memo or label.
    services.events.subscribe(this);
}

void SupplySummaryPanel::btnCopyVoteDataToClipClick()
{
    QGuiApplication::clipboard()->setText(m_mmVote->toPlainText());
}

void SupplySummaryPanel::statusReceived(const NotStorageCmd& status)
{
    // The heading is translated in the SupplyMonitor context and handed to supplySummary as a
    // narrow string.
    const QString present = QCoreApplication::translate("SupplyMonitor", kSummaryPresentHeading);
    m_summary = QString::fromStdString(supplySummary(status, present.toStdString()));
    // A memo nobody sees is filled when it is shown: every new text is news to a screen reader.
    if (m_mmVote->isVisible())
        showSummary();
    const QString diff = QString::fromStdString(supplyDiffText(status));
    m_lblDiff->setText(diff);
    widgets::describeWhenShown(m_lblDiff, diff);
}

void SupplySummaryPanel::showSummary()
{
    // Rebuilt whole every second; the view stays where the reader scrolled it.
    const int scrolled = m_mmVote->verticalScrollBar()->value();
    widgets::setPlainTextIfChanged(m_mmVote, m_summary);
    // Restoring the saved value keeps the reader's place; if the new text is shorter, the scroll
    // bar clamps the value to its new range.
    m_mmVote->verticalScrollBar()->setValue(scrolled);
}

void SupplySummaryPanel::showEvent(QShowEvent* e)
{
    // Fills the memo with the newest summary before it is first painted.
    showSummary();
    QWidget::showEvent(e);
}

} // namespace zax::admin
