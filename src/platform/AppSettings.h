#pragma once
// ZAX.ini: the application's own settings. It lives in the user's configuration folder
// ($XDG_CONFIG_HOME/zax, see UserFolders.h); a command-line option may name another file.
// Booleans are written as 0 and 1. A path that leads to something other than a regular file (a
// device, a pipe) is neither read nor written: the settings are then kept in memory for the run.

#include "protocol/DeviceBlocks.h"

#include <QRect>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <string>

namespace zax::platform {

// The remote API's port unless ZAX.ini names another (the remote library ties its own default to it).
inline constexpr int kDefaultRemoteHttpPort = 8680;

// Section remote: whether the console serves its device's remote API and where. The token is no
// setting: it stays in a file of its own that only its owner may read.
struct RemoteAccessSettings {
    bool enabled = false;
    // false: this computer only (127.0.0.1); true: every address of this computer, token required.
    bool network = false;
    int httpPort = kDefaultRemoteHttpPort; // 0: any free port
    int oscPort = 0;                       // 0: no OSC

    bool operator==(const RemoteAccessSettings&) const = default;
};

class AppSettings {
public:
    // `path` empty: the default location (defaultPath()).
    explicit AppSettings(const QString& path = {});

    static QString defaultPath();
    QString path() const;
    // Empty when the file is used; otherwise why it is neither read nor written.
    QString problem() const;

    // section connection
    QString lastId() const;
    void setLastId(const QString& mac);
    bool isDisconnect() const;
    void setIsDisconnect(bool v);

    // section discovery: direct search targets (IPv4 addresses) beside the broadcast
    QStringList discoveryTargets() const;
    void setDiscoveryTargets(const QStringList& targets);

    // section window: where the main window was when it last closed ("x,y,width,height" of its
    // inside, without the frame) and whether it was maximised. Empty rectangle: none kept.
    QRect windowGeometry() const;
    bool windowMaximized() const;
    void setWindowPlacement(const QRect& normalGeometry, bool maximized);

    // section ui: the console's language, "zh" or "en"; empty when the desktop's locale decides
    QString language() const;
    void setLanguage(const QString& code);

    // section remote: enabled (0/1), listen ("local" or "network"), http_port, osc_port. A value
    // that is not one of these reads as its default.
    RemoteAccessSettings remoteAccess() const;
    void setRemoteAccess(const RemoteAccessSettings& remote);

    // section links: the linked channels of each device, one key per device (its MAC as twelve
    // hex digits), in the text form of changes::LinkGroups. Empty when the device has none.
    QString linkGroups(const QString& device) const;
    void setLinkGroups(const QString& device, const QString& text);

    // section developer: MAC addresses of developer machines
    QStringList developerMacs() const;

    // section protocol: keys the device firmware fixes
    std::string passwordKey() const;
    CpuIdMask cpuMask() const;

    void sync();

private:
    bool readBool(const QString& key, bool fallback) const;
    QVariant value(const QString& key) const;
    void setValue(const QString& key, const QVariant& v);

    QString m_path;
    QString m_problem;
    std::unique_ptr<QSettings> m_settings; // null when the file is not used
    QVariantMap m_memory;                  // the settings of the run when it is not
};

} // namespace zax::platform
