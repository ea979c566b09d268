// Lines of real equaliser files and what they read as; lines that cannot be read, with their line
// numbers; and writing that reads back to the same values.
#include "exchange/EqText.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace zax::exchange;

namespace {

// One line of an equaliser file and the single filter parseEqText must read from it. The loop
// checks every field against the table except `line`, which is always 1 because each line is
// parsed on its own.
struct LineCase {
    const char* line;
    FilterShape shape;
    bool enabled;
    double freq, gain;
    double q; // the Q the filter acts with
    // Expected shelfAtCorner. In the table only the LS line, which gives no Q, expects true; the
    // LSC line, which has a Q, expects false.
    bool corner;
};

} // namespace

TEST(EqText, FilterLinesOfBothFormats)
{
    // Both decimal styles are read, so "63,5" gives 63.5. Keywords match in any case, and a
    // leading tab or trailing CR is dropped. Lines that state no Q expect the Q the filter acts
    // with: the square root of one half (about 0.707) for LS, HP and None, and 30 for NO. The PEQ
    // row gives a bandwidth of 0.167 octave, which becomes Q = 1 / (2 sinh(ln 2 / 2 * 0.167)); the
    // argument is about 0.0579, so Q is about 8.63.
    const LineCase cases[] = {
        {"Filter 1: ON PK Fc 120.0 Hz Gain -3.5 dB Q 1.24", FilterShape::Peak, true, 120.0, -3.5, 1.24, false},
        {"Filter  12: ON  PK       Fc   63,5 Hz  Gain  -5,0 dB  Q  4,00", FilterShape::Peak, true, 63.5, -5.0, 4.0, false},
        {"filter 2: off pk fc 1000 hz gain 2 db q 0.7", FilterShape::Peak, false, 1000.0, 2.0, 0.7, false},
        {"Filter: ON PEQ Fc 100 Hz Gain 1.0 dB BW Oct 0.167", FilterShape::Peak, true, 100.0, 1.0,
         1.0 / (2.0 * std::sinh(std::log(2.0) / 2.0 * 0.167)), false},
        {"Filter 3: ON LS Fc 300 Hz Gain 5.0 dB", FilterShape::LowShelf, true, 300.0, 5.0, std::sqrt(0.5), true},
        {"Filter: ON LSC Fc 105 Hz Gain 6.2 dB Q 0.70", FilterShape::LowShelf, true, 105.0, 6.2, 0.70, false},
        {"Filter: ON HSC Fc 10000 Hz Gain -2.1 dB Q 0.5", FilterShape::HighShelf, true, 10000.0, -2.1, 0.5, false},
        {"Filter 1: ON HP Fc 30 Hz", FilterShape::HighPass, true, 30.0, 0.0, std::sqrt(0.5), false},
        {"Filter 2: ON LPQ Fc 10000 Hz Q 0.400", FilterShape::LowPass, true, 10000.0, 0.0, 0.4, false},
        {"Filter: ON NO Fc 50 Hz", FilterShape::Notch, true, 50.0, 0.0, 30.0, false},
        {"Filter: ON BP Fc 2000 Hz Q 2", FilterShape::BandPass, true, 2000.0, 0.0, 2.0, false},
        {"\tFilter 8: ON None\r", FilterShape::None, true, 0.0, 0.0, std::sqrt(0.5), false},
    };
    for (const LineCase& c : cases) {
        const EqFile f = parseEqText(c.line);
        // The first line that fails to parse ends the whole test here, and the message prints the
        // kind of its first problem.
        ASSERT_TRUE(f.ok()) << c.line << ": problem " << static_cast<int>(f.problems.front().kind);
        ASSERT_EQ(f.blocks.size(), 1u) << c.line;
        ASSERT_EQ(f.blocks[0].filters.size(), 1u) << c.line;
        const FileFilter& x = f.blocks[0].filters[0];
        EXPECT_EQ(x.shape, c.shape) << c.line;
        EXPECT_EQ(x.enabled, c.enabled) << c.line;
        EXPECT_DOUBLE_EQ(x.freq, c.freq) << c.line;
        EXPECT_DOUBLE_EQ(x.gain, c.gain) << c.line;
        // Compares effectiveQ() rather than q, so lines without a Q and the bandwidth row are
        // checked on the Q in use. The tolerance allows for rounding in the sinh of the expected
        // value.
        EXPECT_NEAR(x.effectiveQ(), c.q, 1e-12) << c.line;
        EXPECT_EQ(x.shelfAtCorner, c.corner) << c.line;
        EXPECT_EQ(x.line, 1);
    }
}

TEST(EqText, HeadersPreampsCommentsAndChannelBlocks)
{
    const EqFile f = parseEqText("Filter Settings file\r\n"
                                 "\r\n"
                                 "Room EQ V5.20\r\n"
                                 "Dated: 01.02.2026 10:00:00\r\n"
                                 "Notes: living room\r\n"
                                 "Equaliser: Generic\r\n"
                                 "# left first\r\n"
                                 "Preamp: -6,5 dB\r\n"
                                 "Channel: L\r\n"
                                 "Preamp: -1 dB\r\n"
                                 "Preamp: -0.5 dB\r\n"
                                 "Filter 1: ON PK Fc 50 Hz Gain -3 dB Q 10\r\n"
                                 "; right\r\n"
                                 "Channel: 2 C\r\n"
                                 "Filter 1: ON HP Fc 30 Hz\r\n"
                                 "Filter 2: ON PK Fc 80 Hz Gain -2 dB Q 5\r\n");
    ASSERT_TRUE(f.ok()) << "problem at line " << f.problems.front().line;
    ASSERT_EQ(f.blocks.size(), 3u);
    EXPECT_EQ(f.blocks[0].channels, "");
    // "-6,5", written with a decimal comma, is read as -6.5.
    EXPECT_DOUBLE_EQ(f.blocks[0].preampDb, -6.5);
    EXPECT_EQ(f.blocks[1].channels, "L");
    EXPECT_DOUBLE_EQ(f.blocks[1].preampDb, -1.5) << "the preamps of a block add up";
    // Lines count from 1, with CRLF as a single line end, so the filter under "Channel: L" is the
    // twelfth line.
    EXPECT_EQ(f.blocks[1].filters.at(0).line, 12);
    EXPECT_EQ(f.blocks[2].channels, "2 C");
    // A block's line is the line of the Channel line that opened it.
    EXPECT_EQ(f.blocks[2].line, 14);
    EXPECT_EQ(f.blocks[2].filters.size(), 2u);
    // Channel names match regardless of case, so "l" finds the block named "L".
    EXPECT_EQ(f.block("l"), &f.blocks[1]);
    // blocks[0] has an empty channel name, yet asking for "" still yields no block here.
    EXPECT_EQ(f.block(""), nullptr) << "no block is chosen for the user among several";
}

TEST(EqText, EveryLineThatCannotBeReadIsNamedWithItsKindAndText)
{
    const EqFile f = parseEqText("Filter 1: ON PK Fc 120 Hz Gain -3 dB Q 1\n"
                                 "Filter 2: ON XX Fc 120 Hz\n"
                                 "Filter 3: ON PK Fc 1.200,5 Hz Gain 1 dB Q 1\n"
                                 "Filter 4: PK Fc 100 Hz Gain 1 dB Q 1\n"
                                 "Filter 5: ON PK Fc 100 Hz Q 1\n"
                                 "Filter 6: ON HP Fc 100 Hz Gain 3 dB\n"
                                 "Delay: 10 ms\n"
                                 "Filter 7: ON PK Fc 100 Hz Gain 1 dB Q 0\n"
                                 "Filter 8: ON PK Fc -5 Hz Gain 1 dB Q 1\n"
                                 "Filter 9: ON\n"
                                 "Filter 10: ON PK Fc 100 Hz Gain\n"
                                 "Filter 11: ON PEQ Fc 100 Hz Gain 1 dB Q 2 BW Oct 1\n"
                                 "Filter 12: ON LS Gain 3 dB\n"
                                 "Preamp: -3 dB 4\n"
                                 "Channel:\n"
                                 "Notes: Filter 1: ON PK Fc 50 Hz Gain 1 dB Q 1\n");
    ASSERT_EQ(f.blocks.at(0).filters.size(), 1u) << "only the sound line is read";
    struct Expected {
        int line;
        ProblemKind kind;
        std::string text;
        std::string token;
        FilterParameter parameter;
    };
    const Expected expected[] = {
        {2, ProblemKind::UnknownType, "XX", "", FilterParameter::Fc},
        {3, ProblemKind::NotANumber, "1.200,5", "", FilterParameter::Fc},
        {4, ProblemKind::NoOnOrOff, "", "", FilterParameter::Fc},
        {5, ProblemKind::NoGain, "", "", FilterParameter::Q},
        {6, ProblemKind::NotAParameter, "Gain", "HP", FilterParameter::Fc},
        {7, ProblemKind::NotALine, "", "", FilterParameter::Fc},
        {8, ProblemKind::QOrBandwidthNotAboveZero, "", "", FilterParameter::Q},
        {9, ProblemKind::FcNotAboveZero, "", "", FilterParameter::Q},
        {10, ProblemKind::NoType, "", "", FilterParameter::Fc},
        {11, ProblemKind::NoValue, "", "", FilterParameter::Gain},
        {12, ProblemKind::BothQAndBandwidth, "", "", FilterParameter::BandwidthOct},
        {13, ProblemKind::NoFc, "", "", FilterParameter::Gain},
        {14, ProblemKind::BadPreamp, "", "", FilterParameter::Fc},
        {15, ProblemKind::ChannelWithoutName, "", "", FilterParameter::Fc},
        {16, ProblemKind::HeaderHoldsFilter, "", "", FilterParameter::Fc},
    };
    // Parsing continues past each bad line, so all fifteen problems come back, one per line and in
    // line order.
    ASSERT_EQ(f.problems.size(), std::size(expected));
    for (std::size_t i = 0; i < f.problems.size(); ++i) {
        const ParseProblem& p = f.problems[i];
        const Expected& e = expected[i];
        EXPECT_EQ(p.line, e.line);
        EXPECT_EQ(p.kind, e.kind) << "line " << e.line;
        EXPECT_EQ(p.text, e.text) << "line " << e.line;
        EXPECT_EQ(p.token, e.token) << "line " << e.line;
        // The parameter matters only where the kind names one.
        if (e.kind == ProblemKind::NoValue || e.kind == ProblemKind::NotANumber) {
            EXPECT_EQ(p.parameter, e.parameter) << "line " << e.line;
        }
    }
    // keyword() gives a parameter as the file spells it.
    EXPECT_EQ(keyword(FilterParameter::BandwidthOct), "BW Oct");
}

TEST(EqText, WrittenFiltersReadBackToTheSameValues)
{
    // Four filters cover a plain peak, a disabled shelf at the default Q, a high pass with its own
    // Q, and a None filter that carries no Q.
    std::vector<FileFilter> filters(4);
    filters[0] = {0, true, FilterShape::Peak, "PK", 123.45, -3.7, 1.41, std::nullopt, false};
    filters[1] = {0, false, FilterShape::HighShelf, "HSC", 8000.0, 4.5, std::sqrt(0.5), std::nullopt, false};
    filters[2] = {0, true, FilterShape::HighPass, "HPQ", 35.5, 0.0, 0.541196100146197, std::nullopt, false};
    filters[3] = {0, true, FilterShape::None, "NONE", 0.0, 0.0, std::nullopt, std::nullopt, false};
    for (EqFormat format : {EqFormat::Generic, EqFormat::Configuration}) {
        // For each format, the written text goes straight back into the parser, and both formats
        // must give the same block.
        const EqFile back = parseEqText(writeEqText(filters, -4.25, format));
        ASSERT_TRUE(back.ok()) << "problem at line " << back.problems.front().line;
        const FilterBlock& b = back.blocks.at(0);
        EXPECT_DOUBLE_EQ(b.preampDb, -4.25);
        ASSERT_EQ(b.filters.size(), filters.size());
        for (std::size_t i = 0; i < filters.size(); ++i) {
            EXPECT_EQ(b.filters[i].shape, filters[i].shape);
            EXPECT_EQ(b.filters[i].enabled, filters[i].enabled);
            // These checks use exact equality, not a tolerance. The writer must print enough
            // digits for 123.45 and 0.541196100146197 to read back as the identical double, and an
            // empty Q must stay empty.
            EXPECT_EQ(b.filters[i].freq, filters[i].freq);
            EXPECT_EQ(b.filters[i].gain, filters[i].gain);
            EXPECT_EQ(b.filters[i].q, filters[i].q);
        }
    }
}

TEST(EqText, LineEndsByteOrderMarksAndHeadersMatchedWhole)
{
    const std::string filters = "Filter 1: ON PK Fc 50 Hz Gain -3 dB Q 2";
    struct Case {
        std::string text;
        std::vector<int> filterLines;
        std::vector<int> problemLines;
    };
    const Case cases[] = {
        // A lone CR ends a line: the whole file is not one header line.
        {"Filter Settings file\rRoom EQ V5.20\r\r" + filters + "\rFilter 2: ON PK Fc 90 Hz Gain 2 dB Q 1\r", {4, 5}, {}},
        {"Filter Settings file\r\nRoom EQ V5.31.3\n\r\n" + filters + "\r", {4}, {}},
        {"\xEF\xBB\xBF" + filters + "\n", {1}, {}},
        {"\xEF\xBB\xBF" "Filter Settings file\n" + filters, {2}, {}},
        // A header line that holds a filter is refused: the filter would be lost.
        {"Room EQ V5.20 " + filters + "\n", {}, {1}},
        {"Filter Settings file for the hall\n" + filters + "\n", {2}, {}},
        {"Notes: after " + filters + "\n", {}, {1}},
        {"Notes: the filter set for the hall\nDated: 01.02.2026 10:00:00\n" + filters + "\n", {3}, {}},
    };
    for (const Case& c : cases) {
        const EqFile f = parseEqText(c.text);
        std::vector<int> filterLines, problemLines;
        // Gathers the lines of filters from every block and of every problem, so each case
        // compares just two lists of line numbers.
        for (const FilterBlock& b : f.blocks)
            for (const FileFilter& x : b.filters)
                filterLines.push_back(x.line);
        for (const ParseProblem& p : f.problems)
            problemLines.push_back(p.line);
        EXPECT_EQ(filterLines, c.filterLines) << c.text;
        EXPECT_EQ(problemLines, c.problemLines) << c.text;
    }
}

TEST(EqText, AFileWithNothingToImportIsRefused)
{
    for (const char* text : {"", "\r\n\r\n", "Filter Settings file\rRoom EQ V5.20\rDated: 01.02.2026\rNotes: none\r",
                             "# comments only\n; and more\n", "Channel: L\nChannel: R\n"}) {
        const EqFile f = parseEqText(text);
        ASSERT_EQ(f.problems.size(), 1u) << text;
        EXPECT_EQ(f.problems[0].line, 0) << text;
        EXPECT_EQ(f.problems[0].kind, ProblemKind::NothingToImport) << text;
    }
    EXPECT_TRUE(parseEqText("Preamp: -3 dB\n").ok()) << "a preamp alone is something to import";
    EXPECT_TRUE(parseEqText("Filter 1: ON None\n").ok()) << "an empty filter is one the file asks for";
}

TEST(EqText, WideEncodingsAreRefusedOnceByName)
{
    // Follows each byte with a zero byte, which is the UTF-16 little-endian form of the plain
    // ASCII used here.
    auto utf16le = [](std::string_view s) {
        std::string out;
        for (char c : s)
            out += std::string{c, '\0'};
        return out;
    };
    // The same with the zero byte first, which gives big-endian UTF-16.
    auto utf16be = [](std::string_view s) {
        std::string out;
        for (char c : s)
            out += std::string{'\0', c};
        return out;
    };
    const std::string line = "Filter 1: ON PK Fc 50 Hz Gain -3 dB Q 2\r\nFilter 2: ON PK Fc 90 Hz Gain 2 dB Q 1\r\n";
    struct Case {
        std::string text;
        TextEncoding encoding;
    };
    // Each width and byte order must be recognised both with and without a leading byte order
    // mark. The UTF-32 little-endian mark begins with the same two bytes as the UTF-16 one, so the
    // parser has to look past them to tell the two apart.
    const Case cases[] = {
        {"\xFF\xFE" + utf16le(line), TextEncoding::Utf16LittleEndian},
        {"\xFE\xFF" + utf16be(line), TextEncoding::Utf16BigEndian},
        {utf16le(line), TextEncoding::Utf16LittleEndian},
        {utf16be(line), TextEncoding::Utf16BigEndian},
        {std::string("\xFF\xFE\0\0", 4) + "F\0\0\0", TextEncoding::Utf32LittleEndian},
        {std::string("\0\0\xFE\xFF", 4) + "\0\0\0F", TextEncoding::Utf32BigEndian},
    };
    for (const Case& c : cases) {
        const EqFile f = parseEqText(c.text);
        // The whole text gives one problem, not one per line, even though it holds two filter
        // lines.
        ASSERT_EQ(f.problems.size(), 1u) << static_cast<int>(c.encoding);
        EXPECT_EQ(f.problems[0].line, 0);
        EXPECT_EQ(f.problems[0].kind, ProblemKind::WideEncoding);
        // The problem names the encoding found, so the message can say which one it was.
        EXPECT_EQ(f.problems[0].encoding, c.encoding);
    }
}

TEST(EqText, MessagesShowTheFileShortAndWithItsOddBytesEscaped)
{
    struct Case {
        std::string line;
        ProblemKind kind;
        std::string shown; // the problem's text
    };
    // In the text a problem quotes, a zero byte, control bytes and bytes that form no character
    // are written as backslash-x and two upper-case hex digits, while a complete multibyte
    // character is kept. A number of 200000 digits is cut to its first 32 characters plus an
    // ellipsis. In the last case 0x7F and a lone 0x80 are both escaped.
    const Case cases[] = {
        {std::string("Filter 1: ON PK Fc 12") + '\0' + "3 Hz Gain 1 dB Q 1", ProblemKind::NotANumber, "12\\x003"},
        {"Filter 1: ON X\x01\xFF\xE8\xB0\x83 Fc 50 Hz", ProblemKind::UnknownType, "X\\x01\\xFF调"},
        {"Filter 1: ON PK Fc " + std::string(200000, '9') + " Hz Gain 1 dB Q 1", ProblemKind::NotANumber,
         std::string(32, '9') + "…"},
        {"Filter 1: ON PK Fc 50 Hz Gain 1 dB Q 1 W\x7F\x80", ProblemKind::NotAParameter, "W\\x7F\\x80"},
    };
    for (const Case& c : cases) {
        const EqFile f = parseEqText(c.line);
        ASSERT_EQ(f.problems.size(), 1u);
        EXPECT_EQ(f.problems[0].kind, c.kind);
        EXPECT_EQ(f.problems[0].text, c.shown);
    }
    // A backslash is doubled so it cannot be mistaken for the start of an escape, and a tab
    // becomes \x09.
    EXPECT_EQ(printable("a\\b\tc"), "a\\\\b\\x09c");
    EXPECT_EQ(printable("\xC3\xA9\xE0\x80\x80\xED\xA0\x80"), "é\\xE0\\x80\\x80\\xED\\xA0\\x80") << "overlong forms and surrogates are no characters";
    // A complete four-byte sequence passes through unchanged.
    EXPECT_EQ(printable("\xF0\x9F\x8E\x9A"), "\xF0\x9F\x8E\x9A");
    // The second argument caps the characters shown. 40 x's with a cap of 4 give four x's and an
    // ellipsis, while text exactly at the cap gets no ellipsis.
    EXPECT_EQ(printable(std::string(40, 'x'), 4), "xxxx…");
    EXPECT_EQ(printable("xxxx", 4), "xxxx");
}

TEST(EqText, TwoBlocksOfOneChannelAreNotChosenBetween)
{
    const EqFile f = parseEqText("Channel: L\n"
                                 "Filter 1: ON PK Fc 50 Hz Gain -3 dB Q 2\n"
                                 "Channel: R\n"
                                 "Filter 1: ON PK Fc 60 Hz Gain -3 dB Q 2\n"
                                 "Channel:  l\n"
                                 "Filter 1: ON PK Fc 70 Hz Gain -3 dB Q 2\n");
    ASSERT_TRUE(f.ok());
    std::optional<BlockClash> clash;
    // With two matching blocks the lookup returns null. It fills the clash with the second block's
    // trimmed name and the Channel lines of both blocks, 1 and 5.
    EXPECT_EQ(f.block("L", &clash), nullptr);
    ASSERT_TRUE(clash.has_value());
    EXPECT_EQ(clash->channels, "l");
    EXPECT_EQ(clash->firstLine, 1);
    EXPECT_EQ(clash->secondLine, 5);
    // Cleared so the checks below see only what the following lookups write.
    clash.reset();
    // R has just one block, so it is found despite the different case, and no clash is reported.
    EXPECT_EQ(f.block("r", &clash), &f.blocks[1]);
    EXPECT_FALSE(clash.has_value());
    EXPECT_EQ(f.block("C", &clash), nullptr);
    EXPECT_FALSE(clash.has_value()) << "a name no block has is no clash";
}

TEST(EqText, FreeTextAboveTheFiltersIsHeaderAndAmongThemRefusesTheFile)
{
    const std::string head = "Filter Settings file\nRoom EQ V5.31\nDated: 16 Dec 2026 09:12:40\nNotes:\nEqualiser: Generic\n";
    const std::string f1 = "Filter  1: ON  PK       Fc   63,0 Hz  Gain  -5,0 dB  Q  4,00\n";
    const std::string f2 = "Filter  2: ON  PK       Fc   125 Hz   Gain   2.5 dB  Q  1.41\n";
    struct Case {
        std::string text;
        std::vector<int> filterLines;
        std::vector<std::pair<int, ProblemKind>> problems;
    };
    const Case cases[] = {
        // The measurement's name under the equaliser's: an averaged response, a loudspeaker.
        {head + "Average 1\n" + f1 + f2, {7, 8}, {}},
        {head + "KEF LS50 Meta (left), 1 m\n" + f1 + f2, {7, 8}, {}},
        {head + "Sub + mains: seat 3\n" + f1 + f2, {7, 8}, {}},
        {"Preamp: -6 dB\nMy headphones 2026-12-16\nFilter: ON PK Fc 100 Hz Gain 1 dB Q 1\n", {3}, {}},
        // Among the filters free text is no header: the file is refused at that line.
        {head + "Average 1\n" + f1 + "Average 2\n" + f2, {7, 9}, {{8, ProblemKind::NotALine}}},
        {head + f1 + f2 + "end of file\n", {6, 7}, {{8, ProblemKind::NotALine}}},
        // Above the filters, a filter that lost its colon or hides in the text is not skipped.
        {head + "Filter 1 ON PK Fc 63 Hz Gain -5 dB Q 4\n" + f2, {7}, {{6, ProblemKind::NotALine}}},
        {head + "Average 1 " + f1 + f2, {7}, {{6, ProblemKind::HeaderHoldsFilter}}},
        // Bytes of no text are no measurement's name.
        {head + "Average\x01 1\n" + f1, {7}, {{6, ProblemKind::NotALine}}},
        {head + "Messung \xE8\xB0\x83 Mitte\n" + f1, {7}, {}},
        {head + "Messung \xE8\xB0 Mitte\n" + f1, {7}, {{6, ProblemKind::NotALine}}},
    };
    for (const Case& c : cases) {
        const EqFile f = parseEqText(c.text);
        std::vector<int> filterLines;
        // With no Channel lines, every filter lands in the first block.
        for (const FileFilter& x : f.blocks.at(0).filters)
            filterLines.push_back(x.line);
        std::vector<std::pair<int, ProblemKind>> problems;
        for (const ParseProblem& p : f.problems)
            problems.emplace_back(p.line, p.kind);
        EXPECT_EQ(filterLines, c.filterLines) << c.text;
        EXPECT_EQ(problems, c.problems) << c.text;
    }
}
