// The offline zaxctl subcommands on real files: backup make/inspect/log, preset dump/apply.

#include "support/DeviceNode.h"
#include "support/InProcessCli.h"
#include "cli/ProblemText.h"
#include "platform/AtomicFile.h"
#include "presets/BackupImage.h"
#include "presets/PresetFile.h"
#include "protocol/Password.h"

#include "PresetTestSupport.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace zax;

namespace {

using test::CliRun;
using test::zaxctl;

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one in the checks below.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes test input with platform::writeFileAtomically and fails the test, naming the path, if the
// write reports failure.
void writeAll(const QString& path, ByteSpan data)
{
    ASSERT_TRUE(platform::writeFileAtomically(path, data).ok()) << path.toStdString();
}

// Each test gets its own QTemporaryDir, which Qt removes with its contents when the fixture is
// destroyed, so files do not carry over between tests.
class PresetCli : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

} // namespace

// Only the first two presets come from files; the checks below expect presets 3 to 8 to hold the
// default image and only preset 1 to be marked available.
TEST_F(PresetCli, BackupMakeThenInspect)
{
    writeAll(path("a.preset"), encodePresetFile(test::patternedImage(1)));
    writeAll(path("b.preset"), encodePresetFile(test::patternedImage(2)));
    const QString zax = path("out.zax");
    const CliRun made = zaxctl({"backup", "make", "--from-presets", path("a.preset"), path("b.preset"), zax});
    ASSERT_EQ(made.status, 0) << made.err.toStdString();
    EXPECT_EQ(readAll(zax).size(), 133560);

    const CliRun r = zaxctl({"backup", "inspect", "--json", "--images", zax});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_EQ(o["format_version"].toInt(), 3);
    // A backup made offline carries no device identity: firmware, CPU id and MAC come out as
    // zeros, and no log or MAC records are counted.
    EXPECT_EQ(o["firmware_version"].toString(), "0.0.0.0");
    EXPECT_EQ(o["cpu_id"].toString(), "000000000000000000000000");
    EXPECT_EQ(o["mac"].toString(), "00:00:00:00:00:00");
    EXPECT_EQ(o["current_preset"].toInt(), 1);
    EXPECT_EQ(o["log_entries"].toInt(), 0);
    EXPECT_EQ(o["mac_records"].toInt(), 0);
    // Only their presence as strings is checked, not their content.
    for (const char* key : {"device_name", "serial", "config_filename"})
        EXPECT_TRUE(o[key].isString()) << key;
    const QJsonArray presets = o["presets"].toArray();
    ASSERT_EQ(presets.size(), 8);
    for (int n = 0; n < 8; ++n) {
        const QJsonObject p = presets[n].toObject();
        EXPECT_EQ(p["number"].toInt(), n + 1);
        EXPECT_EQ(p["available"].toBool(), n == 0);
        const QJsonArray sections = p["sections"].toArray();
        ASSERT_EQ(sections.size(), 4);
        // Four sections per preset in consecutive slots: section 3 of preset n+1 sits in slot
        // n*4+3, so preset 8's is slot 31, as the plain output below shows.
        EXPECT_EQ(sections[3].toObject()["slot"].toInt(), n * 4 + 3);
        EXPECT_EQ(sections[3].toObject()["sequence"].toInt(), 1);
        const ConfigMap want = n == 0 ? test::patternedImage(1) : n == 1 ? test::patternedImage(2) : defaultPreset();
        EXPECT_EQ(p["image"].toString().toStdString(), toHex(want.bytes)) << "preset " << n + 1;
    }

    // Without --images the plain output lists the sections but prints no image hex.
    const CliRun plain = zaxctl({"backup", "inspect", zax});
    EXPECT_TRUE(plain.out.contains("format_version: 3\n"));
    EXPECT_TRUE(plain.out.contains("  section 3: slot 31, sequence 1\n"));
    EXPECT_FALSE(plain.out.contains("image:"));
}

TEST_F(PresetCli, BackupLogRows)
{
    DeviceModel model;
    BackupImage img = makeOfflineBackup(model);
    // The log ring is set to 0xFF first, so only the five entries written below are read back as
    // rows.
    MutableByteSpan ring = img.flash().subspan(flashOffset(kLogRingAddress), kLogRingSize);
    std::fill(ring.begin(), ring.end(), 0xFF);
    // power on, then a synchronisation at running time 50 of the run starting 2024-01-01 00:00:00
    const std::uint64_t v = 8766ull * 864000; // days from 2000-01-01 to 2024-01-01
    // Each entry is two words: the running time in tenths of a second, then a value whose low 16
    // bits pick the event and high 16 bits carry data. The power-on entry carries 7, its boot
    // count; entries 21 to 23 carry v in three 16-bit pieces, high first.
    const std::uint32_t words[][2] = {
        {10, 40u | (7u << 16)},
        {50, 20u},
        {50, 21u | static_cast<std::uint32_t>((v >> 32) << 16)},
        {50, 22u | static_cast<std::uint32_t>(((v >> 16) & 0xFFFF) << 16)},
        {50, 23u | static_cast<std::uint32_t>((v & 0xFFFF) << 16)},
    };
    // Entry i sits at byte 8*i of the ring, so its address in the output is the ring's address
    // plus 8*i: 0x08039020 below is entry 4 and 0x08039000 is entry 0.
    for (std::size_t i = 0; i < 5; ++i) {
        writeU32(ring, 8 * i, words[i][0]);
        writeU32(ring, 8 * i + 4, words[i][1]);
    }
    // The MAC pages are set to 0xFF likewise, and one 8-byte record, six MAC bytes and two zeros,
    // is placed 1024 bytes in; it becomes the sixth row.
    MutableByteSpan macs = img.flash().subspan(flashOffset(kMacPageAddress1), kMacPagesSize);
    std::fill(macs.begin(), macs.end(), 0xFF);
    const std::uint8_t mac[8] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E, 0, 0};
    std::copy_n(mac, 8, macs.begin() + 1024);
    writeAll(path("log.zax"), img.bytes());

    const CliRun r = zaxctl({"backup", "log", path("log.zax")});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    // Five log rows, newest first, then the MAC row.
    ASSERT_EQ(lines.size(), 6);
    // Entry 4, the last synchronisation word: its data column is v's low 16 bits in four hex
    // digits, and its calibrated time is the run start plus 50 tenths.
    EXPECT_EQ(lines[0], "0x08039020\t_0:00:05.0\t时间同步信息4\t0x" + QString::asprintf("%04X", static_cast<unsigned>(v & 0xFFFF))
                            + "\t2024-01-01 00:00:05.0");
    // The power-on entry at running time 10 is dated from the synchronisation logged after it:
    // 2024-01-01 00:00:00 plus 1.0 s.
    EXPECT_EQ(lines[4], "0x08039000\t_0:00:01.0\t开启电源\t本次启动次数7\t2024-01-01 00:00:01.0");
    // The MAC row puts the word mac in the running-time column and leaves the time columns empty.
    EXPECT_EQ(lines[5], "\tmac\t00-1A-2B-3C-4D-5E\t\t");

    const CliRun j = zaxctl({"backup", "log", "--json", path("log.zax")});
    const QJsonArray rows = QJsonDocument::fromJson(j.out.toUtf8()).array();
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[4].toObject()["event_type"].toString(), "开启电源");
    EXPECT_EQ(rows[4].toObject()["additional_information"].toString(), "本次启动次数7");
    EXPECT_EQ(rows[4].toObject()["calibrated_time"].toString(), "2024-01-01 00:00:01.0");
    EXPECT_EQ(rows[5].toObject()["running_time"].toString(), "mac");
}

TEST_F(PresetCli, RefusedBackupFiles)
{
    DeviceModel model;
    Bytes file = makeOfflineBackup(model).bytes();
    // Writing 2 at byte 1424 makes inspect report format version 2, which it refuses.
    writeU32(file, 1424, 2);
    writeAll(path("v2.zax"), file);
    // A file cut to its first 1000 bytes gives a read error rather than a format complaint.
    writeAll(path("short.zax"), ByteSpan(file).first(1000));
    struct Case {
        QString file, message;
    };
    const Case cases[] = {
        {path("v2.zax"), "format version 2"},
        {path("short.zax"), "read error"},
        {path("missing.zax"), "cannot open"},
        {m_dir.path(), "not a regular file"},
    };
    // Each refusal exits with status 1, gives its reason on stderr and prints nothing on stdout,
    // for a missing path and the directory itself as well.
    for (const auto& c : cases) {
        const CliRun r = zaxctl({"backup", "inspect", c.file});
        EXPECT_EQ(r.status, 1) << c.file.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
    }
}

TEST_F(PresetCli, PresetApplyThenDump)
{
    const QString file = path("new.preset"); // does not exist yet: starts from the default preset
    CliRun r = zaxctl({"preset", "apply", file, "[TAVO_ZAX|parameter|input<2>.mute=on]",
                    "[TAVO_ZAX|parameter|master.volume=-6.0dB]"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The output echoes each command as it was applied; only the start of the first line is
    // checked.
    EXPECT_TRUE(r.out.startsWith("0 165 [TAVO_ZAX|parameter|input<2>.mute=on]\n")) << r.out.toStdString();
    ConfigMap want = defaultPreset();
    want.input(2).setMute(true);
    // -6.0dB lands as -60, the master volume in tenths of a dB.
    want.setMasterVolume(-60);

    r = zaxctl({"preset", "dump", "--json", file});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(r.out.toUtf8()).object()["image"].toString().toStdString(), toHex(want.bytes));
    // The plain dump prints the image hex alone.
    EXPECT_EQ(zaxctl({"preset", "dump", file}).out.trimmed().toStdString(), toHex(want.bytes));

    // A rejected command leaves the file as it was.
    const QByteArray before = readAll(file);
    // The second command names an unknown parameter, so the whole apply fails and the valid mute
    // before it is not written either.
    r = zaxctl({"preset", "apply", file, "[TAVO_ZAX|parameter|input<3>.mute=on]", "[TAVO_ZAX|parameter|bogus=1]"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(readAll(file), before);
}

TEST_F(PresetCli, DamagedPresetFilesAreRefused)
{
    Bytes damaged = encodePresetFile(test::patternedImage(3));
    // One bit flipped 5000 bytes in; dump, apply and make from presets must all refuse the file as
    // damaged.
    damaged[5000] ^= 0x10;
    writeAll(path("bad.preset"), damaged);
    const QByteArray before = readAll(path("bad.preset"));
    for (const QStringList& args : {QStringList{"preset", "dump", path("bad.preset")},
                                    QStringList{"preset", "apply", path("bad.preset"), "[TAVO_ZAX|parameter|input<1>.mute=on]"},
                                    QStringList{"backup", "make", "--from-presets", path("bad.preset"), path("x.zax")}}) {
        const CliRun r = zaxctl(args);
        EXPECT_EQ(r.status, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("damaged")) << r.err.toStdString();
    }
    // Neither the refused apply nor the refused make touched the disk: the source is unchanged and
    // no backup was written.
    EXPECT_EQ(readAll(path("bad.preset")), before);
    EXPECT_FALSE(QFile::exists(path("x.zax")));
}

// A backup with a byte flipped in two of its preset blocks: inspect and log show what it holds and
// say it is damaged (status 1); restore refuses it before it looks for the device.
TEST_F(PresetCli, DamagedBackupsAreShownButNeverRestored)
{
    DeviceModel model;
    Bytes file = makeOfflineBackup(model).bytes();
    // Slot 1 is preset 1 section 1 and slot 30 is preset 8 section 2, four slots per preset.
    for (const int slot : {1, 30})
        file[kBackupHeaderSize + slot * kParamBlockSize + 900] ^= 0x08;
    const QString zax = path("flipped.zax");
    writeAll(zax, file);
    const QString listed = "  slot 1 (preset 1 section 1) fails its checksum\n"
                           "  slot 30 (preset 8 section 2) fails its checksum\n";

    const CliRun json = zaxctl({"backup", "inspect", "--json", zax});
    EXPECT_EQ(json.status, 1);
    const QJsonObject o = QJsonDocument::fromJson(json.out.toUtf8()).object();
    // The default of true makes a missing sound key fail the check, just as a true value would.
    EXPECT_FALSE(o["sound"].toBool(true));
    EXPECT_EQ(o["damage"].toArray(), (QJsonArray{"slot 1 (preset 1 section 1) fails its checksum",
                                                 "slot 30 (preset 8 section 2) fails its checksum"}));
    EXPECT_EQ(o["presets"].toArray()[0].toObject()["sections"].toArray().size(), 3) << "the skipped block is no section";
    // The JSON still goes to stdout while the damage list goes to stderr, and the exit status is
    // 1.
    EXPECT_EQ(json.err, "zaxctl backup inspect: " + zax + " is damaged; what it shows cannot be trusted:\n" + listed);

    const CliRun plain = zaxctl({"backup", "inspect", zax});
    EXPECT_EQ(plain.status, 1);
    // Plain inspect also lists each damaged slot on stdout.
    EXPECT_TRUE(plain.out.contains("damaged: slot 30 (preset 8 section 2) fails its checksum\n")) << plain.out.toStdString();
    const CliRun log = zaxctl({"backup", "log", zax});
    EXPECT_EQ(log.status, 1);
    EXPECT_TRUE(log.err.contains("is damaged; its log cannot be trusted:\n" + listed)) << log.err.toStdString();

    // A one-second timeout to the loopback address; the refusal comes from the file check, so
    // stdout stays empty and the error says nothing was restored.
    const CliRun restore = zaxctl({"backup", "restore", "127.0.0.1", zax, "--timeout", "1"});
    EXPECT_EQ(restore.status, 1);
    EXPECT_EQ(restore.err, "zaxctl backup restore: " + zax + " is damaged; nothing was restored:\n" + listed);
    EXPECT_TRUE(restore.out.isEmpty()) << restore.out.toStdString();
}

// zaxctl's words for the codes and values the link and the file readers report: every branch that
// carries a value puts it in its place.
TEST(PresetCliText, RefusalsAreWordedWithTheirValues)
{
    using link::Problem;
    using link::ProblemCode;
    // Builds a BackupFileDamaged problem; count, block and preset pick the sentence problemText
    // uses, as the cases below show.
    auto damaged = [](int count, int block, int preset) {
        Problem p = Problem::of(ProblemCode::BackupFileDamaged);
        p.count = count;
        p.block = block;
        p.preset = preset;
        return p;
    };
    Problem firmware = Problem::of(ProblemCode::IncompatibleFirmware);
    firmware.mark = "05000000";
    // Printed as eight hex digits with leading zeros, 04000001, next to the device's mark as
    // given.
    firmware.hostVersion = 0x4000001;
    Problem malformed = Problem::of(ProblemCode::PresetFileMalformed);
    malformed.block = 2;
    Problem version = Problem::of(ProblemCode::BackupFileWrongVersion);
    version.version = 2;
    // Count 1 names one slot; count 2 gives the total and the first slot; count 0 with block -1
    // and a preset means a missing sound section; count 0 with block 32 means the configuration
    // differs.
    const std::pair<Problem, QString> cases[] = {
        {damaged(1, 7, 0), "the backup file is damaged: the block in slot 7 fails its checks; nothing was restored"},
        {damaged(2, 5, 3), "the backup file is damaged: 2 blocks fail their checks, the first in slot 5; nothing was restored"},
        {damaged(0, -1, 4),
         "the backup file is damaged: preset 4 is offered but the file holds no sound section of it; nothing was restored"},
        {damaged(0, 32, 0),
         "the backup file is damaged: its configuration differs from the configuration block in slot 32; nothing was restored"},
        {firmware, "the device's firmware (version mark 05000000) does not fit this program (version 04000001); update the program"},
        {malformed, "the preset file is damaged (block 2 holds no preset section); nothing was loaded"},
        {version, "the backup file has format version 2, which this program does not read"},
        {Problem::fileNotWritten("/x/a.zax", link::FileResult::failed(link::FileFailure::NoSpace, "ENOSPC")),
         "cannot write /x/a.zax: no space left on the device"},
        {Problem::fileNotWritten("/x/100%.zax", link::FileResult::failed(link::FileFailure::Other, "Disk quota exceeded")),
         "cannot write /x/100%.zax: Disk quota exceeded"},
        {Problem::fileNotWritten("b", link::FileResult::failed(link::FileFailure::Other)), "cannot write b: the system refused the file"},
    };
    // A % in the path and a system message pass through as written; NoSpace uses fixed words
    // instead of its message, and Other with no message falls back to a stock sentence.
    for (const auto& [problem, text] : cases)
        EXPECT_EQ(cli::problemText(problem), text);

    EXPECT_EQ(cli::presetFileErrorText(PresetFileError::Malformed, 3, BlockFault::WrongId),
              "the preset file is damaged (block 3 does not hold the preset section expected there); nothing was loaded");
    BackupCheck check;
    // An unknown id is printed in decimal, 0xAAAAAAAA as 2863311530, while kConfigBlockId is named
    // configuration; configDiffers adds a third line.
    check.skipped = {{12, 0xAAAAAAAA, BlockFault::Checksum}, {32, kConfigBlockId, BlockFault::Blank}};
    check.configDiffers = 32;
    EXPECT_EQ(cli::backupCheckLines(check),
              (QStringList{"slot 12 (unknown id 2863311530) fails its checksum", "slot 32 (configuration) is blank",
                           "the configuration in the header differs from the configuration block in slot 32"}));
}

TEST_F(PresetCli, BlankFilesAreRefused)
{
    // Blank files pass a byte-sum checksum; every subcommand that reads them says they are damaged.
    writeAll(path("zeros.preset"), Bytes(8192, 0x00));
    writeAll(path("ones.preset"), Bytes(8192, 0xFF));
    DeviceModel model;
    Bytes blank = makeOfflineBackup(model).bytes();
    // Everything from byte 2488 on is zeroed, leaving the start of the backup as made.
    std::fill(blank.begin() + 2488, blank.end(), 0x00);
    writeAll(path("blank.zax"), blank);
    const QStringList runs[] = {
        {"preset", "dump", path("zeros.preset")},
        {"preset", "dump", "--json", path("ones.preset")},
        {"preset", "apply", path("ones.preset"), "[TAVO_ZAX|parameter|input<1>.mute=on]"},
        {"backup", "make", "--from-presets", path("zeros.preset"), path("x.zax")},
        {"backup", "inspect", path("blank.zax")},
        {"backup", "log", path("blank.zax")},
    };
    // Every run must refuse with damaged on stderr and leave stdout empty.
    for (const QStringList& args : runs) {
        const CliRun r = zaxctl(args);
        EXPECT_EQ(r.status, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("damaged")) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    // The refused apply left the all-0xFF file as it was.
    EXPECT_EQ(readAll(path("ones.preset")), QByteArray(8192, '\xFF'));
    EXPECT_FALSE(QFile::exists(path("x.zax")));
}

TEST_F(PresetCli, PasswordsStayPrivate)
{
    // A backup carries the administrator password, encoded with a key anyone can look up: inspect
    // says whether one is set, never what it is, and the files are written for their owner only.
    const mode_t umask = ::umask(022);
    EXPECT_EQ(zaxctl({"backup", "make", path("made.zax")}).status, 0);
    EXPECT_EQ(zaxctl({"preset", "apply", path("new.preset"), "[TAVO_ZAX|parameter|input<1>.mute=on]"}).status, 0);
    ::umask(umask);
    for (const char* name : {"made.zax", "new.preset"})
        EXPECT_EQ(QFile::permissions(path(name)), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                                     | QFileDevice::WriteUser)
            << name;

    DeviceModel model;
    // The encoded form is what the configuration stores; inspect reports that a password is set,
    // but neither output may contain this string.
    const std::string encoded = encodePassword("Secret12");
    model.config.setAdminPassword(encoded);
    writeAll(path("locked.zax"), makeOfflineBackup(model).bytes());
    const CliRun plain = zaxctl({"backup", "inspect", path("locked.zax")});
    const CliRun json = zaxctl({"backup", "inspect", "--json", path("locked.zax")});
    ASSERT_EQ(plain.status, 0) << plain.err.toStdString();
    EXPECT_TRUE(plain.out.contains("password_set: true\n")) << plain.out.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(json.out.toUtf8()).object()["password_set"], QJsonValue(true));
    for (const CliRun* r : {&plain, &json})
        EXPECT_FALSE(r->out.contains(QString::fromStdString(encoded))) << r->out.toStdString();
    // A backup made with no password reports password_set false.
    const CliRun none = zaxctl({"backup", "inspect", path("made.zax")});
    EXPECT_TRUE(none.out.contains("password_set: false\n")) << none.out.toStdString();
}

TEST_F(PresetCli, FailedWriteKeepsTheOldFile)
{
    // The target's folder is a file: the temporary file cannot be made, nothing changes.
    writeAll(path("plain"), Bytes{1, 2, 3});
    // The parent path is a regular file, so the write fails as NoSuchFolder and plain keeps its
    // three bytes.
    const auto written = platform::writeFileAtomically(path("plain/x.zax"), Bytes(10, 0));
    EXPECT_EQ(written.failure, link::FileFailure::NoSuchFolder);
    EXPECT_EQ(readAll(path("plain")), QByteArray("\x01\x02\x03", 3));

    // The CLI words the same failure as the folder not existing.
    const CliRun r = zaxctl({"backup", "make", path("plain/out.zax")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("cannot write " + path("plain/out.zax") + ": the folder does not exist"))
        << r.err.toStdString();

    // Asking for 4 bytes of a 3-byte file reports TooShort along with the real size.
    const auto read = platform::readFileStart(path("plain"), 4);
    EXPECT_EQ(read.status, platform::FileRead::Status::TooShort);
    EXPECT_EQ(read.fileSize, 3);
}

TEST_F(PresetCli, WritersNeverReplaceAPipeOrADevice)
{
    writeAll(path("room.preset"), encodePresetFile(test::patternedImage(2)));
    QFile eq(path("room.txt"));
    ASSERT_TRUE(eq.open(QIODevice::WriteOnly));
    eq.write("Filter 1: ON PK Fc 80 Hz Gain -6 dB Q 3\n");
    eq.close();
    // Three targets that are not regular files; each writer below must refuse each of them by
    // path.
    const test::NonRegularTargets t = test::nonRegularTargets(m_dir.path(), "");
    ASSERT_TRUE(t.made);
    for (const QString& target : {t.fifo, t.toFifo, t.toDevice}) {
        const QStringList runs[] = {
            {"backup", "make", target},
            {"preset", "apply", target, "[TAVO_ZAX|parameter|input<1>.mute=on]"},
            {"eq", "export", path("room.preset"), "--channel", "output.1", "--out", target},
            {"eq", "import", path("room.txt"), "--channel", "output.1", "--preset", target},
        };
        for (const QStringList& args : runs) {
            const CliRun r = zaxctl(args);
            EXPECT_EQ(r.status, 1) << args.join(' ').toStdString();
            EXPECT_TRUE(r.err.contains(target + ": not a regular file")) << r.err.toStdString();
        }
    }
    // Afterwards every target is checked to be unchanged.
    EXPECT_TRUE(test::leftAsTheyWere(t));
}

TEST_F(PresetCli, APresetFileOfAnotherSizeIsRefusedAndKeptWhole)
{
    // Four sound blocks at the start of 50 MiB.
    const QString big = path("big.preset");
    writeAll(big, encodePresetFile(test::patternedImage(3)));
    QFile f(big);
    // 50 << 20 is 52428800 bytes, the size quoted in the message, against the 8192 bytes of a
    // preset file.
    ASSERT_TRUE(f.resize(50 << 20));
    const QStringList runs[] = {
        {"preset", "dump", big},
        {"preset", "apply", big, "[TAVO_ZAX|parameter|input<1>.mute=on]"},
        {"backup", "make", "--from-presets", big, path("x.zax")},
        {"eq", "export", big, "--channel", "output.1"},
    };
    for (const QStringList& args : runs) {
        const CliRun r = zaxctl(args);
        EXPECT_EQ(r.status, 1) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(big + " holds 52428800 bytes, a preset file holds 8192: not a preset file"))
            << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    // The oversized file keeps its full length and no backup appears.
    EXPECT_EQ(QFileInfo(big).size(), 50 << 20);
    EXPECT_FALSE(QFile::exists(path("x.zax")));
}

TEST_F(PresetCli, UsageErrors)
{
    // Usage errors exit with 2, unlike the status 1 of the failures above; help exits 0 and names
    // the backup subcommands.
    EXPECT_EQ(zaxctl({"backup"}).status, 2);
    EXPECT_EQ(zaxctl({"backup", "frobnicate"}).status, 2);
    EXPECT_EQ(zaxctl({"preset", "apply", path("x.preset")}).status, 2);
    // A second path without --from-presets is a usage error.
    EXPECT_EQ(zaxctl({"backup", "make", path("a"), path("b.zax")}).status, 2);
    const CliRun help = zaxctl({"backup", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains("inspect") && help.out.contains("log") && help.out.contains("make"));
}
