/*
 * Writes event-log rows to a text stream in one of two forms. One is a single compact JSON array
 * of objects with five named string fields. The other is one line per row with the same five cells
 * joined by tabs.
 */
#include "cli/LogRowsOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zax::cli {

// Rows are written in the order given. An empty vector prints "[]" with json set, and nothing
// without it.
void printLogRows(QTextStream& out, const std::vector<LogRow>& rows, bool json)
{
    if (json) {
        QJsonArray list;
        for (const LogRow& r : rows)
            list.append(QJsonObject{{"address", QString::fromStdString(r.address)},
                                    {"running_time", QString::fromStdString(r.runningTime)},
                                    {"event_type", QString::fromStdString(r.eventType)},
                                    {"additional_information", QString::fromStdString(r.info)},
                                    {"calibrated_time", QString::fromStdString(r.calibrated)}});
        // The Compact form keeps the whole array on one line, followed by a single newline.
        out << QJsonDocument(list).toJson(QJsonDocument::Compact) << '\n';
        return;
    }
    for (const LogRow& r : rows)
        out << QString::fromStdString(r.address + '\t' + r.runningTime + '\t' + r.eventType + '\t' + r.info + '\t'
                                      + r.calibrated)
            << '\n';
}

} // namespace zax::cli
