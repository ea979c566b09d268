// zaxctl link, unlink, links and set on linked channels against zax-devsim.

#include "Devsim.h"
#include "ZaxctlRun.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace zax::test;

namespace {
// Joins the command's standard output and standard error into one string for failure messages.
std::string say(const CliRun& r)
{
    return (r.out + r.err).toStdString();
}
} // namespace

TEST(LinkCli, LinkedChannelsFollowSetAndTheLinksGoOutAndBackIn)
{
    Devsim sim;
    // A fixed MAC lets later commands name the device by MAC instead of by address.
    ASSERT_TRUE(sim.start({"--mac", "02:5A:11:22:33:44"})) << sim.errors().toStdString();
    const QString ip = sim.ip();
    QTemporaryDir dir;
    const QString ini = dir.filePath("ZAX.ini");
    // Every link command passes the same temporary settings file, so link state made by one zaxctl
    // call is seen by the next.
    const QStringList settings{"--settings", ini};

    // Output 2 starts 6 dB lower, which the relative link records as offsets 0.0dB and -6.0dB.
    ASSERT_EQ(zaxctl(QStringList{"set", ip, "output<2>.volume=-6.0dB"} + settings).rc, 0);
    // The scope is given as "eq,fader" but printed as "fader,eq", so the printed order does not
    // follow the argument order.
    CliRun r = zaxctl(QStringList{"link", ip, "output.1", "output.2", "--scope", "eq,fader", "--relative"} + settings);
    ASSERT_EQ(r.rc, 0) << say(r);
    EXPECT_EQ(r.out, "linked output.1 output.2  scope=fader,eq  fader=relative  offsets=0.0dB,-6.0dB\n"
                     "note: the channels differ in fader; each keeps its own until the next edit of a linked field "
                     "(--take CHANNEL copies one now)\n");

    // With a relative fader, setting -3.0 dB on output 1 gives output 2 -3.0 + -6.0 = -9.0 dB,
    // checked below.
    r = zaxctl(QStringList{"set", ip, "output<1>.volume=-3.0dB", "output<1>.peq<2>=PARAMETRIC,2000.0Hz,1.00,-5.0dB",
                           "output<1>.mute=on"} + settings);
    ASSERT_EQ(r.rc, 0) << say(r);
    // `--no-link` keeps this band on output 1 only, so output 2 must not receive it.
    r = zaxctl(QStringList{"set", "--no-link", ip, "output<1>.peq<3>=PARAMETRIC,300.0Hz,1.00,4.0dB"} + settings);
    ASSERT_EQ(r.rc, 0) << say(r);
    r = zaxctl({"get", ip, "output<2>.volume", "output<2>.peq<2>", "output<2>.peq<3>", "output<2>.mute", "--json"});
    ASSERT_EQ(r.rc, 0) << say(r);
    const QJsonObject v = json(r).object();
    EXPECT_EQ(v["output<2>.volume"].toString(), "-9.0dB") << "the offset is kept";
    EXPECT_EQ(v["output<2>.peq<2>"].toString(), "PARAMETRIC,2000.0Hz,1.00,-5.0dB");
    EXPECT_NE(v["output<2>.peq<3>"].toString(), "PARAMETRIC,300.0Hz,1.00,4.0dB") << "--no-link";
    EXPECT_EQ(v["output<2>.mute"].toString(), "off") << "mute is not in the scope";

    // out to JSON, unlinked by the MAC without the network, and back in
    const QString file = dir.filePath("links.json");
    r = zaxctl(QStringList{"links", ip, "--export", file} + settings);
    ASSERT_EQ(r.rc, 0) << say(r);
    r = zaxctl(QStringList{"unlink", "02:5A:11:22:33:44", "output.2"} + settings);
    ASSERT_EQ(r.rc, 0) << say(r);
    // Unlinking one channel of a two-channel group leaves no link at all, so the listing is empty.
    EXPECT_EQ(zaxctl(QStringList{"links", "02:5A:11:22:33:44"} + settings).out, "");
    // Unlinking a channel that is no longer linked exits with 1.
    EXPECT_EQ(zaxctl(QStringList{"unlink", "02:5A:11:22:33:44", "output.2"} + settings).rc, 1);
    r = zaxctl(QStringList{"links", "02:5A:11:22:33:44", "--import", file} + settings);
    ASSERT_EQ(r.rc, 0) << say(r);
    EXPECT_EQ(zaxctl(QStringList{"links", "02:5A:11:22:33:44"} + settings).out,
              "output.1 output.2  scope=fader,eq  fader=relative  offsets=0.0dB,-6.0dB\n");

    QFile bad(dir.filePath("bad.json"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // A group with a single channel; the error message numbers groups from 1.
    bad.write(R"({"format":"zax-links","version":1,"groups":[{"side":"output","channels":[1],"scope":["eq"]}]})");
    bad.close();
    r = zaxctl(QStringList{"links", "02:5A:11:22:33:44", "--import", bad.fileName()} + settings);
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains("group 1: a link needs two or more channels")) << say(r);

    struct Usage {
        QStringList args;
        const char* error;
    };
    // Usage mistakes exit with 2, unlike refused operations such as the duplicate link below,
    // which exit with 1.
    const Usage usage[] = {
        {{"link", ip, "output.1"}, "two or more channels"},
        {{"link", ip, "output.1", "input.2"}, "inputs or outputs, not both"},
        {{"link", ip, "output.1", "output.3", "--scope", "tone"}, "unknown field 'tone'"},
        {{"link", ip, "output.3", "output.4", "--take", "output.5"}, "--take must name one of the linked channels"},
    };
    for (const Usage& u : usage) {
        r = zaxctl(u.args + settings);
        EXPECT_EQ(r.rc, 2) << u.error;
        EXPECT_TRUE(r.err.contains(u.error)) << say(r);
    }
    // output.2 is linked again by the import above, so a new link that includes it is refused.
    r = zaxctl(QStringList{"link", ip, "output.2", "output.3", "--relative"} + settings);
    EXPECT_EQ(r.rc, 1);
    EXPECT_TRUE(r.err.contains("output.2 is already linked")) << say(r);
}
