#pragma once
// "Auto EQ…" of the DSP detail panel (`dlgAutoEq`): a measurement file and a target (flat, a tilt,
// a house-curve file), the fit range, the boost and cut limits, the bands left free and the
// smoothing; the measurement as the fit compares it, the target and the predicted result overlaid
// on the panel's plot; the report, or why there is none. OK sends the bands and the DSP gain through
// the edit path as one group, so that one undo takes them back; Cancel sends nothing.
//
// Every change of an option computes afresh on a thread of its own (reading the files too: a
// measurement may be megabytes), so the window keeps answering the device and the user while the
// fit runs. A change made meanwhile cancels the run under way and starts one with the options as
// they then stand; only the last run's result is ever shown or sent. OK waits for it.

#include "exchange/AutoEq.h"
#include "link/ParameterEdits.h"
#include "protocol/DeviceModel.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace zax::graphs {

class AutoEqGraph;

class AutoEqDialog : public QDialog {
    Q_OBJECT

public:
    AutoEqDialog(exchange::ChannelRef channel, const DeviceModel& model, link::ParameterEdits& edits,
                 QWidget* parent = nullptr);
    ~AutoEqDialog() override; // a run under way is cancelled and waited for

    // Takes this measurement file, as if typed, and computes.
    void setMeasurementFile(const QString& path);
    // A computation is under way or waits to start.
    bool computing() const;
    // The result of the options as they stand, when there is one.
    const std::optional<exchange::AutoEq>& result() const { return m_result; }
    // The console's name of the channel: "Output 2", "Input C".
    QString channelName() const;

    // OK: sends the result as one group (nothing while there is none).
    void accept() override;

private:
    struct Job;
    struct Outcome;
    struct Run;

    void buildForm();
    void setAccessibleNames();
    void browse(QLineEdit* edit, bool house);
    // The options changed: compute again (after the run under way, which is cancelled).
    void optionsChanged();
    void startRun();
    void runEnded(Outcome outcome, bool cancelled);
    void showOutcome(const Outcome& outcome);
    static Outcome compute(const Job& job, const exchange::FitControl& control);
    QString reportText(const exchange::AutoEq& eq) const;

    exchange::ChannelRef m_channel;
    const DeviceModel& m_model;
    link::ParameterEdits& m_edits;
    std::optional<exchange::AutoEq> m_result;
    std::unique_ptr<Run> m_run;
    bool m_again = false; // the options changed while a run was under way
    std::pair<QString, QString> m_files; // the measurement and house-curve names last computed with

    QLineEdit* m_measurement = nullptr;
    QPushButton* m_browseMeasurement = nullptr;
    QRadioButton* m_flat = nullptr;
    QRadioButton* m_tilt = nullptr;
    QRadioButton* m_house = nullptr;
    QDoubleSpinBox* m_tiltDb = nullptr;
    QLineEdit* m_houseFile = nullptr;
    QPushButton* m_browseHouse = nullptr;
    QDoubleSpinBox* m_fromHz = nullptr;
    QDoubleSpinBox* m_toHz = nullptr;
    QDoubleSpinBox* m_maxBoost = nullptr;
    QDoubleSpinBox* m_maxCut = nullptr;
    QSpinBox* m_firstBand = nullptr;
    QSpinBox* m_lastBand = nullptr;
    QSpinBox* m_smoothing = nullptr;
    AutoEqGraph* m_graph = nullptr;
    QLabel* m_report = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace zax::graphs
