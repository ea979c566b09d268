/*
 * Builds the two debug-stream views side by side and wires their buttons to device actions and
 * their displays to the link's diagnostic events. The left column sends the probe selector, or a
 * stop, through the actions service and appends each reported probe text to a read-only memo. The
 * right column asks for debug records and shows each answer's records on top of a three-column
 * list. The button handlers only send requests or empty a view; the views are filled only by the
 * link's callbacks probeText and debugRecords.
 */
#include "admin/ui/DebugStreamsPanel.h"

#include "link/DeviceLink.h"
#include "platform/TextCodec.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace zax::admin {

namespace {
// A probe may run for hours: the oldest lines and records go beyond these.
constexpr int kMaxProbeLines = 100000;
// After each answer, rows beyond this count are dropped from the bottom of the record list, which
// is where the oldest ones end up.
constexpr int kMaxDebugRows = 10000;

QPushButton* makeButton(const QString& text, const char* name, const QString& accessible, QWidget* parent)
{
    // Each button gets its own accessible name, because the start button and the record button
    // share the same visible caption.
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAccessibleName(accessible);
    return b;
}
} // namespace

DebugStreamsPanel::DebugStreamsPanel(DiagnosticServices& services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    setObjectName("DebugStreamsPanel");
    m_edtDebufExPort = new QLineEdit("777", this);
    m_edtDebufExPort->setObjectName("edtDebufExPort");
    m_edtDebufExPort->setAccessibleName(tr("探测选择"));
    m_edtDebufExPort->setMaximumWidth(90);
    auto* start = makeButton(tr("获取调试信息"), "btnDebugInfoEx", tr("开始探测"), this);
    auto* stop = makeButton(tr("停止"), "btnStopDebugInfoEx", tr("停止探测"), this);
    auto* copy = makeButton(tr("复制"), "Button2", tr("复制探测文本"), this);
    auto* cut = makeButton(tr("清除"), "Button3", tr("剪切探测文本"), this);
    m_memoDebugEx = new QPlainTextEdit(this);
    m_memoDebugEx->setObjectName("memo_debug_ex");
    m_memoDebugEx->setAccessibleName(tr("探测文本"));
    m_memoDebugEx->setReadOnly(true);
    m_memoDebugEx->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memoDebugEx->setMaximumBlockCount(kMaxProbeLines);

    auto* getDebug = makeButton(tr("获取调试信息"), "btnGetDebug", tr("获取调试记录"), this);
    auto* clearDebug = makeButton(tr("清空"), "btnClearDebug", tr("清空调试记录"), this);
    m_lvDebug = new QTreeWidget(this);
    m_lvDebug->setObjectName("lvDebug");
    m_lvDebug->setAccessibleName(tr("调试记录"));
    m_lvDebug->setRootIsDecorated(false);
    m_lvDebug->setColumnCount(3);
    m_lvDebug->setHeaderLabels({tr("时间"), tr("名称"), tr("数值")});
    m_lvDebug->setColumnWidth(0, 80);
    m_lvDebug->setColumnWidth(1, 80);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* probeRow = new QHBoxLayout;
    probeRow->addWidget(m_edtDebufExPort);
    probeRow->addWidget(start);
    probeRow->addWidget(stop);
    probeRow->addStretch();
    probeRow->addWidget(copy);
    probeRow->addWidget(cut);
    grid->addLayout(probeRow, 0, 0);
    grid->addWidget(m_memoDebugEx, 1, 0);
    auto* recordRow = new QHBoxLayout;
    recordRow->addWidget(getDebug);
    recordRow->addStretch();
    recordRow->addWidget(clearDebug);
    grid->addLayout(recordRow, 0, 1);
    grid->addWidget(m_lvDebug, 1, 1);
    // The probe column gets three parts of the width for every two parts given to the record
    // column.
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);

    connect(start, &QPushButton::clicked, this, &DebugStreamsPanel::btnDebugInfoExClick);
    connect(stop, &QPushButton::clicked, this, &DebugStreamsPanel::btnStopDebugInfoExClick);
    connect(copy, &QPushButton::clicked, this, &DebugStreamsPanel::Button2Click);
    connect(cut, &QPushButton::clicked, this, &DebugStreamsPanel::Button3Click);
    connect(getDebug, &QPushButton::clicked, this, &DebugStreamsPanel::btnGetDebugClick);
    connect(clearDebug, &QPushButton::clicked, this, &DebugStreamsPanel::btnClearDebugClick);
    // Subscribing comes last, after both views exist, because probeText and debugRecords write
    // into them.
    m_services.events.subscribe(this);
}

void DebugStreamsPanel::btnDebugInfoExClick()
{
    // The selector goes as typed: what it means is the device's business.
    m_services.actions.sendProbe(platform::toDevice(m_edtDebufExPort->text()));
}

void DebugStreamsPanel::btnStopDebugInfoExClick()
{
    // Stopping is just another probe request, one whose selector is the word stop.
    m_services.actions.sendProbe("stop");
}

void DebugStreamsPanel::Button2Click()
{
    QGuiApplication::clipboard()->setText(m_memoDebugEx->toPlainText());
}

void DebugStreamsPanel::Button3Click()
{
    QGuiApplication::clipboard()->setText(m_memoDebugEx->toPlainText());
    // The clipboard takes the text before the memo is emptied, so clearing never loses what was
    // shown.
    m_memoDebugEx->clear();
}

void DebugStreamsPanel::btnGetDebugClick()
{
    m_services.actions.requestDebugRecords();
}

void DebugStreamsPanel::btnClearDebugClick()
{
    // Only the local list is emptied; nothing is sent to the device.
    m_lvDebug->clear();
}

void DebugStreamsPanel::probeText(const std::string& text)
{
    // probeMemoEntry is told whether the memo is still empty, so the very first entry can be
    // formed differently from later ones.
    const std::string entry = link::probeMemoEntry(text, m_memoDebugEx->document()->isEmpty());
    QString lines = platform::fromDevice(entry);
    // CRLF pairs become single newlines; otherwise the carriage returns would stay in the memo's
    // text as characters.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_memoDebugEx->appendPlainText(lines);
}

void DebugStreamsPanel::debugRecords(const std::vector<DebugRecord>& records)
{
    // Each record goes on top, so the last one of an answer ends up first.
    for (const DebugRecord& r : records) {
        // Records with a zero time are skipped and never shown.
        if (r.timeMs == 0)
            continue;
        auto* item = new QTreeWidgetItem({QString::fromStdString(link::debugRecordCaption(r.timeMs)),
                                          platform::fromDevice(r.name), QString::number(r.value)});
        // Inserting at row 0 reverses an answer: records A, B, C end up as C, B, A, above the
        // older rows.
        m_lvDebug->insertTopLevelItem(0, item);
    }
    // Example: 9,998 rows plus a five-record answer make 10,003, so the three bottom rows are
    // taken out; takeTopLevelItem hands them back to the caller, hence the delete.
    while (m_lvDebug->topLevelItemCount() > kMaxDebugRows)
        delete m_lvDebug->takeTopLevelItem(m_lvDebug->topLevelItemCount() - 1);
}

} // namespace zax::admin
