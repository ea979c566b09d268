/*
 * Reads and writes the application's INI settings through QSettings or, when the path names
 * something other than a regular file, through an in-memory map kept for the run. Every typed
 * accessor goes through value() and setValue(), which pick the store by whether m_settings exists;
 * only setLinkGroups removes keys itself. Lists are stored as comma-joined text and read back
 * through splitList, and booleans are written as 1 or 0. sync() writes to disk only while the path
 * still does not name a non-regular file.
 */
#include "platform/AppSettings.h"

#include "platform/AtomicFile.h"
#include "platform/UserFolders.h"
#include "protocol/Password.h"

#include <QDir>
#include <QFileInfo>

namespace zax::platform {

namespace {
// Turns either form into a list with each item trimmed and empty items dropped: "a, ,b" gives [a,
// b], and an absent key gives an empty list.
QStringList splitList(const QVariant& v)
{
    // QSettings reads "a, b" as a list and "a" as a string.
    QStringList items = v.typeId() == QMetaType::QStringList ? v.toStringList() : v.toString().split(',');
    QStringList out;
    for (auto& s : items) {
        const QString t = s.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}
} // namespace

// A path naming a device, pipe or folder leaves m_settings null and records why, so every read and
// write falls to m_memory.
AppSettings::AppSettings(const QString& path) : m_path(path.isEmpty() ? defaultPath() : path)
{
    // QSettings reads the file at once and writes it through a temporary file renamed over it.
    m_problem = notAFileProblem(m_path);
    if (m_problem.isEmpty())
        m_settings = std::make_unique<QSettings>(m_path, QSettings::IniFormat);
}

QVariant AppSettings::value(const QString& key) const
{
    // An absent key gives an invalid QVariant from either store.
    return m_settings ? m_settings->value(key) : m_memory.value(key);
}

void AppSettings::setValue(const QString& key, const QVariant& v)
{
    if (m_settings)
        m_settings->setValue(key, v);
    else
        m_memory.insert(key, v);
}

QString AppSettings::defaultPath()
{
    // One folder for all the programs of the suite, so the console and zaxctl share it.
    const QString dir = UserFolders::standard().config;
    // Creates the folder with any missing parents so QSettings can later write the file there.
    QDir().mkpath(dir);
    return QDir(dir).filePath("ZAX.ini");
}

QString AppSettings::path() const
{
    // QSettings reports the name it resolved; without it the path fixed at construction is
    // returned.
    return m_settings ? m_settings->fileName() : m_path;
}

QString AppSettings::problem() const
{
    return m_problem;
}

bool AppSettings::readBool(const QString& key, bool fallback) const
{
    const QString v = value(key).toString().trimmed().toLower();
    if (v.isEmpty())
        return fallback;
    // Other non-empty text such as "yes" or "2" reads as false, not as the fallback; only an
    // absent or blank value gives the fallback.
    return v == "1" || v == "true";
}

QString AppSettings::lastId() const
{
    return value("connection/last_id").toString();
}

void AppSettings::setLastId(const QString& mac)
{
    setValue("connection/last_id", mac);
}

bool AppSettings::isDisconnect() const
{
    return readBool("connection/is_disconnect", false);
}

void AppSettings::setIsDisconnect(bool v)
{
    setValue("connection/is_disconnect", v ? 1 : 0);
}

QStringList AppSettings::discoveryTargets() const
{
    return splitList(value("discovery/targets"));
}

void AppSettings::setDiscoveryTargets(const QStringList& targets)
{
    // One comma-joined string, which splitList reads back whether QSettings returns it as a list
    // or as a string.
    setValue("discovery/targets", targets.join(','));
}

QRect AppSettings::windowGeometry() const
{
    const QStringList parts = splitList(value("window/geometry"));
    // Anything but four integers, or a width or height of zero or less, reads as the empty "none
    // kept" rectangle: "10,20,0,300" gives {}.
    if (parts.size() != 4)
        return {};
    int v[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = parts[i].toInt(&ok);
        if (!ok)
            return {};
    }
    if (v[2] <= 0 || v[3] <= 0)
        return {};
    return QRect(v[0], v[1], v[2], v[3]);
}

bool AppSettings::windowMaximized() const
{
    return readBool("window/maximized", false);
}

void AppSettings::setWindowPlacement(const QRect& normalGeometry, bool maximized)
{
    const QRect& g = normalGeometry;
    // For example "10,20,800,600", the form windowGeometry parses.
    setValue("window/geometry", QStringLiteral("%1,%2,%3,%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()));
    setValue("window/maximized", maximized ? 1 : 0);
}

QString AppSettings::linkGroups(const QString& device) const
{
    return device.isEmpty() ? QString() : value("links/" + device).toString();
}

void AppSettings::setLinkGroups(const QString& device, const QString& text)
{
    if (device.isEmpty())
        return;
    // Empty text removes the key rather than storing an empty value, so linkGroups then reads it
    // as empty.
    if (text.isEmpty()) {
        if (m_settings)
            m_settings->remove("links/" + device);
        else
            m_memory.remove("links/" + device);
        return;
    }
    setValue("links/" + device, text);
}

QString AppSettings::language() const
{
    return value("ui/language").toString().trimmed();
}

void AppSettings::setLanguage(const QString& code)
{
    setValue("ui/language", code);
}

RemoteAccessSettings AppSettings::remoteAccess() const
{
    RemoteAccessSettings r;
    r.enabled = readBool("remote/enabled", false);
    // Only "network", in any case, selects every address; anything else, absent included, means
    // this computer only.
    r.network = value("remote/listen").toString().trimmed().toLower() == "network";
    const auto port = [this](const QString& key, int fallback) {
        bool ok = false;
        const int p = value(key).toString().trimmed().toInt(&ok);
        // Non-numeric text or a port outside 0..65535 keeps the default: "70000" gives
        // kDefaultRemoteHttpPort for http_port and 0 for osc_port.
        return ok && p >= 0 && p <= 65535 ? p : fallback;
    };
    r.httpPort = port("remote/http_port", r.httpPort);
    r.oscPort = port("remote/osc_port", r.oscPort);
    return r;
}

void AppSettings::setRemoteAccess(const RemoteAccessSettings& remote)
{
    setValue("remote/enabled", remote.enabled ? 1 : 0);
    setValue("remote/listen", remote.network ? "network" : "local");
    setValue("remote/http_port", remote.httpPort);
    setValue("remote/osc_port", remote.oscPort);
}

QStringList AppSettings::developerMacs() const
{
    return splitList(value("developer/macs"));
}

std::string AppSettings::passwordKey() const
{
    const QVariant v = value("protocol/password_key");
    // An absent key gives kDefaultPasswordKey; a key present in the file is used as written.
    return v.isValid() ? v.toString().toStdString() : std::string(kDefaultPasswordKey);
}

CpuIdMask AppSettings::cpuMask() const
{
    CpuIdMask mask;
    const QStringList words = splitList(value("protocol/cpu_mask"));
    // Only three words that all parse as hex replace the default; "1f,2a" or a bad digit leaves
    // the default mask, since the loop stops at the first failure.
    if (words.size() == 3) {
        CpuIdMask parsed;
        bool ok = true;
        for (int i = 0; i < 3 && ok; ++i)
            parsed.words[static_cast<std::size_t>(i)] = words[i].toUInt(&ok, 16);
        if (ok)
            mask = parsed;
    }
    return mask;
}

void AppSettings::sync()
{
    // Something else may have taken the file's name since it was read.
    if (m_settings && notAFileProblem(m_path).isEmpty())
        m_settings->sync();
}

} // namespace zax::platform
