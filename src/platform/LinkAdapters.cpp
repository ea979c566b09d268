#include "platform/LinkAdapters.h"

#include "platform/AtomicFile.h"

namespace zax::platform {

// The link writes backups and preset files only: both carry the encoded administrator password.
link::FileResult AtomicFileWriter::writeFile(const std::string& path, ByteSpan data)
{
    return writeFileAtomically(QString::fromStdString(path), data, FileAccess::OwnerOnly);
}

void IniLinkSettings::saveConnection(const std::string& lastId)
{
    m_settings.setLastId(QString::fromStdString(lastId));
    m_settings.setIsDisconnect(false);
    m_settings.sync();
}

void IniLinkSettings::saveDisconnected()
{
    m_settings.setIsDisconnect(true);
    m_settings.sync();
}

} // namespace zax::platform
