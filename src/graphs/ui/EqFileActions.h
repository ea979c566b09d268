#pragma once
// Equaliser files of measurement and equaliser tools on the DSP detail panel: "Import EQ…"
// (Ctrl+I) fits a file onto the channel shown and sends it through the edit path once the fit
// report is confirmed; "Export EQ…" (Ctrl+E) writes the channel's bands in either format. Both are
// also in the response graph's context menu. The dialogs are hooks, which tests replace.

#include "console/ChannelDetail.h"
#include "exchange/EqFit.h"
#include "link/ParameterEdits.h"
#include "protocol/DeviceModel.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class QWidget;

namespace zax::graphs {

class EqFileActions : public QObject {
    Q_OBJECT

public:
    // Adds the two actions (`aImportEq`, `aExportEq`) to `panel` and to its response graph.
    EqFileActions(QWidget& panel, QWidget& responseGraph, const DeviceModel& model, link::ParameterEdits& edits,
                  const console::ChannelDetail& detail);

    void importEq();
    void exportEq();

    enum class Format { Generic, Configuration };
    // A file to open or to save with its format; nothing when cancelled.
    std::function<std::optional<std::pair<QString, Format>>(bool save)> chooseFile;
    // The fit report to confirm: true sends.
    std::function<bool(const QString& report)> confirmImport;
    // A block of the file to choose, when it has several.
    std::function<std::optional<QString>(const QStringList& blocks)> chooseBlock;
    std::function<void(const QString& text)> showMessage;


private:
    // The file's filter blocks, or nothing when it cannot be read (the user is told why).
    std::optional<exchange::EqFile> readFile(const QString& path);
    // The block to fit: the only one, or the one the user chooses; nothing when cancelled.
    const exchange::FilterBlock* blockToImport(const exchange::EqFile& eq);
    static QString reportText(const exchange::FitReport& report);
    // A message to the user, by the hook or in a box titled `title`.
    void tell(const QString& title, const QString& text);

    QWidget& m_panel;
    const DeviceModel& m_model;
    link::ParameterEdits& m_edits;
    const console::ChannelDetail& m_detail;
};

} // namespace zax::graphs
