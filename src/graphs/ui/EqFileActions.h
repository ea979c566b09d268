#pragma once
// Equaliser files of measurement and equaliser tools on the DSP detail panel: the import action
// (Ctrl+I) fits a file onto the channel shown and sends it through the edit path once the fit
// report is confirmed; the export action (Ctrl+E) writes the channel's bands in either format; the
// auto-EQ action (Ctrl+Shift+A) opens the dialog that corrects the channel from a measurement. All
// three are also in the response graph's context menu. What the file reading and the fit report as codes
// is worded here, through tr(). The fit runs on a thread of its own, so the window
// keeps answering the device; a fit that takes a moment shows its progress in a dialog that can
// cancel it. The dialogs and the fit are hooks, which tests replace.

#include "console/ChannelDetail.h"
#include "exchange/EqFit.h"
#include "graphs/ui/AutoEqDialog.h"
#include "link/ParameterEdits.h"
#include "protocol/DeviceModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class QWidget;

namespace zax::graphs {

class EqFileActions : public QObject {
    Q_OBJECT

public:
    // Adds the three actions (`aImportEq`, `aExportEq`, `aAutoEq`) to `panel` and to its response graph.
    EqFileActions(QWidget& panel, QWidget& responseGraph, const DeviceModel& model, link::ParameterEdits& edits,
                  const console::ChannelDetail& detail);
    ~EqFileActions() override; // a fit still running is cancelled and waited for

    // Starts an import; the fit's report is offered once the fit has run.
    void importEq();
    void exportEq();
    // Opens the auto-EQ dialog of the channel shown (window-modal; it goes when closed), or brings
    // forward the one open. Null when no channel is shown.
    AutoEqDialog* autoEq();
    // The dialog open, or null.
    AutoEqDialog* autoEqDialog() const { return m_autoEq; }
    // The panel closed or shows another channel: an open auto-EQ dialog is cancelled, so that a
    // correction computed for one channel is never sent once the panel has left it.
    void channelLeft();
    // A fit is running (its progress dialog, `dlgEqFitProgress`, shows once it takes a moment).
    bool fitting() const;

    enum class Format { Generic, Configuration };
    // A file to open or to save with its format; nothing when cancelled.
    std::function<std::optional<std::pair<QString, Format>>(bool save)> chooseFile;
    // The fit report to confirm: true sends.
    std::function<bool(const QString& report)> confirmImport;
    // A block of the file to choose, when it has several.
    std::function<std::optional<QString>(const QStringList& blocks)> chooseBlock;
    std::function<void(const QString& text)> showMessage;
    // The fit, called on the fitting thread: nothing when cancelled.
    std::function<std::optional<exchange::EqFit>(const exchange::FilterBlock&, exchange::ChannelRef,
                                                 const exchange::FitControl&)>
        runFit;

private:
    // The file's filter blocks, or nothing when it cannot be read (the user is told why).
    std::optional<exchange::EqFile> readFile(const QString& path);
    // The block to fit: the only one, or the one the user chooses; nothing when cancelled or
    // refused (the user is told why).
    const exchange::FilterBlock* blockToImport(const exchange::EqFile& eq);
    void startFit(const exchange::FilterBlock& block, exchange::ChannelRef channel);
    void pollFit();
    // The report, and the bands sent once it is confirmed.
    void offerFit(const exchange::EqFit& fit);
    static QString reportText(const exchange::FitReport& report);
    // A message to the user, by the hook or in a box titled `title`.
    void tell(const QString& title, const QString& text);

    QWidget& m_panel;
    const DeviceModel& m_model;
    link::ParameterEdits& m_edits;
    const console::ChannelDetail& m_detail;
    struct RunningFit;
    std::unique_ptr<RunningFit> m_running;
    QPointer<AutoEqDialog> m_autoEq;
    QTimer m_poll; // watches the running fit
    bool m_polling = false;
};

} // namespace zax::graphs
