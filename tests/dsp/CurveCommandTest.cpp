// zaxctl curve: scripts read its output, so its form is checked exactly.

#include "support/InProcessCli.h"
#include "dsp/Coefficient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace zax;

namespace {

using test::CliRun;
using test::zaxctl;

} // namespace

TEST(CurveCommand, JsonHoldsTheStoredBandAndEveryGridValueExactly)
{
    // LOW_SHELF at 5 Hz and 15 dB: the output must show the stored values, 20 Hz and 12 dB, not
    // the typed ones.
    const CliRun r = zaxctl({"curve", "--json", "LOW_SHELF", "5", "15", "0.7"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    // The JSON is one line ending in a newline.
    EXPECT_EQ(r.out.count('\n'), 1);
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    // QJsonObject::keys returns keys sorted, so this checks the exact key set.
    EXPECT_EQ(o.keys(), (QStringList{"code", "freq", "gain", "q", "response", "type"}));
    EXPECT_EQ(o["type"].toString(), "LOW_SHELF");
    EXPECT_EQ(o["code"].toInt(), 4);
    EXPECT_EQ(o["freq"].toDouble(), 20.0);
    EXPECT_EQ(o["gain"].toDouble(), 12.0);
    // Numbers are written with 17 significant digits, so 0.7 appears in the raw text as
    // 0.69999999999999996.
    EXPECT_TRUE(r.out.contains("\"q\":0.69999999999999996,")) << r.out.left(120).toStdString();

    Coefficient band;
    band.Design("LOW_SHELF", 5, 15, 0.7);
    const QJsonArray response = o["response"].toArray();
    ASSERT_EQ(response.size(), kGridPoints);
    // 17 significant digits read back to the same doubles.
    for (int i = 0; i < kGridPoints; ++i)
        ASSERT_EQ(response[i].toDouble(), band.ResponseDb()[static_cast<std::size_t>(i)]) << i;
}

TEST(CurveCommand, PlainOutputAndUsageErrors)
{
    const CliRun r = zaxctl({"curve", "18dB_BESSEL_LOW", "1000", "-6", "0"});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4 + kGridPoints);
    // The plain form is four "name value" lines with the stored values (Q 0 shown as 4), then one
    // response value per line, from the first grid point to the last.
    EXPECT_EQ(lines.mid(0, 4), (QStringList{"code 1812", "freq 1000", "gain -6", "q 4"}));
    Coefficient band;
    band.Design("18dB_BESSEL_LOW", 1000, -6, 0);
    EXPECT_EQ(lines[4].toDouble(), band.ResponseDb()[0]);
    EXPECT_EQ(lines.last().toDouble(), band.ResponseDb()[kGridPoints - 1]);

    // Each of these is a usage error that prints nothing to standard output: a lower-case type
    // name, a number with a suffix, a missing argument, and a NaN gain.
    for (const QStringList& bad : {QStringList{"curve", "parametric", "1000", "0", "1"},
                                   QStringList{"curve", "PARAMETRIC", "1k", "0", "1"},
                                   QStringList{"curve", "PARAMETRIC", "1000", "0"},
                                   QStringList{"curve", "PARAMETRIC", "1000", "nan", "1"}}) {
        const CliRun e = zaxctl(bad);
        EXPECT_EQ(e.status, cli::kExitUsage) << bad.join(' ').toStdString();
        EXPECT_TRUE(e.out.isEmpty());
    }
}
