#pragma once
// The device list page (`pnlConnect`): every device that answers the discovery, with its
// compatibility colour; buttons to refresh the list, link to the selected device and disconnect;
// the local control port; and the direct search targets (addresses searched by unicast beside the
// broadcast, kept in ZAX.ini).

#include "app/PageServices.h"
#include "widgets/BackdropPage.h"
#include "link/DeviceList.h"
#include "link/LinkEvents.h"

#include <QColor>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace zax::app {

using widgets::BackdropPage;
using widgets::TintPlate;

// The font colour of a row, as the list draws it.
QColor rowFontColour(link::RowColour c);

class ConnectPage : public BackdropPage, public link::LinkStateEvents {
    Q_OBJECT

public:
    ConnectPage(const PageServices& services, QWidget* parent);

    // Rebuilds the rows from the device list, keeping the selection.
    void refreshList();
    // The row that is selected, if any.
    std::optional<link::DeviceData> selectedRow() const;
    void selectMac(const std::string& mac);

    void btnRefreshClick();
    // Links to the selected row; `user` shows the refusal messages.
    void btnSelectClick(bool user = true);
    void btnDisconnectClick();
    // Removes the selected search targets.
    void removeSearchTarget();

    void connecting(const link::DeviceData& row, std::uint16_t controlPort) override;

    // Opens the fleet page (the window's).
    std::function<void()> openFleet;

private:
    void lvDeviceDblClick(QTreeWidgetItem* item);
    void addSearchTarget();
    // Lists the saved targets and hands them to the discovery; how many are left out of the search.
    int applySearchTargets(const QStringList& saved);
    void say(const QString& text) const;

    const PageServices& m_services;
    QTreeWidget* m_lvDevice = nullptr;
    QLabel* m_lblCtrlPort = nullptr;
    QLabel* m_lblConnectedDevice = nullptr;
    QLineEdit* m_edtSearchTarget = nullptr;
    QListWidget* m_lstSearchTargets = nullptr;
};

} // namespace zax::app
