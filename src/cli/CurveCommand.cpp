// zaxctl curve: designs one band as the console does and prints what the band stores and its
// response on the 1001-point grid (20 Hz … 24 kHz, logarithmic), offline.

#include "cli/CliCommand.h"
#include "cli/CliSupport.h"

#include "dsp/Coefficient.h"
#include "dsp/DesignTypes.h"

#include <QCommandLineParser>

#include <charconv>
#include <cmath>
#include <optional>
#include <string>

namespace zax::cli {
namespace {

// 17 significant digits (enough to read back the same double), independent of the locale.
// JSON has no infinity; such a value is written as null.
QString number17(double x)
{
    if (!std::isfinite(x))
        return QStringLiteral("null");
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::general, 17);
    return QString::fromLatin1(buf, static_cast<int>(res.ptr - buf));
}

std::optional<double> parseNumber(const QString& text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

int runCurve(const QStringList& args, CliIo& io)
{
    QCommandLineParser p;
    p.setApplicationDescription(
        "Designs one equaliser band with a fresh band object and prints the stored type code, frequency, gain "
        "and Q, then the band's response in dB at the 1001 grid frequencies 20 Hz * 1200^(i/1000).");
    p.addOption({"json", "One JSON object: type, code, freq, gain, q and the response array."});
    p.addPositionalArgument("TYPE", "Band type, e.g. PARAMETRIC, LOW_SHELF, 24dB_LINKWITZ-RILEY_HIGH.");
    p.addPositionalArgument("FREQ", "Frequency in Hz (clamped to 20...20000).");
    p.addPositionalArgument("GAIN", "Gain in dB (clamped to -30...15, shelves to 12).");
    p.addPositionalArgument("Q", "Quality factor (0 means 4).");
    if (auto rc = parseArguments(p, "curve", args, io))
        return *rc;
    const QStringList pos = p.positionalArguments();
    if (pos.size() != 4)
        return usageError(io, "curve", "TYPE FREQ GAIN Q are needed");
    const std::string type = pos[0].toStdString();
    if (!findDesignType(type)) {
        QStringList names;
        for (const auto& t : designTypes())
            names << QString::fromLatin1(t.name.data(), static_cast<int>(t.name.size()));
        return usageError(io, "curve", "unknown TYPE '" + pos[0] + "'; one of " + names.join(' '));
    }
    const auto freq = parseNumber(pos[1]);
    const auto gain = parseNumber(pos[2]);
    const auto q = parseNumber(pos[3]);
    if (!freq || !gain || !q)
        return usageError(io, "curve", "FREQ, GAIN and Q must be finite numbers");

    Coefficient band;
    band.Design(type, *freq, *gain, *q);

    const QString name = QString::fromStdString(band.TypeName());
    if (p.isSet("json")) {
        QString json = "{\"type\":\"" + name + "\",\"code\":" + QString::number(band.TypeCode()) + ",\"freq\":"
                       + number17(band.Freq()) + ",\"gain\":" + number17(band.Gain()) + ",\"q\":" + number17(band.Q())
                       + ",\"response\":[";
        for (std::size_t i = 0; i < band.ResponseDb().size(); ++i) {
            if (i)
                json += ',';
            json += number17(band.ResponseDb()[i]);
        }
        json += "]}";
        io.out << json << '\n';
    } else {
        io.out << "code " << band.TypeCode() << '\n'
               << "freq " << number17(band.Freq()) << '\n'
               << "gain " << number17(band.Gain()) << '\n'
               << "q " << number17(band.Q()) << '\n';
        for (double v : band.ResponseDb())
            io.out << number17(v) << '\n';
    }
    return kExitOk;
}

} // namespace

ZAX_CLI_COMMAND({"curve", "curve [--json] TYPE FREQ GAIN Q  design one band and print its response, offline",
                 runCurve});

} // namespace zax::cli
