// Broadcast discovery over a real link: the console side and the simulator in two network
// namespaces joined by a veth pair, made and removed by the test.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <unistd.h>

namespace {

QString g_lastError;

int run(const QStringList& args)
{
    QProcess p;
    p.start("ip", args);
    if (!p.waitForFinished(10000)) {
        p.kill();
        return -1;
    }
    g_lastError = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

class Namespaces {
public:
    Namespaces()
    {
        const QString id = QString::number(QCoreApplication::applicationPid() % 100000);
        a = "zaxA" + id;
        b = "zaxB" + id;
        const QString va = "zva" + id, vb = "zvb" + id;
        // Making a namespace and entering it is the probe: a chroot can do the first and not the
        // second (it cannot remount its root inside the namespace).
        available = run({"netns", "add", a}) == 0 && run({"-n", a, "link", "set", "lo", "up"}) == 0;
        if (!available)
            return;
        ok = run({"netns", "add", b}) == 0 && run({"link", "add", va, "type", "veth", "peer", "name", vb}) == 0
            && run({"link", "set", va, "netns", a}) == 0 && run({"link", "set", vb, "netns", b}) == 0
            && run({"-n", a, "addr", "add", "10.231.0.1/24", "dev", va}) == 0
            && run({"-n", b, "addr", "add", "10.231.0.2/24", "dev", vb}) == 0
            && run({"-n", a, "link", "set", va, "up"}) == 0 && run({"-n", b, "link", "set", vb, "up"}) == 0
            && run({"-n", b, "link", "set", "lo", "up"}) == 0
            && run({"-n", a, "route", "add", "default", "dev", va}) == 0
            && run({"-n", b, "route", "add", "default", "dev", vb}) == 0;
    }
    ~Namespaces()
    {
        run({"netns", "del", a}); // removes its end of the veth pair, and with it the other end
        run({"netns", "del", b});
    }
    QString a, b;
    bool available = false; // this system lets us make network namespaces at all
    bool ok = false;
};

} // namespace

TEST(Namespaces, BroadcastDiscoveryAcrossAVethPair)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to create network namespaces";
    if (run({"-V"}) != 0)
        GTEST_SKIP() << "needs iproute2 (ip)";
    Namespaces ns;
    if (!ns.available) // a chroot or container without the mounts that namespaces need
        GTEST_SKIP() << "network namespaces are not available here: " << g_lastError.toStdString();
    ASSERT_TRUE(ns.ok) << "could not create the namespaces and the veth pair: " << g_lastError.toStdString();

    QProcess sim;
    sim.start("ip", {"netns", "exec", ns.b, QStringLiteral(ZAX_DEVSIM_PATH), "--ip", "10.231.0.2", "--name", "Far"});
    ASSERT_TRUE(sim.waitForStarted(5000));
    ASSERT_TRUE(sim.waitForReadyRead(10000) && sim.readAllStandardOutput().contains("ready"));

    QProcess cli;
    cli.start("ip", {"netns", "exec", ns.a, QStringLiteral(ZAXCTL_PATH), "discover", "--timeout", "3", "--json"});
    ASSERT_TRUE(cli.waitForFinished(30000));
    const QByteArray out = cli.readAllStandardOutput();
    sim.write("quit\n");
    if (!sim.waitForFinished(5000))
        sim.kill();

    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(out).array();
    ASSERT_EQ(rows.size(), 1) << out.toStdString();
    EXPECT_EQ(rows[0].toObject()["ip"].toString(), "10.231.0.2");
    EXPECT_EQ(rows[0].toObject()["name"].toString(), "Far");
    EXPECT_EQ(rows[0].toObject()["local_address"].toString(), "10.231.0.1") << "found through the broadcast";
}
