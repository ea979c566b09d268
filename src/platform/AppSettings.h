#pragma once
// ZAX.ini: the application's own settings. It lives beside the executable when that folder is
// writable (a portable install), otherwise in the user's configuration folder; a command-line
// option may name another file. Booleans are written as 0 and 1.

#include "protocol/DeviceBlocks.h"

#include <QSettings>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

namespace zax::platform {

class AppSettings {
public:
    // `path` empty: the default location (defaultPath()).
    explicit AppSettings(const QString& path = {});

    static QString defaultPath();
    QString path() const;

    // section connection
    QString lastId() const;
    void setLastId(const QString& mac);
    bool isDisconnect() const;
    void setIsDisconnect(bool v);

    // section discovery: direct search targets (IPv4 addresses) beside the broadcast
    QStringList discoveryTargets() const;
    void setDiscoveryTargets(const QStringList& targets);

    // section developer: MAC addresses of developer machines
    QStringList developerMacs() const;

    // section protocol: keys the device firmware fixes
    std::string passwordKey() const;
    CpuIdMask cpuMask() const;

    void sync();

private:
    bool readBool(const QString& key, bool fallback) const;

    std::unique_ptr<QSettings> m_settings;
};

} // namespace zax::platform
