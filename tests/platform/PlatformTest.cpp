/*
 * Tests the platform layer that talks to the host. UDP endpoints bind to loopback, exchange
 * datagrams through callbacks and report their source ports, and a second bind to a port in use
 * fails. AppSettings reads and writes an ini file, with defaults, booleans written as digits, a
 * hand-edited [remote] section whose bad values fall back, and a pipe or device in the file's
 * place that is neither opened nor replaced. The text codec converts to and from the device's
 * GB2312 bytes, and the adapter lookups fall back for addresses that no adapter has.
 */
#include "platform/AppSettings.h"
#include "platform/NetworkAdapters.h"
#include "platform/TextCodec.h"
#include "platform/UdpEndpoint.h"
#include "support/DeviceNode.h"
#include "support/QtWait.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace zax;
using namespace zax::platform;

TEST(UdpEndpoint, DatagramOutAndBackWithItsSourcePort)
{
    // Binding port 0 lets the system pick a free port, which localPort then reports.
    UdpEndpoint a, b;
    ASSERT_TRUE(a.bind(QHostAddress("127.0.0.1"), 0)) << a.errorString().toStdString();
    ASSERT_TRUE(b.bind(QHostAddress("127.0.0.1"), 0));
    std::vector<Datagram> atB, atA;
    b.onDatagram = [&](const Datagram& d) {
        atB.push_back(d);
        // The echo goes back to the sender's own address and port, so a sees it coming from b's
        // bound port.
        b.sendTo(d.sender, d.senderPort, d.data); // echo from the port it went to
    };
    a.onDatagram = [&](const Datagram& d) { atA.push_back(d); };
    // The payload holds bytes 0 and 0xFF, so it must pass through unchanged as binary data, not
    // text.
    const Bytes payload{'[', 0, 1, 2, 0xFF, ']'};
    ASSERT_TRUE(a.sendTo(QHostAddress("127.0.0.1"), b.localPort(), payload));
    // The echo is sent only from b's handler, so by the time a has it, b has seen exactly one
    // datagram.
    ASSERT_TRUE(zax::test::waitFor([&] { return !atA.empty(); }));
    ASSERT_EQ(atB.size(), 1u);
    EXPECT_EQ(atB[0].senderPort, a.localPort());
    EXPECT_EQ(atA[0].senderPort, b.localPort());
    EXPECT_EQ(atA[0].data, payload);
    EXPECT_EQ(routeTo(QHostAddress("127.0.0.5")), QHostAddress("127.0.0.1"));
}

TEST(UdpEndpoint, BindingAnAddressInUseFailsWithAReason)
{
    UdpEndpoint a, b;
    ASSERT_TRUE(a.bind(QHostAddress("127.0.0.1"), 0));
    // The port is taken by a, so b's bind fails; b then has a reason, is not bound, and cannot
    // send.
    EXPECT_FALSE(b.bind(QHostAddress("127.0.0.1"), a.localPort()));
    EXPECT_FALSE(b.errorString().isEmpty());
    EXPECT_FALSE(b.isBound());
    EXPECT_FALSE(b.sendTo(QHostAddress("127.0.0.1"), a.localPort(), Bytes{1}));
}

TEST(AppSettings, DefaultsAndBooleansAsDigits)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ZAX.ini");
    {
        AppSettings s(path);
        EXPECT_EQ(s.lastId(), "");
        EXPECT_FALSE(s.isDisconnect());
        EXPECT_EQ(s.passwordKey(), "TAVO_ZAX");
        // With no file yet, cpuMask must equal a default-constructed CpuIdMask.
        EXPECT_EQ(s.cpuMask().words, CpuIdMask{}.words);
        s.setLastId("00:1A:2B:3C:4D:5E");
        s.setIsDisconnect(true);
        s.setDiscoveryTargets({"127.0.0.2", "10.0.0.9"});
        // sync writes the values to disk before the raw text is read below.
        s.sync();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains("is_disconnect=1")) << text.toStdString();
    f.close();

    QFile w(path);
    ASSERT_TRUE(w.open(QIODevice::Append));
    // A hand-written [protocol] section is appended, and the reopened settings read "1, 2, 1" into
    // the three mask words {1, 2, 1}.
    w.write("[protocol]\npassword_key=OTHER\ncpu_mask=1, 2, 1\n");
    w.close();
    AppSettings s(path);
    EXPECT_EQ(s.lastId(), "00:1A:2B:3C:4D:5E");
    EXPECT_TRUE(s.isDisconnect());
    EXPECT_EQ(s.discoveryTargets(), (QStringList{"127.0.0.2", "10.0.0.9"}));
    EXPECT_EQ(s.passwordKey(), "OTHER");
    EXPECT_EQ(s.cpuMask().words, (std::array<std::uint32_t, 3>{1, 2, 1}));
}

TEST(AppSettings, RemoteAccessSectionRoundTripsAndRefusesNonsense)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ZAX.ini");
    EXPECT_EQ(AppSettings(path).remoteAccess(), RemoteAccessSettings{}) << "off, local, 8680, no OSC";
    EXPECT_EQ(RemoteAccessSettings{}.httpPort, 8680);
    // The fields run: enabled, listen on the network, HTTP port 9000, OSC port 9001, matching the
    // lines checked below.
    const RemoteAccessSettings on{true, true, 9000, 9001};
    {
        AppSettings s(path);
        s.setRemoteAccess(on);
        s.sync();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    f.close();
    for (const char* line : {"[remote]", "enabled=1", "listen=network", "http_port=9000", "osc_port=9001"})
        EXPECT_TRUE(text.contains(line)) << line << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("token")) << "the token has a file of its own";
    EXPECT_EQ(AppSettings(path).remoteAccess(), on);

    // What a hand-edited file may hold.
    const struct {
        const char* section;
        RemoteAccessSettings expected;
    } cases[] = {
        {"enabled=yes\nlisten=NETWORK\nhttp_port=0\nosc_port=\n", {false, true, 0, 0}},
        {"enabled=true\nlisten=everywhere\nhttp_port=70000\nosc_port=-1\n", {true, false, 8680, 0}},
        {"enabled=1\nlisten=local\nhttp_port=80x\nosc_port=9000\n", {true, false, 8680, 9000}},
    };
    for (const auto& c : cases) {
        QFile w(path);
        // Truncate makes each case's file hold only its own [remote] section.
        ASSERT_TRUE(w.open(QIODevice::WriteOnly | QIODevice::Truncate));
        w.write(QByteArray("[remote]\n") + c.section);
        w.close();
        EXPECT_EQ(AppSettings(path).remoteAccess(), c.expected) << c.section;
    }
}

TEST(AppSettings, APipeOrADeviceIsNeitherReadNorReplaced)
{
    QTemporaryDir dir;
    // t.made is false if the fifo or the links to the fifo and the device could not be made.
    const zax::test::NonRegularTargets t = zax::test::nonRegularTargets(dir.path(), ".ini");
    ASSERT_TRUE(t.made);
    const QString& fifo = t.fifo;
    for (const QString& path : {t.fifo, t.toFifo, t.toDevice}) {
        // Reading a pipe waits for a writer: the settings must not even open it.
        auto used = std::async(std::launch::async, [path] {
            AppSettings s(path);
            s.setLastId("00:1A:2B:3C:4D:5E");
            s.sync();
            // problem() and lastId() are read after sync, so a refused file must still leave the
            // value set for this run.
            return std::make_pair(s.problem(), s.lastId());
        });
        if (used.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
            ADD_FAILURE() << path.toStdString() << ": still waiting after 5 s";
            // A nonblocking writer lets a settings object blocked opening the pipe for reading go
            // on, so the test can end.
            const int w = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (w >= 0)
                ::close(w);
            used.wait();
            continue;
        }
        const auto [problem, lastId] = used.get();
        EXPECT_EQ(problem, "not a regular file") << path.toStdString();
        EXPECT_EQ(lastId, "00:1A:2B:3C:4D:5E") << "kept for the run";
    }
    // Nothing was replaced: the pipe, the links and the device are left as they were.
    EXPECT_TRUE(zax::test::leftAsTheyWere(t));
    // An ini file that does not exist yet is no problem.
    EXPECT_TRUE(AppSettings(dir.filePath("new.ini")).problem().isEmpty());
}

TEST(TextCodec, Gb2312BothWays)
{
    const QString text = QString::fromUtf8("调音台∞A");
    const std::string bytes = toDevice(text);
    // Only the last three bytes are checked: two for the symbol just before 'A', then 'A' itself.
    EXPECT_EQ(bytes.substr(bytes.size() - 3), "\xA1\xDE" "A");
    EXPECT_EQ(fromDevice(bytes), text);
    // invalid bytes never crash and become the replacement character
    const QString broken = fromDevice("A\xFF\xFF");
    EXPECT_TRUE(broken.startsWith('A'));
    EXPECT_TRUE(broken.contains(QChar(0xFFFD)));
}

TEST(NetworkAdapters, LookupFallbacks)
{
    // Each entry gives an address, its mask and whether it uses DHCP. An address held by no
    // adapter gets the mask 0xFFFFFF and no DHCP.
    const std::vector<IpInfo> adapters{{"192.168.1.20", 0x00FFFFFF, true}};
    EXPECT_EQ(adapterMask(adapters, "192.168.1.20"), 0x00FFFFFFu);
    EXPECT_TRUE(adapterDhcp(adapters, "192.168.1.20"));
    EXPECT_EQ(adapterMask(adapters, "10.0.0.1"), 0xFFFFFFu);
    EXPECT_FALSE(adapterDhcp(adapters, "10.0.0.1"));
    // The adapters listed on this host must never include the loopback address.
    for (const auto& a : listAdapters())
        EXPECT_NE(a.address, "127.0.0.1") << "loopback is never a broadcast adapter";
}
