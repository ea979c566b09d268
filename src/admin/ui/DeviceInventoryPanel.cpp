#include "admin/ui/DeviceInventoryPanel.h"

#include "link/DeviceList.h"
#include "platform/TextCodec.h"

#include <QGridLayout>
#include <QLabel>

namespace zax::admin {

namespace {

QLabel* makeLabel(const char* name, const QString& accessible, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setAccessibleName(accessible);
    return l;
}

// A label that shows a device text or a value: the text goes to assistive technology too.
void showText(QLabel* l, const QString& text)
{
    l->setText(text);
    l->setAccessibleDescription(text);
}

// Accessible names of the inventory panels, in the order of inventoryPanels().
constexpr const char* kPanelNames[kInventoryPanelCount] = {
    "DSP chip 1",         "DSP chip 2",         "DSP chip 3",          "DSP chip 4",         "DSP chip 5",
    "DSP chip 6",         "DSP chip 7",         "DSP chip 8",          "Converter AD A-D",   "Converter AD E-H",
    "Converter AD I-L",   "Converter AD M-P",   "Converter DA 1-4",    "Converter DA 5-8",   "Converter DA 9-12",
    "Converter DA 13-16", "LED driver",
};

} // namespace

DeviceInventoryPanel::DeviceInventoryPanel(DiagnosticServices& services, QWidget* parent)
    : QWidget(parent), m_services(services)
{
    setObjectName("DeviceInventoryPanel");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(4);
    const auto panels = inventoryPanels(m_services.model.info);
    // Rows: the eight DSP chips, the four AD and four DA converter groups, the LED driver.
    const struct {
        const char* caption;
        int first, count;
    } rows[] = {{"DSP", 0, 8}, {"AD", 8, 4}, {"DA", 12, 4}, {"LED", 16, 1}};
    for (int r = 0; r < 4; ++r) {
        auto* caption = new QLabel(QString::fromLatin1(rows[r].caption), this);
        caption->setTextFormat(Qt::PlainText);
        grid->addWidget(caption, r, 0);
        for (int k = 0; k < rows[r].count; ++k) {
            const int i = rows[r].first + k;
            const std::string name(panels[static_cast<std::size_t>(i)].name);
            QLabel* p = makeLabel(name.c_str(), QString::fromLatin1(kPanelNames[i]), this);
            p->setFrameShape(QFrame::Box);
            p->setAlignment(Qt::AlignCenter);
            p->setMinimumWidth(40);
            grid->addWidget(p, r, 1 + k);
            m_panels[static_cast<std::size_t>(i)] = p;
        }
    }
    m_lblCpuId = makeLabel("lblCpuId", "CPU identifier", this);
    m_lblSn = makeLabel("lblSn", "Serial number", this);
    m_lblConfigFilename = makeLabel("lblConfigFilename", "Configuration file name", this);
    m_lblPresetFileName = makeLabel("lblPresetFileName", "Last configuration file", this);
    showText(m_lblCpuId, QStringLiteral("cpu id: "));
    showText(m_lblSn, QStringLiteral("sn: "));
    showText(m_lblConfigFilename, QStringLiteral("file: "));
    grid->addWidget(m_lblCpuId, 4, 0, 1, 9);
    grid->addWidget(m_lblSn, 5, 0, 1, 9);
    grid->addWidget(m_lblConfigFilename, 6, 0, 1, 9);
    grid->addWidget(m_lblPresetFileName, 7, 0, 1, 9);
    refreshInventory();
    refreshFileName();
    m_services.events.subscribe(this);
    m_services.edits.feed().subscribe(this);
}

void DeviceInventoryPanel::refreshInventory()
{
    const auto panels = inventoryPanels(m_services.model.info);
    for (std::size_t i = 0; i < panels.size(); ++i)
        showText(m_panels[i], QString::fromStdString(panels[i].text));
}

void DeviceInventoryPanel::refreshFileName()
{
    showText(m_lblPresetFileName, platform::fromDevice(m_services.model.config.filename()));
}

void DeviceInventoryPanel::changesPublished(std::span<const link::Change> changes)
{
    for (const link::Change& c : changes) {
        if (c.key == "config.filename") {
            refreshFileName();
            return;
        }
    }
}

void DeviceInventoryPanel::stateReplaced(const link::StateReplaced&)
{
    refreshFileName();
}

void DeviceInventoryPanel::connecting(const link::DeviceData& row, std::uint16_t)
{
    showText(m_lblSn, "sn: " + platform::fromDevice(row.sn));
    showText(m_lblConfigFilename, QStringLiteral("file: --"));
}

void DeviceInventoryPanel::configurationReceived()
{
    refreshInventory();
    refreshFileName();
}

void DeviceInventoryPanel::backupOpenedOffline(const BackupImage& image)
{
    showText(m_lblCpuId, "cpu id: " + QString::fromStdString(cpuIdText(image.header().cpuId)));
    showText(m_lblSn, "sn: " + platform::fromDevice(image.serialNumber()));
    showText(m_lblConfigFilename, "file: " + platform::fromDevice(image.configFilename()));
    // The identity block of the image is the model's by now (the configuration arrived before).
    refreshInventory();
}

} // namespace zax::admin
