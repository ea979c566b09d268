// zaxctl journal [DEVICE-MAC]: the change journal the console and this tool keep for a device.

#include "cli/CliSupport.h"
#include "platform/AppSettings.h"
#include "platform/JournalFiles.h"

namespace zax::cli {
namespace {

QString text(const std::string& s)
{
    return QString::fromStdString(s);
}

// Checks the arguments and the --since time before any journal file is opened.
int runJournal(const QStringList& args, CliIo& io)
{
    QCommandLineParser p;
    p.setApplicationDescription(
        "Prints the change journal of a device: every change of its settings made by the console, zaxctl or the "
        "device itself, with its time, origin, group, key and the values before and after (passwords masked). "
        "DEVICE-MAC names the device (any spelling of its MAC address); without it, the device linked last, or "
        "the only device with a journal. The journals live in $XDG_DATA_HOME/zax/journal.");
    p.addPositionalArgument("DEVICE-MAC", "the device's MAC address", "[DEVICE-MAC]");
    p.addOption({"since", "only changes at or after TIME (YYYY-MM-DD[ HH:MM[:SS]])", "TIME"});
    p.addOption({"csv", "print the records as CSV, with a header line"});
    if (auto rc = parseArguments(p, "journal", args, io, OptionPlacement::Anywhere))
        return *rc;
    // At most one DEVICE-MAC is accepted; a second word is reported by name.
    if (p.positionalArguments().size() > 1)
        return usageError(io, "journal", "unexpected argument '" + p.positionalArguments()[1] + "'");

    std::optional<LocalTime> since;
    if (p.isSet("since")) {
        // An unreadable time gives no value and ends as a usage error, not as an empty listing.
        since = link::parseJournalTime(p.value("since").toStdString());
        if (!since)
            return usageError(io, "journal", "'" + p.value("since") + "' is not a time (YYYY-MM-DD[ HH:MM[:SS]])");
    }

    platform::JournalFiles files;
    std::string name;
    if (!p.positionalArguments().isEmpty()) {
        name = link::journalName(p.positionalArguments().front().toStdString());
        // journalName gives "unlinked" for anything that is not a MAC address. So only the literal
        // word "unlinked" can name that journal, and any other such word is refused.
        if (name == "unlinked" && p.positionalArguments().front() != "unlinked")
            return usageError(io, "journal", "'" + p.positionalArguments().front() + "' is not a MAC address");
    } else {
        // Choice order when no device is named: the device linked last, if it has a journal here;
        // then the only journal; then an error. A missing folder and a choice among several
        // journals get different messages.
        const QStringList kept = files.journals();
        const std::string last = link::journalName(platform::AppSettings().lastId().toStdString());
        if (last != "unlinked" && kept.contains(text(last)))
            name = last;
        else if (kept.size() == 1)
            name = kept.front().toStdString();
        else if (kept.isEmpty())
            return failure(io, "journal", "no journal in " + files.folder());
        else
            return usageError(io, "journal", "name the device; journals are kept for: " + kept.join(", "));
    }

    const auto records = files.read(name);
    // An empty result is an error only when the file does not exist. An existing empty journal
    // prints nothing, or just the CSV header, and exits 0.
    if (records.empty() && !QFile::exists(files.pathOf(name)))
        return failure(io, "journal", "no journal for " + text(name) + " in " + files.folder());
    if (p.isSet("csv"))
        io.out << QString::fromLatin1(link::kJournalHeader.data(), static_cast<int>(link::kJournalHeader.size()))
               << '\n';
    for (const link::JournalRecord& r : records) {
        // isBefore skips only earlier records, so a record at exactly the --since time is printed.
        if (since && link::isBefore(r.time, *since))
            continue;
        if (p.isSet("csv"))
            io.out << text(link::formatRecord(r)) << '\n';
        else
            io.out << text(link::formatJournalTime(r.time)) << "  " << text(r.origin).leftJustified(11) << ' '
                   << text(r.key) << "  " << text(r.before) << " -> " << text(r.after) << '\n';
    }
    return kExitOk;
}

} // namespace

ZAX_CLI_COMMAND({"journal", "journal [DEVICE-MAC] [--since TIME] [--csv]   the change journal of a device", runJournal});

} // namespace zax::cli
