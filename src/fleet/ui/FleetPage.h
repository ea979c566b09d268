#pragma once
// The fleet page, beside the device list: every device found, in a table that sorts, filters and
// takes several rows at once. A double click (or Enter) opens a device in the console. Actions on
// the selected rows run as one batch, one device after another or a few side by side, each with
// its own line of progress and result: back up into a folder, recall a preset, flash the display,
// name them from a pattern, copy one device's settings onto the others. Compare shows two devices,
// a device and a backup, or two backups side by side.

#include "fleet/BatchRun.h"
#include "fleet/ui/CompareDialog.h"
#include "link/Problem.h"
#include "platform/DeviceJob.h"
#include "fleet/ui/DeviceRegistry.h"

#include <QWidget>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTreeWidget;

namespace zax::fleet {

class FleetTableModel;
class FleetFilterModel;

// What the window gives the page.
struct FleetPageServices {
    fleet::DeviceRegistry& registry;
    // Opens the device in the console (the window's link goes to it).
    std::function<void(const std::string& mac)> openDevice;
    // The console's words for a refused action.
    std::function<QString(const link::Problem&)> problemWords;
    CompareDialog::FieldWords fieldWords;
    CompareDialog::ChannelWords channelWords;
    // Sends `fields` to the device as one group that undo takes back (through the window's link).
    std::function<void(const std::string& mac, std::vector<FieldDifference> fields)> copyOntoDevice;
    // A refusal: a message box and the status line.
    std::function<void(const QString&)> tell;
    // What just happened, in the status line and for screen readers.
    std::function<void(const QString&)> announce;
};

// The questions the page asks; dialogs unless a test replaces them. nullopt/empty: cancelled.
struct FleetPrompts {
    std::function<QString()> chooseFolder;
    std::function<QString()> chooseStateFile;
    std::function<std::optional<int>()> askPreset;
    std::function<std::optional<QString>()> askPattern;
    std::function<std::optional<int>(const QStringList& choices)> askChannel;
    std::function<bool(const QString& text)> confirm;
};

class FleetPage : public QWidget {
    Q_OBJECT

public:
    explicit FleetPage(FleetPageServices services, QWidget* parent = nullptr);
    ~FleetPage() override;

    FleetPrompts& prompts() { return m_prompts; }

    // The devices of the selected rows, in the table's order.
    std::vector<std::string> selectedMacs() const;
    void selectMacs(const std::vector<std::string>& macs);

    // The actions of the buttons.
    void openSelected();
    void backUpSelected();
    void recallOnSelected();
    void identifySelected();
    void nameSelected();
    void compareSelected();
    void copySettingsOfSelected();
    void cancelBatch();

    bool batchRunning() const { return m_run.has_value() && !m_run->over(); }
    const std::optional<BatchRun>& batch() const { return m_run; }
    CompareDialog* compareDialog() const { return m_compare; }
    QTableView* table() const { return m_table; }
    FleetFilterModel* filterModel() const { return m_filter; }

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    using RequestFor = std::function<platform::JobRequest(const std::string& mac)>;
    using JobDone = std::function<void(const std::string& mac, const platform::JobResult&)>;
    // Runs `request` on every device of `macs`, `parallel` at a time; `done` hears each result,
    // `over` the end of the whole run.
    void runBatch(const QString& title, const std::vector<std::string>& macs, RequestFor request, int parallel,
                  JobDone done = {}, std::function<void()> over = {});
    void startMore();
    void showItem(int item);
    void batchOver();
    QString resultText(const platform::JobRequest& request, const platform::JobResult& r) const;
    QString deviceLabel(const std::string& mac) const;
    void updateButtons();
    void showCompare(const QString& leftLabel, const DeviceState& left, const QString& rightLabel,
                     const DeviceState& right, const std::string& rightMac);
    // Reads a .zax or .preset file; empty and told when it cannot be read.
    std::optional<DeviceState> readStateFile(const QString& path);

    FleetPageServices m_s;
    FleetPrompts m_prompts;
    FleetTableModel* m_model = nullptr;
    FleetFilterModel* m_filter = nullptr;
    QLineEdit* m_filterEdit = nullptr;
    QLabel* m_count = nullptr;
    QTableView* m_table = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_backup = nullptr;
    QPushButton* m_recall = nullptr;
    QPushButton* m_identify = nullptr;
    QPushButton* m_name = nullptr;
    QPushButton* m_compareButton = nullptr;
    QPushButton* m_copy = nullptr;
    QLabel* m_batchTitle = nullptr;
    QTreeWidget* m_results = nullptr;
    QProgressBar* m_overall = nullptr;
    QPushButton* m_cancel = nullptr;
    CompareDialog* m_compare = nullptr;

    std::optional<BatchRun> m_run;
    RequestFor m_request;
    JobDone m_done;
    std::function<void()> m_over;
    std::map<int, platform::DeviceJob*> m_jobs; // running, by item
    std::vector<platform::JobRequest> m_requests; // by item, for the result words
};

} // namespace zax::fleet
