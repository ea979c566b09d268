#include "platform/LinkAdapters.h"

#include "platform/AtomicFile.h"

namespace zax::platform {

link::FileResult AtomicFileWriter::writeFile(const std::string& path, ByteSpan data)
{
    return writeFileAtomically(QString::fromStdString(path), data);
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
