/*
 * Paints the static part of the response graph: the background, a level line every 3 dB from +18
 * to −18 dB, and one vertical line per entry of the frequency table, with their labels. Lines are
 * placed with the caller's `GraphScales` and cast to whole pixels. Labels go through `graphTextAt`
 * and are translated in the response graph's context. ResponseGraph paints this into an image once
 * per size and copies it on each paint.
 */
#include "graphs/ui/ResponseGrid.h"

#include <QCoreApplication>
#include <QPainter>

namespace zax::graphs {
namespace {

const QColor kThin{100, 100, 100};

// One vertical line of the frequency grid; an extended line reaches 5 px below the −18 dB line,
// where its label sits.
struct FrequencyLine {
    double hz;
    bool bold;
    const char* label; // nullptr: no label, not extended
    bool extended;
};

// The labels are shown through tr() like every text of the console, in the response graph's words.
constexpr FrequencyLine kFrequencyLines[] = {
    {20, true, QT_TRANSLATE_NOOP("zax::graphs::ResponseGraph", " 20Hz"), true},
    {30, false, nullptr, false}, {40, false, nullptr, false},
    {50, false, QT_TRANSLATE_NOOP("zax::graphs::ResponseGraph", " 50Hz"), true},
    {60, false, nullptr, false}, {70, false, nullptr, false}, {80, false, nullptr, false}, {90, false, nullptr, false},
    {100, true, QT_TRANSLATE_NOOP("zax::graphs::ResponseGraph", "100Hz"), true},
    {200, false, QT_TRANSLATE_NOOP("zax::graphs::ResponseGraph", "200Hz"), true},
    {300, false, nullptr, false}, {400, false, nullptr, false},
    {500, false, QT_TRANSLATE_NOOP("zax::graphs::ResponseGraph", "500Hz"), true},
    {600, false, nullptr, false}, {700, false, nullptr, false}, {800, false, nullptr, false}, {900, false, nullptr, false},
    {1000, true, QT_TRANSLATE_NOOP("zax::graphs::ResponseGraph", " 1kHz"), true},
    {2000, false, QT_TRANSLATE_NOOP("zax::graphs::ResponseGraph", " 2kHz"), true},
    {3000, false, nullptr, false}, {4000, false, nullptr, false},
    {5000, false, QT_TRANSLATE_NOOP("zax::graphs::ResponseGraph", " 5kHz"), true},
    {6000, false, nullptr, false}, {7000, false, nullptr, false}, {8000, false, nullptr, false}, {9000, false, nullptr, false},
    {10000, true, QT_TRANSLATE_NOOP("zax::graphs::ResponseGraph", "10kHz"), true},
    {20000, true, QT_TRANSLATE_NOOP("zax::graphs::ResponseGraph", "20kHz"), true},
    {24000, true, nullptr, false},
};

// The table holds only the source text marked by QT_TRANSLATE_NOOP; the lookup happens here at
// paint time, in the same context.
QString translated(const char* text)
{
    return QCoreApplication::translate("zax::graphs::ResponseGraph", text);
}

QString levelLabel(int g)
{
    // The number is padded to three characters so the labels line up: 18 gives " 18dB", −6 gives "
    // -6dB", 0 gives "  0dB".
    return QCoreApplication::translate("zax::graphs::ResponseGraph", "%1dB").arg(QString::number(g).rightJustified(3, ' '));
}

} // namespace

void graphTextAt(QPainter& p, double x, double y, const QString& text)
{
    // The 80×20 box only anchors the top-left corner; with TextDontClip, longer text is not cut.
    p.drawText(QRectF(x, y, 80, 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, text);
}

void paintResponseGrid(QPainter& p, const GraphScales& s, QSize size)
{
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(QPoint(0, 0), size), kGraphBackground);
    const QPen thin(kThin, 1);
    const QPen bold(kGraphLabel, 2);
    QFont font("Arial");
    font.setPointSize(8);
    p.setFont(font);
    const int xL = static_cast<int>(s.x(20));
    const int xR = static_cast<int>(s.x(24000));
    const int yT = static_cast<int>(s.y(18));
    const int yB = static_cast<int>(s.y(-18));

    // Level grid, every 3 dB; the multiples of 6 stick out to the left under their labels.
    for (int g = 18; g >= -18; g -= 3) {
        // The loop draws 13 lines; the labelled ones are +18, +12, +6, 0, −6, −12 and −18.
        const bool labelled = g % 6 == 0;
        const int y = static_cast<int>(s.y(g));
        p.setPen(g == 18 || g == -18 ? bold : thin);
        p.drawLine(labelled ? xL - 8 : xL, y, xR, y);
        if (labelled) {
            p.setPen(kGraphLabel);
            graphTextAt(p, xL - 40, s.y(g) - 6, levelLabel(g));
        }
    }
    // Frequency grid.
    for (const FrequencyLine& l : kFrequencyLines) {
        const int x = static_cast<int>(s.x(l.hz));
        p.setPen(l.bold ? bold : thin);
        // Unlabelled lines stop at the −18 dB line; labelled ones run 5 px further, and their
        // label starts 10 px below it.
        p.drawLine(x, yT, x, l.extended ? yB + 5 : yB);
        if (l.label) {
            p.setPen(kGraphLabel);
            graphTextAt(p, s.x(l.hz) - 15, yB + 10, translated(l.label));
        }
    }
}

} // namespace zax::graphs
