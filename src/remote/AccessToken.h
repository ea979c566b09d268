#pragma once
// The remote API's token: made on first use from the system's random source, kept in a file only
// its owner may read or write, and refused when that file has become readable by others.

#include <QString>

namespace zax::remote {

struct TokenResult {
    QString token;   // 43 characters of base64url; empty on failure
    QString problem; // why there is none
};

TokenResult loadOrCreateToken(const QString& path);

} // namespace zax::remote
