/*
 * Lays out the inventory labels in four captioned rows, plus four identity labels below them, and
 * keeps all of them current from the link's events and the change feed. Inventory texts come from
 * inventoryPanels over the model's identity block, and the preset label comes from the
 * configuration's file name. Connecting shows the serial number from the discovery row. An opened
 * backup fills the CPU identifier, serial number and file name from the image. Every text is set
 * through showText, so the accessible description always matches what is shown.
 */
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
    // Plain text format, so a string supplied by the device is never read as rich-text markup.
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

// The channels each converter panel serves, in the order of inventoryPanels() after the DSP chips.
constexpr const char* kConverterChannels[8] = {"A-D", "E-H", "I-L", "M-P", "1-4", "5-8", "9-12", "13-16"};

} // namespace

// The accessible name of inventory panel i (0…16).
QString DeviceInventoryPanel::panelName(int i)
{
    if (i < 8)
        return tr("DSP芯片%1").arg(i + 1);
    // AD converters are indices 8 to 11 and get channels A-D to M-P. DA converters, 12 to 15, use
    // the same i - 8 index and so reach 1-4 to 13-16; for example, i = 13 gives 5-8.
    if (i < 12)
        return tr("AD转换器 %1").arg(QLatin1String(kConverterChannels[i - 8]));
    if (i < 16)
        return tr("DA转换器 %1").arg(QLatin1String(kConverterChannels[i - 8]));
    return tr("LED驱动");
}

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
        QString caption;
        int first, count;
    } rows[] = {{tr("DSP"), 0, 8}, {tr("AD"), 8, 4}, {tr("DA"), 12, 4}, {tr("LED"), 16, 1}};
    // Each row's caption sits in column 0 and its panels in columns 1 onward, so the DSP row spans
    // nine columns, which the identity labels below also span.
    for (int r = 0; r < 4; ++r) {
        auto* caption = new QLabel(rows[r].caption, this);
        caption->setTextFormat(Qt::PlainText);
        grid->addWidget(caption, r, 0);
        for (int k = 0; k < rows[r].count; ++k) {
            const int i = rows[r].first + k;
            const std::string name(panels[static_cast<std::size_t>(i)].name);
            QLabel* p = makeLabel(name.c_str(), panelName(i), this);
            p->setFrameShape(QFrame::Box);
            p->setAlignment(Qt::AlignCenter);
            p->setMinimumWidth(40);
            grid->addWidget(p, r, 1 + k);
            // m_panels is filled by inventory index, the same order in which refreshInventory
            // later walks it.
            m_panels[static_cast<std::size_t>(i)] = p;
        }
    }
    m_lblCpuId = makeLabel("lblCpuId", tr("CPU标识"), this);
    m_lblSn = makeLabel("lblSn", tr("序列号"), this);
    m_lblConfigFilename = makeLabel("lblConfigFilename", tr("配置文件名"), this);
    m_lblPresetFileName = makeLabel("lblPresetFileName", tr("最近的配置文件"), this);
    // The identity labels start with an empty value until a link or a backup supplies one.
    showText(m_lblCpuId, tr("cpu id: %1").arg(QString()));
    showText(m_lblSn, tr("sn: %1").arg(QString()));
    showText(m_lblConfigFilename, tr("file: %1").arg(QString()));
    grid->addWidget(m_lblCpuId, 4, 0, 1, 9);
    grid->addWidget(m_lblSn, 5, 0, 1, 9);
    grid->addWidget(m_lblConfigFilename, 6, 0, 1, 9);
    grid->addWidget(m_lblPresetFileName, 7, 0, 1, 9);
    refreshInventory();
    refreshFileName();
    // The subscriptions come after the labels are built and filled, because every callback writes
    // into them.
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
        // One refresh per batch is enough, however many of its changes name the file.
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
    showText(m_lblSn, tr("sn: %1").arg(platform::fromDevice(row.sn)));
    // The file name is unknown until the configuration arrives, so a dash stands in for it; the
    // CPU id label keeps its earlier text.
    showText(m_lblConfigFilename, tr("file: --"));
}

void DeviceInventoryPanel::configurationReceived()
{
    refreshInventory();
    refreshFileName();
}

void DeviceInventoryPanel::backupOpenedOffline(const BackupImage& image)
{
    // For a backup opened without a link, the identity comes from the image itself rather than
    // from a discovery row.
    showText(m_lblCpuId, tr("cpu id: %1").arg(QString::fromStdString(cpuIdText(image.header().cpuId))));
    showText(m_lblSn, tr("sn: %1").arg(platform::fromDevice(image.serialNumber())));
    showText(m_lblConfigFilename, tr("file: %1").arg(platform::fromDevice(image.configFilename())));
    // The identity block of the image is the model's by now (the configuration arrived before).
    refreshInventory();
}

} // namespace zax::admin
