/*
 * Imports, exports and auto-fits equaliser settings for the channel the detail panel shows,
 * through three actions placed on the panel and on the response graph's context menu. Import reads
 * a small text file, lists any parse problems and stops, picks a channel block, and runs the fit
 * on a worker thread that a timer polls. The fitted bands are sent as one undoable group only
 * after the user confirms the report. Export writes the live image's bands for the channel in one
 * of two formats and names the bands the format cannot hold. The chooseFile, chooseBlock,
 * confirmImport, showMessage and runFit hooks replace the dialogs and the fitter when set.
 */
#include "graphs/ui/EqFileActions.h"

#include "exchange/EqExport.h"
#include "exchange/EqFit.h"
#include "platform/AtomicFile.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScopedValueRollback>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <thread>

namespace zax::graphs {

namespace {

// Equaliser files are a few kilobytes; a larger file is not one of them.
constexpr qint64 kMaxEqFileSize = 1 << 20;
// A fit that ends sooner than this shows no progress dialog.
constexpr int kProgressDelayMs = 300;

// Tag 103 is output 3 and tag 5 is input 5; callers use this only after checking that a channel is
// shown.
exchange::ChannelRef channelRefOfTag(int tag)
{
    return tag > 100 ? exchange::ChannelRef{true, tag - 100} : exchange::ChannelRef{false, tag};
}

using exchange::FilterChange;
using exchange::ProblemKind;

// Why a line of the file (or the file) cannot be read.
QString problemText(const exchange::ParseProblem& p)
{
    const QString parameter = QString::fromUtf8(exchange::keyword(p.parameter));
    const QString text = QString::fromStdString(p.text);
    switch (p.kind) {
    // A wide encoding not listed below leaves the inner switch, and the function returns an empty
    // text.
    case ProblemKind::WideEncoding:
        switch (p.encoding) {
        case exchange::TextEncoding::Utf16LittleEndian:
            return EqFileActions::tr("该文件是 UTF-16（小端）文本；本程序读取 UTF-8 或 ASCII 文本");
        case exchange::TextEncoding::Utf16BigEndian:
            return EqFileActions::tr("该文件是 UTF-16（大端）文本；本程序读取 UTF-8 或 ASCII 文本");
        case exchange::TextEncoding::Utf32LittleEndian:
            return EqFileActions::tr("该文件是 UTF-32（小端）文本；本程序读取 UTF-8 或 ASCII 文本");
        case exchange::TextEncoding::Utf32BigEndian:
            return EqFileActions::tr("该文件是 UTF-32（大端）文本；本程序读取 UTF-8 或 ASCII 文本");
        }
        break;
    case ProblemKind::NothingToImport:
        return EqFileActions::tr("文件中没有滤波器，也没有前级增益");
    case ProblemKind::NotALine:
        return EqFileActions::tr("不是滤波器、前级增益、通道或注释行");
    case ProblemKind::HeaderHoldsFilter:
        return EqFileActions::tr("标题行中含有滤波器；滤波器须单独占一行");
    case ProblemKind::BadPreamp:
        return EqFileActions::tr("Preamp 需要以 dB 为单位的电平");
    case ProblemKind::ChannelWithoutName:
        return EqFileActions::tr("Channel 未指明通道");
    case ProblemKind::NoOnOrOff:
        return EqFileActions::tr("滤波器须以 ON 或 OFF 开头");
    case ProblemKind::NoType:
        return EqFileActions::tr("滤波器没有类型");
    case ProblemKind::UnknownType:
        return EqFileActions::tr("未知的滤波器类型“%1”").arg(text);
    case ProblemKind::NoValue:
        return EqFileActions::tr("%1 没有数值").arg(parameter);
    case ProblemKind::NotANumber:
        return EqFileActions::tr("%1 不是数字：“%2”").arg(parameter, text);
    case ProblemKind::NotAParameter:
        return EqFileActions::tr("“%1”不是 %2 滤波器的参数").arg(text, QString::fromStdString(p.token));
    case ProblemKind::NoFc:
        return EqFileActions::tr("滤波器没有 Fc");
    case ProblemKind::FcNotAboveZero:
        return EqFileActions::tr("Fc 必须大于 0 Hz");
    case ProblemKind::NoGain:
        return EqFileActions::tr("滤波器没有 Gain");
    case ProblemKind::QOrBandwidthNotAboveZero:
        return EqFileActions::tr("Q 和带宽必须大于 0");
    case ProblemKind::BothQAndBandwidth:
        return EqFileActions::tr("滤波器同时给出了 Q 和 BW");
    }
    return {};
}

// The band a filter became, or why it has none.
QString changeResultText(const FilterChange& c)
{
    using R = FilterChange::Reason;
    // A filter that became a band names that band, marked when bypassed. Otherwise the reason is
    // given, and Reason::None gives an empty text.
    if (c.band) {
        const QString band = QString::fromStdString(exchange::bandText(*c.band));
        return c.band->bypassed ? EqFileActions::tr("%1（已旁通）").arg(band) : band;
    }
    switch (c.reason) {
    case R::None:
        break;
    case R::NoPassBandFits:
        return EqFileActions::tr("没有匹配的本机高通/低通滤波器");
    case R::NoFreeBand:
        return EqFileActions::tr("已舍弃：没有空闲频段，其他滤波器对响应的贡献更大");
    case R::DisabledNoFreeBand:
        return EqFileActions::tr("已舍弃：文件中已禁用，且没有空闲频段");
    case R::DeviceCannotTakeIt:
        return EqFileActions::tr("已舍弃：设备无法接受");
    case R::BeyondFitLimit:
        return EqFileActions::tr("已舍弃：超出一次拟合的 %1 个滤波器").arg(exchange::kMaxFitFilters);
    case R::EmptySlot:
        return EqFileActions::tr("空槽位");
    }
    return {};
}

// One line of the report: what became of the filter of line `c.line`.
QString changeText(const FilterChange& c)
{
    using K = FilterChange::Kind;
    QString line;
    switch (c.kind) {
    case K::Kept:
        line = EqFileActions::tr("第 %1 行，保留：%2 → %3");
        break;
    case K::Quantised:
        line = EqFileActions::tr("第 %1 行，已取整：%2 → %3");
        break;
    case K::Retyped:
        line = EqFileActions::tr("第 %1 行，已改类型：%2 → %3");
        break;
    case K::Merged:
        line = EqFileActions::tr("第 %1 行，已合并：%2 → %3");
        break;
    case K::Reshaped:
        line = EqFileActions::tr("第 %1 行，已调整：%2 → %3");
        break;
    case K::Dropped:
        line = EqFileActions::tr("第 %1 行，已舍弃：%2 → %3");
        break;
    case K::Empty:
        line = EqFileActions::tr("第 %1 行，空：%2 → %3");
        break;
    }
    // The line number fills %1, then the filter as read and its outcome fill %2 and %3.
    return line.arg(c.line).arg(QString::fromStdString(exchange::filterText(c.filter)), changeResultText(c));
}

// Why the block cannot be fitted, naming the file.
QString refusalText(const exchange::FitRefusal& r, const QString& file)
{
    switch (r.kind) {
    case exchange::FitRefusal::Kind::NothingToFit:
        return EqFileActions::tr("%1 无法导入：该块没有滤波器，也没有前级增益。").arg(file);
    case exchange::FitRefusal::Kind::TooManyFilters:
        return EqFileActions::tr("%1 无法导入：该块有 %2 个滤波器，一次拟合最多 %3 个。")
            .arg(file)
            .arg(r.filters)
            .arg(exchange::kMaxFitFilters);
    }
    return {};
}

} // namespace

// A fit on its own thread. The thread writes `result` before it sets `done`; the window's thread
// reads it only after seeing `done`.
struct EqFileActions::RunningFit {
    std::thread worker;
    // Set by the dialog's Cancel button or on destruction; the worker polls it through
    // FitControl::cancelled.
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    // Progress in thousandths, written by the worker and shown by pollFit.
    std::atomic<int> permille{0};
    // The worker writes this only when the fit was not cancelled.
    std::optional<exchange::EqFit> result;
    // Owned here, so the canceled connection, which captures this struct by reference, ends
    // together with it.
    std::unique_ptr<QProgressDialog> dialog;

    // The worker refers to this struct by reference, so destruction cancels the fit and waits for
    // the thread before the members go.
    ~RunningFit()
    {
        cancel = true;
        if (worker.joinable())
            worker.join();
    }
};

EqFileActions::EqFileActions(QWidget& panel, QWidget& responseGraph, const DeviceModel& model, link::ParameterEdits& edits,
                             const console::ChannelDetail& detail)
    : m_panel(panel), m_model(model), m_edits(edits), m_detail(detail)
{
    // WidgetWithChildrenShortcut makes the keys work only while focus is in the panel or one of
    // its children.
    auto* importAction = new QAction(tr("导入 EQ…"), &panel);
    importAction->setObjectName("aImportEq");
    importAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    importAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(importAction, &QAction::triggered, this, &EqFileActions::importEq);
    auto* exportAction = new QAction(tr("导出 EQ…"), &panel);
    exportAction->setObjectName("aExportEq");
    exportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    exportAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(exportAction, &QAction::triggered, this, &EqFileActions::exportEq);
    auto* autoAction = new QAction(tr("自动均衡…"), &panel);
    autoAction->setObjectName("aAutoEq");
    autoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    autoAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(autoAction, &QAction::triggered, this, [this] { autoEq(); });
    // Adding the actions to the graph as well, with ActionsContextMenu below, turns them into its
    // right-click menu.
    for (QAction* a : {importAction, exportAction, autoAction}) {
        panel.addAction(a);
        responseGraph.addAction(a);
    }
    responseGraph.setContextMenuPolicy(Qt::ActionsContextMenu);
    // The timer runs only while a fit is in progress; startFit starts it and pollFit stops it.
    connect(&m_poll, &QTimer::timeout, this, &EqFileActions::pollFit);
    // The default fitter; it is copied into each worker, so replacing runFit affects only fits
    // started afterwards.
    runFit = [](const exchange::FilterBlock& block, exchange::ChannelRef channel, const exchange::FitControl& control) {
        return exchange::fitBlock(block, channel, control);
    };
}

EqFileActions::~EqFileActions() = default;

bool EqFileActions::fitting() const
{
    return m_running != nullptr;
}

// Import: a file, read whole and refused with its problems; the block for the channel (chosen
// when the file has several); the fit, off the window's thread; its report, sent only once
// confirmed.
void EqFileActions::importEq()
{
    // Does nothing with no channel shown or while a fit is running, so at most one RunningFit
    // exists.
    if (m_detail.shownChannel() == 0 || fitting())
        return;
    std::optional<std::pair<QString, Format>> chosen;
    // chooseFile(false) asks for a file to open; without the hook, the dialog always reads the
    // generic format.
    if (chooseFile) {
        chosen = chooseFile(false);
    } else {
        const QString path =
            QFileDialog::getOpenFileName(&m_panel, tr("导入 EQ"), QString(), tr("均衡文件 (*.txt);;所有文件 (*)"));
        if (!path.isEmpty())
            chosen = std::make_pair(path, Format::Generic);
    }
    if (!chosen)
        return;
    const std::optional<exchange::EqFile> eq = readFile(chosen->first);
    if (!eq)
        return;
    // A null block means the choice was cancelled or was ambiguous, and any message has already
    // been shown.
    const exchange::FilterBlock* block = blockToImport(*eq);
    if (!block)
        return;
    // Refusals, such as a block with too many filters, are told before any thread starts.
    if (const auto refused = exchange::fitRefusal(*block)) {
        tell(tr("导入 EQ"), refusalText(*refused, QFileInfo(chosen->first).fileName()));
        return;
    }
    startFit(*block, channelRefOfTag(m_detail.shownChannel()));
}

void EqFileActions::startFit(const exchange::FilterBlock& block, exchange::ChannelRef channel)
{
    // Set before the dialog and the thread exist, so fitting() is true from here on.
    m_running = std::make_unique<RunningFit>();
    RunningFit& run = *m_running;
    // The window stays with the user's hand off it while the fit runs, and can cancel it.
    run.dialog = std::make_unique<QProgressDialog>(tr("正在把 %n 个滤波器拟合到 %1…", nullptr, static_cast<int>(block.filters.size()))
                                                       .arg(QString::fromStdString(channel.name())),
                                                   tr("取消"), 0, 1000, &m_panel);
    run.dialog->setObjectName("dlgEqFitProgress");
    run.dialog->setWindowTitle(tr("导入 EQ"));
    run.dialog->setWindowModality(Qt::WindowModal);
    // A fit that ends within kProgressDelayMs never shows the dialog.
    run.dialog->setMinimumDuration(kProgressDelayMs);
    // With auto reset and close off, the dialog never closes itself at its maximum; it goes when
    // m_running is reset.
    run.dialog->setAutoReset(false);
    run.dialog->setAutoClose(false);
    run.dialog->setValue(0);
    // run lives as long as its dialog, so this reference stays valid for as long as the signal can
    // fire.
    connect(run.dialog.get(), &QProgressDialog::canceled, this, [&run] { run.cancel = true; });
    // Polled every 30 ms for progress and completion.
    m_poll.start(30);
    // The block and the fitter are copied into the thread, because the parsed file is local to
    // importEq and is gone once it returns.
    run.worker = std::thread([&run, block, channel, fitter = runFit] {
        exchange::FitControl control;
        // done is a fraction: 0.25 becomes 250 permille.
        control.progress = [&run](double done) { run.permille = static_cast<int>(done * 1000.0); };
        control.cancelled = [&run] { return run.cancel.load(); };
        std::optional<exchange::EqFit> result = fitter(block, channel, control);
        // A cancelled fit's result is dropped, so pollFit has nothing to offer.
        if (!run.cancel)
            run.result = std::move(result);
        run.done = true;
    });
}

void EqFileActions::pollFit()
{
    // A modal progress dialog runs the event loop inside setValue, and this timer with it.
    if (m_polling || !m_running)
        return;
    const QScopedValueRollback<bool> polling(m_polling, true);
    RunningFit& run = *m_running;
    if (!run.done) {
        // Clamped to 0..999, so the bar never reaches its maximum while the fit runs.
        const int value = std::clamp(run.permille.load(), 0, 999);
        // After Cancel the bar stays where it is.
        if (!run.cancel && value != run.dialog->value())
            run.dialog->setValue(value);
        return;
    }
    m_poll.stop();
    // done is already set, so the join only waits for the thread to return.
    run.worker.join();
    // Moved out first, because resetting m_running destroys the struct that holds it.
    const std::optional<exchange::EqFit> result = std::move(run.result);
    m_running.reset(); // closes the dialog before the report is shown
    if (result)
        offerFit(*result);
}

void EqFileActions::offerFit(const exchange::EqFit& fit)
{
    const QString report = reportText(fit.report);
    // Without a confirmImport hook, the report is shown in a question box and only Ok sends.
    const bool go = confirmImport
                        ? confirmImport(report)
                        : QMessageBox::question(&m_panel, tr("导入 EQ"), report + "\n\n" + tr("要把这些频段发送到设备吗？"),
                                                QMessageBox::Ok | QMessageBox::Cancel)
                              == QMessageBox::Ok;
    if (!go)
        return;
    // One import is one step to undo; the panel shows the bands as it hears of the changes.
    const auto group =
        m_edits.group(link::Origin::Import, tr("导入 EQ 到 %1").arg(QString::fromStdString(fit.channel.name())).toStdString());
    // The bands travel as ordinary edits, and the panel shows them once their changes are
    // published.
    for (const exchange::KeyValue& e : fit.edits())
        m_edits.edit(e.key, e.value);
}

std::optional<exchange::EqFile> EqFileActions::readFile(const QString& path)
{
    // Files over kMaxEqFileSize are refused by size before any parsing.
    const platform::FileRead read = platform::readSmallFile(path, kMaxEqFileSize);
    if (read.status == platform::FileRead::Status::TooLong) {
        tell(tr("导入 EQ"), tr("%1 大于 1 MiB，不是均衡文件。").arg(path));
        return std::nullopt;
    }
    if (read.status != platform::FileRead::Status::Ok) {
        tell(tr("导入 EQ"), tr("无法读取 %1：%2").arg(path, read.error));
        return std::nullopt;
    }
    exchange::EqFile eq =
        exchange::parseEqText(std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()));
    if (!eq.ok()) {
        // A binary file has a problem on every line: the first few tell enough.
        QStringList lines;
        // Only the first kListedProblems are listed and the rest are counted: with a limit of 10
        // and 30 problems, one extra line says 20 more.
        const std::size_t shown = std::min(eq.problems.size(), exchange::kListedProblems);
        for (std::size_t i = 0; i < shown; ++i) {
            const exchange::ParseProblem& p = eq.problems[i];
            const QString reason = problemText(p);
            lines << (p.line > 0 ? tr("第 %1 行：%2").arg(p.line).arg(reason) : reason);
        }
        if (eq.problems.size() > shown)
            lines << tr("……另有 %n 处", nullptr, static_cast<int>(eq.problems.size() - shown));
        tell(tr("导入 EQ"), tr("%1 无法读取，未做任何更改。\n\n%2").arg(QFileInfo(path).fileName(), lines.join('\n')));
        return std::nullopt;
    }
    return eq;
}

const exchange::FilterBlock* EqFileActions::blockToImport(const exchange::EqFile& eq)
{
    // When eq.block with an empty channel list yields a block, it is imported without asking.
    if (const exchange::FilterBlock* block = eq.block({}))
        return block;
    QStringList names;
    // The names run parallel to eq.blocks, so a name's index is also its block's index.
    for (const exchange::FilterBlock& b : eq.blocks)
        names << (b.channels.empty() ? tr("（在所有 Channel: 行之前）") : QString::fromStdString(exchange::printable(b.channels)));
    std::optional<QString> name;
    if (chooseBlock) {
        name = chooseBlock(names);
    } else {
        bool ok = false;
        const QString picked = QInputDialog::getItem(&m_panel, tr("导入 EQ"), tr("文件中的通道块："), names, 0, false, &ok);
        if (ok)
            name = picked;
    }
    if (!name)
        return nullptr;
    // indexOf finds the first entry of that name; a returned name missing from the list imports
    // nothing.
    const auto at = names.indexOf(*name);
    if (at < 0)
        return nullptr;
    const exchange::FilterBlock& picked = eq.blocks[static_cast<std::size_t>(at)];
    // Two blocks of one name: which one was meant cannot be told.
    std::optional<exchange::BlockClash> clash;
    // Looking the picked channels up again exposes a second block with the same channels, and the
    // import is then refused instead of taking one of them.
    if (!picked.channels.empty() && !eq.block(picked.channels, &clash) && clash) {
        tell(tr("导入 EQ"), tr("无法导入该文件：有两个块都属于通道“%1”，分别在第 %2 行和第 %3 行。")
                                .arg(QString::fromStdString(clash->channels))
                                .arg(clash->firstLine)
                                .arg(clash->secondLine));
        return nullptr;
    }
    return &picked;
}

QString EqFileActions::reportText(const exchange::FitReport& r)
{
    // Without a worst frequency there is no deviation to report. Deviations print with two
    // decimals and the frequency with none, so 3.456 dB at 1234.7 Hz reads 3.46 dB at 1235 Hz.
    QString report = r.worstFrequencyHz
                         ? tr("与文件响应的偏差（20 Hz 至 20 kHz）：最大 %1 dB，位于 %2 Hz；均方根 %3 dB。")
                               .arg(r.maxDeviationDb, 0, 'f', 2)
                               .arg(*r.worstFrequencyHz, 0, 'f', 0)
                               .arg(r.rmsDeviationDb, 0, 'f', 2)
                         : tr("与文件响应的偏差（20 Hz 至 20 kHz）：无。");
    // The preamp line appears only when the fit reports a gain before.
    if (r.gainBefore)
        report += "\n" + tr("前级增益 %1 dB 变为 DSP 增益 %2 dB。").arg(*r.gainBefore).arg(*r.gainAfter, 0, 'f', 1);
    for (const exchange::FilterChange& c : r.changes)
        report += "\n" + changeText(c);
    return report;
}

void EqFileActions::tell(const QString& title, const QString& text)
{
    // With the hook set, messages go through it and no warning box opens.
    if (showMessage)
        showMessage(text);
    else
        QMessageBox::warning(&m_panel, title, text);
}

void EqFileActions::channelLeft()
{
    // reject emits finished, whose handler clears m_autoEq.
    if (m_autoEq)
        m_autoEq->reject();
}

AutoEqDialog* EqFileActions::autoEq()
{
    if (m_detail.shownChannel() == 0)
        return nullptr;
    if (!m_autoEq) {
        // Bound to the channel shown at creation; channelLeft rejects it when the panel closes or
        // moves to another channel.
        m_autoEq = new AutoEqDialog(channelRefOfTag(m_detail.shownChannel()), m_model, m_edits, &m_panel);
        m_autoEq->setAttribute(Qt::WA_DeleteOnClose);
        // The panel takes no edits meanwhile, so the bands the fit starts from are not moved by hand under it.
        m_autoEq->setWindowModality(Qt::WindowModal);
        // Closed is gone, though deleted only later: the next opening makes a new one.
        connect(m_autoEq, &QDialog::finished, this, [this] { m_autoEq.clear(); });
    }
    // A dialog that is already open is brought forward instead of a second one being made.
    m_autoEq->show();
    m_autoEq->raise();
    m_autoEq->activateWindow();
    // Null when no channel is shown; otherwise the dialog now on screen.
    return m_autoEq;
}

void EqFileActions::exportEq()
{
    if (m_detail.shownChannel() == 0)
        return;
    std::optional<std::pair<QString, Format>> chosen;
    if (chooseFile) {
        chosen = chooseFile(true);
    } else {
        // The chosen filter decides the format, and anything other than the configuration filter
        // means generic.
        const QString generic = tr("测量软件滤波器导出 (*.txt)");
        const QString config = tr("均衡器配置文本 (*.txt)");
        QString selected = generic;
        const QString path =
            QFileDialog::getSaveFileName(&m_panel, tr("导出 EQ"), QString(), generic + ";;" + config, &selected);
        if (!path.isEmpty())
            chosen = std::make_pair(path, selected == config ? Format::Configuration : Format::Generic);
    }
    if (!chosen)
        return;
    std::vector<exchange::UnexpressedBand> unexpressed;
    std::optional<double> preamp;
    // Through its out parameters, exportChannel also gives the bands it could not express and a
    // preamp value; the preamp is written only in the configuration format.
    const auto filters = exchange::exportChannel(m_model.live, channelRefOfTag(m_detail.shownChannel()), unexpressed, preamp);
    const bool config = chosen->second == Format::Configuration;
    const std::string text = exchange::writeEqText(filters, config ? preamp : std::nullopt,
                                                   config ? exchange::EqFormat::Configuration : exchange::EqFormat::Generic);
    const link::FileResult written = platform::writeFileAtomically(
        chosen->first, ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    QString note;
    // A write failure is reported on its own; the unexpressed bands are listed only when the file
    // was written.
    if (!written.ok())
        note = tr("无法写入 %1：%2").arg(chosen->first, QString::fromStdString(written.detail));
    else if (!unexpressed.empty()) {
        QStringList bands;
        for (const exchange::UnexpressedBand& u : unexpressed)
            bands << QString::fromStdString(exchange::bandText(u));
        note = tr("已写入。以下频段在该文件格式中没有对应项，已写为空滤波器：\n%1")
                   .arg(bands.join('\n'));
    }
    // A clean export shows no message.
    if (!note.isEmpty())
        tell(tr("导出 EQ"), note);
}

} // namespace zax::graphs
