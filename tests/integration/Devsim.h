#pragma once
// Starts and stops a zax-devsim process for a test, on a loopback address of its own.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace zax::test {

class Devsim {
public:
    ~Devsim() { stop(); }

    // Starts on a free 127.0.0.x address (tries a few); false when none could be bound within
    // the bounded wait. `statePath` keeps the device's flash between starts.
    bool start(const QStringList& extraArgs = {}, const QString& ip = {});
    // Stops with "quit" on standard input (the state is saved), killing it after a bounded wait.
    void stop();
    // Ends the simulator at once, as a device that loses its power (SIGKILL), with a bounded wait.
    void kill()
    {
        m_process.kill();
        m_process.waitForFinished(2000);
    }
    void command(const QString& line);
    // The number of entries in the device's event log, from its "state" command; -1 when the
    // answer did not come within the bounded wait. Commands are taken in order, so the answer
    // also shows that every command written before it has been carried out.
    int logSize();
    bool running() const { return m_process.state() == QProcess::Running; }

    QString ip() const { return m_ip; }
    QString output() { return m_output += QString::fromUtf8(m_process.readAllStandardOutput()); }
    QString errors() { return m_errors += QString::fromUtf8(m_process.readAllStandardError()); }

    static QString program();

private:
    bool startOn(const QString& ip, const QStringList& extraArgs);

    QProcess m_process;
    QString m_ip;
    QString m_output;
    QString m_errors;
};

} // namespace zax::test
