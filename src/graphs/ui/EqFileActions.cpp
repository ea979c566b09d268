#include "graphs/ui/EqFileActions.h"

#include "exchange/EqExport.h"
#include "exchange/EqFit.h"
#include "platform/AtomicFile.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QWidget>

namespace zax::graphs {

namespace {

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
}

// Import: a file, read whole and refused with its problems; the block for the channel (chosen
// when the file has several); the fit with its report, sent only once confirmed.
void EqFileActions::importEq()
{
    if (m_detail.shownChannel() == 0)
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
    const exchange::EqFit fit = exchange::fitBlock(*block, channelRefOfTag(m_detail.shownChannel()));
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        tell(tr("Import EQ"), tr("Cannot read %1: %2").arg(path, file.errorString()));
        return std::nullopt;
    }
    if (file.size() > (1 << 20)) {
        tell(tr("Import EQ"), tr("%1 is larger than 1 MiB: not an equaliser file.").arg(path));
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    exchange::EqFile eq = exchange::parseEqText(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!eq.ok()) {
        QStringList lines;
        for (const exchange::ParseProblem& p : eq.problems)
            lines << tr("line %1: %2").arg(p.line).arg(QString::fromStdString(p.reason));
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
        names << (b.channels.empty() ? tr("(before any Channel: line)") : QString::fromStdString(b.channels));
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
    return &eq.blocks[static_cast<std::size_t>(at)];
}

QString EqFileActions::reportText(const exchange::FitReport& r)
{
    QString report = tr("Deviation from the file's response, 20 Hz to 20 kHz: max %1 dB at %2 Hz, rms %3 dB.")
                         .arg(r.maxDeviationDb, 0, 'f', 2)
                         .arg(r.worstFrequencyHz, 0, 'f', 0)
                         .arg(r.rmsDeviationDb, 0, 'f', 2);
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
