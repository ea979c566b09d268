// zaxctl backup log: the event log of a backup image, row by row as the diagnostics list shows it.

#include "cli/CliSupport.h"
#include "cli/DeviceFiles.h"
#include "cli/LogRowsOutput.h"
#include "cli/SubCommands.h"

#include "admin/LogRows.h"

#include <QCommandLineParser>

namespace zax::cli {
namespace {

int runLog(const QStringList& args, CliIo& io)
{
    const QString who = "backup log";
    QCommandLineParser p;
    p.setApplicationDescription(
        "Prints the event log of a backup image newest first, then its MAC records: one row per line with the "
        "cells address, running time, event type, additional information and calibrated time separated by tabs "
        "(a MAC row has an empty address, \"mac\", the MAC address, its label and an empty last cell). Calibrated "
        "times read YYYY-MM-DD HH:MM:SS.t (tenths of a second), always in full.");
    p.addOption({"json", "A JSON list of row objects with the keys address, running_time, event_type, "
                         "additional_information and calibrated_time."});
    p.addPositionalArgument("FILE", "The backup image (.zax).");
    if (auto rc = parseArguments(p, who, args, io))
        return *rc;
    if (p.positionalArguments().size() != 1)
        return usageError(io, who, "exactly one FILE is needed");
    const QString path = p.positionalArguments().front();
    const auto img = loadBackup(path, who, io, DamagedImage::Accept);
    if (!img)
        return kExitFailure;

    EventLog log;
    log.loadImage(img->logRing(), img->macPages());
    const std::vector<LogRow> rows = eventLogRows(log, formatCalendarFixed, {});
    printLogRows(io.out, rows, p.isSet("json"));
    // The log carries no checksum of its own: the blocks beside it tell whether the image is sound.
    io.out.flush();
    return reportDamage(*img, path, who, "its log cannot be trusted", io) ? kExitFailure : kExitOk;
}

} // namespace

ZAX_CLI_ACTION({"backup", "log", "log [--json] FILE.zax                  event-log and MAC rows", runLog});

} // namespace zax::cli
