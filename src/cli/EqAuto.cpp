/*
 * Turns zaxctl's automatic-EQ options into an exchange::AutoEq and reports the result.
 * addAutoEqOptions declares the options with their defaults; autoEqFromOptions reads them back in
 * order (channel, target, range, limits, bands), then reads the measurement and lets autoEqRefusal
 * veto before autoEqualise runs. readResponse loads both measurements and house curves, turning
 * parser errors into one message through errorText. Every failure prints its reason and yields no
 * value, so callers only return.
 */
#include "cli/EqAuto.h"

#include "cli/CliSupport.h"
#include "platform/AtomicFile.h"

#include <QRegularExpression>

namespace zax::cli {
namespace {

using namespace zax::exchange;

// Maps a parser error kind to a phrase; only the number and frequency kinds quote the offending
// text carried in e.text.
QString errorText(const MeasurementError& e)
{
    const QString value = QString::fromStdString(e.text);
    switch (e.kind) {
    case MeasurementErrorKind::TooLarge:
        return "larger than 8 MiB: not a measurement";
    case MeasurementErrorKind::NotText:
        return "not text (a binary or UTF-16 file?)";
    case MeasurementErrorKind::NoPoints:
        return "no measured points";
    case MeasurementErrorKind::TooManyPoints:
        return "more than 200,000 points";
    case MeasurementErrorKind::NotANumber:
        return "'" + value + "' is not a number";
    case MeasurementErrorKind::NotFinite:
        return "'" + value + "' is not a finite number";
    case MeasurementErrorKind::MissingLevel:
        return "a frequency without its level";
    case MeasurementErrorKind::TooManyValues:
        return "more values than frequency, level and phase";
    case MeasurementErrorKind::FrequencyNotPositive:
        return "frequency '" + value + "' is not above 0 Hz";
    case MeasurementErrorKind::FrequencyNotIncreasing:
        return "frequency '" + value + "' does not rise above the one before";
    case MeasurementErrorKind::SecondGraphicEq:
        return "a second GraphicEQ line";
    }
    return "unreadable";
}

// A measurement or house curve from a file ("-": standard input); prints why not.
std::optional<Measurement> readResponse(const QString& path, const QString& who, CliIo& io)
{
    const platform::FileRead r = path == "-" ? platform::readStandardInput(static_cast<qint64>(kMaxMeasurementBytes))
                                             : platform::readSmallFile(path, static_cast<qint64>(kMaxMeasurementBytes));
    // Size is checked before any other status, so an oversized file gets the measurement-specific
    // message rather than a generic read error.
    if (r.status == platform::FileRead::Status::TooLong) {
        failure(io, who, path + " is larger than 8 MiB: not a measurement");
        return std::nullopt;
    }
    if (r.status != platform::FileRead::Status::Ok) {
        failure(io, who, "cannot read " + path + ": " + r.error);
        return std::nullopt;
    }
    const MeasurementRead m = parseMeasurement(std::string_view(reinterpret_cast<const char*>(r.bytes.data()), r.bytes.size()));
    if (m.error) {
        // The location grows with what the parser knows, e.g. "room.txt:12 (entry 3): 'x' is not a
        // number; nothing was fitted"; a line or entry of 0 is left out.
        QString where = path;
        if (m.error->line > 0)
            where += ':' + QString::number(m.error->line);
        if (m.error->entry > 0)
            where += " (entry " + QString::number(m.error->entry) + ")";
        failure(io, who, where + ": " + errorText(*m.error) + "; nothing was fitted");
        return std::nullopt;
    }
    return m.measurement;
}

// "A-B" of two numbers.
bool parsePair(const QString& text, double& a, double& b)
{
    // Only digits and dots are allowed, so signs are refused: "40-16000" gives 40 and 16000, while
    // "-3-5" fails to match and "1.2.3-5" matches but fails to convert.
    static const QRegularExpression pair("^\\s*([0-9.]+)\\s*-\\s*([0-9.]+)\\s*$");
    const auto m = pair.match(text);
    // Both flags start false, so a failed match returns false; a may still have been written when
    // only b fails to convert.
    bool okA = false, okB = false;
    if (m.hasMatch()) {
        a = m.captured(1).toDouble(&okA);
        b = m.captured(2).toDouble(&okB);
    }
    return okA && okB;
}

QString db(double v) { return QString::number(v, 'f', 2) + " dB"; }

} // namespace

QString targetOption(bool online)
{
    return online ? "eq-target" : "target";
}

void addAutoEqOptions(QCommandLineParser& p, bool online)
{
    p.addOption({targetOption(online), "flat (the default), tilt:DB (dB per octave through 0 dB at 1 kHz, e.g. tilt:-1.0), or a house "
                           "curve FILE in a measurement's formats.", "TARGET", "flat"});
    p.addOption({"range", "The frequency range to correct, in Hz.", "FROM-TO", "40-16000"});
    p.addOption({"max-boost", "The most the bands may add anywhere, in dB.", "DB", "6"});
    p.addOption({"max-cut", "The most the bands may take away anywhere, in dB.", "DB", "15"});
    p.addOption({"bands", "The parametric bands left to the fit (the others stay as they are).", "FIRST-LAST", "1-7"});
    p.addOption({"smoothing", "Smooth the measurement over 1/N octave first (0: not at all).", "N", "6"});
}

std::optional<AutoEq> autoEqFromOptions(const QCommandLineParser& p, const QString& path, const QString& who, CliIo& io,
                                        const ConfigMap* image, bool online)
{
    const auto channel = parseChannelRef(p.value("channel").toStdString());
    // Both tests are needed: an unset option yields an empty value, and a set one may still not
    // name a channel.
    if (!p.isSet("channel") || !channel) {
        usageError(io, who, "--channel input.A … input.P or output.1 … output.16 is needed");
        return std::nullopt;
    }
    AutoEqOptions o;
    const QString option = "--" + targetOption(online);
    const QString target = p.value(targetOption(online));
    // The target is tried as the word flat, then as tilt: with a slope, e.g. tilt:-1.0 gives -1.0;
    // anything else is a house-curve path, read like a measurement.
    if (target.compare("flat", Qt::CaseInsensitive) == 0) {
        o.target = EqTarget::flat();
    } else if (target.startsWith("tilt:", Qt::CaseInsensitive)) {
        bool ok = false;
        const double slope = target.mid(5).toDouble(&ok);
        // A slope whose size exceeds 6 is refused, so tilt:6 passes and tilt:6.5 does not.
        if (!ok || std::abs(slope) > 6.0) {
            usageError(io, who, option + " tilt:DB takes a slope from -6 to 6 dB per octave");
            return std::nullopt;
        }
        o.target = EqTarget::tilt(slope);
    } else {
        const auto house = readResponse(target, who, io);
        if (!house)
            return std::nullopt;
        o.target = EqTarget::houseCurve(*house);
    }
    double a = 0, b = 0;
    if (!parsePair(p.value("range"), a, b)) {
        usageError(io, who, "--range takes FROM-TO in Hz, e.g. 40-16000");
        return std::nullopt;
    }
    o.fromHz = a;
    o.toHz = b;
    bool okBoost = false, okCut = false, okSmooth = false;
    o.maxBoostDb = p.value("max-boost").toDouble(&okBoost);
    o.maxCutDb = std::abs(p.value("max-cut").toDouble(&okCut)); // "15" and "-15" both mean a cut of 15 dB
    o.smoothing = p.value("smoothing").toInt(&okSmooth);
    // The sign of --max-boost is not checked here; a negative value reaches autoEqRefusal, whose
    // BadLimits case reports it.
    if (!okBoost || !okCut || !okSmooth || o.smoothing < 0 || o.smoothing > 48) {
        usageError(io, who, "--max-boost and --max-cut take dB, --smoothing a whole number from 0 to 48");
        return std::nullopt;
    }
    // Bands must be whole numbers: "3-7" passes, "2.5-7" is refused; whether they lie within 1 to
    // 7 is left to autoEqRefusal.
    if (!parsePair(p.value("bands"), a, b) || a != std::floor(a) || b != std::floor(b)) {
        usageError(io, who, "--bands takes FIRST-LAST of the bands 1 to 7, e.g. 3-7");
        return std::nullopt;
    }
    o.firstBand = static_cast<int>(a);
    o.lastBand = static_cast<int>(b);
    // The measurement is read only after every option has been checked, so an option error is
    // reported without touching the file or standard input.
    const auto measured = readResponse(path, who, io);
    if (!measured)
        return std::nullopt;
    // Each refusal except None returns; BadRange, BadLimits and BadBands are usage errors,
    // TooFewPoints a failure about the measurement itself.
    switch (autoEqRefusal(*measured, o)) {
    case AutoEqRefusal::None:
        break;
    case AutoEqRefusal::BadRange:
        usageError(io, who, "--range must lie within 20-20000 Hz with FROM below TO");
        return std::nullopt;
    case AutoEqRefusal::BadLimits:
        usageError(io, who, "--max-boost must not be negative");
        return std::nullopt;
    case AutoEqRefusal::BadBands:
        usageError(io, who, "--bands takes FIRST-LAST of the bands 1 to 7, e.g. 3-7");
        return std::nullopt;
    case AutoEqRefusal::TooFewPoints:
        failure(io, who, path + " covers too little of " + p.value("range") + " Hz to correct it; nothing was fitted");
        return std::nullopt;
    }
    return autoEqualise(*measured, *channel, o, image);
}

void printAutoEqReport(const AutoEq& eq, const QCommandLineParser& p, QTextStream& out)
{
    const AutoEqReport& r = eq.report;
    // Each line starts with '#' so it can sit below the band commands; the range is echoed as
    // typed, and deviations carry two decimals through db().
    out << "# " << QString::fromStdString(eq.channel.name()) << ": deviation from the target, " << p.value("range")
        << " Hz (" << r.pointsInRange << " points): rms " << db(r.rmsBeforeDb) << " -> " << db(r.rmsAfterDb) << ", max "
        << db(r.maxBeforeDb) << " -> " << db(r.maxAfterDb) << '\n';
    out << "# DSP gain " << QString::number(eq.insideVolumeDb, 'f', 1) << " dB keeps the peak level\n";
}

QJsonObject autoEqReportJson(const AutoEq& eq)
{
    const AutoEqReport& r = eq.report;
    // Values stay unrounded numbers, unlike the text report, under snake_case names with unit
    // suffixes.
    return QJsonObject{{"channel", QString::fromStdString(eq.channel.name())},
                       {"rms_before_db", r.rmsBeforeDb},
                       {"max_before_db", r.maxBeforeDb},
                       {"rms_after_db", r.rmsAfterDb},
                       {"max_after_db", r.maxAfterDb},
                       {"points_in_range", r.pointsInRange},
                       {"dsp_gain_db", eq.insideVolumeDb}};
}

} // namespace zax::cli
