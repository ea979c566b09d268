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

exchange::ChannelRef channelRefOfTag(int tag)
{
    return tag > 100 ? exchange::ChannelRef{true, tag - 100} : exchange::ChannelRef{false, tag};
}

QString changeKindText(exchange::FilterChange::Kind k)
{
    using K = exchange::FilterChange::Kind;
    switch (k) {
    case K::Kept:
        return EqFileActions::tr("kept");
    case K::Quantised:
        return EqFileActions::tr("rounded");
    case K::Retyped:
        return EqFileActions::tr("re-typed");
    case K::Merged:
        return EqFileActions::tr("merged");
    case K::Dropped:
        return EqFileActions::tr("dropped");
    case K::Empty:
        return EqFileActions::tr("empty");
    }
    return {};
}

} // namespace

// A fit on its own thread. The thread writes `result` before it sets `done`; the window's thread
// reads it only after seeing `done`.
struct EqFileActions::RunningFit {
    std::thread worker;
    std::atomic<bool> cancel{false};
    std::atomic<bool> done{false};
    std::atomic<int> permille{0};
    std::optional<exchange::EqFit> result;
    std::unique_ptr<QProgressDialog> dialog;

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
    auto* importAction = new QAction(tr("Import EQ…"), &panel);
    importAction->setObjectName("aImportEq");
    importAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    importAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(importAction, &QAction::triggered, this, &EqFileActions::importEq);
    auto* exportAction = new QAction(tr("Export EQ…"), &panel);
    exportAction->setObjectName("aExportEq");
    exportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    exportAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(exportAction, &QAction::triggered, this, &EqFileActions::exportEq);
    panel.addAction(importAction);
    panel.addAction(exportAction);
    responseGraph.addAction(importAction);
    responseGraph.addAction(exportAction);
    responseGraph.setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(&m_poll, &QTimer::timeout, this, &EqFileActions::pollFit);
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
    if (m_detail.shownChannel() == 0 || fitting())
        return;
    std::optional<std::pair<QString, Format>> chosen;
    if (chooseFile) {
        chosen = chooseFile(false);
    } else {
        const QString path = QFileDialog::getOpenFileName(&m_panel, tr("Import EQ"), QString(), tr("Equaliser files (*.txt);;All files (*)"));
        if (!path.isEmpty())
            chosen = std::make_pair(path, Format::Generic);
    }
    if (!chosen)
        return;
    const std::optional<exchange::EqFile> eq = readFile(chosen->first);
    if (!eq)
        return;
    const exchange::FilterBlock* block = blockToImport(*eq);
    if (!block)
        return;
    if (const auto refused = exchange::fitRefusal(*block)) {
        tell(tr("Import EQ"), tr("%1 cannot be imported: %2.").arg(QFileInfo(chosen->first).fileName(), QString::fromStdString(*refused)));
        return;
    }
    startFit(*block, channelRefOfTag(m_detail.shownChannel()));
}

void EqFileActions::startFit(const exchange::FilterBlock& block, exchange::ChannelRef channel)
{
    m_running = std::make_unique<RunningFit>();
    RunningFit& run = *m_running;
    // The window stays with the user's hand off it while the fit runs, and can cancel it.
    run.dialog = std::make_unique<QProgressDialog>(tr("Fitting %n filter(s) onto %1…", nullptr, static_cast<int>(block.filters.size()))
                                                       .arg(QString::fromStdString(channel.name())),
                                                   tr("Cancel"), 0, 1000, &m_panel);
    run.dialog->setObjectName("dlgEqFitProgress");
    run.dialog->setWindowTitle(tr("Import EQ"));
    run.dialog->setWindowModality(Qt::WindowModal);
    run.dialog->setMinimumDuration(kProgressDelayMs);
    run.dialog->setAutoReset(false);
    run.dialog->setAutoClose(false);
    run.dialog->setValue(0);
    connect(run.dialog.get(), &QProgressDialog::canceled, this, [&run] { run.cancel = true; });
    m_poll.start(30);
    run.worker = std::thread([&run, block, channel, fitter = runFit] {
        exchange::FitControl control;
        control.progress = [&run](double done) { run.permille = static_cast<int>(done * 1000.0); };
        control.cancelled = [&run] { return run.cancel.load(); };
        std::optional<exchange::EqFit> result = fitter(block, channel, control);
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
        const int value = std::clamp(run.permille.load(), 0, 999);
        if (!run.cancel && value != run.dialog->value())
            run.dialog->setValue(value);
        return;
    }
    m_poll.stop();
    run.worker.join();
    const std::optional<exchange::EqFit> result = std::move(run.result);
    m_running.reset(); // closes the dialog before the report is shown
    if (result)
        offerFit(*result);
}

void EqFileActions::offerFit(const exchange::EqFit& fit)
{
    const QString report = reportText(fit.report);
    const bool go = confirmImport
                        ? confirmImport(report)
                        : QMessageBox::question(&m_panel, tr("Import EQ"), report + "\n\n" + tr("Send these bands to the device?"),
                                                QMessageBox::Ok | QMessageBox::Cancel)
                              == QMessageBox::Ok;
    if (!go)
        return;
    // One import is one step to undo; the panel shows the bands as it hears of the changes.
    const auto group = m_edits.group(link::Origin::Import, "Import EQ onto " + fit.channel.name());
    for (const exchange::KeyValue& e : fit.edits())
        m_edits.edit(e.key, e.value);
}

std::optional<exchange::EqFile> EqFileActions::readFile(const QString& path)
{
    const platform::FileRead read = platform::readSmallFile(path, kMaxEqFileSize);
    if (read.status == platform::FileRead::Status::TooLong) {
        tell(tr("Import EQ"), tr("%1 is larger than 1 MiB: not an equaliser file.").arg(path));
        return std::nullopt;
    }
    if (read.status != platform::FileRead::Status::Ok) {
        tell(tr("Import EQ"), tr("Cannot read %1: %2").arg(path, read.error));
        return std::nullopt;
    }
    exchange::EqFile eq =
        exchange::parseEqText(std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()));
    if (!eq.ok()) {
        // A binary file has a problem on every line: the first few tell enough.
        QStringList lines;
        const std::size_t shown = std::min(eq.problems.size(), exchange::kListedProblems);
        for (std::size_t i = 0; i < shown; ++i) {
            const exchange::ParseProblem& p = eq.problems[i];
            const QString reason = QString::fromStdString(p.reason);
            lines << (p.line > 0 ? tr("line %1: %2").arg(p.line).arg(reason) : reason);
        }
        if (eq.problems.size() > shown)
            lines << tr("… and %n more", nullptr, static_cast<int>(eq.problems.size() - shown));
        tell(tr("Import EQ"), tr("%1 cannot be read; nothing was changed.\n\n%2").arg(QFileInfo(path).fileName(), lines.join('\n')));
        return std::nullopt;
    }
    return eq;
}

const exchange::FilterBlock* EqFileActions::blockToImport(const exchange::EqFile& eq)
{
    if (const exchange::FilterBlock* block = eq.block({}))
        return block;
    QStringList names;
    for (const exchange::FilterBlock& b : eq.blocks)
        names << (b.channels.empty() ? tr("(before any Channel: line)") : QString::fromStdString(exchange::printable(b.channels)));
    std::optional<QString> name;
    if (chooseBlock) {
        name = chooseBlock(names);
    } else {
        bool ok = false;
        const QString picked = QInputDialog::getItem(&m_panel, tr("Import EQ"), tr("Channel block of the file:"), names, 0, false, &ok);
        if (ok)
            name = picked;
    }
    if (!name)
        return nullptr;
    const auto at = names.indexOf(*name);
    if (at < 0)
        return nullptr;
    const exchange::FilterBlock& picked = eq.blocks[static_cast<std::size_t>(at)];
    // Two blocks of one name: which one was meant cannot be told.
    std::string why;
    if (!picked.channels.empty() && !eq.block(picked.channels, &why) && !why.empty()) {
        tell(tr("Import EQ"), tr("The file cannot be imported: %1.").arg(QString::fromStdString(why)));
        return nullptr;
    }
    return &picked;
}

QString EqFileActions::reportText(const exchange::FitReport& r)
{
    QString report = r.worstFrequencyHz
                         ? tr("Deviation from the file's response, 20 Hz to 20 kHz: max %1 dB at %2 Hz, rms %3 dB.")
                               .arg(r.maxDeviationDb, 0, 'f', 2)
                               .arg(*r.worstFrequencyHz, 0, 'f', 0)
                               .arg(r.rmsDeviationDb, 0, 'f', 2)
                         : tr("Deviation from the file's response, 20 Hz to 20 kHz: none.");
    if (r.gainBefore)
        report += "\n" + tr("Preamp %1 dB becomes the DSP gain %2 dB.").arg(*r.gainBefore).arg(*r.gainAfter, 0, 'f', 1);
    for (const exchange::FilterChange& c : r.changes)
        report += "\n" + tr("line %1, %2: %3 → %4")
                             .arg(c.line)
                             .arg(changeKindText(c.kind), QString::fromStdString(c.before), QString::fromStdString(c.after));
    return report;
}

void EqFileActions::tell(const QString& title, const QString& text)
{
    if (showMessage)
        showMessage(text);
    else
        QMessageBox::warning(&m_panel, title, text);
}

void EqFileActions::exportEq()
{
    if (m_detail.shownChannel() == 0)
        return;
    std::optional<std::pair<QString, Format>> chosen;
    if (chooseFile) {
        chosen = chooseFile(true);
    } else {
        const QString generic = tr("Measurement program filter export (*.txt)");
        const QString config = tr("Equaliser configuration text (*.txt)");
        QString selected = generic;
        const QString path =
            QFileDialog::getSaveFileName(&m_panel, tr("Export EQ"), QString(), generic + ";;" + config, &selected);
        if (!path.isEmpty())
            chosen = std::make_pair(path, selected == config ? Format::Configuration : Format::Generic);
    }
    if (!chosen)
        return;
    std::vector<std::string> unexpressed;
    std::optional<double> preamp;
    const auto filters = exchange::exportChannel(m_model.live, channelRefOfTag(m_detail.shownChannel()), unexpressed, preamp);
    const bool config = chosen->second == Format::Configuration;
    const std::string text = exchange::writeEqText(filters, config ? preamp : std::nullopt,
                                                   config ? exchange::EqFormat::Configuration : exchange::EqFormat::Generic);
    const link::FileResult written = platform::writeFileAtomically(
        chosen->first, ByteSpan(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
    QString note;
    if (!written.ok())
        note = tr("Cannot write %1: %2").arg(chosen->first, QString::fromStdString(written.detail));
    else if (!unexpressed.empty()) {
        QStringList bands;
        for (const std::string& u : unexpressed)
            bands << QString::fromStdString(u);
        note = tr("Written. These bands have no equivalent in the file format and were written as empty filters:\n%1")
                   .arg(bands.join('\n'));
    }
    if (!note.isEmpty())
        tell(tr("Export EQ"), note);
}

} // namespace zax::graphs
