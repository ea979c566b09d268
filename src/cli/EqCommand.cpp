// zaxctl eq: equaliser files of measurement and equaliser tools. "import" fits a file onto a
// channel and prints the band commands with a report of what could not be carried over (and can
// write them into a preset file); "apply" sends them to a linked device; "export" writes a
// channel's bands in either file format.

#include "cli/CliSupport.h"
#include "cli/EqAuto.h"
#include "cli/DeviceFiles.h"
#include "cli/DeviceSession.h"
#include "cli/EqWords.h"
#include "cli/SubCommands.h"

#include "exchange/EqExport.h"
#include "exchange/EqFit.h"
#include "platform/AtomicFile.h"
#include "platform/TextCodec.h"
#include "presets/PresetFile.h"
#include "protocol/Commands.h"
#include "protocol/Interpreter.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zax::cli {
namespace {

using namespace zax::exchange;

// Runs the eq group: import, auto, apply and export, each a run function registered at the end and
// reached through runEq's runGroup call. import and apply share fitFile, which reads an equaliser
// file with readEqFile, parses it, picks one filter block and fits it onto the --channel; auto and
// apply --auto go through autoEqFromOptions instead. The resulting KeyValue commands are printed
// with a report, written into a preset by writeIntoPreset, or sent to a linked device by
// sendCommands. export goes the other way, from a preset file or a device's live bands to file
// text.
QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

// "key=value", as zaxctl set and apply take it.
QString text(const KeyValue& e)
{
    // Joined with '=', e.g. key "k" and value "3" give "k=3"; nothing is quoted or escaped.
    return text(e.key + "=" + e.value);
}

// Declares the options fitFile reads; --channel has no default, so fitFile must check that it is
// set.
void addFitOptions(QCommandLineParser& p)
{
    p.addOption({"channel", "The channel: input.A … input.P or output.1 … output.16.", "CHANNEL"});
    p.addOption({"block", "The Channel: block of the file to take when it has several (its text, e.g. L).", "NAME"});
}

// Equaliser files are a few kilobytes; a larger file is not one of them, and reading only its
// start would drop filters without a word.
constexpr qint64 kMaxEqFileSize = 1 << 20;

// The file's bytes ("-": standard input), at most the limit; prints why not and returns nothing.
std::optional<Bytes> readEqFile(const QString& path, const QString& who, CliIo& io)
{
    // "-" reads standard input under the same limit, so a piped file larger than 1 MiB is refused
    // like a large file on disk.
    const platform::FileRead r = path == "-" ? platform::readStandardInput(kMaxEqFileSize)
                                             : platform::readSmallFile(path, kMaxEqFileSize);
    // Only TooLong has its own message; CannotOpen and TooShort fall through to the generic read
    // error below, which carries r.error.
    switch (r.status) {
    case platform::FileRead::Status::Ok:
        return r.bytes;
    case platform::FileRead::Status::TooLong:
        failure(io, who, (path == "-" ? QString("standard input") : path) + " is larger than 1 MiB: not an equaliser file");
        return std::nullopt;
    case platform::FileRead::Status::CannotOpen:
    case platform::FileRead::Status::TooShort:
        break;
    }
    // A /dev/ path such as /dev/stdin gets a hint that - is the way to read standard input.
    failure(io, who, "cannot read " + path + ": " + r.error + (path.startsWith("/dev/") ? " (- reads standard input)" : ""));
    return std::nullopt;
}

// Reads and fits the file; prints why not and returns nothing when it cannot.
std::optional<EqFit> fitFile(const QCommandLineParser& p, const QString& path, const QString& who, CliIo& io)
{
    const auto channel = parseChannelRef(p.value("channel").toStdString());
    // The channel is checked before the file is read, so a missing --channel never consumes
    // standard input.
    if (!p.isSet("channel") || !channel) {
        usageError(io, who, "--channel input.A … input.P or output.1 … output.16 is needed");
        return std::nullopt;
    }
    const auto bytes = readEqFile(path, who, io);
    if (!bytes)
        return std::nullopt;
    const EqFile file = parseEqText(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    // One unreadable line refuses the whole file: nothing is fitted from the lines that did parse.
    if (!file.ok()) {
        // A binary file has a problem on every line: the first few tell enough.
        const std::size_t shown = std::min(file.problems.size(), kListedProblems);
        for (std::size_t i = 0; i < shown; ++i) {
            const ParseProblem& pr = file.problems[i];
            io.err << path << (pr.line > 0 ? ':' + QString::number(pr.line) : QString()) << ": " << problemText(pr) << '\n';
        }
        if (file.problems.size() > shown)
            io.err << path << ": … and " << file.problems.size() - shown << " more\n";
        failure(io, who, file.problems.size() == 1 && file.problems.front().line == 0
                             ? path + " cannot be read; nothing was fitted"
                             : QString::number(file.problems.size()) + " line(s) of " + path + " cannot be read; nothing was fitted");
        return std::nullopt;
    }
    std::optional<BlockClash> clash;
    // An unset --block passes an empty name; a clash is reported first with its own text, and a
    // null block without one means no block was chosen.
    const FilterBlock* block = file.block(p.value("block").toStdString(), &clash);
    if (clash) {
        failure(io, who, path + ": " + clashText(*clash) + "; nothing was fitted");
        return std::nullopt;
    }
    if (!block) {
        // The choices name each block by its Channel: text, with a placeholder for filters that
        // come before any Channel: line.
        QStringList names;
        for (const FilterBlock& b : file.blocks)
            names << (b.channels.empty() ? QString("(before any Channel: line)") : text(printable(b.channels)));
        failure(io, who,
                (p.isSet("block") ? "no block '" + text(printable(p.value("block").toStdString())) + "'" : QString("the file has several blocks"))
                    + "; choose one with --block: " + names.join(", "));
        return std::nullopt;
    }
    // fitRefusal may veto a block before fitting; the block's channel text is named only when the
    // block has one.
    if (const auto refused = fitRefusal(*block)) {
        failure(io, who, path + (block->channels.empty() ? QString() : ", block " + text(printable(block->channels))) + ": "
                             + refusalText(*refused) + "; nothing was fitted");
        return std::nullopt;
    }
    return fitBlock(*block, *channel);
}

QJsonObject reportJson(const EqFit& fit)
{
    const FitReport& r = fit.report;
    // Each change keeps its source line, so a JSON reader can map it back to the file.
    QJsonArray changes;
    for (const FilterChange& c : r.changes)
        changes.append(QJsonObject{
            {"line", c.line}, {"kind", changeKindText(c.kind)}, {"before", changeBeforeText(c)}, {"after", changeAfterText(c)}});
    // No worst frequency for an exact fit: null, not 0 Hz.
    QJsonObject o{{"channel", text(fit.channel.name())},
                  {"max_deviation_db", r.maxDeviationDb},
                  {"rms_deviation_db", r.rmsDeviationDb},
                  {"worst_frequency_hz", r.worstFrequencyHz ? QJsonValue(*r.worstFrequencyHz) : QJsonValue()},
                  {"changes", changes}};
    // Each gain key is present only when the report holds that value; absent does not mean 0.
    if (r.gainBefore)
        o["preamp_db"] = *r.gainBefore;
    if (r.gainAfter)
        o["dsp_gain_db"] = *r.gainAfter;
    return o;
}

// The report as comment lines, so that the commands above them can be used as they stand.
void printReport(const EqFit& fit, QTextStream& out)
{
    const FitReport& r = fit.report;
    // Deviations get three decimals and the worst frequency one; without a worst frequency the "
    // at … Hz" part is left out.
    out << "# " << text(fit.channel.name()) << ": deviation from the file's response, 20 Hz to 20 kHz: max "
        << QString::number(r.maxDeviationDb, 'f', 3) << " dB";
    if (r.worstFrequencyHz)
        out << " at " << QString::number(*r.worstFrequencyHz, 'f', 1) << " Hz";
    out << ", rms " << QString::number(r.rmsDeviationDb, 'f', 3) << " dB\n";
    if (r.gainBefore)
        out << "# preamp " << QString::number(*r.gainBefore) << " dB -> DSP gain " << QString::number(*r.gainAfter, 'f', 1)
            << " dB\n";
    // Kind names are padded to 9 characters so that the before and after texts of shorter kinds
    // line up.
    for (const FilterChange& c : r.changes)
        out << "# line " << c.line << ": " << changeKindText(c.kind).leftJustified(9) << ' ' << changeBeforeText(c) << " -> "
            << changeAfterText(c) << '\n';
}

// Sends `commands` as one step for whoever undoes it in a console, waiting for each echo.
int sendCommands(DeviceSession& s, const std::vector<KeyValue>& commands, const std::string& label)
{
    QStringList missed;
    // The group is opened before the first edit and held in a local until the function returns,
    // around all the edits below.
    const auto group = s.edits().group(link::Origin::Import, label);
    for (const KeyValue& c : commands) {
        // Order matters through short-circuiting: a lost link skips sending, a send that fails
        // skips waiting, and the link is checked again after the wait, so a command whose wait
        // ended with the link gone counts as missed. Each command waits until nothing is pending
        // before the next is sent.
        const bool acked = s.linked() && s.edits().edit(c.key, c.value).sent()
                           && s.waitFor([&] { return s.status().commandsPending == 0; }) && s.linked();
        // A missed command does not stop the loop: the rest are still tried and every miss is
        // listed together.
        if (!acked)
            missed << text(c);
    }
    if (!missed.isEmpty())
        return s.fail("not acknowledged: " + missed.join(", "));
    return kExitOk;
}

// Writes `commands` into the preset file `path` (a missing file starts from the default preset).
int writeIntoPreset(const QString& path, const std::vector<KeyValue>& commands, const QString& who, CliIo& io)
{
    const auto loaded = loadPresetOrDefault(path, who, io);
    if (!loaded)
        return kExitFailure;
    // The file is saved only after every command has passed, so a refused command leaves it as it
    // was.
    ConfigMap image = *loaded;
    // A blank GlobalConfig takes whatever configuration the commands touch; it is discarded, since
    // only the preset image is encoded.
    GlobalConfig config;
    for (const KeyValue& c : commands) {
        ChangedOffsets changed;
        // Each command runs through interpretCommand as a parameter command against the image; the
        // first refusal ends the function before anything is saved.
        if (interpretCommand(parameterCommand(c.key, c.value), image, config, changed) != Refusal::None)
            return failure(io, who, "the command " + text(c) + " was refused; " + path + " is unchanged");
    }
    // The whole image is encoded, not just the edited channel, so the other channels stay as
    // loaded.
    return saveFile(path, encodePresetFile(image), who, io) ? kExitOk : kExitFailure;
}

int runImport(const QStringList& args, CliIo& io)
{
    const QString who = "eq import";
    QCommandLineParser p;
    p.setApplicationDescription(
        "Reads FILE (a measurement program's filter export or an equaliser configuration text), fits its filters onto "
        "the channel's bands and prints the band commands (for zaxctl set or apply) followed by a report: the deviation "
        "of the channel's response from the file's, and every filter that was quantised, re-typed, merged or dropped. "
        "With --preset the commands are also written into that preset file (a missing file starts from the default "
        "preset). A file with a line that cannot be read is refused as a whole, and so is a file without filters. FILE "
        "- reads standard input; a file is at most 1 MiB, a block at most 200 filters.");
    addFitOptions(p);
    p.addOption({"preset", "Apply the commands to this preset file.", "FILE.preset"});
    p.addOption({"json", "Print commands and report as JSON."});
    p.addPositionalArgument("FILE", "The equaliser file (- for standard input).");
    if (auto rc = parseArguments(p, who, args, io, OptionPlacement::Anywhere))
        return *rc;
    if (p.positionalArguments().size() != 1)
        return usageError(io, who, "one FILE is needed");
    const auto fit = fitFile(p, p.positionalArguments().front(), who, io);
    if (!fit)
        return kExitFailure;
    // The commands are taken once; the same list is printed and written into the preset, so both
    // match.
    const std::vector<KeyValue> commands = fit->edits();
    if (p.isSet("json")) {
        QJsonArray list;
        for (const KeyValue& c : commands)
            list.append(text(c));
        // One compact object: the commands as key=value strings and the report from reportJson.
        QJsonObject o{{"commands", list}, {"report", reportJson(*fit)}};
        io.out << QJsonDocument(o).toJson(QJsonDocument::Compact) << '\n';
    } else {
        for (const KeyValue& c : commands)
            io.out << text(c) << '\n';
        printReport(*fit, io.out);
    }
    // The preset is written after the output is printed, so the commands appear even when writing
    // fails; the status then reports the write.
    if (!p.isSet("preset"))
        return kExitOk;
    return writeIntoPreset(p.value("preset"), commands, who, io);
}

int runAuto(const QStringList& args, CliIo& io)
{
    const QString who = "eq auto";
    QCommandLineParser p;
    p.setApplicationDescription(
        "Reads a measured response (a measurement program's text export: '*' comment lines, then 'freq spl [phase]' "
        "rows with either decimal mark; CSV 'frequency,dB' with or without a header; or an equaliser configuration's "
        "'GraphicEQ: 20 -3.2; 25 -2.9; …' line), smooths it, and fits the channel's free parametric bands so that the "
        "corrected response comes as near the target as the limits allow within the range. Prints the band commands "
        "and the DSP gain that keeps the peak level (for zaxctl set or apply), then the deviation from the target "
        "before and after. The measurement is taken as the channel sounds now: with --preset the channel's present "
        "bands are read from that file (and the commands written into it), otherwise from the default preset.");
    p.addOption({"channel", "The channel: input.A … input.P or output.1 … output.16.", "CHANNEL"});
    addAutoEqOptions(p, false);
    p.addOption({"preset", "Read the channel's present bands from this preset file and write the commands into it.", "FILE.preset"});
    p.addOption({"json", "Print commands and report as JSON."});
    p.addPositionalArgument("MEASUREMENT", "The measured response (- for standard input).");
    if (auto rc = parseArguments(p, who, args, io, OptionPlacement::Anywhere))
        return *rc;
    if (p.positionalArguments().size() != 1)
        return usageError(io, who, "one MEASUREMENT is needed");
    // With --preset the channel's present bands come from that file (a missing file gives the
    // default preset) and the commands go back into it; without it autoEqFromOptions gets nullptr.
    std::optional<ConfigMap> present;
    if (p.isSet("preset")) {
        present = loadPresetOrDefault(p.value("preset"), who, io);
        if (!present)
            return kExitFailure;
    }
    const auto eq = autoEqFromOptions(p, p.positionalArguments().front(), who, io, present ? &*present : nullptr, false);
    if (!eq)
        return kExitFailure;
    const std::vector<KeyValue> commands = eq->edits();
    if (p.isSet("json")) {
        QJsonArray list;
        for (const KeyValue& c : commands)
            list.append(text(c));
        io.out << QJsonDocument(QJsonObject{{"commands", list}, {"report", autoEqReportJson(*eq)}}).toJson(QJsonDocument::Compact)
               << '\n';
    } else {
        for (const KeyValue& c : commands)
            io.out << text(c) << '\n';
        printAutoEqReport(*eq, p, io.out);
    }
    return p.isSet("preset") ? writeIntoPreset(p.value("preset"), commands, who, io) : kExitOk;
}

// The two paths differ in order: --auto links first because it needs the device's live bands,
// while a file fit is done before linking.
int runApply(const QStringList& args, CliIo& io)
{
    const QString who = "eq apply";
    QCommandLineParser p;
    p.setApplicationDescription(
        "Fits FILE onto the channel as 'zaxctl eq import' does, prints the report, links to DEVICE and sends the band "
        "commands through the console's edit path and command queue, waiting for the device's echo of each. The status "
        "is 1 when the device did not acknowledge a command (they are listed). With --auto, FILE is a measured response "
        "and the commands are those of 'zaxctl eq auto', computed with the channel's present bands as the device has "
        "them.");
    addOnlineOptions(p);
    addFitOptions(p);
    p.addOption({"auto", "FILE is a measurement: equalise the channel automatically (see zaxctl eq auto --help; its "
                         "--target is --eq-target here)."});
    addAutoEqOptions(p, true);
    p.addPositionalArgument("DEVICE", "IPv4 address, MAC address or device name.");
    p.addPositionalArgument("FILE", "The equaliser file (- for standard input).");
    if (auto rc = parseArguments(p, who, args, io, OptionPlacement::Anywhere))
        return *rc;
    const QStringList pos = p.positionalArguments();
    if (pos.size() != 2)
        return usageError(io, who, "DEVICE and FILE are needed");
    // The channel is checked before linking, so a bad --channel costs no network; it is parsed
    // again below, already known to be good.
    if (p.isSet("auto")) {
        if (!parseChannelRef(p.value("channel").toStdString()))
            return usageError(io, who, "--channel input.A … input.P or output.1 … output.16 is needed");
        DeviceSession s(io, who, onlineOptions(p));
        if (!s.open(pos[0]))
            return kExitFailure;
        const auto channel = *parseChannelRef(p.value("channel").toStdString());
        // A channel the linked device does not have is a usage error, reported before anything is
        // computed or sent.
        if (const QString why = s.channelBeyondDevice(channelKey(channel.output, channel.channel)); !why.isEmpty())
            return usageError(io, who, why);
        // The device's live image supplies the channel's present bands, in place of a preset.
        const auto eq = autoEqFromOptions(p, pos[1], who, io, &s.model().live, true);
        if (!eq)
            return kExitFailure;
        // The report is printed before sending, so it is shown even when commands go
        // unacknowledged.
        printAutoEqReport(*eq, p, io.out);
        const std::vector<KeyValue> commands = eq->edits();
        // The label names the undo step; a non-zero status means at least one command was not
        // acknowledged, and the summary line is skipped.
        if (const int rc = sendCommands(s, commands, "Auto EQ onto " + channel.name()); rc != kExitOk)
            return rc;
        io.out << "applied " << commands.size() << " commands to " << text(channel.name()) << '\n';
        return kExitOk;
    }
    // Without --auto the file is fitted before linking, so an unreadable or refused file fails
    // without touching the network.
    const auto fit = fitFile(p, pos[1], who, io);
    if (!fit)
        return kExitFailure;
    printReport(*fit, io.out);
    DeviceSession s(io, who, onlineOptions(p));
    if (!s.open(pos[0]))
        return kExitFailure;
    if (const QString why = s.channelBeyondDevice(channelKey(fit->channel.output, fit->channel.channel)); !why.isEmpty())
        return usageError(io, who, why);
    const std::vector<KeyValue> commands = fit->edits();
    if (const int rc = sendCommands(s, commands, "Import EQ onto " + fit->channel.name()); rc != kExitOk)
        return rc;
    io.out << "applied " << commands.size() << " commands to " << text(fit->channel.name()) << '\n';
    return kExitOk;
}

// Reads an image first, from a preset file or a device, then turns one channel into filters and
// file text, written to standard output or a file.
int runExport(const QStringList& args, CliIo& io)
{
    const QString who = "eq export";
    QCommandLineParser p;
    p.setApplicationDescription(
        "Writes the bands of a channel of DEVICE (linked) or of a preset file as an equaliser file: --format rew for the "
        "measurement programs' filter export, apo for the equaliser configuration text (with the DSP gain as Preamp). "
        "Importing the result onto the same channel gives the same bands. Bands with no equivalent in the file formats "
        "are named on standard error and written as empty filters.");
    addOnlineOptions(p);
    p.addOption({"channel", "The channel: input.A … input.P or output.1 … output.16.", "CHANNEL"});
    p.addOption({"format", "rew or apo.", "FORMAT", "rew"});
    p.addOption({"out", "Write to this file (replaced only once completely written) instead of standard output.", "FILE"});
    p.addPositionalArgument("SOURCE", "A device (address, MAC or name) or a .preset file.");
    if (auto rc = parseArguments(p, who, args, io, OptionPlacement::Anywhere))
        return *rc;
    const QStringList pos = p.positionalArguments();
    if (pos.size() != 1)
        return usageError(io, who, "one DEVICE or FILE.preset is needed");
    const auto channel = parseChannelRef(p.value("channel").toStdString());
    if (!p.isSet("channel") || !channel)
        return usageError(io, who, "--channel input.A … input.P or output.1 … output.16 is needed");
    // The format is matched case-insensitively: REW and Apo are accepted.
    const QString format = p.value("format").toLower();
    if (format != "rew" && format != "apo")
        return usageError(io, who, "--format is rew or apo");

    ConfigMap image;
    // SOURCE is read as a preset only if it ends in .preset and exists; anything else, a missing
    // .preset path included, is tried as a device.
    if (pos[0].endsWith(".preset", Qt::CaseInsensitive) && QFileInfo::exists(pos[0])) {
        const auto loaded = loadPreset(pos[0], who, io);
        if (!loaded)
            return kExitFailure;
        image = *loaded;
    } else {
        DeviceSession s(io, who, onlineOptions(p));
        if (!s.open(pos[0]))
            return kExitFailure;
        image = s.model().live;
    }
    std::vector<UnexpressedBand> unexpressed;
    std::optional<double> preamp;
    // exportChannel fills unexpressed with the bands the formats cannot hold and preamp with the
    // DSP gain, if any.
    const std::vector<FileFilter> filters = exportChannel(image, *channel, unexpressed, preamp);
    for (const UnexpressedBand& u : unexpressed)
        io.err << "zaxctl eq export: " << text(bandText(u)) << " has no equivalent in the file formats; written as an empty filter\n";
    // Only the apo format carries the gain, as its Preamp; rew gets none, and a non-zero gain is
    // warned about below.
    std::string out = writeEqText(filters, format == "apo" ? preamp : std::nullopt,
                                  format == "apo" ? EqFormat::Configuration : EqFormat::Generic);
    if (format == "rew" && preamp && *preamp != 0.0)
        io.err << "zaxctl eq export: the DSP gain (" << QString::number(*preamp, 'f', 1)
               << " dB) has no place in the rew format; use --format apo to carry it\n";
    if (!p.isSet("out")) {
        io.out << QString::fromStdString(out);
        return kExitOk;
    }
    // saveFile gets a byte view over out, which lives until the function returns.
    return saveFile(p.value("out"), ByteSpan(reinterpret_cast<const std::uint8_t*>(out.data()), out.size()), who, io)
               ? kExitOk
               : kExitFailure;
}

int runEq(const QStringList& args, CliIo& io)
{
    // The text is the group's description; its actions are those registered under "eq" below.
    return runGroup("eq",
                    "Equaliser files of measurement programs and equaliser tools: fit them onto a channel with an honest "
                    "report of what changed, send them to a device, and write a channel's bands back out.",
                    args, io);
}

} // namespace

ZAX_CLI_COMMAND({"eq", "eq ACTION ...                    equaliser files and automatic EQ: import, auto, apply, export", runEq});
// Each action entry gives the group, the action word, its help line and its run function.
ZAX_CLI_ACTION({"eq", "import", "import FILE --channel CH [--block NAME] [--preset P.preset] [--json]   fit a file, print commands and report",
                runImport});
ZAX_CLI_ACTION({"eq", "auto", "auto MEASUREMENT --channel CH [--target flat|tilt:DB|FILE] [--range 40-16000] [--max-boost 6] [--max-cut 15] [--bands 1-7] [--json] [--preset P.preset]   automatic EQ from a measurement",
                runAuto});
ZAX_CLI_ACTION({"eq", "apply", "apply DEVICE FILE --channel CH [--block NAME] [--auto [--eq-target T] ...]   fit a file (or a measurement) and send it to a device", runApply});
ZAX_CLI_ACTION({"eq", "export", "export DEVICE|FILE.preset --channel CH [--format rew|apo] [--out FILE]   write a channel's bands",
                runExport});

} // namespace zax::cli
