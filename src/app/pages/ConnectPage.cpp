/*
 * Builds the device list page: a tree of every device the discovery reports, buttons to refresh,
 * link and disconnect, and a plate of direct search targets. `refreshList` copies the rows of
 * `services.devices` into the tree, reusing the items while the same MACs stand in the same order
 * and rebuilding them otherwise. Each item keeps its device's MAC under `kMacRole`; `selectedRow`,
 * `selectMac` and the double click find the device again by that MAC rather than by position. The
 * search targets live in the settings: adding or removing writes and syncs them, then
 * `applySearchTargets` redraws the list and passes the discovery the saved targets together with
 * the transient ones.
 */
#include "app/pages/ConnectPage.h"

#include "console/SearchTargets.h"
#include "platform/TextCodec.h"
#include "protocol/ValueCodec.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QKeySequence>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zax::app {

using namespace zax::widgets;

namespace {
// Column 0 of each row carries the device's MAC under this role, which lies above `Qt::UserRole`
// so it cannot clash with Qt's own roles; `refreshList` compares it to decide whether rows can be
// reused.
constexpr int kMacRole = Qt::UserRole + 1;
// The header labels, the widths array and the colour and alignment loops are all sized by this
// count, so a new column has to be added to each of them.
constexpr int kDeviceColumns = 5;
const QString kListStyle = QStringLiteral(
    "QTreeWidget, QListWidget { background: #141B23; color: silver; border: 1px solid #2C3A4A; }"
    "QTreeWidget::item:selected, QListWidget::item:selected { background: #25506A; }");
const QString kTextStyle = QStringLiteral("color: silver;");

// A selected row keeps its colour: the colour says which device is remembered and which fits.
class RowColourDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Copies the row's foreground brush into `HighlightedText`, so a selected row draws its text
    // in the row's colour instead of the palette's highlight colour; a row with no foreground set
    // keeps the default.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant fg = index.data(Qt::ForegroundRole);
        if (fg.isValid())
            option->palette.setBrush(QPalette::HighlightedText, fg.value<QBrush>());
    }
};
} // namespace

// `Silver` leaves the switch and reaches the common return, so silver (192, 192, 192) is also what
// any value outside the four cases gets.
QColor rowFontColour(link::RowColour c)
{
    switch (c) {
    case link::RowColour::Cyan:
        return QColor(0, 255, 255);
    case link::RowColour::Yellow:
        return QColor(255, 255, 0);
    case link::RowColour::Red:
        return QColor(255, 0, 0);
    case link::RowColour::Silver:
        break;
    }
    return QColor(192, 192, 192);
}

namespace {
// The search target functions of `console` work on `std::string`; these two convert a list in each
// direction and keep its order.
std::vector<std::string> toStd(const QStringList& l)
{
    std::vector<std::string> v;
    for (const QString& s : l)
        v.push_back(s.toStdString());
    return v;
}

QStringList toQt(const std::vector<std::string>& v)
{
    QStringList l;
    for (const auto& s : v)
        l << QString::fromStdString(s);
    return l;
}
} // namespace

ConnectPage::ConnectPage(const PageServices& services, QWidget* parent)
    : BackdropPage("pnlConnect", parent), m_services(services)
{
    auto* plate = new TintPlate("Bevel10", this);
    m_lvDevice = new QTreeWidget(plate);
    m_lvDevice->setObjectName("lvDevice");
    // One fact a column: the name, where it is, its firmware, how many hosts hold a link to it and
    // how quickly it answered.
    m_lvDevice->setColumnCount(kDeviceColumns);
    m_lvDevice->setHeaderLabels({tr("设备类型"), tr("IP"), tr("固件"), tr("主机"), tr("往返")});
    // The widths add up to 190 + 120 + 80 + 50 + 80 = 520 pixels, which the minimum width of 540
    // below leaves room for.
    const int widths[kDeviceColumns] = {190, 120, 80, 50, 80};
    for (int c = 0; c < kDeviceColumns; ++c)
        m_lvDevice->setColumnWidth(c, widths[c]);
    m_lvDevice->headerItem()->setToolTip(4, tr("搜索的往返时间，单位为毫秒"));
    m_lvDevice->setRootIsDecorated(false);
    m_lvDevice->setSelectionMode(QAbstractItemView::SingleSelection);
    m_lvDevice->setStyleSheet(kListStyle);
    m_lvDevice->setMinimumWidth(540); // every column in view
    m_lvDevice->setItemDelegate(new RowColourDelegate(m_lvDevice));
    m_lvDevice->setAccessibleName(tr("设备列表"));
    // A double click selects the row by its MAC and then links exactly as the select button does,
    // refusal messages included.
    connect(m_lvDevice, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { lvDeviceDblClick(item); });

    auto* btnRefresh = new QPushButton(tr("立即刷新"), plate);
    btnRefresh->setObjectName("btnRefresh");
    auto* btnSelect = new QPushButton(tr("选择设备"), plate);
    btnSelect->setObjectName("btnSelect");
    auto* btnDisconnect = new QPushButton(tr("断开"), plate);
    btnDisconnect->setObjectName("btnDisconnect");
    btnRefresh->setAccessibleName(tr("刷新设备列表"));
    btnSelect->setAccessibleName(tr("连接所选设备"));
    btnDisconnect->setAccessibleName(tr("断开连接"));
    // Every device at once: the fleet page, beside this list.
    auto* btnFleet = new QPushButton(tr("设备群…"), plate);
    btnFleet->setObjectName("btnFleet");
    btnFleet->setAccessibleName(tr("打开设备群页面"));
    // The description carries Alt+6 written in the platform's native form, for screen readers.
    btnFleet->setAccessibleDescription(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key_6)).toString(QKeySequence::NativeText));
    // `openFleet` is set by the owner after construction; while it is empty, the button does
    // nothing.
    connect(btnFleet, &QPushButton::clicked, this, [this] {
        if (openFleet)
            openFleet();
    });
    connect(btnRefresh, &QPushButton::clicked, this, [this] { btnRefreshClick(); });
    connect(btnSelect, &QPushButton::clicked, this, [this] { btnSelectClick(true); });
    connect(btnDisconnect, &QPushButton::clicked, this, [this] { btnDisconnectClick(); });

    m_lblCtrlPort = new QLabel(tr("端口号: "), plate);
    m_lblCtrlPort->setObjectName("lblCtrlPort");
    m_lblCtrlPort->setStyleSheet(kTextStyle);
    m_lblConnectedDevice = new QLabel(plate);
    m_lblConnectedDevice->setObjectName("lblConnectedDevice");
    // Plain text, so that a device name containing markup characters is shown as written.
    m_lblConnectedDevice->setTextFormat(Qt::PlainText);
    m_lblConnectedDevice->setStyleSheet(kTextStyle);
    m_lblCtrlPort->setAccessibleName(tr("本地控制端口"));
    m_lblConnectedDevice->setAccessibleName(tr("已连接设备"));

    auto* buttons = new QVBoxLayout;
    for (auto* b : {btnRefresh, btnSelect, btnDisconnect})
        buttons->addWidget(b);
    buttons->addSpacing(8);
    buttons->addWidget(btnFleet);
    buttons->addSpacing(16);
    buttons->addWidget(m_lblConnectedDevice);
    buttons->addWidget(m_lblCtrlPort);
    buttons->addStretch();
    auto* plateLayout = new QHBoxLayout(plate);
    plateLayout->setContentsMargins(12, 12, 12, 12);
    plateLayout->addWidget(m_lvDevice, 1);
    plateLayout->addLayout(buttons);

    // Direct search targets: devices on routed networks or on loopback addresses, which the
    // broadcast does not reach.
    auto* targets = new TintPlate("pnlSearchTargets", this);
    auto* caption = new QLabel(tr("直连搜索地址"), targets);
    caption->setStyleSheet(kTextStyle);
    m_edtSearchTarget = new QLineEdit(targets);
    m_edtSearchTarget->setObjectName("edtSearchTarget");
    m_edtSearchTarget->setPlaceholderText("192.168.1.100");
    auto* btnAdd = new QPushButton(tr("添加"), targets);
    btnAdd->setObjectName("btnAddSearchTarget");
    auto* btnRemove = new QPushButton(tr("删除"), targets);
    btnRemove->setObjectName("btnRemoveSearchTarget");
    m_lstSearchTargets = new QListWidget(targets);
    m_lstSearchTargets->setObjectName("lstSearchTargets");
    m_lstSearchTargets->setStyleSheet(kListStyle);
    m_lstSearchTargets->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_edtSearchTarget->setAccessibleName(tr("搜索目标地址"));
    btnAdd->setAccessibleName(tr("添加搜索目标"));
    btnRemove->setAccessibleName(tr("删除所选搜索目标"));
    m_lstSearchTargets->setAccessibleName(tr("搜索目标"));
    connect(btnAdd, &QPushButton::clicked, this, [this] { addSearchTarget(); });
    connect(m_edtSearchTarget, &QLineEdit::returnPressed, this, [this] { addSearchTarget(); });
    connect(btnRemove, &QPushButton::clicked, this, [this] { removeSearchTarget(); });
    auto* targetLayout = new QGridLayout(targets);
    targetLayout->setContentsMargins(12, 12, 12, 12);
    targetLayout->addWidget(caption, 0, 0, 1, 2);
    targetLayout->addWidget(m_edtSearchTarget, 1, 0);
    targetLayout->addWidget(btnAdd, 1, 1);
    targetLayout->addWidget(m_lstSearchTargets, 2, 0);
    targetLayout->addWidget(btnRemove, 2, 1, Qt::AlignTop);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(24);
    layout->addWidget(plate, 3);
    layout->addWidget(targets, 2, Qt::AlignTop);

    // A list beyond the bound is told once, when the window is up; ZAX.ini keeps it as it is.
    if (const int leftOut = applySearchTargets(m_services.settings.discoveryTargets()); leftOut > 0) {
        // `applySearchTargets` returns how many saved targets are not searched; the message is
        // posted with a zero timer, so it is shown once the event loop runs, after this
        // constructor has returned.
        QTimer::singleShot(0, this, [this, leftOut] {
            say(tr("直连搜索地址最多%1个，其余%2个不搜索").arg(link::kMaxSearchTargets).arg(leftOut));
        });
    }
}

// A missing `showMessage` makes every message silent.
void ConnectPage::say(const QString& text) const
{
    if (m_services.showMessage)
        m_services.showMessage(text);
}

// Example: if the tree holds A, B and the device list now holds A, B, the items are reused and
// only their texts change; if B has gone, the counts differ, the tree is rebuilt with one item,
// and A is reselected if it was selected.
void ConnectPage::refreshList()
{
    // The selection is read before anything else, because `clear()` below drops it together with
    // the items.
    const std::string selected = selectedRow() ? selectedRow()->mac : std::string();
    const std::string remembered = m_services.actions.rememberedMac();
    const bool userDisconnected = m_services.actions.status().userDisconnected;
    const auto& rows = m_services.devices.rows();
    // The list is refreshed every second: rows stay in place while the same devices answer, so a
    // click or a double click in progress is not lost.
    bool same = m_lvDevice->topLevelItemCount() == static_cast<int>(rows.size());
    // `same` holds only while every position carries the same MAC in the same order; a mere
    // reordering of the same devices also rebuilds the tree.
    for (std::size_t i = 0; same && i < rows.size(); ++i)
        same = m_lvDevice->topLevelItem(static_cast<int>(i))->data(0, kMacRole).toString().toStdString() == rows[i].mac;
    if (!same) {
        m_lvDevice->clear();
        for (std::size_t i = 0; i < rows.size(); ++i)
            new QTreeWidgetItem(m_lvDevice);
    }
    // The same rows on a hidden page are brought up to date without telling the view (it reads
    // them when it paints): a screen reader hears nothing of a page it cannot see, and the round
    // trip times change every second.
    const QSignalBlocker quiet(same && !m_lvDevice->isVisible() ? m_lvDevice->model() : nullptr);
    // Reused and new items alike are filled anew on every call, so names, versions, link counts,
    // round trips and colours always follow the current rows.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        QTreeWidgetItem* item = m_lvDevice->topLevelItem(static_cast<int>(i));
        item->setText(0, platform::fromDevice(row.name));
        item->setText(1, QString::fromStdString(row.ip));
        item->setText(2, QString::fromStdString(formatVersion(row.version)));
        item->setText(3, QString::number(row.links));
        item->setText(4, tr("%1 ms").arg(row.roundTripMs));
        // The host count and round trip columns hold numbers and are right-aligned.
        for (int c = 3; c < kDeviceColumns; ++c)
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        item->setData(0, kMacRole, QString::fromStdString(row.mac));
        // The colour depends on the remembered MAC and on whether the user disconnected, and every
        // column of the row gets the same colour.
        const QColor colour = rowFontColour(link::rowColour(row, remembered, userDisconnected));
        for (int c = 0; c < kDeviceColumns; ++c)
            item->setForeground(c, colour);
        // Only rebuilt items need their selection restored; reused items never lost it.
        if (!same && row.mac == selected)
            item->setSelected(true);
    }
}

// Returns a copy of the device found by the selected row's MAC. It is empty when nothing is
// selected, and also when the device has left the list but the tree has not yet been refreshed.
std::optional<link::DeviceData> ConnectPage::selectedRow() const
{
    const auto items = m_lvDevice->selectedItems();
    if (items.isEmpty())
        return std::nullopt;
    const auto* row = m_services.devices.findByMac(items.front()->data(0, kMacRole).toString().toStdString());
    return row ? std::optional<link::DeviceData>(*row) : std::nullopt;
}

// Selects every row whose MAC matches and deselects all the others, so an unknown MAC leaves
// nothing selected.
void ConnectPage::selectMac(const std::string& mac)
{
    for (int i = 0; i < m_lvDevice->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_lvDevice->topLevelItem(i);
        item->setSelected(item->data(0, kMacRole).toString().toStdString() == mac);
    }
}

void ConnectPage::btnRefreshClick()
{
    m_services.discovery.refresh();
}

void ConnectPage::btnSelectClick(bool user)
{
    const auto row = selectedRow();
    if (!row)
        return;
    // A failed link is reported only when the user clicked and the problem is not `DeviceBusy`; a
    // call with `user` false never reports.
    const link::Outcome linked = m_services.actions.connect(*row);
    // While a transfer is pending the button does nothing; a program-made connection stays silent.
    if (!linked && user && linked.problem().code != link::ProblemCode::DeviceBusy)
        m_services.report(linked.problem());
}

void ConnectPage::btnDisconnectClick()
{
    m_services.actions.disconnect();
    // The refresh recolours the rows at once instead of waiting for the next periodic refresh.
    refreshList(); // the remembered device loses its colour
}

void ConnectPage::lvDeviceDblClick(QTreeWidgetItem* item)
{
    if (!item)
        return;
    selectMac(item->data(0, kMacRole).toString().toStdString());
    btnSelectClick(true);
}

// Shows the control port and the device's name joined to its serial number. `refreshList` runs
// first because it may rebuild the items; the `selectMac` that follows then selects the linked row
// in whichever items are left.
void ConnectPage::connecting(const link::DeviceData& row, std::uint16_t controlPort)
{
    m_lblCtrlPort->setText(tr("端口号: %1").arg(controlPort));
    m_lblConnectedDevice->setText(platform::fromDevice(row.device + "-" + row.sn));
    refreshList();
    selectMac(row.mac);
}

// The list shows at most `kMaxSearchTargets` of the saved targets. The discovery is given
// `searchedTargets` built from the saved targets and `transientTargets`, and the count it returns
// is passed back to the caller as the number left out.
int ConnectPage::applySearchTargets(const QStringList& saved)
{
    m_lstSearchTargets->clear();
    m_lstSearchTargets->addItems(saved.mid(0, static_cast<qsizetype>(link::kMaxSearchTargets)));
    return m_services.discovery.setTargets(
        toQt(console::searchedTargets(toStd(saved), toStd(m_services.transientTargets))));
}

// On `Invalid` or `Full`, the typed text stays in the field so the user can correct it. Only
// `Added` writes and syncs the settings; any other result still clears the field and reapplies the
// list.
void ConnectPage::addSearchTarget()
{
    const auto added = console::addSearchTarget(toStd(m_services.settings.discoveryTargets()),
                                                m_edtSearchTarget->text().toStdString());
    if (added.result == console::TargetAddition::Result::Invalid) {
        say(tr("IP地址无效"));
        return;
    }
    if (added.result == console::TargetAddition::Result::Full) {
        say(tr("直连搜索地址最多%1个").arg(link::kMaxSearchTargets));
        return;
    }
    const QStringList saved = toQt(added.targets);
    if (added.result == console::TargetAddition::Result::Added) {
        m_services.settings.setDiscoveryTargets(saved);
        m_services.settings.sync();
    }
    m_edtSearchTarget->clear();
    applySearchTargets(saved);
}

// Targets are matched by the text shown in the list; with nothing selected, neither the settings
// nor the discovery are touched.
void ConnectPage::removeSearchTarget()
{
    std::vector<std::string> selected;
    for (const auto* item : m_lstSearchTargets->selectedItems())
        selected.push_back(item->text().toStdString());
    if (selected.empty())
        return;
    const QStringList saved =
        toQt(console::removeSearchTargets(toStd(m_services.settings.discoveryTargets()), selected));
    m_services.settings.setDiscoveryTargets(saved);
    m_services.settings.sync();
    applySearchTargets(saved);
}

} // namespace zax::app
