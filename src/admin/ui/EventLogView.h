#pragma once
// The event-log part of the diagnostics page: "获取日志" reads the device's log (the list empties
// and the button waits until the last page has arrived), the list `lvLog` shows the entries newest
// first and then the MAC records, "保存日志" merges them into the device's log file, and
// "插入日志" asks the device to write an entry of the user's own.

#include "admin/ui/DiagnosticServices.h"
#include "link/LinkEvents.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace zax::admin {

class EventLogModel;

class EventLogView : public QWidget, public link::LinkStateEvents, public link::DiagnosticEvents {
    Q_OBJECT

public:
    EventLogView(DiagnosticServices& services, QWidget* parent = nullptr);

    EventLogModel& model() { return *m_model; }

    void btnGetLogClick();
    void btnSaveLogClick();
    void btnInsertUserLogClick();

    // --- what the link reports ----------------------------------------------------------
    // Another device: its log is not read yet.
    void connecting(const link::DeviceData& row, std::uint16_t controlPort) override;
    void eventLogReadStarted() override;
    void eventLogUpdated() override;

private:
    DiagnosticServices& m_services;
    EventLogModel* m_model = nullptr;
    QPushButton* m_btnGetLog = nullptr;
    QPushButton* m_btnSaveLog = nullptr;
    QPushButton* m_btnInsertUserLog = nullptr;
    QLineEdit* m_edtEventId = nullptr;
    QLineEdit* m_edtEventData = nullptr;
    QLabel* m_lblLogCount = nullptr;
    QTableView* m_lvLog = nullptr;
};

} // namespace zax::admin
