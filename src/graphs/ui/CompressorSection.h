#pragma once
// The compressor part of the DSP detail panel (`pnlComp`): ratio, threshold and gain fields, the
// automatic-time box with the attack and release fields, and the compressor graph whose handles
// edit the first three. Only an output of a device with a compressor takes them; an input shows
// the fields greyed with the automatic times.

#include "console/ChannelDetail.h"
#include "graphs/CompressorRules.h"
#include "graphs/DetailChannel.h"
#include "link/LinkPorts.h"
#include "link/ParameterEdits.h"
#include "protocol/DeviceModel.h"

#include <QObject>

class QCheckBox;
class QFrame;
class QLineEdit;
class QWidget;

namespace zax {
class FilterSet;
}

namespace zax::graphs {

class CompressorGraph;
class ResponseGraph;

class CompressorSection : public QObject {
    Q_OBJECT

public:
    // Builds the fields and the graph inside `panel`. The band set carries the values the graphs
    // draw; the compressor graph takes its decibel scale from the response graph.
    CompressorSection(QWidget& panel, FilterSet& set, ResponseGraph& responseGraph, const DeviceModel& model,
                      link::ParameterEdits& edits, link::DebugLog& log, const console::ChannelDetail& detail);

    CompressorGraph* graph() const { return m_graph; }
    void setChannelName(const QString& channel);

    // Shows the compressor of the channel shown from the image (the caller sets the refresh flag):
    // an output's values, enabled when the device has a compressor; for an input the greyed fields.
    void loadChannel();
    // A compressor field changed on the device: the field shows the image's value and takes it as
    // by Enter.
    void showDeviceValue(CompField f);
    // The automatic-time switch changed on the device.
    void showDeviceAutoTime();
    // The panel's reset: every field back to its start value, committed as by Enter.
    void resetFields();

private:
    DetailChannel shown() const { return {m_detail.shownChannel()}; }
    CompStored storedComp() const;
    int storedValue(CompField f) const;
    std::string compKey(CompField f) const;
    QLineEdit* compEdit(CompField f) const;
    void autoTimeClicked();
    void showAutoTimes(bool automatic, const CompStored& c);
    // A compressor field's key: Enter, the arrows or the page keys.
    void compFieldKey(CompField f, CompKey k);
    // Escape: the field shows the image's value as it shows it after Enter (three digits).
    void restoreComp(CompField f);
    // The field shows the image's value in full, for a commit as by Enter that keeps it.
    void showStoredComp(CompField f);

    FilterSet& m_set;
    const DeviceModel& m_model;
    link::ParameterEdits& m_edits;
    link::DebugLog& m_log;
    const console::ChannelDetail& m_detail;

    QFrame* m_pnlComp = nullptr;
    QLineEdit* m_ratio = nullptr;
    QLineEdit* m_threshold = nullptr;
    QLineEdit* m_compGain = nullptr;
    QLineEdit* m_attack = nullptr;
    QLineEdit* m_release = nullptr;
    QCheckBox* m_autoTime = nullptr;
    CompressorGraph* m_graph = nullptr;
};

} // namespace zax::graphs
