/*
 * Checks the reply-batch codec by building batches with buildReplyBatch and parsing them back with
 * parseReplyBatch. The parsed list has a count and a fixed array of entries, each with an id, a
 * text and a truncated flag. The tests pin the parser's rules: four id bytes are read before any
 * text, at most twenty entries are kept, and parsing stops at a text with no closing bracket. An
 * overlong text is cut to 60 bytes without disturbing later entries, and the keep-alive answer
 * must be exactly 508 bytes.
 */
#include "protocol/ReplyBatch.h"

#include <gtest/gtest.h>

#include <string>

using namespace zax;

namespace {
// Thin wrapper so each test can write a batch as a brace list of id and text pairs.
Bytes batch(const std::vector<std::pair<std::uint32_t, std::string>>& entries)
{
    return buildReplyBatch(entries);
}
} // namespace

TEST(ReplyBatch, ParsesEntriesWithTheirIds)
{
    auto list = parseReplyBatch(batch({{7, "[input<1>.volume=-10.0dB]"}, {8, "[]"}, {0x01020304, "[master.mute=on]"}}));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count, 3);
    EXPECT_EQ(list->entries[0].id, 7u);
    EXPECT_EQ(list->entries[0].text, "[input<1>.volume=-10.0dB]");
    EXPECT_EQ(list->entries[1].text, "[]");
    EXPECT_EQ(list->entries[2].id, 0x01020304u);
    EXPECT_EQ(list->entries[2].text, "[master.mute=on]");
    // Slots past count keep their defaults, id 0 and empty text, so all twenty entries can be read
    // without a guard.
    for (int i = 3; i < 20; ++i) {
        EXPECT_EQ(list->entries[static_cast<std::size_t>(i)].id, 0u);
        EXPECT_EQ(list->entries[static_cast<std::size_t>(i)].text, "");
    }
}

TEST(ReplyBatch, AnIdByteEqualToABracketDoesNotEndTheText)
{
    // id 0x5D5D5D5D is four "]" bytes: the text starts after them
    auto list = parseReplyBatch(batch({{0x5D5D5D5D, "[input<1>.mute=on]"}}));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count, 1);
    EXPECT_EQ(list->entries[0].text, "[input<1>.mute=on]");
}

TEST(ReplyBatch, StopsAtTwentyEntriesOrAtAMissingBracket)
{
    std::vector<std::pair<std::uint32_t, std::string>> many;
    for (std::uint32_t i = 1; i <= 25; ++i)
        many.push_back({i, "[input<1>.mute=on]"});
    // Twenty-five entries go in, but the list stops at twenty; entry 19 has id 20 because the ids
    // here start at 1.
    auto list = parseReplyBatch(batch(many));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count, 20);
    EXPECT_EQ(list->entries[19].id, 20u);

    // The second text has no closing bracket, so parsing stops there and keeps only the first
    // entry.
    Bytes d = batch({{1, "[master.mute=on]"}, {2, "[master.mute=of"}});
    list = parseReplyBatch(d);
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count, 1);

    d = batch({{1, "[master.mute=on]"}});
    d.push_back(9); // a partial id
    d.push_back(']');
    EXPECT_EQ(parseReplyBatch(d)->count, 1); // "]" inside the four id bytes is no text

    // A header with no entries is a valid empty batch; a wrong word in the header, or empty input,
    // gives no list at all.
    EXPECT_EQ(parseReplyBatch(asBytes("[TAVO_ZAX|reply|"))->count, 0);
    EXPECT_FALSE(parseReplyBatch(asBytes("[TAVO_ZAX|replx|")));
    EXPECT_FALSE(parseReplyBatch(asBytes("")));
}

TEST(ReplyBatch, AnOverlongEntryIsCutAndFlaggedWithoutTouchingItsNeighbours)
{
    const std::string longText = "[input<1>.name=" + std::string(70, 'x') + "]";
    auto list = parseReplyBatch(batch({{1, "[master.mute=on]"}, {2, longText}, {3, "[input<2>.mute=on]"}}));
    ASSERT_TRUE(list);
    ASSERT_EQ(list->count, 3);
    EXPECT_EQ(list->entries[0].text, "[master.mute=on]");
    EXPECT_FALSE(list->entries[0].truncated);
    // The text is 15 prefix bytes plus 70 x's plus a bracket, 86 bytes in all; only the first 60
    // are kept, so it ends on an x.
    EXPECT_EQ(list->entries[1].text, longText.substr(0, 60));
    EXPECT_TRUE(list->entries[1].truncated);
    EXPECT_EQ(list->entries[1].text.back(), 'x'); // no closing bracket: the interpreter refuses it
    EXPECT_EQ(list->entries[2].id, 3u);
    EXPECT_EQ(list->entries[2].text, "[input<2>.mute=on]");
    // exactly 60 bytes still fit
    const std::string sixty = "[input<1>.name=" + std::string(44, 'x') + "]";
    ASSERT_EQ(sixty.size(), 60u);
    list = parseReplyBatch(batch({{5, sixty}}));
    EXPECT_EQ(list->entries[0].text, sixty);
    EXPECT_FALSE(list->entries[0].truncated);
}

TEST(ReplyBatch, KeepAliveAnswerIsExactly508Bytes)
{
    // The answer carries the newest message id and the preset byte, and both must survive the
    // build and parse round trip.
    NotStorageCmd s;
    s.setNewestMessageId(12);
    s.setPresetByte(2);
    const Bytes d = buildKeepAliveAnswer(s);
    ASSERT_EQ(d.size(), 508u);
    auto parsed = parseKeepAliveAnswer(d);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->newestMessageId(), 12u);
    EXPECT_EQ(parsed->activePreset(), 2);

    // One byte short and one byte long both fail, so the parser checks the exact size, not a
    // minimum.
    Bytes shorter(d.begin(), d.end() - 1);
    Bytes longer = d;
    longer.push_back(0);
    EXPECT_FALSE(parseKeepAliveAnswer(shorter));
    EXPECT_FALSE(parseKeepAliveAnswer(longer));
    Bytes wrong = d;
    wrong[1] = 't';
    EXPECT_FALSE(parseKeepAliveAnswer(wrong));
}
