#include "platform/AppSettings.h"

#include "protocol/Password.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace zax::platform {

namespace {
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

AppSettings::AppSettings(const QString& path)
    : m_settings(std::make_unique<QSettings>(path.isEmpty() ? defaultPath() : path, QSettings::IniFormat))
{
}

QString AppSettings::defaultPath()
{
    const QString appDir = QCoreApplication::applicationDirPath();
    if (!appDir.isEmpty() && QFileInfo(appDir).isWritable())
        return QDir(appDir).filePath("ZAX.ini");
    // One folder for all the programs of the suite, so the console and zaxctl share it.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    dir = dir.isEmpty() ? QDir::homePath() + "/.config/zax" : dir + "/zax";
    QDir().mkpath(dir);
    return QDir(dir).filePath("ZAX.ini");
}

QString AppSettings::path() const
{
    return m_settings->fileName();
}

bool AppSettings::readBool(const QString& key, bool fallback) const
{
    const QString v = m_settings->value(key).toString().trimmed().toLower();
    if (v.isEmpty())
        return fallback;
    return v == "1" || v == "true";
}

QString AppSettings::lastId() const
{
    return m_settings->value("connection/last_id").toString();
}

void AppSettings::setLastId(const QString& mac)
{
    m_settings->setValue("connection/last_id", mac);
}

bool AppSettings::isDisconnect() const
{
    return readBool("connection/is_disconnect", false);
}

void AppSettings::setIsDisconnect(bool v)
{
    m_settings->setValue("connection/is_disconnect", v ? 1 : 0);
}

QStringList AppSettings::discoveryTargets() const
{
    return splitList(m_settings->value("discovery/targets"));
}

void AppSettings::setDiscoveryTargets(const QStringList& targets)
{
    m_settings->setValue("discovery/targets", targets.join(','));
}

QStringList AppSettings::developerMacs() const
{
    return splitList(m_settings->value("developer/macs"));
}

std::string AppSettings::passwordKey() const
{
    const QVariant v = m_settings->value("protocol/password_key");
    return v.isValid() ? v.toString().toStdString() : std::string(kDefaultPasswordKey);
}

CpuIdMask AppSettings::cpuMask() const
{
    CpuIdMask mask;
    const QStringList words = splitList(m_settings->value("protocol/cpu_mask"));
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
    m_settings->sync();
}

} // namespace zax::platform
