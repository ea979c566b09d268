#pragma once
// Demo mode: a simulated device (zax-devsim) started as a child process on a free loopback address,
// with its flash kept in a temporary folder, so that the console has something to link to on a
// machine without hardware. The child is stopped when this object goes.

#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QTemporaryDir>

namespace zax::app {

class DemoDevice {
public:
    // `number` 1 … 16 tells the devices of a demo with several apart: "ZAX-DEMO", "ZAX-DEMO-2" …
    explicit DemoDevice(int number = 1);
    ~DemoDevice();
    DemoDevice(const DemoDevice&) = delete;
    DemoDevice& operator=(const DemoDevice&) = delete;

    // Starts the simulator; false with a reason when it cannot run.
    bool start(QString* error);
    void stop();

    QString ip() const { return m_ip; }
    QString name() const;
    // This run's device address, drawn when the object is made: every demo device is told apart
    // from another demo, or a test's device, on the same network.
    QString mac() const { return m_mac; }
    // Six random bytes as "AA:BB:CC:DD:EE:FF", locally administered and unicast (the first byte's
    // second-lowest bit set, its lowest clear), so that it can never be a maker's address.
    static QString randomMac(QRandomGenerator& random);
    // The temporary folder of this run (the device's flash, the demo's ZAX.ini).
    QString folder() const { return m_dir.path(); }

    // zax-devsim beside this program, in the build tree's device folder, or on the PATH.
    static QString findProgram();

private:
    bool startOn(const QString& program, const QString& ip, QString* error);

    QTemporaryDir m_dir;
    QProcess m_process;
    int m_number;
    QString m_ip;
    QString m_mac;
};

} // namespace zax::app
