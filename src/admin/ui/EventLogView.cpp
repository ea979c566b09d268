/*
 * Builds the event-log panel: a toolbar of buttons, two edits and a count label above a table
 * bound to an EventLogModel, which reads the event log held by the services' actions. Button
 * clicks only send requests through those actions. The list and the get-log button change state
 * when the subscribed link events arrive: connecting resets everything, eventLogReadStarted
 * disables the button and empties the list, and eventLogUpdated refills the list and writes the
 * counts. Saving takes the rows the model currently shows.
 */
#include "admin/ui/EventLogView.h"

#include "admin/DeviceDiagnostics.h"
#include "admin/LogRows.h"
#include "admin/ui/EventLogFile.h"
#include "admin/ui/EventLogModel.h"
#include "platform/TextCodec.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace zax::admin {

EventLogView::EventLogView(DiagnosticServices& services, QWidget* parent) : QWidget(parent), m_services(services)
{
    setObjectName("EventLogView");
    m_btnGetLog = new QPushButton(tr("获取日志"), this);
    m_btnGetLog->setObjectName("btnGetLog");
    m_btnSaveLog = new QPushButton(tr("保存日志"), this);
    m_btnSaveLog->setObjectName("btnSaveLog");
    m_btnInsertUserLog = new QPushButton(tr("插入日志"), this);
    m_btnInsertUserLog->setObjectName("btnInsertUserLog");
    m_edtEventId = new QLineEdit("0", this);
    m_edtEventId->setObjectName("edtEventId");
    m_edtEventData = new QLineEdit("0", this);
    m_edtEventData->setObjectName("edtEventData");
    for (QLineEdit* e : {m_edtEventId, m_edtEventData})
        e->setMaximumWidth(80);
    m_lblLogCount = new QLabel(this);
    m_lblLogCount->setObjectName("lblLogCount");
    m_lblLogCount->setTextFormat(Qt::PlainText);

    m_model = new EventLogModel(m_services.actions.eventLog(), this);
    m_lvLog = new QTableView(this);
    m_lvLog->setObjectName("lvLog");
    m_lvLog->setModel(m_model);
    m_lvLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_lvLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lvLog->setWordWrap(false);
    m_lvLog->verticalHeader()->hide();
    m_lvLog->verticalHeader()->setDefaultSectionSize(20);
    m_lvLog->horizontalHeader()->setStretchLastSection(true);
    // Addresses, running times and calendar times are as wide as their widest value in this font
    // and the user's date format, so that none is ever cut; the texts of events take the rest.
    const QFontMetrics fm(m_lvLog->font());
    // Each measured column gets its text width plus twice the style's focus-frame margin plus 12
    // pixels; a 2-pixel margin and a 70-pixel text give 70 + 2 × 2 + 12 = 86.
    const int padding = 2 * m_lvLog->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_lvLog) + 12;
    // Takes the larger of the padded sample width and the header's own size hint, so a long column
    // title is not cut either; a padded 86 against a hint of 100 gives 100.
    auto fit = [&](const QString& widest, int column) {
        const int header = m_lvLog->horizontalHeader()->sectionSizeHint(column);
        return std::max(fm.horizontalAdvance(widest) + padding, header);
    };
    CalendarTime widestTime;
    widestTime.year = 2028;
    widestTime.month = 12;
    widestTime.day = 28;
    widestTime.hour = 20;
    widestTime.minute = 58;
    widestTime.second = 58;
    // Columns 0, 1 and 4 are measured from sample texts, the last one formatted by the model's own
    // calendarText; columns 2 and 3 get fixed widths of 180 and 150 pixels.
    const int widths[] = {fit("0x00000000", 0), fit("119304:38:49.5", 1), 180, 150,
                          fit(QString::fromStdString(EventLogModel::calendarText(widestTime)), 4)};
    for (int c = 0; c < 5; ++c)
        m_lvLog->setColumnWidth(c, widths[c]);
    // The minimum applies to every column, so none can be dragged narrower than the smaller of the
    // running-time and calendar-time widths; widths of 110 and 140 keep every column at least 110
    // wide.
    m_lvLog->horizontalHeader()->setMinimumSectionSize(std::min(widths[1], widths[4]));
    // The colours of errors and warnings are chosen for a light list, as on the device's own tools.
    QPalette pal = m_lvLog->palette();
    // These colours replace the user's theme for this table only, so it stays light even under a
    // dark style.
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, QColor(240, 240, 240));
    pal.setColor(QPalette::Text, Qt::black);
    m_lvLog->setPalette(pal);

    auto* top = new QHBoxLayout;
    top->addWidget(m_btnGetLog);
    top->addWidget(m_btnSaveLog);
    top->addWidget(m_lblLogCount, 1);
    top->addWidget(m_edtEventId);
    top->addWidget(m_edtEventData);
    top->addWidget(m_btnInsertUserLog);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(m_lvLog, 1);

    m_btnGetLog->setAccessibleName(m_btnGetLog->text());
    m_btnSaveLog->setAccessibleName(m_btnSaveLog->text());
    m_btnInsertUserLog->setAccessibleName(m_btnInsertUserLog->text());
    m_edtEventId->setAccessibleName(tr("要插入的事件代码"));
    m_edtEventData->setAccessibleName(tr("要插入的事件参数"));
    m_lblLogCount->setAccessibleName(tr("日志数量"));
    m_lvLog->setAccessibleName(tr("事件日志"));

    connect(m_btnGetLog, &QPushButton::clicked, this, &EventLogView::btnGetLogClick);
    connect(m_btnSaveLog, &QPushButton::clicked, this, &EventLogView::btnSaveLogClick);
    connect(m_btnInsertUserLog, &QPushButton::clicked, this, &EventLogView::btnInsertUserLogClick);
    m_services.events.subscribe(this);
}

// A refused request goes to the report callback when one is set and is otherwise dropped; the
// button stays enabled, because only eventLogReadStarted disables it.
void EventLogView::btnGetLogClick()
{
    // The list empties and the button waits through the read-started event.
    if (const link::Outcome o = m_services.actions.requestEventLog(); !o && m_services.report)
        m_services.report(o.problem());
}

void EventLogView::btnSaveLogClick()
{
    // The rows are saved as the list shows them, with the CPU id derived from the model's device
    // info, into the services' log folder.
    const LogSaveResult r = saveEventLog(m_services.logFolder, cpuIdOf(m_services.model.info), m_model->shownRows());
    if (!r.file.ok()) {
        m_services.log.timed("event log not saved: " + r.file.detail); // the system's own words, for the log
        if (m_services.report)
            m_services.report(link::Problem::fileNotWritten(r.path.toStdString(), r.file));
        return;
    }
    m_services.log.timed("event log saved to " + r.path.toStdString());
}

void EventLogView::btnInsertUserLogClick()
{
    // Sent as typed: the device takes or ignores the entry, and the next reading shows it.
    m_services.actions.insertLogEntry(platform::toDevice(m_edtEventId->text()),
                                      platform::toDevice(m_edtEventData->text()));
}

// A newly selected device: the previous device's rows and counts go, and the button comes back
// even if a read of the previous device never finished.
void EventLogView::connecting(const link::DeviceData&, std::uint16_t)
{
    m_model->clearRows();
    m_btnGetLog->setEnabled(true);
    m_lblLogCount->clear();
    m_lblLogCount->setAccessibleDescription({});
}

// Runs when any read begins, so this button cannot ask for a second read until eventLogUpdated
// re-enables it.
void EventLogView::eventLogReadStarted()
{
    m_btnGetLog->setEnabled(false);
    m_model->clearRows();
}

void EventLogView::eventLogUpdated()
{
    m_btnGetLog->setEnabled(true);
    m_model->showLog();
    const EventLog& log = m_services.actions.eventLog();
    // The translated pattern takes the entry count first and the MAC record count second; the same
    // text becomes the accessible description, which connecting clears along with the label.
    const QString count = QCoreApplication::translate(kEventTextContext, kLogCountPattern)
                              .arg(QString::number(log.entries().size()), QString::number(log.macCount()));
    m_lblLogCount->setText(count);
    m_lblLogCount->setAccessibleDescription(count);
}

} // namespace zax::admin
