#pragma once
// Batches of device-originated changes ("[TAVO_ZAX|reply|" + up to 20 entries of a 32-bit
// device message id followed by "[" key "=" value "]"), and the keep-alive status answer.

#include "protocol/Bytes.h"
#include "protocol/ParameterImage.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace zax {

inline constexpr int kReplySlots = 20;
inline constexpr std::size_t kReplyTextMax = 60; // bytes of an entry text, brackets included
inline constexpr std::size_t kKeepAliveAnswerSize = 508;

// One received batch, as the reply timer processes it.
//
// An entry text longer than 60 bytes has no room in its slot. It is kept cut to its first
// 60 bytes and flagged: the cut text has lost its closing "]", so the interpreter rejects it and
// the link is treated as out of step (and read afresh) instead of applying half a command or
// skipping the change silently. The neighbouring entries are never touched.
struct ReplyMsgList {
    struct Slot {
        std::uint32_t id = 0;
        std::string text; // at most kReplyTextMax bytes
        bool truncated = false;
        bool operator==(const Slot&) const = default;
    };
    int count = 0;
    std::array<Slot, kReplySlots> entries{};

    bool operator==(const ReplyMsgList&) const = default;
};

// The parameter message an entry reports ("[input<1>.mute=on]" → "[TAVO_ZAX|parameter|input<1>.mute=on]"),
// for the interpreter; an empty entry text gives the bare prefix.
std::string entryCommand(const ReplyMsgList::Slot& entry);

// Parses a whole datagram. Returns nullopt when it lacks the reply prefix.
std::optional<ReplyMsgList> parseReplyBatch(ByteSpan datagram);

// Builds a reply batch datagram (the device side); texts longer than 60 bytes are sent as given.
Bytes buildReplyBatch(const std::vector<std::pair<std::uint32_t, std::string>>& entries);

// The 508-byte status answer to a keep-alive; any other length is not a status answer.
std::optional<NotStorageCmd> parseKeepAliveAnswer(ByteSpan datagram);
Bytes buildKeepAliveAnswer(const NotStorageCmd& status);

} // namespace zax
