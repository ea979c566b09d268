/*
 * Reads and writes two device datagrams. A reply batch is a prefix followed by entries, each a
 * 4-byte id and a text running up to and including the next "]". A keep-alive status answer is a
 * prefix followed by the raw status bytes. Each builder writes the layout its parser reads.
 */
#include "protocol/ReplyBatch.h"

#include "protocol/Message.h"

#include <algorithm>

namespace zax {

std::string entryCommand(const ReplyMsgList::Slot& entry)
{
    // The text's first byte, the "[" in the header example, is dropped because the prefix takes
    // its place; the empty check keeps substr(1) from throwing.
    return prefixOf(Category::Parameter) + (entry.text.empty() ? entry.text : entry.text.substr(1));
}

std::optional<ReplyMsgList> parseReplyBatch(ByteSpan d)
{
    const std::string prefix = prefixOf(Category::Reply);
    if (d.size() < prefix.size() || !std::equal(prefix.begin(), prefix.end(), d.begin()))
        return std::nullopt;
    ReplyMsgList list;
    std::size_t pos = prefix.size();
    // Reading stops after 20 entries, when fewer than 4 bytes remain for an id, or when no "]"
    // follows; later bytes are ignored without error.
    while (list.count < kReplySlots && pos + 4 <= d.size()) {
        const std::size_t textStart = pos + 4;
        const auto close = std::find(d.begin() + static_cast<std::ptrdiff_t>(textStart), d.end(), ']');
        if (close == d.end())
            break;
        const std::size_t textEnd = static_cast<std::size_t>(close - d.begin()) + 1;
        auto& slot = list.entries[static_cast<std::size_t>(list.count)];
        slot.id = readU32(d, pos);
        // The length counts the closing "]": "[a=1]" is 5 bytes, and a 70-byte text keeps 60 and
        // is flagged.
        const std::size_t len = textEnd - textStart;
        slot.truncated = len > kReplyTextMax;
        slot.text = bytesToString(d.subspan(textStart, std::min(len, kReplyTextMax)));
        ++list.count;
        pos = textEnd;
    }
    return list;
}

Bytes buildReplyBatch(const std::vector<std::pair<std::uint32_t, std::string>>& entries)
{
    const std::string prefix = prefixOf(Category::Reply);
    Bytes d(prefix.begin(), prefix.end());
    for (const auto& [id, text] : entries) {
        const std::size_t at = d.size();
        d.resize(at + 4);
        writeU32(d, at, id);
        d.insert(d.end(), text.begin(), text.end());
    }
    return d;
}

std::optional<NotStorageCmd> parseKeepAliveAnswer(ByteSpan d)
{
    const std::string prefix = prefixOf(Category::KeepLive);
    if (d.size() != kKeepAliveAnswerSize || !std::equal(prefix.begin(), prefix.end(), d.begin()))
        return std::nullopt;
    NotStorageCmd s;
    std::copy(d.begin() + static_cast<std::ptrdiff_t>(prefix.size()), d.end(), s.bytes.begin());
    return s;
}

Bytes buildKeepAliveAnswer(const NotStorageCmd& status)
{
    const std::string prefix = prefixOf(Category::KeepLive);
    Bytes d(prefix.begin(), prefix.end());
    d.insert(d.end(), status.bytes.begin(), status.bytes.end());
    return d;
}

static_assert(20 + kNotStorageCmdSize == kKeepAliveAnswerSize);

} // namespace zax
