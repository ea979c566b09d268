/*
 * Runs the zax-devsim simulator as a child process for demo mode. start looks the program up, then
 * tries up to eight loopback addresses in turn. startOn launches the simulator on one address and
 * waits for it to report ready, killing it if it does not. The MAC is drawn once when the object
 * is made, so every start of the same object reuses it. The destructor calls stop, so the child
 * ends with the object.
 */
#include "app/DemoDevice.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QStringList>

#include <array>

namespace zax::app {

namespace {
constexpr int kStartAttempts = 8;
constexpr int kReadyWaitMs = 10000;
} // namespace

DemoDevice::DemoDevice(int number) : m_number(number), m_mac(randomMac(*QRandomGenerator::system())) {}

DemoDevice::~DemoDevice()
{
    stop();
}

QString DemoDevice::randomMac(QRandomGenerator& random)
{
    std::array<quint8, 6> bytes{};
    for (quint8& b : bytes)
        b = static_cast<quint8>(random.bounded(256));
    // Clearing the two low bits and then setting bit 1 makes the address unicast and locally
    // administered: 0xFF becomes 0xFE, and 0x00 becomes 0x02.
    bytes[0] = static_cast<quint8>((bytes[0] & 0xFC) | 0x02);
    QStringList parts;
    for (const quint8 b : bytes)
        parts << QString::asprintf("%02X", b);
    return parts.join(':');
}

QString DemoDevice::findProgram()
{
    // ZAX_DEVSIM is used only when it names an executable file; otherwise the search goes on
    // silently.
    const QString env = qEnvironmentVariable("ZAX_DEVSIM");
    if (!env.isEmpty() && QFileInfo(env).isExecutable())
        return env;
    const QDir here(QCoreApplication::applicationDirPath());
    for (const QString& candidate : {here.filePath("zax-devsim"), here.filePath("../device/zax-devsim")}) {
        if (QFileInfo(candidate).isExecutable())
            return QFileInfo(candidate).canonicalFilePath();
    }
    // Empty when nothing is found, which start turns into its "not found" error.
    return QStandardPaths::findExecutable("zax-devsim");
}

QString DemoDevice::name() const
{
    return m_number == 1 ? QStringLiteral("ZAX-DEMO") : QStringLiteral("ZAX-DEMO-%1").arg(m_number);
}

bool DemoDevice::start(QString* error)
{
    const QString program = findProgram();
    if (program.isEmpty()) {
        *error = "zax-devsim not found (beside zax-console or on the PATH)";
        return false;
    }
    if (!m_dir.isValid()) {
        *error = "no temporary folder for the demo device";
        return false;
    }
    // Device ports are fixed, so each simulator needs an address of its own; another one (a test,
    // a second demo) may hold the first choice.
    const int base = QRandomGenerator::global()->bounded(2, 250);
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        const QString ip = QString("127.0.0.%1").arg(2 + (base - 2 + attempt) % 248);
        if (startOn(program, ip, error))
            return true;
        // Matching "ermission" catches both the capitalised and the lower-case permission wording.
        if (error->contains("ermission") || error->contains("below 1024"))
            return false; // no address will do better
    }
    return false;
}

bool DemoDevice::startOn(const QString& program, const QString& ip, QString* error)
{
    m_process.setProgram(program);
    // The serial number is DEMO followed by four digits, so device 2 gets DEMO0002. The state file
    // lives in this object's temporary folder, so the flash persists across starts of the same
    // object.
    m_process.setArguments({"--ip", ip, "--name", name(), "--sn", QString::asprintf("DEMO%04d", m_number), "--mac", m_mac,
                            "--state", QDir(m_dir.path()).filePath("demo-device.zax")});
    m_process.start();
    if (!m_process.waitForStarted(5000)) {
        *error = "cannot start " + program + ": " + m_process.errorString();
        return false;
    }
    QByteArray out;
    const QDeadlineTimer deadline(kReadyWaitMs);
    // Standard output is gathered until it contains the ready line, the child exits, or ten
    // seconds pass.
    while (!out.contains("ready on") && m_process.state() == QProcess::Running && !deadline.hasExpired()) {
        // Each wait lasts at most 200 ms and at least 1 ms, so a deadline that has nearly run out
        // still gets one short poll.
        m_process.waitForReadyRead(static_cast<int>(std::min<qint64>(200, std::max<qint64>(1, deadline.remainingTime()))));
        out += m_process.readAllStandardOutput();
    }
    // The ready line counts only if the child is still running afterwards.
    if (out.contains("ready on") && m_process.state() == QProcess::Running) {
        m_ip = ip;
        return true;
    }
    // The child is killed before its standard error is read, so the reason comes from what it
    // wrote before ending. If it wrote nothing, a generic message names the address.
    m_process.kill();
    m_process.waitForFinished(2000);
    *error = QString::fromLocal8Bit(m_process.readAllStandardError()).trimmed();
    if (error->isEmpty())
        *error = "zax-devsim did not start on " + ip;
    return false;
}

void DemoDevice::stop()
{
    // Returns at once when no child runs, so stop can be called more than once, as the destructor
    // does.
    if (m_process.state() == QProcess::NotRunning)
        return;
    // "quit" saves the device's flash and ends the simulator; a stuck one is killed.
    m_process.write("quit\n");
    m_process.waitForBytesWritten(1000);
    if (!m_process.waitForFinished(3000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

} // namespace zax::app
