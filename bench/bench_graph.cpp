// The DSP detail panel on the offscreen platform: (a) one drag step of a response-graph marker end
// to end — the mouse move designs the band, sums the channel curve, queues the band's command
// through the edit path and repaints the 545 × 180 graph and the band's fields through the
// window's paint; (b) the response graph's paint alone into an image; (c) the compressor graph's
// paint into an image; and two references for the curve drawing. The last lines give each median
// as a share of a 16.7 ms frame. (f) The drag step of (a) on output 1 linked by its equaliser to
// the fifteen other outputs, so that sixteen channels take every step; its ratio to (a) is printed
// beside its share of the frame.

#include "changes/ChannelLinker.h"
#include "console/ChannelDetail.h"
#include "dsp/Curves.h"
#include "graphs/ui/CompressorGraph.h"
#include "graphs/ui/DspDetailPanel.h"
#include "graphs/ui/ResponseGraph.h"
#include "link/DeviceActions.h"
#include "link/DeviceLink.h"
#include "link/EventHub.h"
#include "link/ParameterEdits.h"
#include "support/LinkFakes.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <cstdio>
#include <memory>

namespace {

using namespace zax;

struct Panel {
    DeviceModel model;
    link::test::FakeTransport transport;
    link::test::FakeClock clock;
    link::test::CaptureSink sink;
    link::DebugLog log{sink, clock};
    link::EventHub hub;
    link::test::MemoryFiles files;
    link::test::MemorySettings settings;
    link::DeviceLink deviceLink{model, transport, log, hub, files, settings};
    link::ParameterEdits& edits{deviceLink.edits()};
    link::DeviceActions actions{deviceLink};
    changes::ChannelLinker linker{edits, nullptr};
    std::unique_ptr<graphs::DspDetailPanel> panel;
    graphs::ResponseGraph* graph = nullptr;
    QPointF from;
    QPointF to;

    // `linkedOutputs`: output 1 and that many more linked by their equaliser.
    explicit Panel(int linkedOutputs = 0)
    {
        if (linkedOutputs > 0) {
            changes::LinkGroups groups;
            changes::LinkGroup g{ChannelSide::Output, {}, {changes::LinkField::Equaliser}, changes::FaderMode::Relative, {}};
            for (int k = 1; k <= 1 + linkedOutputs; ++k)
                g.channels.push_back(k);
            groups.add(g);
            linker.replaceGroups(groups);
        }
        model.info.bytes[DeviceInfoBlock::kHardwareTable] = 1;
        model.info.setHwWord(hw::compressor, 1);
        // A shaped equaliser: every parametric band boosts or cuts.
        for (int slot : {1, 2, 3, 4, 5, 6, 9}) {
            BandRecord b = model.live.output(1).band(slot);
            b.gain = static_cast<std::int16_t>(slot % 2 ? 60 : -45);
            model.live.output(1).setBand(slot, b);
        }
        model.live.output(1).setComp(true);
        model.live.output(1).setCompRatio(25);
        deviceLink.channel().resetForConnection();
        NotStorageCmd s;
        s.setPresetByte(1);
        deviceLink.channel().keepAliveAnswer(s);

        panel = std::make_unique<graphs::DspDetailPanel>(graphs::DetailServices{model, edits, actions, log, false, {}});
        panel->openChannel(101);
        panel->show();
        paint();
        graph = panel->responseGraph();
        // Hold band 4's marker.
        const graphs::GraphScales& sc = graph->scales();
        const Coefficient& band = panel->bandSet().Band(4);
        const QPointF at(sc.x(band.Freq()), sc.y(band.Gain()));
        QMouseEvent press(QEvent::MouseButtonPress, at, graph->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(graph, &press);
        from = QPointF(at.x() + 30, sc.y(4.5));
        to = QPointF(at.x() - 30, sc.y(-3.2));
    }

    void paint()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
        QCoreApplication::processEvents();
    }

    void move(const QPointF& p)
    {
        QMouseEvent e(QEvent::MouseMove, p, graph->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(graph, &e);
    }
};

Panel* g_panel = nullptr;
Panel* g_linked = nullptr;

void BM_DragStep(benchmark::State& state)
{
    Panel& p = *g_panel;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        p.move(flip ? p.from : p.to);
        p.paint();
    }
}
BENCHMARK(BM_DragStep)->Unit(benchmark::kMillisecond);

void BM_LinkedDragStep(benchmark::State& state)
{
    Panel& p = *g_linked;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        p.move(flip ? p.from : p.to);
        p.paint();
    }
    // Every step reached the sixteenth output too.
    if (p.model.live.output(16).band(3) != p.model.live.output(1).band(3))
        state.SkipWithError("output 16 did not follow output 1");
}
BENCHMARK(BM_LinkedDragStep)->Unit(benchmark::kMillisecond);

void BM_ResponseGraphPaint(benchmark::State& state)
{
    Panel& p = *g_panel;
    QImage img(p.graph->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&img);
        p.graph->paintGraph(painter);
    }
}
BENCHMARK(BM_ResponseGraphPaint)->Unit(benchmark::kMillisecond);

void BM_CompressorGraphPaint(benchmark::State& state)
{
    Panel& p = *g_panel;
    graphs::CompressorGraph* comp = p.panel->compressorGraph();
    QImage img(comp->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&img);
        comp->paintGraph(painter);
    }
}
BENCHMARK(BM_CompressorGraphPaint)->Unit(benchmark::kMillisecond);

// References for the paint: (d) the overall curve's 1001 points stroked with a 2 px pen, the way
// the graph no longer draws it (it fills the line's outline instead); (e) the selected band's
// 1002-point area alone.
void BM_StrokedCurveReference(benchmark::State& state)
{
    Panel& p = *g_panel;
    const graphs::GraphScales& sc = p.graph->scales();
    const Curve curve = ChannelCurve(p.panel->bandSet());
    QPolygonF line;
    for (int i = 0; i < kGridPoints; ++i)
        line << QPointF(sc.gridX(i), sc.y(std::max(curve[static_cast<std::size_t>(i)], -18.0)));
    QImage img(p.graph->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&img);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(QColor(175, 205, 255), 2));
        painter.drawPolyline(line);
    }
}
BENCHMARK(BM_StrokedCurveReference)->Unit(benchmark::kMillisecond);

void BM_SelectedAreaOnly(benchmark::State& state)
{
    Panel& p = *g_panel;
    const graphs::GraphScales& sc = p.graph->scales();
    const auto curve = SelectedBandCurve(p.panel->bandSet());
    QPolygonF area;
    area << QPointF(40, sc.y(0));
    for (int i = 0; i < 1000; ++i)
        area << QPointF(sc.gridX(i), sc.y(std::max((*curve)[static_cast<std::size_t>(i)], -18.0)));
    area << QPointF(sc.gridX(1000), sc.y(0));
    QImage img(p.graph->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&img);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(143, 143, 143, 180));
        painter.drawPolygon(area);
    }
}
BENCHMARK(BM_SelectedAreaOnly)->Unit(benchmark::kMillisecond);

class FrameShare : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                m_lines.push_back(r.benchmark_name() + ": " + std::to_string(r.GetAdjustedRealTime()) + " ms, "
                                  + std::to_string(100.0 * r.GetAdjustedRealTime() / 16.7) + " % of a 16.7 ms frame");
                if (r.benchmark_name().starts_with("BM_DragStep"))
                    m_unlinked = r.GetAdjustedRealTime();
                if (r.benchmark_name().starts_with("BM_LinkedDragStep") && m_unlinked > 0)
                    m_lines.push_back("linked drag step (16 channels) / drag step (1 channel): "
                                      + std::to_string(r.GetAdjustedRealTime() / m_unlinked));
            }
    }
    std::vector<std::string> m_lines;
    double m_unlinked = 0;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::vector<char*> args(argv, argv + argc);
    std::string reps = "--benchmark_repetitions=9";
    std::string only = "--benchmark_report_aggregates_only=true";
    args.push_back(reps.data());
    args.push_back(only.data());
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    Panel panel;
    g_panel = &panel;
    Panel linked(15);
    g_linked = &linked;
    FrameShare reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& line : reporter.m_lines)
        std::printf("%s\n", line.c_str());
    benchmark::Shutdown();
    return 0;
}
