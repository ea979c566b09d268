#include "Devsim.h"
#include "ZaxctlRun.h"

#include "presets/PresetFile.h"
#include "support/QtWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUrl>

#include <cmath>
#include <map>

using namespace zax;
using namespace zax::test;

namespace {

struct CliFixture : ::testing::Test {
    Devsim sim;
    QTemporaryDir dir;
    QString ip;

    void start(const QStringList& args = {})
    {
        ASSERT_TRUE(sim.start(args)) << sim.errors().toStdString();
        ip = sim.ip();
    }
    QString path(const QString& name) const { return dir.filePath(name); }
};

} // namespace

namespace {

// Devices are listed by MAC, and the simulators of other tests may answer the same search: a
// device found by its address needs a MAC of its own.
QString macOfItsOwn()
{
    return QString("02:5A:%1:%2:%3:%4")
        .arg(QCoreApplication::applicationPid() & 0xFF, 2, 16, QChar('0'))
        .arg((QCoreApplication::applicationPid() >> 8) & 0xFF, 2, 16, QChar('0'))
        .arg(QRandomGenerator::global()->bounded(256), 2, 16, QChar('0'))
        .arg(QRandomGenerator::global()->bounded(256), 2, 16, QChar('0'));
}

} // namespace

TEST_F(CliFixture, DiscoverSearchesTheFirstTargetsAndSaysWhatItLeavesOut)
{
    ASSERT_NO_FATAL_FAILURE(start({"--mac", macOfItsOwn()}));
    // The device first, then 1,099 addresses nobody answers on but the broadcast listeners of the
    // simulators of other tests, which answer with their own rows.
    QStringList args{"discover", "--json", "--timeout", "2", "--target", ip};
    for (int i = 0; i < 1099; ++i)
        args << "--target" << QString("127.0.%1.%2").arg(250 + i / 250).arg(i % 250 + 2);
    const CliRun r = zaxctl(args);
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("only the first 1024 search targets are searched; 76 more are left out"))
        << r.err.toStdString();
    bool found = false;
    for (const auto& v : json(r).array())
        found = found || v.toObject()["ip"].toString() == ip;
    EXPECT_TRUE(found) << "the device named first is searched";
}

TEST_F(CliFixture, DiscoverInfoAndJsonShapes)
{
    ASSERT_NO_FATAL_FAILURE(start({"--name", "Hall 7", "--inputs", "8", "--mac", macOfItsOwn()}));
    CliRun r = zaxctl({"discover", "--target", ip, "--timeout", "2", "--json"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    const QJsonArray list = json(r).array();
    ASSERT_FALSE(list.isEmpty());
    QJsonObject row;
    for (const auto& v : list)
        if (v.toObject()["ip"].toString() == ip)
            row = v.toObject();
    for (const char* key : {"name", "device", "sn", "ip", "mac", "version", "links", "rtt_ms", "compatibility"})
        EXPECT_TRUE(row.contains(key)) << key;
    EXPECT_EQ(row["name"].toString(), "Hall 7");
    EXPECT_EQ(row["compatibility"].toString(), "YES");

    r = zaxctl({"info", ip, "--json"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    const QJsonObject info = json(r).object();
    EXPECT_EQ(info["inputs"].toInt(), 8);
    EXPECT_EQ(info["current_preset"].toInt(), 1);
    EXPECT_EQ(info["presets"].toArray().size(), 8);
    // a device found by its MAC address
    r = zaxctl({"info", row["mac"].toString(), "--target", ip, "--timeout", "3"});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("name: Hall 7"));
}

TEST_F(CliFixture, SetThenGetAndTheErrors)
{
    ASSERT_NO_FATAL_FAILURE(start());
    CliRun r = zaxctl({"set", ip, "input<1>.volume=-10.0dB", "output<1-4>.mute=on", "config.name=调音 B"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.count("ok"), 3);
    r = zaxctl({"get", ip, "input<1>.volume", "output<3-4>.mute", "config.name", "--json"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    const QJsonObject v = json(r).object();
    EXPECT_EQ(v["input<1>.volume"].toString(), "-10.0dB");
    EXPECT_EQ(v["output<4>.mute"].toString(), "on");
    EXPECT_EQ(v["config.name"].toString(), QString::fromUtf8("调音 B"));
    r = zaxctl({"get", ip});
    EXPECT_EQ(r.rc, 0);
    EXPECT_TRUE(r.out.contains("output<16>.route_input<16>.mute=off\n"));

    EXPECT_EQ(zaxctl({"set", ip, "input<1>.bogus=1"}).rc, 2);
    EXPECT_EQ(zaxctl({"get", ip, "nonsense"}).rc, 2);
    EXPECT_EQ(zaxctl({"info"}).rc, 2);
    r = zaxctl({"info", "127.0.0.1", "--timeout", "1"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.startsWith("zaxctl info: no device")) << r.err.toStdString();
}

TEST_F(CliFixture, PresetOperations)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_EQ(zaxctl({"set", ip, "input<2>.name=VOX"}).rc, 0);
    CliRun r = zaxctl({"preset", ip, "store-as", "3"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    r = zaxctl({"preset", ip, "recall", "3"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(json(zaxctl({"info", ip, "--json"})).object()["current_preset"].toInt(), 3);
    EXPECT_EQ(zaxctl({"preset", ip, "rename", "Evening"}).rc, 0);
    EXPECT_EQ(zaxctl({"preset", ip, "available", "7", "on"}).rc, 0);
    const QJsonObject info = json(zaxctl({"info", ip, "--json"})).object();
    EXPECT_EQ(info["presets"].toArray()[2].toObject()["name"].toString(), "Evening");
    EXPECT_TRUE(info["presets"].toArray()[6].toObject()["available"].toBool());

    r = zaxctl({"preset", ip, "save", "3", path("three.preset")});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    QFile f(path("three.preset"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    const auto read = readPresetFile(ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), static_cast<std::size_t>(bytes.size())));
    ASSERT_EQ(read.error, PresetFileError::None);
    EXPECT_EQ(read.image.input(2).name(), "VOX");
    r = zaxctl({"preset", ip, "load", "5", path("three.preset")});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();

    EXPECT_EQ(zaxctl({"preset", ip, "recall", "9"}).rc, 2);
    EXPECT_EQ(zaxctl({"preset", ip, "fly"}).rc, 2);
    r = zaxctl({"preset", ip, "load", "5", path("missing.preset")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains("cannot open " + path("missing.preset"))) << r.err.toStdString();
}

TEST_F(CliFixture, BackupSaveAndRestore)
{
    ASSERT_NO_FATAL_FAILURE(start());
    CliRun r = zaxctl({"backup", "save", ip, path("dev.zax")});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("backup 114/114")) << "plain progress lines off a terminal";
    EXPECT_EQ(QFileInfo(path("dev.zax")).size(), 133560);
    r = zaxctl({"backup", "restore", ip, path("dev.zax")});
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    QFile shortFile(path("short.zax"));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write(QByteArray(100, 0));
    shortFile.close();
    r = zaxctl({"backup", "restore", ip, path("short.zax")});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains("read error"));
}

TEST_F(CliFixture, DiffOfADeviceAndItsBackups)
{
    ASSERT_NO_FATAL_FAILURE(start());
    for (const char* name : {"one.zax", "two.zax"})
        ASSERT_EQ(zaxctl({"backup", "save", ip, path(name)}).rc, 0);
    CliRun r = zaxctl({"diff", path("one.zax"), path("two.zax")});
    EXPECT_EQ(r.rc, 0) << "two backups of the same device: " << r.out.toStdString() << r.err.toStdString();
    r = zaxctl({"diff", ip, path("one.zax")});
    EXPECT_EQ(r.rc, 0) << "the device and its backup: " << r.out.toStdString() << r.err.toStdString();

    ASSERT_EQ(zaxctl({"set", ip, "input<1>.volume=-12.0dB", "config.name=Diffed"}).rc, 0);
    r = zaxctl({"diff", path("one.zax"), ip});
    EXPECT_EQ(r.rc, 1) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith("input<1>.volume: ") && lines[0].endsWith(" -> -12.0dB")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("config.name: ") && lines[1].endsWith(" -> Diffed")) << lines[1].toStdString();

    r = zaxctl({"diff", ip, "127.0.0.1"}); // no device answers there
    EXPECT_EQ(r.rc, 2);
}

// A channel copied from one device onto two others: exactly its differing fields are sent, the
// targets end with the source's values there and keep their own elsewhere; a target that does not
// answer fails alone.
TEST_F(CliFixture, CopyAChannelOntoTwoDevices)
{
    const QString mac = macOfItsOwn();
    ASSERT_NO_FATAL_FAILURE(start({"--mac", mac}));
    Devsim one, two;
    const QString oneMac = macOfItsOwn();
    ASSERT_TRUE(one.start({"--mac", oneMac})) << one.errors().toStdString();
    ASSERT_TRUE(two.start({"--mac", macOfItsOwn()})) << two.errors().toStdString();
    const QStringList copied{"output<3>.mute", "output<3>.peq<2>", "output<3>.comp.ratio",
                             "output<3>.route_input<1>.volume"};
    ASSERT_EQ(zaxctl({"set", ip, "output<3>.mute=on", "output<3>.peq<2>=PARAMETRIC,1000.0Hz,4.09,3.0dB",
                      "output<3>.comp.ratio=4", "output<3>.route_input<1>.volume=-6.0dB", "input<1>.volume=-12.0dB"})
                  .rc,
              0);
    ASSERT_EQ(zaxctl({"set", two.ip(), "output<3>.mute=on"}).rc, 0); // already the source's: not sent again

    const CliRun r = zaxctl({"copy", ip, "127.0.0.1", one.ip(), two.ip(), "--channel", "output.3", "--timeout", "2"});
    EXPECT_EQ(r.rc, 1) << "the device that did not answer: " << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(), ("127.0.0.1: failed: no device '127.0.0.1' answered within 2 s\n" + one.ip()
                                    + ": 4 fields sent\n" + two.ip() + ": 3 fields sent\n")
                                       .toStdString())
        << r.err.toStdString();

    const auto source = fields(zaxctl(QStringList{"get", ip} + copied).out);
    for (Devsim* target : {&one, &two}) {
        SCOPED_TRACE(target->ip().toStdString());
        const CliRun got = zaxctl(QStringList{"get", target->ip(), "input<1>.volume"} + copied);
        ASSERT_EQ(got.rc, 0) << got.err.toStdString();
        auto values = fields(got.out);
        EXPECT_NE(values["input<1>.volume"], "-12.0dB") << "another channel is the target's own";
        values.erase("input<1>.volume");
        EXPECT_EQ(values, source);
    }
    // One group, so that one undo takes the whole copy back.
    const CliRun journal = zaxctl({"journal", oneMac, "--csv"});
    ASSERT_EQ(journal.rc, 0) << journal.err.toStdString();
    QStringList pastedKeys;
    QSet<QString> groups;
    for (const QString& line : journal.out.split('\n', Qt::SkipEmptyParts)) {
        QStringList cols = line.split(','); // time, origin, group and key hold no comma
        if (cols.size() >= 4 && cols[1].remove('"') == "paste") {
            groups.insert(cols[2]);
            pastedKeys << cols[3].remove('"');
        }
    }
    EXPECT_EQ(pastedKeys, copied) << journal.out.toStdString();
    EXPECT_EQ(groups.size(), 1) << journal.out.toStdString();

    // The source named again by its MAC address is found out once linked.
    const CliRun self = zaxctl({"copy", ip, mac, "--channel", "output.3", "--target", ip});
    EXPECT_EQ(self.rc, 1);
    EXPECT_EQ(self.out.toStdString(), (mac + ": failed: it is the source device\n").toStdString());
}

// A whole preset file copied onto a device leaves nothing to tell them apart; onto a smaller
// device the channels it lacks are left out and named.
TEST_F(CliFixture, CopyAPresetFileOntoDevices)
{
    ASSERT_NO_FATAL_FAILURE(start({"--mac", macOfItsOwn()}));
    Devsim small;
    ASSERT_TRUE(small.start({"--mac", macOfItsOwn(), "--inputs", "8"})) << small.errors().toStdString();
    const QString preset = path("hall.preset");
    QStringList apply{"preset", "apply", preset};
    for (const char* c : {"input<2>.name=VOX", "input<12>.delay=1000us", "output<5>.HPF=24dB_LINKWITZ-RILEY,80.0Hz",
                          "output<16>.route_input<2>.mute=on", "master.volume=-3.0dB"})
        apply << QString("[TAVO_ZAX|parameter|%1]").arg(c);
    ASSERT_EQ(zaxctl(apply).rc, 0);

    CliRun r = zaxctl({"copy", preset, ip, small.ip()});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.out.toStdString();
    EXPECT_TRUE(lines[0].startsWith(ip + ": ") && lines[0].endsWith(" fields sent")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(", 1 field left out (beyond the device's channels)")) << lines[1].toStdString();
    EXPECT_TRUE(r.err.contains(small.ip() + " has 8 inputs and 16 outputs; left out: input<12>.delay"))
        << r.err.toStdString();

    r = zaxctl({"diff", preset, ip});
    EXPECT_EQ(r.rc, 0) << r.out.toStdString();
    r = zaxctl({"diff", preset, small.ip()});
    EXPECT_EQ(r.out.toStdString(), "input<12>.delay: 1ms -> 0ms\n") << "only what it lacks";

    // Once copied, a second copy has nothing left to send.
    r = zaxctl({"copy", preset, ip, small.ip(), "--json"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    const QJsonArray rows = json(r).array();
    ASSERT_EQ(rows.size(), 2) << r.out.toStdString();
    EXPECT_EQ(rows[0].toObject()["sent"].toInt(), 0);
    EXPECT_EQ(rows[1].toObject()["sent"].toInt(), 0);
    EXPECT_EQ(rows[1].toObject()["leftOut"].toArray(), QJsonArray{"input<12>.delay"});
}

// Usage errors stop the copy before anything is read or sent.
TEST_F(CliFixture, CopyUsageErrors)
{
    ASSERT_NO_FATAL_FAILURE(start({"--mac", macOfItsOwn()}));
    const QString preset = path("muted.preset");
    ASSERT_EQ(zaxctl({"preset", "apply", preset, "[TAVO_ZAX|parameter|input<1>.mute=on]"}).rc, 0);
    struct Case {
        QStringList args;
        QString message;
    };
    const Case cases[] = {
        {{"copy", preset}, "SOURCE and at least one TARGET are needed"},
        {{"copy", preset, ip, "--channel", "input.Q"}, "unknown channel 'input.Q'"},
        {{"copy", preset, ip, "--channel", "output.17"}, "unknown channel 'output.17'"},
        {{"copy", ip, ip}, "'" + ip + "' is the source; it cannot also be a target"},
        {{"copy", ip, "02:5a:00:00:00:01", "02:5A:00:00:00:01"}, "is named twice"},
        {{"copy", preset, ip, ip}, "is named twice"},
        {{"copy", ip, preset}, "is a file; targets are devices"},
    };
    for (const Case& c : cases) {
        const CliRun r = zaxctl(c.args);
        EXPECT_EQ(r.rc, 2) << c.args.join(' ').toStdString() << '\n' << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    EXPECT_EQ(zaxctl({"diff", preset, ip}).rc, 1) << "nothing was copied";
}

TEST_F(CliFixture, EventLogAndWatch)
{
    ASSERT_NO_FATAL_FAILURE(start());
    CliRun r = zaxctl({"log", ip, "--json"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    const QJsonArray rows = json(r).array();
    ASSERT_GE(rows.size(), 10);
    for (const char* key : {"address", "running_time", "event_type", "additional_information", "calibrated_time"})
        EXPECT_TRUE(rows[0].toObject().contains(key)) << key;
    EXPECT_EQ(rows.last().toObject()["running_time"].toString(), "mac");

    r = zaxctl({"watch", ip, "--count", "2", "--json"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    const QStringList lines = r.out.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2);
    const QJsonObject status = QJsonDocument::fromJson(lines[0].toUtf8()).object();
    EXPECT_EQ(status["type"].toString(), "status");
    EXPECT_EQ(status["inputs"].toArray().size(), 16);
    EXPECT_EQ(status["supply"].toArray().size(), 21);
}

TEST_F(CliFixture, PasswordRefusedAndAccepted)
{
    ASSERT_NO_FATAL_FAILURE(start({"--password", "secret"}));
    CliRun r = zaxctl({"info", ip, "--password", "wrong"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains("refused the password")) << r.err.toStdString();
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("ZAX_PASSWORD", "secret");
    r = zaxctl({"info", ip, "--json"}, env);
    EXPECT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(json(r).object()["password"].toString(), "set");
}

// A watcher follows the device through lossy traffic and ends, with a message and status 1, when
// the device has gone; what it printed last for each field is the device's value.
TEST_F(CliFixture, WatchConvergesAndEndsWhenTheDeviceIsGone)
{
    ASSERT_NO_FATAL_FAILURE(start({"--loss", "0.1", "--seed", "9"}));
    QProcess watch;
    watch.start(QStringLiteral(ZAXCTL_PATH), {"watch", ip, "--lost-after", "4"});
    QString out;
    ASSERT_TRUE(waitFor([&] { return (out += QString::fromUtf8(watch.readAllStandardOutput())).contains("status"); }, 20000))
        << watch.readAllStandardError().toStdString();

    // What the watcher knew before the changes: it prints a field only when it changes.
    const CliRun initial = zaxctl({"get", ip, "output<1-8>.volume"});
    ASSERT_EQ(initial.rc, 0) << initial.err.toStdString();
    const std::map<QString, QString> before = fields(initial.out);
    // What the watcher has printed last for each field, from its whole lines so far.
    const auto printed = [&] {
        out += QString::fromUtf8(watch.readAllStandardOutput());
        std::map<QString, QString> last = before;
        for (const QString& line : out.left(out.lastIndexOf('\n') + 1).split('\n')) {
            if (line.startsWith("change ")) {
                const auto eq = line.indexOf('=');
                last[line.mid(7, eq - 7)] = line.mid(eq + 1);
            }
        }
        return last;
    };

    QStringList commands;
    for (int k = 1; k <= 32; ++k)
        commands << QString("output<%1>.volume=-%2.0dB").arg((k - 1) % 8 + 1).arg(k);
    zaxctl(QStringList{"set", ip} + commands); // it ends when the device has echoed every command
    // the device's own state, read by another host
    const CliRun get = zaxctl({"get", ip, "output<1-8>.volume"});
    ASSERT_EQ(get.rc, 0) << get.err.toStdString();
    const std::map<QString, QString> device = fields(get.out);
    const auto caughtUp = [&] {
        auto last = printed();
        for (const auto& [key, value] : device)
            if (last[key] != value)
                return false;
        return true;
    };
    // The lossy traffic delays the watcher; the device is stopped only once it has caught up.
    EXPECT_TRUE(waitFor(caughtUp, 20000)) << out.toStdString();

    sim.stop();
    ASSERT_TRUE(watch.waitForFinished(20000)) << "the watch must end by itself";
    EXPECT_EQ(watch.exitCode(), 1);
    const QString err = QString::fromUtf8(watch.readAllStandardError());
    EXPECT_TRUE(err.contains("has not answered for 4 s")) << err.toStdString();
    // Nothing it printed after catching up, up to its end, took a field away from the device's value.
    auto last = printed();
    for (const auto& [key, value] : device)
        EXPECT_EQ(last[key], value) << key.toStdString();
}

// Each loss of the link is announced once and each return once, also the second time: the end of
// a new link's read is not yet a device that answers, and its next loss is a loss again.
TEST_F(CliFixture, WatchAnnouncesEveryLossAndEveryReturnOnce)
{
    ASSERT_NO_FATAL_FAILURE(start());
    QProcess watch;
    watch.start(QStringLiteral(ZAXCTL_PATH), {"watch", ip});
    QString out, err;
    // Reads what the watcher printed so far, then tells how often `text` occurs in it.
    const auto seen = [&](const QString& text, bool onStandardError) {
        out += QString::fromUtf8(watch.readAllStandardOutput());
        err += QString::fromUtf8(watch.readAllStandardError());
        return (onStandardError ? err : out).count(text);
    };
    ASSERT_TRUE(waitFor([&] { return seen("status", false) > 0; }, 20000)) << err.toStdString();
    for (int loss = 1; loss <= 2; ++loss) {
        sim.command("disconnect"); // the device closes the link; the watcher links again by itself
        ASSERT_TRUE(waitFor([&] { return seen("linked again", true) == loss; }, 20000)) << err.toStdString();
        // Status answers go on arriving, and nothing more is said meanwhile.
        const qsizetype statuses = out.count("status");
        ASSERT_TRUE(waitFor([&] { return seen("status", false) >= statuses + 3; }, 10000)) << err.toStdString();
        EXPECT_EQ(err.count("the link was lost; linking again"), loss) << err.toStdString();
        EXPECT_EQ(err.count("linked again"), loss) << err.toStdString();
    }
    watch.terminate();
    ASSERT_TRUE(watch.waitForFinished(5000));
    EXPECT_EQ(watch.exitCode(), 0);
}

// Against a device with 2 inputs and 4 outputs, a channel it does not have is a usage error and
// nothing is sent; its own channels work as before.
TEST_F(CliFixture, ChannelsBeyondTheDevicesCountsAreRefused)
{
    ASSERT_NO_FATAL_FAILURE(start({"--inputs", "2", "--outputs", "4"}));
    QFile eq(path("room.txt"));
    ASSERT_TRUE(eq.open(QIODevice::WriteOnly));
    eq.write("Filter 1: ON PK Fc 100 Hz Gain -3 dB Q 2\n");
    eq.close();
    struct Case {
        QStringList args;
        QString message;
    };
    const Case refused[] = {
        {{"set", ip, "input<1>.mute=on", "output<8>.mute=on"}, "output<8>.mute names output 8, but the device has 4 outputs"},
        {{"set", ip, "output<1>.route_input<1-3>.mute=on"}, "names input 3, but the device has 2 inputs"},
        {{"get", ip, "input<3>.volume"}, "names input 3, but the device has 2 inputs"},
        {{"eq", "apply", ip, eq.fileName(), "--channel", "output.8"}, "output<8> names output 8, but the device has 4 outputs"},
    };
    for (const Case& c : refused) {
        const CliRun r = zaxctl(c.args);
        EXPECT_EQ(r.rc, 2) << c.args.join(' ').toStdString() << '\n' << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        EXPECT_FALSE(r.out.contains("ok") || r.out.contains("applied")) << r.out.toStdString();
    }
    // Nothing of a refused set went out, not even its commands for channels the device has.
    EXPECT_EQ(zaxctl({"get", ip, "input<1>.mute", "output<1>.route_input<1>.mute"}).out,
              "input<1>.mute=off\noutput<1>.route_input<1>.mute=off\n");
    const CliRun ok = zaxctl({"set", ip, "output<4>.route_input<2>.mute=on"});
    EXPECT_EQ(ok.rc, 0) << ok.err.toStdString();
    EXPECT_EQ(zaxctl({"eq", "apply", ip, eq.fileName(), "--channel", "output.4"}).rc, 0);
}

TEST_F(CliFixture, PasswordsAreSentEncodedAndNeverShown)
{
    ASSERT_NO_FATAL_FAILURE(start());
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("ZAX_NEW_PASSWORD", "n3w-secret");
    CliRun r = zaxctl({"password", ip}, env);
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "password set\n");
    EXPECT_FALSE((r.out + r.err).contains("n3w-secret"));
    EXPECT_EQ(zaxctl({"info", ip, "--password", "wrong"}).rc, 1);
    EXPECT_EQ(zaxctl({"info", ip, "--password", "n3w-secret"}).rc, 0);

    // a password set through "set" is sent as the console sends it, and masked in every output
    for (const bool asJson : {false, true}) {
        QStringList args{"set", ip, "config.admin_password=abc", "--password", asJson ? "abc" : "n3w-secret"};
        if (asJson)
            args << "--json";
        r = zaxctl(args);
        ASSERT_EQ(r.rc, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains("config.admin_password=***")) << r.out.toStdString();
        EXPECT_FALSE((r.out + r.err).contains("=abc")) << r.out.toStdString();
        EXPECT_EQ(zaxctl({"info", ip, "--password", "abc"}).rc, 0) << "not locked out";
    }

    r = zaxctl({"password", ip, "--clear", "--password", "abc"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "password cleared\n");
    r = zaxctl({"info", ip, "--json"});
    EXPECT_EQ(json(r).object()["password"].toString(), "none");
}

// An equaliser file fitted and sent to the device lands in its bands; exported again it names the
// same filters.
TEST_F(CliFixture, EqApplyPutsAFileIntoTheDeviceAndExportReadsItBack)
{
    ASSERT_NO_FATAL_FAILURE(start());
    QFile file(path("room.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Preamp: -4 dB\r\n"
               "Filter 1: ON PK Fc 63,5 Hz Gain -5,0 dB Q 4,00\r\n"
               "Filter 2: ON HP Fc 40 Hz\r\n"
               "Filter 3: OFF PK Fc 2000 Hz Gain -2.0 dB Q 2.00\r\n");
    file.close();
    CliRun r = zaxctl({"eq", "apply", ip, file.fileName(), "--channel", "output.2"});
    ASSERT_EQ(r.rc, 0) << r.err.toStdString() << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("# line 2: kept")) << r.out.toStdString();

    const CliRun get = zaxctl({"get", ip, "output<2>.peq<1>", "output<2>.peq<2>.bypass", "output<2>.HPF", "output<2>.inside_volume"});
    ASSERT_EQ(get.rc, 0) << get.err.toStdString();
    EXPECT_EQ(get.out, "output<2>.peq<1>=PARAMETRIC,63.5Hz,4.00,-5.0dB\n"
                       "output<2>.peq<2>.bypass=on\n"
                       "output<2>.HPF=12dB_BUTTERWORTH,40.0Hz\n"
                       "output<2>.inside_volume=-4.0dB\n");

    const CliRun exported = zaxctl({"eq", "export", ip, "--channel", "output.2", "--format", "apo"});
    ASSERT_EQ(exported.rc, 0) << exported.err.toStdString();
    EXPECT_TRUE(exported.out.startsWith("Preamp: -4 dB\n")) << exported.out.toStdString();
    EXPECT_TRUE(exported.out.contains("Filter: ON PK Fc 63.5 Hz Gain -5 dB Q 4\n")) << exported.out.toStdString();
    EXPECT_TRUE(exported.out.contains("Filter: OFF PK Fc 2000 Hz Gain -2 dB Q 2\n")) << exported.out.toStdString();

    // A file with a line it cannot read is refused as a whole, naming the line.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("Filter 1: ON PK Fc 80 Hz Gain -3 dB Q 2\nFilter 2: ON PK Fc abc Hz Gain 1 dB Q 1\n");
    file.close();
    r = zaxctl({"eq", "apply", ip, file.fileName(), "--channel", "output.2"});
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains("room.txt:2: Fc is not a number")) << r.err.toStdString();
    EXPECT_EQ(zaxctl({"get", ip, "output<2>.peq<1>"}).out, "output<2>.peq<1>=PARAMETRIC,63.5Hz,4.00,-5.0dB\n");
}

TEST_F(CliFixture, ServeAnswersOnTheAddressItNamesAndEndsWhenAsked)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // Bad listen options are refused before anything is linked.
    for (const QStringList& bad : {QStringList{"--listen", "127.0.0.1:99999"}, QStringList{"--listen", "nowhere:80"},
                                   QStringList{"--osc-port", "0"}}) {
        const CliRun r = zaxctl(QStringList{"serve", ip} + bad);
        EXPECT_EQ(r.rc, 2) << bad.join(' ').toStdString() << r.err.toStdString();
    }
    QProcess serve;
    serve.start(QStringLiteral(ZAXCTL_PATH), {"serve", ip, "--listen", "127.0.0.1:0"});
    QString out;
    ASSERT_TRUE(waitFor([&] { return (out += QString::fromUtf8(serve.readAllStandardOutput())).contains('\n'); }, 20000))
        << serve.readAllStandardError().toStdString();
    const QRegularExpression served("^Serving (.+) at (http://127\\.0\\.0\\.1:[0-9]+/)\n");
    const auto m = served.match(out);
    ASSERT_TRUE(m.hasMatch()) << out.toStdString();
    EXPECT_FALSE(out.contains("token")); // none on loopback without a token file

    // The page and the API answer; an edit through them reaches the device.
    QTcpSocket http;
    http.connectToHost(QHostAddress::LocalHost, static_cast<quint16>(QUrl(m.captured(2)).port()));
    ASSERT_TRUE(waitFor([&] { return http.state() == QAbstractSocket::ConnectedState; }, 3000));
    const QByteArray body = R"({"output.4.mute": "on"})";
    http.write("PUT /api/v1/parameters HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: " + QByteArray::number(body.size())
               + "\r\n\r\n" + body);
    QByteArray answer;
    ASSERT_TRUE(waitFor([&] { return (answer += http.readAll()).contains("acknowledged"); }, 5000)) << answer.toStdString();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.toStdString();
    EXPECT_EQ(fields(zaxctl({"get", ip, "output<4>.mute"}).out)["output<4>.mute"], "on");

    serve.terminate();
    ASSERT_TRUE(serve.waitForFinished(5000));
    EXPECT_EQ(serve.exitCode(), 0);
}

TEST_F(CliFixture, AutomaticEqFromAMeasurementReachesTheDevice)
{
    ASSERT_NO_FATAL_FAILURE(start());
    // A measurement program's export: a 6 dB bump at 250 Hz on an 85 dB response.
    QTemporaryDir dir;
    QFile f(dir.filePath("room.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("* Measurement data measured by a sound level program\n* Freq(Hz) SPL(dB) Phase(degrees)\n");
    for (double hz = 20.0; hz <= 20000.0; hz *= std::exp2(1.0 / 24.0))
        f.write(QString("%1 %2 0.0\n").arg(hz, 0, 'f', 3).arg(85.0 + 6.0 * std::exp(-std::pow(std::log2(hz / 250.0), 2) / 0.1), 0, 'f', 3).toUtf8());
    f.close();
    const CliRun offline = zaxctl({"eq", "auto", f.fileName(), "--channel", "output.1", "--bands", "2-3", "--json"});
    ASSERT_EQ(offline.rc, 0) << offline.err.toStdString();
    const QJsonObject report = json(offline).object().value("report").toObject();
    EXPECT_LT(report.value("rms_after_db").toDouble(), report.value("rms_before_db").toDouble() / 2) << offline.out.toStdString();

    const CliRun applied = zaxctl({"eq", "apply", ip, f.fileName(), "--auto", "--channel", "output.1", "--bands", "2-3"});
    ASSERT_EQ(applied.rc, 0) << applied.err.toStdString();
    // What the device holds now is what the offline run computed from the same bands.
    QStringList keys;
    for (const QJsonValue& c : json(offline).object().value("commands").toArray())
        keys << c.toString().section('=', 0, 0);
    const std::map<QString, QString> got = fields(zaxctl(QStringList{"get", ip} + keys).out);
    for (const QJsonValue& c : json(offline).object().value("commands").toArray()) {
        const QString key = c.toString().section('=', 0, 0);
        EXPECT_EQ(got.at(key), c.toString().section('=', 1)) << key.toStdString();
    }
    // The untouched band stays as it was.
    EXPECT_EQ(fields(zaxctl({"get", ip, "output<1>.peq<1>"}).out)["output<1>.peq<1>"], "LOW_SHELF,50.0Hz,4.09,0.0dB");
}
