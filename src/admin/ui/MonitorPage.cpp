/*
 * Builds the supply monitor page: a translucent plate with a grid of supply rows, each a caption,
 * a clickable voltage label and a current label, beside a RailChart. Each statusReceived rewrites
 * every row's labels from the status and then, when a row is charted, feeds that row's voltage
 * text to the chart. A click on a voltage label moves the marker to its row, flags that label as
 * charted and restarts the chart with the rail's limits; m_charted ties the two paths together.
 */
#include "admin/ui/MonitorPage.h"

#include "admin/ui/RailChart.h"
#include "admin/ui/RailLabel.h"
#include "widgets/LampShape.h"
#include "widgets/QuietUpdates.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>

namespace zax::admin {

namespace {

// The plate behind the rows: a rounded rectangle in the page colour (corners of 25 × 25), half
// transparent over the page's picture.
class RoundedPlate : public QWidget {
public:
    explicit RoundedPlate(QWidget* parent) : QWidget(parent) { setObjectName("Bevel8"); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(44, 57, 74, 128));
        // A radius of 12.5 gives the 25 × 25 corners, and alpha 128 of 255 lets the page picture
        // show through at about half strength.
        p.drawRoundedRect(QRectF(rect()), 12.5, 12.5);
    }
};

QLabel* makeLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    // Plain text keeps readings and translated captions from being taken as rich text.
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

MonitorPage::MonitorPage(DiagnosticServices services, QWidget* parent)
    : BackdropPage("pnlMonitor", parent), m_services(std::move(services))
{
    m_plate = new RoundedPlate(this);
    m_plate->setFixedWidth(440);
    QFont rowFont = font();
    rowFont.setPixelSize(20);
    // Every label made on the plate inherits the 20-pixel font; the white text palette goes only
    // to the voltage and current labels.
    m_plate->setFont(rowFont);
    QPalette values = palette();
    values.setColor(QPalette::WindowText, Qt::white);

    auto* grid = new QGridLayout(m_plate);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setHorizontalSpacing(18);
    // Column 0 holds the marker and keeps its width while the marker is hidden, so the rows do not
    // shift when it first appears; column 1 takes any spare width.
    grid->setColumnMinimumWidth(0, 14);
    grid->setColumnStretch(1, 1);
    auto* voltageHeading = makeLabel(tr("Voltage(V)"), "Label48", m_plate);
    auto* currentHeading = makeLabel(tr("Current(mA)"), "Label49", m_plate);
    grid->addWidget(voltageHeading, 0, 2, Qt::AlignRight);
    grid->addWidget(currentHeading, 0, 3, Qt::AlignRight);

    m_marker = new widgets::LampShape(QColor(0, 255, 0), m_plate);
    m_marker->setObjectName("shape_active_adc");
    m_marker->setFixedSize(12, 12);
    m_marker->setAccessibleName(tr("曲线所示电源的标记"));
    m_marker->hide();

    const auto& rows = monitorRows();
    for (int i = 0; i < kMonitorRowCount; ++i) {
        const MonitorRow& r = rows[static_cast<std::size_t>(i)];
        // Captions are translated at run time in the SupplyMonitor context; the std::string copy
        // gives translate a null-terminated key.
        const QString caption = QCoreApplication::translate("SupplyMonitor", std::string(r.caption).c_str());
        auto* captionLabel = makeLabel(caption, "", m_plate);
        auto* v = new RailLabel(i, m_plate);
        v->setObjectName(QString::fromLatin1(r.voltageLabel.data(), static_cast<int>(r.voltageLabel.size())));
        v->setAccessibleName(tr("%1电压").arg(caption));
        auto* c = makeLabel({}, "", m_plate);
        c->setObjectName(QString::fromLatin1(r.currentLabel.data(), static_cast<int>(r.currentLabel.size())));
        c->setAccessibleName(tr("%1电流").arg(caption));
        for (QLabel* l : {static_cast<QLabel*>(v), c}) {
            l->setPalette(values);
            l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        grid->addWidget(captionLabel, i + 1, 1);
        grid->addWidget(v, i + 1, 2);
        grid->addWidget(c, i + 1, 3);
        m_voltage[static_cast<std::size_t>(i)] = v;
        m_current[static_cast<std::size_t>(i)] = c;
        connect(v, &RailLabel::clicked, this, &MonitorPage::lbl5VdClick);
    }

    m_chart = new RailChart(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->setSpacing(40);
    layout->addWidget(m_plate, 0, Qt::AlignTop);
    layout->addWidget(m_chart, 1);
    m_services.events.subscribe(this);
}

// Out-of-range rows are ignored; clicking the row already charted still restarts the chart and
// clears its readings.
void MonitorPage::lbl5VdClick(int row)
{
    if (row < 0 || row >= kMonitorRowCount)
        return;
    auto* grid = static_cast<QGridLayout*>(m_plate->layout());
    grid->removeWidget(m_marker);
    // Row 0 holds the headings, so supply i sits on grid row i + 1; the marker is removed first so
    // it is not in the grid twice.
    grid->addWidget(m_marker, row + 1, 0, Qt::AlignCenter);
    m_marker->show();
    for (RailLabel* v : m_voltage)
        v->setCharted(v->row() == row);
    // railLimits combines the model's device info with the row, and startRail resets the chart's
    // window and vertical axis.
    m_chart->startRail(railLimits(m_services.model.info, monitorRows()[static_cast<std::size_t>(row)]));
    m_charted = row;
}

void MonitorPage::statusReceived(const NotStorageCmd& status)
{
    const auto& rows = monitorRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const MonitorRow& r = rows[i];
        m_voltage[i]->setReading(QString::fromStdString(
            supplyVoltageText(supplyValue(status, SupplyGroup::Present, r.voltageRail))));
        const QString current = QString::fromStdString(supplyCurrentText(rowCurrent(r, status)));
        m_current[i]->setText(current);
        widgets::describeWhenShown(m_current[i], tr("%1 mA").arg(current.trimmed()));
    }
    // The chart is fed only after the labels are rewritten, because chartReading parses the
    // charted label's new text.
    chartReading();
}

void MonitorPage::chartReading()
{
    if (!m_charted)
        return;
    // The chart takes the number as the label shows it; a label that does not read as one leaves
    // the chart as it was.
    const auto volts = voltageFromLabel(m_voltage[static_cast<std::size_t>(*m_charted)]->text().toStdString());
    // A text that does not parse leaves a marker in the timed log, and nothing is plotted for that
    // status.
    if (!volts) {
        m_services.log.timed("TForm1::ProcessVote");
        return;
    }
    m_chart->addReading(*volts);
}

} // namespace zax::admin
