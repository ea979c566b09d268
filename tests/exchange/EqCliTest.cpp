// zaxctl eq on files that are not what they seem: pipes, devices and standard input held to the
// size limit, files with nothing to import, ambiguous blocks, too many filters, and messages that
// stay a few short lines whatever the file holds.

#include "cli/EqWords.h"
#include "support/InProcessCli.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using zax::test::CliRun;
using zax::test::zaxctl;

namespace {

// Fixture whose temporary directory is created per test and, by QTemporaryDir's default, removed
// with everything in it when the test ends, so file names can be reused freely across tests.
class EqCli : public ::testing::Test {
protected:
    // Writes the bytes under the given name in the temporary directory and returns the path even
    // when opening fails; a failed open only records a non-fatal failure, so the import that
    // follows still runs and reports its own read error. Opening with WriteOnly truncates, so
    // reusing a name such as "odd.txt" replaces the earlier content.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Only builds the path and creates nothing, which the FIFO and the symbolic link need because
    // they must not exist before they are made.
    QString path(const QString& name) const { return m_dir.filePath(name); }
    static CliRun import(const QString& file, const QStringList& more = {})
    {
        return zaxctl(QStringList{"eq", "import", file, "--channel", "output.1"} + more);
    }
    QTemporaryDir m_dir;
};

} // namespace

// The FIFO has no writer, so opening it for reading would wait forever, and /dev/zero never ends.
// Both must be refused from the file type alone, before any read. zero.txt is a link to /dev/zero,
// so the check has to look at the link's target, not at the link itself.
TEST_F(EqCli, PipesAndDevicesAreRefusedAndAFileIsReadOnlyToItsLimit)
{
    const QString fifo = path("pipe.txt"), zero = path("zero.txt");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    for (const QString& file : {fifo, zero, QStringLiteral("/dev/zero")}) {
        const CliRun r = import(file);
        EXPECT_EQ(r.status, 1) << file.toStdString();
        EXPECT_TRUE(r.err.contains("cannot read " + file + ": not a regular file")) << r.err.toStdString();
    }
    // Naming standard input by path is refused, and the message points to "-" instead.
    const CliRun stdinByName = import("/dev/stdin");
    EXPECT_EQ(stdinByName.status, 1);
    EXPECT_TRUE(stdinByName.err.contains("(- reads standard input)")) << stdinByName.err.toStdString();

    // One real filter line padded with newlines to exactly 1 MiB + 1 bytes (1048577), so only the
    // size can cause the refusal.
    QByteArray big("Filter 1: ON PK Fc 50 Hz Gain -3 dB Q 2\n");
    big += QByteArray((1 << 20) + 1 - big.size(), '\n');
    const CliRun r = import(write("big.txt", big));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("is larger than 1 MiB")) << r.err.toStdString();
    // big.left(1 << 20) is 1048576 bytes and still begins with the filter line, so the limit is
    // inclusive: a file of exactly 1 MiB imports with nothing on standard error.
    EXPECT_TRUE(import(write("fits.txt", big.left(1 << 20))).err.isEmpty()) << "exactly 1 MiB is read";
}

// This needs the real binary through QProcess, because the input has to reach zaxctl through an
// actual pipe.
TEST_F(EqCli, StandardInputIsReadToTheLimitAndNoFurther)
{
    // closeWriteChannel gives zaxctl end of input. The 60 s wait fails the test if zaxctl keeps
    // consuming input past the limit. Standard error comes first in the returned text, followed by
    // standard output.
    auto run = [](const QByteArray& input) {
        QProcess p;
        p.start(ZAXCTL_PATH, {"eq", "import", "-", "--channel", "output.1"});
        EXPECT_TRUE(p.waitForStarted(10000));
        p.write(input);
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000)) << "zaxctl is still reading";
        return std::make_pair(p.exitCode(), QString::fromUtf8(p.readAllStandardError() + p.readAllStandardOutput()));
    };
    // Like `yes | zaxctl eq import -`: far more than the limit.
    const auto [flooded, floodText] = run(QByteArray(8 << 20, 'y'));
    // 8 MiB of input is eight times the limit; zaxctl must stop and report it rather than read it
    // all.
    EXPECT_EQ(flooded, 1);
    EXPECT_TRUE(floodText.contains("standard input is larger than 1 MiB")) << floodText.toStdString();
    // The same path with a short input succeeds and prints the setting, so the refusal above comes
    // from the size and not from reading "-".
    const auto [piped, pipedText] = run("Filter 1: ON PK Fc 50 Hz Gain -3 dB Q 2\n");
    EXPECT_EQ(piped, 0) << pipedText.toStdString();
    EXPECT_TRUE(pipedText.contains("output<1>.peq<1>=PARAMETRIC,50.0Hz,2.00,-3.0dB")) << pipedText.toStdString();
}

// Only the first two cases should fail: an empty file and one with header lines only. Case 2 uses
// bare CR line endings and must import.
TEST_F(EqCli, FilesWithNothingToImportFailInsteadOfFlatteningTheChannel)
{
    const QByteArray cases[] = {
        "",
        "Filter Settings file\r\nRoom EQ V5.20\r\nDated: 01.02.2026\r\n",
        "Filter Settings file\rRoom EQ V5.20\rFilter 1: ON PK Fc 50 Hz Gain -3 dB Q 2\rFilter 2: ON HP Fc 30 Hz\r",
    };
    for (int i = 0; i < 2; ++i) {
        const CliRun r = import(write("empty.txt", cases[i]));
        EXPECT_EQ(r.status, 1) << i;
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains("the file holds no filter and no preamp")) << r.err.toStdString();
    }
    // With CR-only endings the lines still split, so both filters come through. The HP filter,
    // which gives no slope, becomes 12dB_BUTTERWORTH at 30 Hz.
    const CliRun cr = import(write("cr.txt", cases[2]));
    ASSERT_EQ(cr.status, 0) << cr.err.toStdString();
    EXPECT_TRUE(cr.out.contains("output<1>.peq<1>=PARAMETRIC,50.0Hz,2.00,-3.0dB\n")) << cr.out.toStdString();
    EXPECT_TRUE(cr.out.contains("output<1>.HPF=12dB_BUTTERWORTH,30.0Hz\n")) << cr.out.toStdString();

    // An empty block of a file that has others is refused too.
    const QString blocks = write("blocks.txt", "Channel: L\nFilter 1: ON PK Fc 50 Hz Gain -3 dB Q 2\nChannel: R\n");
    // Block R exists but holds nothing. The refusal names both the file and the block.
    const CliRun right = import(blocks, {"--block", "R"});
    EXPECT_EQ(right.status, 1);
    EXPECT_TRUE(right.err.contains(blocks + ", block R: nothing to fit: the block holds no filter and no preamp"))
        << right.err.toStdString();
}

TEST_F(EqCli, TwoBlocksOfTheChosenChannelAreRefusedNamingBoth)
{
    const QString file = write("twice.txt", "Channel: L\n"
                                            "Filter 1: ON PK Fc 50 Hz Gain -3 dB Q 2\n"
                                            "Channel: R\n"
                                            "Filter 1: ON PK Fc 60 Hz Gain -3 dB Q 2\n"
                                            "Channel: L\n"
                                            "Filter 1: ON PK Fc 70 Hz Gain -3 dB Q 2\n");
    const CliRun r = import(file, {"--block", "L"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("two blocks are for channel \"L\", at lines 1 and 5")) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(import(file, {"--block", "R"}).status, 0);
}

// Ten thousand short lines with Fc running from 21 to 10020 Hz. The ASSERT_LT keeps the file under
// 1 MiB, so the refusal has to come from the filter count and not from the size.
TEST_F(EqCli, TooManyFiltersAreRefusedBeforeAnyFitting)
{
    QByteArray text;
    for (int i = 1; i <= 10000; ++i)
        text += "Filter " + QByteArray::number(i) + ": ON PK Fc " + QByteArray::number(20 + i) + " Hz Gain -1 dB Q 4\n";
    ASSERT_LT(text.size(), 1 << 20);
    const CliRun r = import(write("many.txt", text));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("the block holds 10000 filters; a fit takes at most 200")) << r.err.toStdString();
}

// Three inputs that each fail: 64 KiB of generated bytes, an Fc with 200000 digits, and a NUL byte
// inside an Fc. Whatever the input, the message must stay within 12 non-empty lines of at most 240
// characters each and carry no raw NUL.
TEST_F(EqCli, MessagesStayAFewShortLinesWithOddBytesShown)
{
    QByteArray binary;
    for (int i = 0; i < 64 * 1024; ++i)
        binary += static_cast<char>((i * 7919) % 251);
    const QByteArray huge = "Filter 1: ON PK Fc " + QByteArray(200000, '9') + " Hz Gain 1 dB Q 1\n";
    const QByteArray withNul = QByteArray("Filter 1: ON PK Fc 12") + '\0' + "3 Hz Gain 1 dB Q 1\n";
    for (const QByteArray& bytes : {binary, huge, withNul}) {
        const CliRun r = import(write("odd.txt", bytes));
        EXPECT_EQ(r.status, 1);
        const QStringList lines = r.err.split('\n', Qt::SkipEmptyParts);
        EXPECT_LE(lines.size(), 12) << r.err.left(2000).toStdString();
        for (const QString& line : lines)
            EXPECT_LE(line.size(), 240) << line.left(300).toStdString();
        EXPECT_FALSE(r.err.contains(QChar(0))) << "a NUL byte reaches the terminal";
    }
    // The NUL is shown as the escape \x00 inside the quoted value, so the digits on either side of
    // it stay visible.
    EXPECT_TRUE(import(write("odd.txt", withNul)).err.contains("Fc is not a number: \"12\\x003\""));
    // The binary file has too many problems to list, so the list ends with a count line ending in
    // " more".
    EXPECT_TRUE(import(write("odd.txt", binary)).err.contains(" more\n"));
}

// A file holding only a preamp is reproduced exactly (max and rms both 0.000 dB). The text report
// then leaves out the worst frequency, and the JSON report keeps the key with a null value.
TEST_F(EqCli, AnExactFitNamesNoWorstFrequency)
{
    const QString file = write("preamp.txt", "Preamp: -6 dB\n");
    const CliRun text = import(file);
    ASSERT_EQ(text.status, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains("# output.1: deviation from the file's response, 20 Hz to 20 kHz: max 0.000 dB, rms 0.000 dB\n"))
        << text.out.toStdString();
    EXPECT_FALSE(text.out.contains(" Hz, rms")) << text.out.toStdString();
    const CliRun json = import(file, {"--json"});
    const QJsonObject report = QJsonDocument::fromJson(json.out.toUtf8()).object()["report"].toObject();
    ASSERT_TRUE(report.contains("worst_frequency_hz"));
    EXPECT_TRUE(report["worst_frequency_hz"].isNull());
}

// zaxctl's wording of every problem a file can have, as scripts that read its messages know it.
TEST(EqWords, EveryProblemOfAFileReadsInZaxctlsEnglish)
{
    using namespace zax::exchange;
    // Each text is expected to give exactly one problem; `reason` is the exact wording zaxctl
    // prints for it.
    struct Case {
        std::string text;
        const char* reason;
    };
    // The UTF-32 case is built with an explicit length of 4, so both zero bytes stay in the
    // string; a plain literal would end at the first NUL.
    const Case cases[] = {
        {"", "the file holds no filter and no preamp"},
        {"\xFE\xFF\0F\0i\0l\0t", "the file is UTF-16 (big-endian) text; this program reads UTF-8 or ASCII text"},
        {std::string("\xFF\xFE\0\0", 4), "the file is UTF-32 (little-endian) text; this program reads UTF-8 or ASCII text"},
        {"Filter 1: ON PK Fc 50 Hz Gain 1 dB Q 1\nDelay: 10 ms", "not a filter, preamp, channel or comment line"},
        {"Notes: Filter 1: ON PK Fc 50 Hz Gain 1 dB Q 1", "a header line holds a filter; a filter takes a line of its own"},
        {"Preamp: loud", "Preamp wants a level in dB"},
        {"Channel:", "Channel names no channel"},
        {"Filter 1: PK Fc 50 Hz", "a filter starts with ON or OFF"},
        {"Filter 1: ON", "the filter has no type"},
        {"Filter 1: ON Xx Fc 50 Hz", "unknown filter type \"Xx\""},
        {"Filter 1: ON PK Fc 50 Hz Gain", "Gain has no value"},
        {"Filter 1: ON PEQ Fc 50 Hz Gain 1 dB BW Oct x", "BW Oct is not a number: \"x\""},
        {"Filter 1: ON LP Fc 50 Hz Q 2", "\"Q\" is not a parameter of a LP filter"},
        {"Filter 1: ON PK Gain 1 dB Q 1", "the filter has no Fc"},
        {"Filter 1: ON PK Fc 0 Hz Gain 1 dB Q 1", "Fc must be above 0 Hz"},
        {"Filter 1: ON LS Fc 50 Hz", "the filter has no Gain"},
        {"Filter 1: ON BP Fc 50 Hz Q -1", "Q and bandwidth must be above 0"},
        {"Filter 1: ON PK Fc 50 Hz Gain 1 dB BW Oct 1 Q 1", "the filter gives both Q and BW"},
    };
    // parseEqText collects the problems and problemText words them, so these checks pin the
    // wording apart from any run of the program.
    for (const Case& c : cases) {
        const EqFile f = parseEqText(c.text);
        ASSERT_EQ(f.problems.size(), 1u) << c.reason;
        EXPECT_EQ(zax::cli::problemText(f.problems[0]).toStdString(), c.reason);
    }
    // A count just above the limit of 200 is worded with both numbers.
    EXPECT_EQ(zax::cli::refusalText({FitRefusal::Kind::TooManyFilters, 201}).toStdString(),
              "the block holds 201 filters; a fit takes at most 200");
}

// The report's lines, after the commands: every filter of the file is accounted for.
TEST_F(EqCli, TheReportNamesWhatBecameOfEveryFilter)
{
    QByteArray text = "Preamp: -2.5 dB\nFilter 1: ON HP Fc 40 Hz\nFilter 2: OFF PK Fc 80 Hz Gain -6 dB Q 3\n"
                      "Filter 3: ON None\nFilter 4: ON LPQ Fc 12000 Hz Q 0.5\nFilter 5: ON LPQ Fc 12000 Hz Q 0.5\n";
    for (int i = 6; i <= 14; ++i)
        text += "Filter " + QByteArray::number(i) + ": ON PK Fc " + QByteArray::number(100 * i) + " Hz Gain "
                + QByteArray::number(i % 2 ? -0.5 : 0.5) + " dB Q 2\n";
    const CliRun r = import(write("report.txt", text));
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    for (const char* line : {"# preamp -2.5 dB -> DSP gain -2.5 dB\n",
                             "# line 2: kept      HP 40 Hz -> HPF 12dB_BUTTERWORTH_HIGH 40 Hz\n",
                             "# line 3: dropped   OFF PK 80 Hz -6 dB Q 3 -> dropped: disabled in the file and no free band left\n",
                             "# line 4: empty     NONE -> empty slot\n",
                             "# line 6: merged    LPQ 12000 Hz Q 0.5 -> LPF 18dB_BUTTERWORTH_LOW 8647 Hz\n",
                             // Nine filters for seven bands: the optimising fit moves the bands, and says which
                             // filters a band now carries.
                             "# line 7: merged    PK 600 Hz 0.5 dB Q 2 -> peq<1> PARAMETRIC 608.2 Hz 0.5 dB Q 2.14\n",
                             "# line 8: re-shaped PK 700 Hz -0.5 dB Q 2 -> peq<2> PARAMETRIC 659.5 Hz -0.3 dB Q 2.9\n",
                             "# line 9: merged    PK 800 Hz 0.5 dB Q 2 -> peq<1> PARAMETRIC 608.2 Hz 0.5 dB Q 2.14\n",
                             "# line 10: dropped   PK 900 Hz -0.5 dB Q 2 -> dropped: no free band, and the other filters carry "
                             "more of the response\n"})
        EXPECT_TRUE(r.out.contains(line)) << line << "\n" << r.out.toStdString();
    // On its own, the disabled filter finds a free band and is kept bypassed; above, it was
    // dropped only because every band was taken.
    const CliRun off = import(write("off.txt", "Filter 1: OFF PK Fc 80 Hz Gain -6 dB Q 3\n"));
    EXPECT_TRUE(off.out.contains("# line 1: kept      OFF PK 80 Hz -6 dB Q 3 -> peq<1> PARAMETRIC 80 Hz -6 dB Q 3 (bypassed)\n"))
        << off.out.toStdString();
}
