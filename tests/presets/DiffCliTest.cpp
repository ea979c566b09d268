// zaxctl diff on files: preset files and backups, each field named once with both values, and the
// exit statuses of diff(1).

#include "support/InProcessCli.h"
#include "platform/AtomicFile.h"
#include "presets/PresetFile.h"

#include "PresetTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zax;
using test::CliRun;
using test::zaxctl;

namespace {

// A fixture with a temporary folder per test. preset() builds preset files in it through zaxctl
// preset apply.
class DiffCli : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // A preset file made from the default preset by `commands` (key=value each).
    QString preset(const QString& name, const QStringList& commands)
    {
        // Each key=value is wrapped as [TAVO_ZAX|parameter|key=value] and applied, and the result
        // is written to path(name).
        QStringList args{"preset", "apply", path(name)};
        for (const QString& c : commands)
            args << "[TAVO_ZAX|parameter|" + c + "]";
        const CliRun r = zaxctl(args);
        // EXPECT rather than ASSERT, so a failed apply is reported and the path is still returned
        // to the caller.
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        return path(name);
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(DiffCli, EachDifferingFieldIsOneLineWithBothValues)
{
    const QString band1k = "output<3>.peq<2>=PARAMETRIC,1000.0Hz,4.09,0.0dB";
    struct Case {
        const char* what;
        QStringList a, b;
        QStringList lines;
    };
    // The output is sorted by key: input<2> comes before output<16> whatever order the commands
    // were given in. Delays are shown as diff formats them, so 0us and 1000us appear as 0ms and
    // 1ms.
    const Case cases[] = {
        {"the same", {"input<1>.mute=on"}, {"input<1>.mute=on"}, {}},
        {"a switch", {"input<1>.mute=off"}, {"input<1>.mute=on"}, {"input<1>.mute: off -> on"}},
        {"a band",
         {band1k},
         {"output<3>.peq<2>=PARAMETRIC,2000.0Hz,4.09,4.0dB"},
         {"output<3>.peq<2>: PARAMETRIC,1000.0Hz,4.09,0.0dB -> PARAMETRIC,2000.0Hz,4.09,4.0dB"}},
        {"a level and a delay on two channels, in key order",
         {"output<16>.delay=0us", "input<2>.volume=0.0dB"},
         {"output<16>.delay=1000us", "input<2>.volume=-12.0dB"},
         {"input<2>.volume: 0.0dB -> -12.0dB", "output<16>.delay: 0ms -> 1ms"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // n gives every case its own pair of file names.
        const QString a = preset(QString("a%1.preset").arg(n), c.a);
        const QString b = preset(QString("b%1.preset").arg(n), c.b);
        ++n;
        const CliRun r = zaxctl({"diff", a, b});
        // As with diff(1), status 0 means the same and status 1 means different.
        EXPECT_EQ(r.status, c.lines.isEmpty() ? 0 : 1) << r.err.toStdString();
        EXPECT_EQ(r.out.toStdString(), c.lines.isEmpty() ? std::string() : (c.lines.join('\n') + '\n').toStdString());
        // Preset files carry no configuration, so every run notes on stderr that only the channels
        // are compared.
        EXPECT_TRUE(r.err.contains("only the channels are compared")) << r.err.toStdString();
    }
}

TEST_F(DiffCli, JsonNamesBothSides)
{
    const QString a = preset("a.preset", {"input<1>.mute=off"});
    const QString b = preset("b.preset", {"input<1>.mute=on"});
    const CliRun r = zaxctl({"diff", "--json", a, b});
    ASSERT_EQ(r.status, 1) << r.err.toStdString();
    // The JSON object holds "same" and a "differences" array whose rows give the key and the
    // values of sides a and b.
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    EXPECT_FALSE(o["same"].toBool());
    const QJsonArray rows = o["differences"].toArray();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toObject()["key"].toString(), "input<1>.mute");
    EXPECT_EQ(rows[0].toObject()["a"].toString(), "off");
    EXPECT_EQ(rows[0].toObject()["b"].toString(), "on");
}

TEST_F(DiffCli, BackupsCompareTheirCurrentPresetAndConfiguration)
{
    const QString a = preset("a.preset", {"input<1>.mute=off"});
    const QString b = preset("b.preset", {"input<1>.mute=on"});
    // one.zax and two.zax are made from the same presets in the same order, while swapped.zax
    // takes them in reverse.
    for (const char* name : {"one.zax", "two.zax"})
        ASSERT_EQ(zaxctl({"backup", "make", "--from-presets", a, b, path(name)}).status, 0);
    ASSERT_EQ(zaxctl({"backup", "make", "--from-presets", b, a, path("swapped.zax")}).status, 0);

    CliRun r = zaxctl({"diff", path("one.zax"), path("two.zax")});
    EXPECT_EQ(r.status, 0) << "two backups of the same presets: " << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    // With backups on both sides, nothing is said on stderr.
    EXPECT_TRUE(r.err.isEmpty()) << "both sides carry a configuration";

    r = zaxctl({"diff", path("one.zax"), path("swapped.zax")});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.split('\n').contains("input<1>.mute: off -> on")) << r.out.toStdString();

    // A backup against a preset file compares the backup's current preset, and here that is a.
    r = zaxctl({"diff", path("one.zax"), a});
    EXPECT_EQ(r.status, 0) << "the backup's current preset is the first: " << r.out.toStdString();
}

TEST_F(DiffCli, TroubleIsStatusTwo)
{
    const QString a = preset("a.preset", {"input<1>.mute=on"});
    struct Case {
        const char* what;
        QStringList args;
        const char* said;
    };
    // A wrong number of files or a missing file ends with status 2. stderr names the problem or
    // the file, and stdout stays empty.
    const Case cases[] = {
        {"one side", {"diff", a}, "A and B are needed"},
        {"three sides", {"diff", a, a, a}, "A and B are needed"},
        {"a missing file", {"diff", a, path("missing.preset")}, "missing.preset"},
        {"a missing backup", {"diff", path("missing.zax"), a}, "missing.zax"},
    };
    for (const Case& c : cases) {
        const CliRun r = zaxctl(c.args);
        EXPECT_EQ(r.status, 2) << c.what;
        EXPECT_TRUE(r.err.contains(c.said)) << c.what << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << c.what;
    }
}
