/*
 * Runs the device simulator as a child process for one test. `start` picks random loopback
 * addresses unless one is given. `startOn` launches the program with `--ip` and waits for "ready
 * on" on its standard output. `stop` sends "quit" on standard input and kills the process only
 * after a bounded wait. Standard output and standard error accumulate in `m_output` and
 * `m_errors`, which each `startOn` clears. This lets `logSize` count the "log=" answers already
 * seen and wait for a new one.
 */
#include "Devsim.h"

#include "support/QtWait.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>

namespace zax::test {

QString Devsim::program()
{
    return QStringLiteral(ZAX_DEVSIM_PATH);
}

bool Devsim::start(const QStringList& extraArgs, const QString& ip)
{
    // A given address is tried exactly once, with no retries on other addresses.
    if (!ip.isEmpty())
        return startOn(ip, extraArgs);
    // Up to eight random addresses are tried. `bounded(1, 250)` yields 1..249 and `bounded(2,
    // 250)` yields 2..249, so the candidate is never 127.0.0.x, and in particular never 127.0.0.1.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString candidate = QString("127.0.%1.%2")
                                      .arg(QRandomGenerator::global()->bounded(1, 250))
                                      .arg(QRandomGenerator::global()->bounded(2, 250));
        if (startOn(candidate, extraArgs))
            return true;
        // Ports closed to this user (Qt says "protected" for EACCES): no address does better.
        if (m_errors.contains("ermission") || m_errors.contains("address is protected"))
            return false;
    }
    return false;
}

bool Devsim::startOn(const QString& ip, const QStringList& extraArgs)
{
    m_output.clear();
    m_errors.clear();
    m_process.setProgram(program());
    m_process.setArguments(QStringList{"--ip", ip} + extraArgs);
    m_process.start();
    if (!m_process.waitForStarted(5000))
        return false;
    // The wait also ends when the process exits, so a simulator that fails to bind does not hold
    // the caller for the full 10 s.
    const bool ready = waitFor([&] { return output().contains("ready on") || !running(); }, 10000);
    if (!ready || !running()) {
        m_process.kill();
        m_process.waitForFinished(2000);
        // Standard error is read after the kill so that `start` can look in `m_errors` for a
        // permission refusal and stop trying new addresses.
        m_errors += QString::fromUtf8(m_process.readAllStandardError());
        return false;
    }
    m_ip = ip;
    return true;
}

void Devsim::command(const QString& line)
{
    m_process.write((line + "\n").toUtf8());
    m_process.waitForBytesWritten(1000);
}

int Devsim::logSize()
{
    // Answers already in the output are counted before sending, so an older "log=" line is not
    // taken as the answer to this request.
    const qsizetype seen = output().count("log=");
    command("state");
    if (!waitFor([&] { return output().count("log=") > seen; }, 5000))
        return -1;
    const QString out = output();
    // The value runs from just after the last "log=" to the next space: in "... log=12 ..." the
    // result is 12.
    const qsizetype at = out.lastIndexOf("log=") + 4;
    return out.mid(at, out.indexOf(' ', at) - at).toInt();
}

void Devsim::stop()
{
    if (!running())
        return;
    command("quit");
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
}

} // namespace zax::test
