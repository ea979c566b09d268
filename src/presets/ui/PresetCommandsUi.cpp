/*
 * Turns the preset shortcut list into window actions and menus and runs the preset commands
 * through the shared services: each command calls the matching preset action, then reports its
 * problem or announces the result. A recall on a linked device is kept in m_recalling until
 * synchronisationComplete sees the device's preset read back. The file commands complete typed
 * names, read files through readChosenFile and check for a running transfer.
 */
#include "presets/ui/PresetCommandsUi.h"

#include "platform/AtomicFile.h"
#include "platform/TextCodec.h"
#include "presets/PresetCommands.h"
#include "presets/PresetFile.h"
#include "protocol/ValueCodec.h"

#include <QAction>
#include <QFileInfo>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

#include <utility>

namespace zax::presets {

PresetCommandsUi::PresetCommandsUi(PresetServices services, QWidget* window)
    : QObject(window), m_services(std::move(services))
{
    // Both menus are children of the window, so they are deleted with it.
    m_storeAs = new QMenu(tr("Store As"), window);
    m_storeAs->setObjectName("StoreAs");
    m_recall = new QMenu(tr("Recall"), window);
    m_recall->setObjectName("Recall");
    for (const PresetShortcut& s : presetShortcuts()) {
        auto* a = new QAction(QString::fromStdString(s.menuText), window);
        a->setObjectName(QString::fromStdString(s.name));
        // Added to the window with a window shortcut context, each action's keys work wherever the
        // focus is in that window; its data holds the preset number, 0 for Store.
        a->setShortcut(QKeySequence(QString::fromStdString(s.keys)));
        a->setShortcutContext(Qt::WindowShortcut);
        a->setData(s.preset);
        window->addAction(a);
        m_actions.push_back(a);
        switch (s.command) {
        case PresetCommand::Store:
            // Store's caption is set through tr so it can be translated; the store-as and recall
            // captions stay as the list builds them.
            a->setText(tr("Store   Ctrl+S"));
            a->setShortcutVisibleInContextMenu(false);
            m_store = a;
            connect(a, &QAction::triggered, this, [this] { store(); });
            break;
        case PresetCommand::StoreAs:
            m_storeAs->addAction(a);
            // Each lambda captures its own preset number by value.
            connect(a, &QAction::triggered, this, [this, n = s.preset] { storeAs(n); });
            break;
        case PresetCommand::Recall:
            m_recall->addAction(a);
            connect(a, &QAction::triggered, this, [this, n = s.preset] { recall(n); });
            break;
        }
        // The caption already names the keys; a menu must not show them twice.
        a->setShortcutVisibleInContextMenu(false);
    }
}

void PresetCommandsUi::store()
{
    // A failed store says nothing here; only storeAs and recall report a problem.
    if (m_services.actions.store())
        m_services.say(tr("当前设置已存入 Preset %1").arg(m_services.model.currentPreset()));
}

void PresetCommandsUi::storeAs(int preset)
{
    if (const auto done = m_services.actions.storeAs(preset); !done)
        m_services.report(done.problem());
    else
        m_services.say(tr("当前设置已存入 Preset %1").arg(preset));
}

void PresetCommandsUi::recall(int preset)
{
    // With automatic saving the live image is kept in the current preset before another comes.
    if (const auto done = m_services.actions.recall(preset, m_services.model.config.autoSaved()); !done) {
        m_services.report(done.problem());
        return;
    }
    // On a live link this message only says the recall is under way; the completion message waits
    // for the read-back.
    if (m_services.actions.status().socketActive) {
        // The device switches first; the console reads the preset back afterwards.
        m_recalling = preset;
        m_services.say(tr("正在调用 Preset %1…").arg(preset));
    } else {
        // Clearing it keeps an earlier unfinished recall from being announced by a later
        // synchronisation.
        m_recalling.reset();
        m_services.say(tr("已调用 Preset %1").arg(preset));
    }
}

void PresetCommandsUi::synchronisationComplete()
{
    // The pending recall is cleared on every synchronisation and announced only when the device's
    // current preset is the one asked for: recall 3 followed by a read-back of preset 2 says
    // nothing.
    const auto recalling = std::exchange(m_recalling, std::nullopt);
    if (recalling && *recalling == m_services.model.currentPreset())
        m_services.say(tr("已调用 Preset %1").arg(*recalling));
}

std::optional<QString> PresetCommandsUi::rename(const QString& shownName)
{
    return renameAs(m_services.model.currentPreset(), shownName);
}

std::optional<QString> PresetCommandsUi::renamePreset(int preset)
{
    // Out of range: no box is shown.
    if (preset < 1 || preset > 8)
        return std::nullopt;
    return renameAs(preset, platform::fromDevice(m_services.model.config.presetName(preset)));
}

std::optional<QString> PresetCommandsUi::renameAs(int preset, const QString& shownName)
{
    const auto typed = m_services.askName(preset, shownName);
    // A cancelled box or an unchanged name edits nothing and returns no name.
    if (!typed || *typed == shownName)
        return std::nullopt;
    // Converted to device text first and then cut with cutText to 16, so the limit applies to the
    // device bytes, not to the characters typed.
    const std::string name(cutText(platform::toDevice(*typed), 16));
    // For preset 3 the edited key is "config.preset_name<3>".
    m_services.edits.edit("config.preset_name<" + std::to_string(preset) + ">", name);
    emit presetRenamed(preset, *typed);
    return typed;
}

void PresetCommandsUi::savePresetToFile(int preset)
{
    const QString chosen = m_services.chooseFile(true, tr("preset|*.preset"));
    if (chosen.isEmpty())
        return;
    const QString path = QString::fromStdString(withExtension(chosen.toStdString(), ".preset"));
    if (const auto done = m_services.actions.savePresetToFile(preset, path.toStdString()); !done)
        m_services.report(done.problem());
    else if (!m_services.actions.status().presetReadPending) // written at once; a read reports later
        m_services.say(tr("Preset %1 已保存到 %2").arg(QString::number(preset), QFileInfo(path).fileName()));
}

void PresetCommandsUi::loadPresetFromFile(int preset)
{
    // Checked before the dialog opens, so a busy device never asks for a file.
    if (m_services.actions.status().transferBusy) {
        m_services.report(link::Problem::of(link::ProblemCode::DeviceBusy));
        return;
    }
    const QString path = m_services.chooseFile(false, tr("preset|*.preset"));
    if (path.isEmpty())
        return;
    // A file of another size is not a preset file; loading it and saving the slot would cut it short.
    const auto bytes = readChosenFile(m_services, path, kPresetFileSize, link::ProblemCode::PresetFileTooShort,
                                      link::ProblemCode::PresetFileTooLong);
    if (!bytes)
        return;
    if (const auto done = m_services.actions.loadPresetFile(preset, *bytes); !done)
        m_services.report(done.problem());
    else if (!m_services.actions.status().transferBusy) // without a link the file is in at once
        m_services.say(tr("Preset 文件已载入 Preset %1").arg(preset));
}

std::optional<Bytes> readChosenFile(const PresetServices& services, const QString& path, std::size_t size,
                                    link::ProblemCode tooShort, std::optional<link::ProblemCode> tooLong)
{
    // With a too-long code the file must be exactly `size` bytes; without one only its first
    // `size` bytes are read.
    const platform::FileRead read = tooLong ? platform::readFileExactly(path, static_cast<qint64>(size))
                                            : platform::readFileStart(path, static_cast<qint64>(size));
    if (read.status == platform::FileRead::Status::CannotOpen) {
        // The problem carries the path and the reader's error text.
        link::Problem p = link::Problem::of(link::ProblemCode::FileNotReadable);
        p.path = path.toStdString();
        p.file = link::FileResult::failed(link::FileFailure::Other, read.error.toStdString());
        services.report(p);
        return std::nullopt;
    }
    if (read.status == platform::FileRead::Status::TooShort) {
        services.report(link::Problem::of(tooShort));
        return std::nullopt;
    }
    // Without a too-long code a TooLong status falls through and the bytes read are returned.
    if (read.status == platform::FileRead::Status::TooLong && tooLong) {
        services.report(link::Problem::of(*tooLong));
        return std::nullopt;
    }
    return read.bytes;
}

void PresetCommandsUi::clearAllPresets()
{
    // Nothing is cleared unless confirm returns true.
    if (m_services.confirm(tr("确认清除所有PRESET操作"), tr("本操作会清除所有PRESET，确认操作吗？")))
        m_services.actions.clearAllPresets();
}

} // namespace zax::presets
