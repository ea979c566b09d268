#pragma once
// zaxctl's side of automatic EQ: the options (target, range, limits, free bands, smoothing), reading
// the measurement and the house curve, and the report, shared by "eq auto" and "eq apply --auto".

#include "cli/CliCommand.h"
#include "exchange/AutoEq.h"

#include <QCommandLineParser>
#include <QJsonObject>

#include <optional>

namespace zax::cli {

// The target's option is --target, except where the online options already take --target for the
// search (eq apply): there it is --eq-target. targetOption() names it.
void addAutoEqOptions(QCommandLineParser& p, bool online);
QString targetOption(bool online);

// Reads the measurement at `path` ("-": standard input) and computes the automatic EQ of the
// --channel with the options; `image` holds the channel's present bands (nullptr: the default
// preset's). Prints why not and returns nothing when it cannot.
std::optional<exchange::AutoEq> autoEqFromOptions(const QCommandLineParser& p, const QString& path, const QString& who,
                                                  CliIo& io, const ConfigMap* image, bool online);

// The report as comment lines, or as JSON.
void printAutoEqReport(const exchange::AutoEq& eq, const QCommandLineParser& p, QTextStream& out);
QJsonObject autoEqReportJson(const exchange::AutoEq& eq);

} // namespace zax::cli
