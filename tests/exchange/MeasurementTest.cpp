// Measured responses read from the text of measurement programs, spreadsheets and equaliser
// configurations, and the lines they are refused at.
#include "exchange/Measurement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zax::exchange;

namespace {

// One readable text, the format parseMeasurement must report for it, and every point it must
// yield, in order. The name labels failures.
struct ReadCase {
    const char* name;
    std::string text;
    MeasurementFormat format;
    std::vector<ResponsePoint> points;
};

// One refused text and where the error must point. line counts from 1, with 0 for the whole file;
// entry counts GraphicEQ entries from 1, with 0 for row formats; quoted is the error's text.
struct RefusalCase {
    std::string text;
    int line;
    int entry;
    MeasurementErrorKind kind;
    const char* quoted;
};

} // namespace

TEST(Measurement, ReadsEachFormat)
{
    using F = MeasurementFormat;
    // The reader passes over comment lines starting with *, blank lines, a header row of words,
    // quotes, a byte order mark and a third column. Only the first two numbers of a row are kept,
    // and 2.1e1 gives 21 Hz. In the GraphicEQ case only the line starting with GraphicEQ is read,
    // its keyword matches in any case, and a closing semicolon is allowed.
    const ReadCase cases[] = {
        {"export with comments and phase",
         "* Measurement data measured by a sweep\n"
         "* Source: Left, Mic: calibrated\n"
         "* Format: 1/48 octave\n"
         "*\n"
         "* Freq(Hz) SPL(dB) Phase(degrees)\n"
         "\n"
         "20.000000 75.123 -45.10\n"
         "20.292 75.3 -44.0\n"
         "2.1e1 76 0\n",
         F::Rows, {{20.0, 75.123}, {20.292, 75.3}, {21.0, 76.0}}},
        {"decimal comma, space separated", "* Freq(Hz) SPL(dB)\n20,5 -3,2\n25,0 -2,9 12,5\n",
         F::Rows, {{20.5, -3.2}, {25.0, -2.9}}},
        {"decimal comma, tab separated", "20,5\t-3,2\r\n1000\t0\r\n", F::Rows, {{20.5, -3.2}, {1000.0, 0.0}}},
        {"decimal comma, semicolon separated", "Frequenz;Pegel\r\n20,5;-3,2;\r\n25;-2,9;\r\n", F::Rows,
         {{20.5, -3.2}, {25.0, -2.9}}},
        {"CSV with a header", "frequency,dB\n20,-3.2\n25.5,-2.9\n", F::Rows, {{20.0, -3.2}, {25.5, -2.9}}},
        {"quoted CSV", "\"Frequency\",\"dB\"\n\"20\",\"-3.2\"\n\"1000\",\"0\"\n", F::Rows, {{20.0, -3.2}, {1000.0, 0.0}}},
        {"CSV without a header, lone CR ends", "20.5,-3.2\r25,-2.9\r", F::Rows, {{20.5, -3.2}, {25.0, -2.9}}},
        {"CSV with spaces after the commas", "\xEF\xBB\xBF" "Freq (Hz), SPL (dB), Phase (deg)\n20.5, -3.2, 10\n40, 1.5, 0\n",
         F::Rows, {{20.5, -3.2}, {40.0, 1.5}}},
        {"GraphicEQ among other lines",
         "Preamp: -6.2 dB\n"
         "# a comment that says GraphicEQ: 1 1\n"
         "Filter 1: ON PK Fc 100 Hz Gain 1 dB Q 1\n"
         "  GraphicEQ: 20 -3.2; 25 -2.9; 31.5 -2.5\n"
         "Include: other.txt\n",
         F::GraphicEq, {{20.0, -3.2}, {25.0, -2.9}, {31.5, -2.5}}},
        {"GraphicEQ with a closing semicolon", "graphiceq:20 -1;21.5 0.5;", F::GraphicEq, {{20.0, -1.0}, {21.5, 0.5}}},
    };
    for (const ReadCase& c : cases) {
        const MeasurementRead r = parseMeasurement(c.text);
        ASSERT_TRUE(r.ok()) << c.name << ": line " << r.error->line << " kind " << static_cast<int>(r.error->kind);
        EXPECT_EQ(r.format, c.format) << c.name;
        ASSERT_EQ(r.measurement.points.size(), c.points.size()) << c.name;
        for (std::size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_DOUBLE_EQ(r.measurement.points[i].hz, c.points[i].hz) << c.name << " point " << i;
            EXPECT_DOUBLE_EQ(r.measurement.points[i].db, c.points[i].db) << c.name << " point " << i;
        }
    }
}

TEST(Measurement, RefusalsNameLineEntryAndKind)
{
    using K = MeasurementErrorKind;
    // Only the first line of words counts as a header, so "Hz dB" after "Freq SPL" is refused. An
    // equal frequency counts as not increasing, and a blank line does not restart the order. A
    // third value is allowed but a fourth gives TooManyValues, so "20,5, -3,2" read with commas as
    // separators is four values and quotes "2". Once the first row with a comma has fixed the
    // comma's role as a decimal mark, "25,5" on a later line is one number with no level.
    const RefusalCase cases[] = {
        {"frequency,dB\n20,-3\nabc,4\n", 3, 0, K::NotANumber, "abc"},
        {"* c\nFreq SPL\nHz dB\n20 1\n", 3, 0, K::NotANumber, "Hz"},
        {"20 1\n25 2\n25 3\n", 3, 0, K::FrequencyNotIncreasing, "25"},
        {"20 1\n30 2\n\n25 3\n", 4, 0, K::FrequencyNotIncreasing, "25"},
        {"0 1\n", 1, 0, K::FrequencyNotPositive, "0"},
        {"10 1\n-20 1\n", 2, 0, K::FrequencyNotPositive, "-20"},
        {"20 NaN\n", 1, 0, K::NotFinite, "NaN"},
        {"-inf 3\n", 1, 0, K::NotFinite, "-inf"},
        {"20 1e999\n", 1, 0, K::NotFinite, "1e999"},
        {"20 1\n30\n", 2, 0, K::MissingLevel, "30"},
        {"20 1 2 3\n", 1, 0, K::TooManyValues, "3"},
        {"20,5, -3,2\n", 1, 0, K::TooManyValues, "2"}, // commas that separate and mark decimals
        {"20,,3\n", 1, 0, K::NotANumber, ""},
        // The first row with a comma decides what a comma is for the rest of the file.
        {"20 -3\n20,5 -3,2\n25,5\n", 3, 0, K::MissingLevel, "25,5"},
        {"Freq,SPL\n20,-3\n25,5 -2,0\n", 3, 0, K::TooManyValues, "0"},
        {std::string("20 1\n2\0" "5 1\n", 11), 2, 0, K::NotText, ""},
        {"* comments only\n\nfrequency,dB\n", 0, 0, K::NoPoints, ""},
        {"GraphicEQ: 20 -3; 25\n", 1, 2, K::MissingLevel, "25"},
        {"x\nGraphicEQ: 20 -3; 19 -2\n", 2, 2, K::FrequencyNotIncreasing, "19"},
        {"GraphicEQ: 20 -3;; 25 1\n", 1, 2, K::NotANumber, ""},
        {"GraphicEQ: 20 x\n", 1, 1, K::NotANumber, "x"},
        {"GraphicEQ: 20 1 2\n", 1, 1, K::TooManyValues, "2"},
        {"GraphicEQ: 20 -3\n# x\ngraphicEQ: 25 1\n", 3, 0, K::SecondGraphicEq, ""},
        {"Preamp: -3 dB\nGraphicEQ:\n", 2, 0, K::NoPoints, ""},
    };
    for (const RefusalCase& c : cases) {
        const MeasurementRead r = parseMeasurement(c.text);
        ASSERT_FALSE(r.ok()) << c.text;
        EXPECT_EQ(r.error->line, c.line) << c.text;
        EXPECT_EQ(r.error->entry, c.entry) << c.text;
        EXPECT_EQ(r.error->kind, c.kind) << c.text;
        EXPECT_EQ(r.error->text, c.quoted) << c.text;
        // A refused text yields no points, not even those read before the error.
        EXPECT_TRUE(r.measurement.points.empty()) << c.text;
    }
}

TEST(Measurement, SizeLimits)
{
    // Exactly kMaxMeasurementPoints rows, with rising frequencies 1, 2 and so on, are still read
    // in full.
    std::string text;
    for (std::size_t i = 1; i <= kMaxMeasurementPoints; ++i)
        text += std::to_string(i) + " 0\n";
    EXPECT_EQ(parseMeasurement(text).measurement.points.size(), kMaxMeasurementPoints);

    // One more row is refused on that row's line, the first beyond the limit.
    text += std::to_string(kMaxMeasurementPoints + 1) + " 0\n";
    const MeasurementRead over = parseMeasurement(text);
    ASSERT_FALSE(over.ok());
    EXPECT_EQ(over.error->kind, MeasurementErrorKind::TooManyPoints);
    EXPECT_EQ(over.error->line, static_cast<int>(kMaxMeasurementPoints) + 1);

    const MeasurementRead huge = parseMeasurement(std::string(kMaxMeasurementBytes + 1, '*'));
    ASSERT_FALSE(huge.ok());
    EXPECT_EQ(huge.error->kind, MeasurementErrorKind::TooLarge);
    EXPECT_EQ(huge.error->line, 0);
}
