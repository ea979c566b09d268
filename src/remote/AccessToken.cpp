/*
 * Supplies the remote API's access token, kept in a small file at the given path. An existing file
 * is refused if its group or other bits allow reading or writing; otherwise its trimmed contents
 * must pass `plausible` before they are returned. A missing file gets a fresh token from the
 * system random source, written atomically for the owner only. If another process creates the file
 * during that write, the function reads that process's token instead.
 */
#include "remote/AccessToken.h"

#include "platform/AtomicFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <array>

namespace zax::remote {
namespace {

bool plausible(const QByteArray& t)
{
    // A token is 16 to 256 characters, each a letter, a digit, '-' or '_', which is the base64url
    // alphabet without padding.
    if (t.size() < 16 || t.size() > 256)
        return false;
    for (char c : t)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'))
            return false;
    return true;
}

} // namespace

TokenResult loadOrCreateToken(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists()) {
        // The permission check runs before any byte is read, so a token that others can see is
        // never handed out.
        if (info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther))
            return {{}, QString("the token file %1 may be read by others; make it private (chmod 600) or remove it").arg(path)};
        const platform::FileRead read = platform::readSmallFile(path, 1024);
        if (read.status != platform::FileRead::Status::Ok)
            return {{}, QString("the token file %1 cannot be read: %2").arg(path, read.error.isEmpty() ? "too long" : read.error)};
        // Trimming removes the newline that this function writes after the token.
        const QByteArray token = QByteArray(reinterpret_cast<const char*>(read.bytes.data()), static_cast<qsizetype>(read.bytes.size())).trimmed();
        if (!plausible(token))
            return {{}, QString("the token file %1 does not hold a token (16 to 256 letters, digits, '-' or '_')").arg(path)};
        return {QString::fromLatin1(token), {}};
    }
    // Eight 32-bit words make 32 random bytes, which base64url without '=' turns into 43
    // characters.
    std::array<quint32, 8> random{};
    QRandomGenerator::system()->fillRange(random.data(), random.size());
    const QByteArray token = QByteArray(reinterpret_cast<const char*>(random.data()), sizeof random)
                                 .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    QDir().mkpath(info.absolutePath());
    const QByteArray line = token + '\n';
    const auto written = platform::writeNewFileAtomically(
        path, ByteSpan(reinterpret_cast<const std::uint8_t*>(line.constData()), static_cast<std::size_t>(line.size())),
        platform::FileAccess::OwnerOnly);
    // The file appeared between the check and the write, so the other process's file goes through
    // the same checks.
    if (written.exists)
        return loadOrCreateToken(path); // another process made it first
    if (!written.file.ok())
        return {{}, QString("the token cannot be kept in %1: %2").arg(path, QString::fromStdString(written.file.detail))};
    return {QString::fromLatin1(token), {}};
}

} // namespace zax::remote
