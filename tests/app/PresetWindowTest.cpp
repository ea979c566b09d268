// Presets, preset files, backups and restores as the user meets them in the console window: the
// shortcuts, the pop-up items, the preset list of the system page, the header's two buttons and
// their files, without a device and against the simulated one.
#include "AppFixture.h"
#include "integration/Devsim.h"

#include "console/ui/Fader.h"
#include "console/ui/LevelEdit.h"
#include "console/ui/OperatorPage.h"
#include "presets/BackupImage.h"
#include "presets/PresetFile.h"
#include "presets/ui/BackupCommandsUi.h"
#include "presets/ui/PresetCommandsUi.h"
#include "presets/ui/PresetList.h"
#include "presets/ui/PresetListPanel.h"
#include "presets/ui/PresetNameDialog.h"
#include "protocol/Message.h"
#include "protocol/Packages.h"
#include "support/QtWait.h"

#include <QAccessible>
#include <QAction>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace zax;
using namespace zax::test;

// Replaces the window's file, text and confirmation dialogs with fields the test fills beforehand,
// so no modal box ever opens. Each test then builds its form either through makeOfflineForm or, in
// PresetEndToEnd, through the linked start-up.
struct PresetWindow : AppFixture {
    QStringList chosenFiles; // what the file dialogs "return", in order
    // Records the save flag of each file-dialog call, in call order; a single save to a preset
    // file leaves exactly {true}.
    QList<bool> saveDialogs;
    // Answer of the name box: an empty optional plays a cancelled box, and a value plays the text
    // the user typed.
    std::optional<QString> typedName;
    // What every confirmation box answers; it stays yes unless a test changes it.
    bool confirmed = true;

    // Builds an unlinked form, hooks its dialogs and waits until the window is active, because
    // key() sends shortcuts to the window. The ASSERT inside this void helper only leaves the
    // helper, not the calling test.
    void makeOfflineForm()
    {
        makeForm(false);
        hookDialogs();
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    // Needs an existing form, since the hooks are set on it; PresetEndToEnd calls it from
    // linkedFormCreated for the same reason.
    void hookDialogs()
    {
        form->setFileChooser([this](bool save, const QString&) {
            saveDialogs << save;
            // Each file dialog takes the first queued path, so tests queue paths in the order the
            // dialogs will open. An empty queue yields an empty QString.
            return chosenFiles.isEmpty() ? QString() : chosenFiles.takeFirst();
        });
        form->setTextAsker([this](const QString&, const QString&) { return typedName; });
        form->setConfirmSink([this](const QString&, const QString&) { return confirmed; });
    }
    console::OperatorPage& page() { return form->operatorPage(); }
    // The shown current preset number as text, for example "1" right after start.
    QString presetNumber() { return text("edtPreset"); }
    QListWidget& presetList() { return *form->presetList().list(); }
    // Sends the key to the form itself rather than to a focused child, so only window-level
    // shortcuts react.
    void key(Qt::Key k, Qt::KeyboardModifiers mods) { QTest::keyClick(form.get(), k, mods); }
};

TEST_F(PresetWindow, StoreAsAndRecallWithoutADeviceWorkOnTheConsolesOwnPresets)
{
    makeOfflineForm();
    DeviceModel& model = form->model();
    // Fader values are in tenths of a dB: -123 shows as "-12.3" once recalled.
    page().input(1).fader->setValue(-123);
    key(Qt::Key_F2, Qt::ControlModifier); // store as 2
    EXPECT_EQ(model.preset(2).input(1).volume(), -123);
    EXPECT_EQ(presetNumber(), "1") << "store as leaves the current preset";
    // List rows are zero-based, so row 1 is preset 2.
    EXPECT_EQ(presetList().item(1)->checkState(), Qt::Checked) << "a stored preset becomes available";

    page().input(1).fader->setValue(-200);
    key(Qt::Key_F2, Qt::ShiftModifier); // recall 2
    EXPECT_EQ(presetNumber(), "2");
    EXPECT_EQ(page().input(1).fader->value(), -123) << "the recalled preset shows at once";
    EXPECT_EQ(page().input(1).level->text(), "-12.3");
    // Neither the -123 nor the -200 move was ever stored into preset 1, so its volume is still 0.
    EXPECT_EQ(model.preset(1).input(1).volume(), 0) << "without automatic saving preset 1 kept its image";

    // The recall left the fader at -123, and this store writes that into preset 2. The next store
    // writes -50, which proves Ctrl+S targets the current preset rather than preset 1.
    key(Qt::Key_S, Qt::ControlModifier); // store into the current preset, 2
    page().input(1).fader->setValue(-50);
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(model.preset(2).input(1).volume(), -50);
}

TEST_F(PresetWindow, ThePopupMenuOffersTheSameCommandsWithTheirKeys)
{
    makeOfflineForm();
    // The submenus are found by object name below, so only the top-level item texts are read from
    // this menu.
    QMenu* menu = page().popupMenuAt(100);
    QStringList items;
    for (QAction* a : menu->actions())
        items << (a->isSeparator() ? QString("-") : a->text());
    ASSERT_GE(items.size(), 6) << items.join(", ").toStdString();
    // Top-level items carry their shortcut after the spaces; Store As and Recall have none because
    // their keys sit in the submenus.
    EXPECT_EQ(items.mid(0, 4), (QStringList{"Store   Ctrl+S", "Store As", "Recall", "-"}));
    QMenu* storeAs = form->findChild<QMenu*>("StoreAs");
    ASSERT_NE(storeAs, nullptr);
    // One action per preset, eight in all; index 2 is preset 3 with Ctrl+F3.
    EXPECT_EQ(storeAs->actions().size(), 8);
    EXPECT_EQ(storeAs->actions().at(2)->text(), "3    Ctrl+F3");
    EXPECT_EQ(form->findChild<QAction*>("r8")->shortcut(), QKeySequence("Shift+F8"));
}

TEST_F(PresetWindow, RenamingShowsTheWholeNameAndKeepsSixteenCharacters)
{
    makeOfflineForm();
    typedName = QString("ABCDEFGHIJKLMNOPQRST"); // 20 characters
    QLabel* label = child<QLabel>("lblPresetName");
    // A click on the name label opens the text asker. The label keeps all 20 characters, while the
    // configuration and the list hold only the first 16.
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(label->text(), "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(form->model().config.presetName(1), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(presetList().item(0)->text(), "ABCDEFGHIJKLMNOP");

    typedName.reset(); // a cancelled box changes nothing
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(label->text(), "ABCDEFGHIJKLMNOPQRST");

    typedName = QString("Stage"); // from the keyboard
    label->setFocus();
    // Return on the focused label opens the same box, so renaming works without a mouse.
    QTest::keyClick(label, Qt::Key_Return);
    EXPECT_EQ(label->text(), "Stage");
    EXPECT_EQ(form->model().config.presetName(1), "Stage");
}

TEST_F(PresetWindow, TheRenameBoxPromptsAndShowsTheDevicesLimit)
{
    struct Case {
        const char* typed;
        const char* limit;
        const char* kept; // nullptr: all of it
    };
    // Each Chinese character counts 2 bytes. "舞台左侧主扩声音箱一" is 10 characters, or 20 bytes, and keeps
    // 8 characters (16 bytes). "A舞台…" is 1 + 9×2 = 19 bytes and keeps A plus 7 characters (15
    // bytes), since an eighth character would need 17.
    const Case cases[] = {
        {"Stage", "已用 5 / 16 字节；设备最多保存 16 字节（一个汉字占 2 字节）", nullptr},
        {"ABCDEFGHIJKLMNOP", "已用 16 / 16 字节", nullptr},
        {"ABCDEFGHIJKLMNOPQRST", "已用 20 / 16 字节", "ABCDEFGHIJKLMNOP"},
        {"舞台左侧主扩声音箱一", "已用 20 / 16 字节", "舞台左侧主扩声音"},
        {"A舞台左侧主扩声音箱", "已用 19 / 16 字节", "A舞台左侧主扩声"}, // never half a character
    };
    // A box for preset 2 that opens with the current name already in the field.
    presets::PresetNameDialog box(2, "Stage");
    EXPECT_EQ(box.windowTitle(), "修改名称");
    EXPECT_EQ(box.prompt()->text().toStdString(), "Preset 2 的新名称：");
    // With the edit as buddy, the prompt's mnemonic moves focus into the field.
    EXPECT_EQ(box.prompt()->buddy(), box.edit());
    EXPECT_EQ(box.edit()->text(), "Stage");
    for (const Case& c : cases) {
        box.edit()->setText(QString::fromUtf8(c.typed));
        const QString limit = box.limit()->text();
        EXPECT_TRUE(limit.startsWith(QString::fromUtf8(c.limit))) << c.typed << ": " << limit.toStdString();
        // The "saved as" tail appears only when the name is cut, which is exactly the cases with a
        // kept value.
        EXPECT_EQ(limit.contains("设备保存为："), c.kept != nullptr) << c.typed;
        if (c.kept) {
            EXPECT_TRUE(limit.endsWith("设备保存为：" + QString::fromUtf8(c.kept))) << limit.toStdString();
        }
        EXPECT_EQ(box.edit()->accessibleDescription(), limit) << "a screen reader hears the limit with the field";
        // The box returns the typed text unshortened; cutting to 16 bytes is left to whoever
        // stores the name.
        EXPECT_EQ(box.name(), QString::fromUtf8(c.typed)) << "the whole name is left to the caller";
    }
}

TEST_F(PresetWindow, ThePresetListWorksFromTheKeyboardAndForAClient)
{
    makeOfflineForm();
    DeviceModel& model = form->model();
    // The preset list lives on the System page; it has to be visible for grab() to show the focus
    // mark.
    form->openPage(console::PageCode::System);
    presets::PresetList& list = *form->presetList().list();
    ASSERT_TRUE(list.isVisible());
    EXPECT_EQ(list.focusPolicy(), Qt::StrongFocus);

    // The focus shows.
    list.setCurrentRow(2);
    // Focus goes to the clear button first, so the two grabs differ only in whether the list holds
    // focus.
    form->presetList().clearButton()->setFocus();
    const QImage unfocused = list.grab().toImage();
    list.setFocus();
    ASSERT_TRUE(list.hasFocus());
    EXPECT_NE(list.grab().toImage(), unfocused) << "no visible focus mark";

    // Enter recalls the selected preset.
    QTest::keyClick(&list, Qt::Key_Return);
    // Row 2, selected above, is preset 3.
    EXPECT_EQ(presetNumber(), "3");

    // The menu key opens save, load, store, recall and rename for the selected preset.
    list.setCurrentRow(4);
    // A Keyboard-reason context menu event stands in for the menu key; the point lies inside the
    // list.
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(4, 4), list.mapToGlobal(QPoint(4, 4)));
    QCoreApplication::sendEvent(&list, &menuKey);
    QMenu* menu = form->presetList().fileMenu();
    // The menu may show only after the event is handled, so the check polls for up to 2 s.
    EXPECT_TRUE(waitFor([&] { return menu->isVisible(); }, 2000));
    QStringList items;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            items << a->text().section('\t', 0, 0);
    // Skipping the two file items leaves store, recall and rename, all for row 4, which is preset
    // 5.
    EXPECT_EQ(items.mid(2), (QStringList{"将当前设置存入 Preset 5", "调用 Preset 5", "重命名 Preset 5…"}));
    menu->close();

    // A client finds each preset as an item with its actions.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&list);
    ASSERT_NE(iface, nullptr);
    // One accessible child per preset, eight in all.
    ASSERT_EQ(iface->childCount(), 8);
    QAccessibleInterface* five = iface->child(4);
    ASSERT_NE(five, nullptr);
    EXPECT_EQ(five->role(), QAccessible::ListItem);
    EXPECT_EQ(five->text(QAccessible::Name).toStdString(), "Preset 5：PRESET5");
    EXPECT_EQ(iface->indexOfChild(five), 4);
    ASSERT_NE(five->actionInterface(), nullptr);
    const QStringList names = five->actionInterface()->actionNames();
    for (const char* name : {"Recall", "Store", "Rename", "Save to file", "Load from file"})
        EXPECT_TRUE(names.contains(name)) << name;
    EXPECT_EQ(five->actionInterface()->localizedActionName("Save to file"), "保存到文件") << "what a reader says";
    // The binding is compared in native text, so the check holds on any platform's key names.
    EXPECT_EQ(five->actionInterface()->keyBindingsForAction("Store").value(0),
              QKeySequence("Ctrl+F5").toString(QKeySequence::NativeText));

    page().input(1).fader->setValue(-77);
    // The accessible Store action writes the live state into preset 5 but leaves preset 3 current.
    five->actionInterface()->doAction("Store");
    EXPECT_EQ(model.preset(5).input(1).volume(), -77);
    EXPECT_TRUE(five->state().checked) << "a stored preset is offered";
    EXPECT_EQ(presetNumber(), "3") << "storing does not recall";

    page().input(1).fader->setValue(0);
    five->actionInterface()->doAction("Recall");
    EXPECT_EQ(presetNumber(), "5");
    EXPECT_EQ(page().input(1).fader->value(), -77);

    typedName = QString("Balcony");
    // Child 6 is preset 7, which is not current, so only the list and the configuration change.
    iface->child(6)->actionInterface()->doAction("Rename");
    EXPECT_EQ(model.config.presetName(7), "Balcony");
    EXPECT_EQ(iface->child(6)->text(QAccessible::Name).toStdString(), "Preset 7：Balcony");
    EXPECT_NE(child<QLabel>("lblPresetName")->text(), "Balcony") << "preset 7 is not the current one";
    typedName = QString("Hall");
    five->actionInterface()->doAction("Rename"); // the current preset: the console page shows it too
    EXPECT_EQ(child<QLabel>("lblPresetName")->text(), "Hall");

    // Given without an extension, the name is saved with ".preset" appended.
    chosenFiles << dir.filePath("five");
    five->actionInterface()->doAction("Save to file");
    EXPECT_TRUE(QFile::exists(dir.filePath("five.preset")));
    // The fixture's messages list collects every text shown to the user; empty means nothing went
    // wrong.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(PresetWindow, TheLastAvailablePresetCannotBeUnticked)
{
    makeOfflineForm();
    DeviceModel& model = form->model();
    // Only preset 3 is left available before the list reloads from the configuration.
    for (int n = 1; n <= 8; ++n)
        model.config.setAvailablePreset(n, n == 3);
    form->presetList().refresh();
    // Unticking the only available preset is undone at once, and the configuration keeps it.
    presetList().item(2)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(presetList().item(2)->checkState(), Qt::Checked);
    EXPECT_TRUE(model.config.availablePreset(3));

    // Once preset 6 is ticked, preset 3 is no longer the last one and can be unticked.
    presetList().item(5)->setCheckState(Qt::Checked);
    presetList().item(2)->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(model.config.availablePreset(3));
    EXPECT_TRUE(model.config.availablePreset(6));
}

TEST_F(PresetWindow, APresetGoesToAFileAndComesBackIntoAnotherSlot)
{
    makeOfflineForm();
    DeviceModel& model = form->model();
    model.preset(3).input(2).setVolume(-77);
    presets::PresetListPanel& list = form->presetList();
    // Row 2 is preset 3; item 0 saves the preset and item 1 loads into it.
    list.openFileMenu(2, {}, false);
    QList<QAction*> items = list.fileMenu()->actions();
    ASSERT_EQ(items.size(), 6) << "the files first, then store, recall and rename";
    EXPECT_EQ(items[0]->text(), "Save PRESET3 to file...");
    EXPECT_EQ(items[1]->text(), "Load PRESET3 from file...");

    chosenFiles << dir.filePath("third"); // typed without extension
    items[0]->trigger();
    QFile saved(dir.filePath("third.preset"));
    ASSERT_TRUE(saved.exists());
    // A saved preset file is always exactly kPresetFileSize bytes.
    EXPECT_EQ(saved.size(), static_cast<qint64>(kPresetFileSize));
    EXPECT_EQ(saveDialogs, QList<bool>{true});

    // Loading goes into row 6, preset 7, which shows that the file is not tied to the slot it came
    // from.
    list.openFileMenu(6, {}, false);
    chosenFiles << saved.fileName();
    list.fileMenu()->actions()[1]->trigger();
    EXPECT_EQ(model.preset(7).input(2).volume(), -77);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// Without a link the current preset is what the window shows: its file is written from the live
// state, and a file loaded into it replaces what the strips show (its open DSP panel closes); a
// file loaded into another preset changes nothing on screen.
TEST_F(PresetWindow, OfflineTheCurrentPresetsFileIsTheLiveStateBothWays)
{
    makeOfflineForm();
    DeviceModel& model = form->model();
    ASSERT_EQ(presetNumber(), "1");
    presets::PresetListPanel& list = form->presetList();

    // Saved: the fader as moved, not preset 1's older copy; the live state stays as it is.
    page().input(2).fader->setValue(-77);
    // The moved fader has not been stored, so preset 1's stored copy still holds 0.
    ASSERT_EQ(model.preset(1).input(2).volume(), 0) << "not stored yet";
    list.openFileMenu(0, {}, false);
    chosenFiles << dir.filePath("current.preset");
    list.fileMenu()->actions()[0]->trigger();
    QFile saved(dir.filePath("current.preset"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The written file is parsed back with readPresetFile to check the image it carries.
    const PresetFileRead written = readPresetFile(ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                           static_cast<std::size_t>(bytes.size())));
    ASSERT_EQ(written.error, PresetFileError::None);
    EXPECT_EQ(written.image.input(2).volume(), -77);
    EXPECT_EQ(page().input(2).fader->value(), -77);
    EXPECT_EQ(page().input(2).level->text(), "-7.7");

    // Loaded into the current preset: the strips show the file and the open DSP panel closes.
    ConfigMap other = defaultPreset();
    other.input(3).setVolume(-150);
    other.output(4).setMute(true);
    const Bytes file = encodePresetFile(other);
    QFile f(dir.filePath("other.preset"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(file.data()), static_cast<qint64>(file.size()));
    f.close();
    // The DSP panel of output 1 is opened so the load can be seen closing it.
    page().output(1).dsp->performClick();
    auto* panel = page().findChild<QWidget*>("pnlDspDetail");
    ASSERT_TRUE(panel && panel->isVisible());
    list.openFileMenu(0, {}, false);
    chosenFiles << f.fileName();
    list.fileMenu()->actions()[1]->trigger();
    // The strips may update only after the load is processed, so the check polls for up to 5 s.
    EXPECT_TRUE(waitFor([&] { return page().input(3).fader->value() == -150; }, 5000));
    EXPECT_EQ(page().input(3).level->text(), "-15.0");
    EXPECT_EQ(page().input(2).fader->value(), 0) << "the whole preset is replaced";
    EXPECT_TRUE(page().output(4).mute->isChecked());
    EXPECT_FALSE(panel->isVisible());
    // Loading into the current preset replaces both the live state and preset 1's stored copy.
    EXPECT_EQ(model.live, other);
    EXPECT_EQ(model.preset(1), other);
    EXPECT_EQ(presetNumber(), "1");

    // Loaded into preset 4: stored there, nothing on screen moves.
    other.input(3).setVolume(-300);
    const Bytes fourth = encodePresetFile(other);
    // Truncate makes sure no bytes of the earlier content remain in the file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(reinterpret_cast<const char*>(fourth.data()), static_cast<qint64>(fourth.size()));
    f.close();
    list.openFileMenu(3, {}, false);
    chosenFiles << f.fileName();
    list.fileMenu()->actions()[1]->trigger();
    EXPECT_EQ(model.preset(4).input(3).volume(), -300);
    // The strips and the live state keep -150: a load into a preset that is not current touches
    // neither.
    EXPECT_EQ(page().input(3).fader->value(), -150);
    EXPECT_EQ(model.live.input(3).volume(), -150);
    EXPECT_EQ(presetNumber(), "1");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(PresetWindow, DamagedOrMissingFilesAreRefusedAndNothingIsLoaded)
{
    makeOfflineForm();
    DeviceModel& model = form->model();
    const ConfigMap before = model.preset(4);
    QFile shortFile(dir.filePath("short.preset"));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    // 100 bytes, far shorter than a preset file.
    shortFile.write(QByteArray(100, '\x11'));
    shortFile.close();

    form->presetList().openFileMenu(3, {}, false);
    // Two paths are queued: the first load takes the short file and the second the file that does
    // not exist.
    chosenFiles << shortFile.fileName() << dir.filePath("absent.preset");
    form->presetList().fileMenu()->actions()[1]->trigger();
    // The same menu is triggered twice and still targets row 3, which is preset 4.
    form->presetList().fileMenu()->actions()[1]->trigger();
    ASSERT_EQ(messages.size(), 2) << messages.join('\n').toStdString();
    EXPECT_FALSE(messages[0].isEmpty());
    EXPECT_EQ(messages[1], "打开文件失败");
    // After both failures preset 4's bytes are unchanged.
    EXPECT_EQ(model.preset(4).bytes, before.bytes);

    chosenFiles << dir.filePath("absent.zax");
    // A restore from a missing backup shows the same file-failure text as a missing preset file.
    form->header().restoreButton()->click();
    ASSERT_EQ(messages.size(), 3);
    EXPECT_EQ(messages[2], "打开文件失败");

    // A preset file and more: not a preset file, and the file keeps all it holds.
    QFile longFile(dir.filePath("long.preset"));
    const Bytes sound = encodePresetFile(defaultPreset());
    ASSERT_TRUE(longFile.open(QIODevice::WriteOnly));
    longFile.write(reinterpret_cast<const char*>(sound.data()), static_cast<qint64>(sound.size()));
    // A valid 8192-byte preset followed by 100 extra bytes, 8292 bytes in all, is refused as too
    // long.
    longFile.write(QByteArray(100, '\x22'));
    longFile.close();
    chosenFiles << longFile.fileName();
    form->presetList().fileMenu()->actions()[1]->trigger();
    ASSERT_EQ(messages.size(), 4);
    EXPECT_EQ(messages[3], "文件大于 Preset 文件（8192 字节），不是 Preset 文件；未载入任何内容");
    EXPECT_EQ(model.preset(4).bytes, before.bytes);
    // Refusing the file neither truncates nor rewrites it.
    EXPECT_EQ(longFile.size(), 8192 + 100);
}

TEST_F(PresetWindow, AnOfflineBackupOpensAgainAsAViewer)
{
    makeOfflineForm();
    DeviceModel& model = form->model();
    model.preset(5).output(3).setVolume(-33);
    model.config.setPresetName(5, "Hall");
    // The backup button adds ".zax", as the file checked next shows.
    chosenFiles << dir.filePath("venue");
    form->header().backupButton()->click();
    QFile file(dir.filePath("venue.zax"));
    ASSERT_TRUE(file.exists());
    EXPECT_EQ(file.size(), static_cast<qint64>(kBackupFileSize));

    // A fresh window opens the file without a device: its presets and names are what it shows.
    form.reset();
    makeOfflineForm();
    chosenFiles << file.fileName();
    form->header().restoreButton()->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(form->model().preset(5).output(3).volume(), -33);
    // Row 4 is preset 5, which now shows the name restored from the file.
    EXPECT_EQ(presetList().item(4)->text(), "Hall");
}

TEST_F(PresetWindow, BusyDeviceFileFailuresAndTransferTextsReachTheUser)
{
    makeOfflineForm();
    // A link to a device that never answers, so the test supplies each answer itself through
    // onDatagram.
    ASSERT_TRUE(linkToSilentDevice());
    link::DeviceLink& link = form->runtime().link();
    QStringList shownNames; // what lblDeviceName showed while a transfer ran
    QLabel* name = child<QLabel>("lblDeviceName");
    // While a transfer is busy, this answers the request in flight and notes each distinct
    // device-name text. The guard stops after 200 rounds so a transfer that never ends cannot loop
    // forever.
    const auto answerEach = [&](std::uint16_t port, auto answer) {
        for (int guard = 0; guard < 200 && link.transfer().busy(); ++guard) {
            link.onDatagram(port, answer(link.transfer().inFlight()->payload));
            if (!shownNames.contains(name->text()))
                shownNames << name->text();
        }
    };

    // A backup into a folder that does not exist: the device is busy meanwhile for both buttons
    // and a preset file (the window is disabled, so their handlers stand for the clicks), and once
    // every page has arrived the file cannot be written.
    chosenFiles << dir.filePath("missing/device");
    form->header().backupButton()->click();
    ASSERT_TRUE(link.transfer().busy());
    EXPECT_FALSE(form->isEnabled());
    // The window is disabled, so the handlers are called directly; each of the three reports the
    // device as busy.
    form->backupCommands().backup();
    form->backupCommands().restore();
    form->presetCommands().loadPresetFromFile(2);
    // Each backup request gets an answer with 1024 zero bytes; only after the last page does
    // writing into the missing folder fail.
    answerEach(kBackupPort, [](const Bytes& request) { return buildSaveAnswer(request, Bytes(1024, 0)); });
    EXPECT_FALSE(link.transfer().busy());
    EXPECT_TRUE(form->isEnabled());
    // Three busy texts in call order, then the file failure once the backup data is complete.
    EXPECT_EQ(messages, (QStringList{"设备忙", "设备忙", "设备忙", "打开文件失败"}));

    // A backup of another format version is refused; a good one goes to the device package by
    // package, each echoed.
    DeviceModel source;
    // A backup image built from a default model, with no device involved.
    BackupImage image = makeOfflineBackup(source);
    QFile file(dir.filePath("venue.zax"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    Bytes old = image.bytes();
    // Writes 2 as a 32-bit value into a copy of the image; the restore refuses this file with the
    // version text and never starts a transfer.
    writeU32(old, 1424, 2);
    file.write(reinterpret_cast<const char*>(old.data()), static_cast<qint64>(old.size()));
    file.close();
    messages.clear();
    chosenFiles << file.fileName();
    form->header().restoreButton()->click();
    EXPECT_EQ(messages, QStringList{"文件版本不兼容"});
    EXPECT_FALSE(link.transfer().busy());

    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(image.bytes().data()), static_cast<qint64>(image.bytes().size()));
    file.close();
    chosenFiles << file.fileName();
    form->header().restoreButton()->click();
    ASSERT_TRUE(link.transfer().busy());
    // Each package is echoed back unchanged, as the device's acknowledgement.
    answerEach(kRestorePort, [](const Bytes& package) { return package; });
    EXPECT_EQ(messages, QStringList{"文件版本不兼容"}) << "a restore that went through says nothing";
    // While transfers run, the device-name label shows the transfer texts recorded by answerEach.
    EXPECT_TRUE(shownNames.contains("SAVE TO FILE......")) << shownNames.join('|').toStdString();
    EXPECT_TRUE(shownNames.contains("LOAD FROM FILE......")) << shownNames.join('|').toStdString();
}

// ---- against the simulated device -----------------------------------------------------------

struct PresetEndToEnd : PresetWindow {
    Devsim sim;

    // The linked form's dialogs are hooked in linkedFormCreated, before the test acts, and SetUp
    // then waits for the window to become active so shortcuts reach it.
    void SetUp() override
    {
        ASSERT_TRUE(startLinkedTo(sim));
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    }
    void linkedFormCreated() override { hookDialogs(); }
    // A store has no answer, and the edit after it travels to another port of the device, which
    // may take it first: the test waits until the device has logged the store (a stored preset
    // adds an entry to its event log).
    void storeAs(Qt::Key fKey)
    {
        const int before = sim.logSize();
        key(fKey, Qt::ControlModifier);
        ASSERT_TRUE(waitFor([&] { return sim.logSize() > before; }, 5000)) << "the device did not store the preset";
    }
    // Waits up to 10 s until no command is pending, so the device holds each edit before the next
    // step.
    bool settled()
    {
        return waitFor([&] { return form->runtime().actions().status().commandsPending == 0; }, 10000);
    }
};

TEST_F(PresetEndToEnd, StoreAsThenRecallComesBackFromTheDevice)
{
    page().input(1).fader->setValue(-123);
    ASSERT_TRUE(settled());
    storeAs(Qt::Key_F3); // the device stores its live state as preset 3
    EXPECT_EQ(presetNumber(), "1");
    page().input(1).fader->setValue(-200);
    ASSERT_TRUE(settled());
    // The device reports the fader's -200 tenths as -20.0dB.
    ASSERT_EQ(zaxctlGet(sim.ip(), "input<1>.volume"), "input<1>.volume=-20.0dB");

    key(Qt::Key_F3, Qt::ShiftModifier); // recall 3: the device switches, the console reads it back
    // The preset number and the fader change only once the device's answer is read back, so both
    // are polled together.
    EXPECT_TRUE(waitFor([&] { return presetNumber() == "3" && page().input(1).fader->value() == -123; }, 10000))
        << "preset " << presetNumber().toStdString() << ", fader " << page().input(1).fader->value();
    EXPECT_EQ(zaxctlGet(sim.ip(), "input<1>.volume"), "input<1>.volume=-12.3dB");
}

TEST_F(PresetEndToEnd, BackupAndRestoreShowProgressWithTheWindowDisabled)
{
    QProgressBar* progress = child<QProgressBar>("pbBackup");
    int highest = 0;
    bool enabledDuringTransfer = false;
    // Records the highest progress value and whether the window was ever enabled while a transfer
    // was partway done.
    QObject::connect(progress, &QProgressBar::valueChanged, [&](int v) {
        highest = std::max(highest, v);
        if (v > 0 && v < progress->maximum())
            enabledDuringTransfer = enabledDuringTransfer || form->isEnabled();
    });

    // Changed on the device side; the console follows, showing -6.0 dB as fader value -60.
    sim.command("change output<2>.volume=-6.0dB");
    ASSERT_TRUE(waitFor([&] { return page().output(2).fader->value() == -60; }, 5000));
    const int logBefore = sim.logSize();
    key(Qt::Key_S, Qt::ControlModifier); // the device keeps its live state in its flash
    ASSERT_TRUE(waitFor([&] { return sim.logSize() > logBefore; }, 5000));
    chosenFiles << dir.filePath("device");
    form->header().backupButton()->click();
    EXPECT_FALSE(form->isEnabled());
    // A full backup may take long, so the check waits up to 60 s for the window to come back.
    ASSERT_TRUE(waitFor([&] { return form->isEnabled(); }, 60000)) << "the backup did not end";
    EXPECT_GT(highest, 10);
    EXPECT_FALSE(enabledDuringTransfer);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    QFile file(dir.filePath("device.zax"));
    ASSERT_EQ(file.size(), static_cast<qint64>(kBackupFileSize));

    // The volume moves to -30 dB so the restore can be seen bringing back the -6.0 dB that was
    // stored.
    sim.command("change output<2>.volume=-30.0dB");
    ASSERT_TRUE(waitFor([&] { return page().output(2).fader->value() == -300; }, 5000));
    highest = 0;
    chosenFiles << file.fileName();
    form->header().restoreButton()->click();
    EXPECT_FALSE(form->isEnabled());
    ASSERT_TRUE(waitFor([&] { return form->isEnabled(); }, 60000)) << "the restore did not end";
    EXPECT_GT(highest, 10);
    EXPECT_FALSE(enabledDuringTransfer);
    // The device may apply the restored state some time after the window comes back, so the check
    // polls for up to 20 s.
    EXPECT_TRUE(waitFor([&] { return zaxctlGet(sim.ip(), "output<2>.volume") == "output<2>.volume=-6.0dB"; }, 20000))
        << "the device holds " << zaxctlGet(sim.ip(), "output<2>.volume").toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    // The device's backup opened without a link: the viewer shows what the device held.
    sim.stop();
    form.reset();
    makeOfflineForm();
    chosenFiles << file.fileName();
    form->header().restoreButton()->click();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
    EXPECT_EQ(text("lblDeviceName"), "SIM0001");
    // Preset 1 holds -60 because Ctrl+S stored the live state before the backup.
    EXPECT_EQ(form->model().preset(1).output(2).volume(), -60);
}

TEST_F(PresetEndToEnd, APresetFileIsReadFromTheDeviceAndWrittenIntoAnotherPreset)
{
    page().input(1).fader->setValue(-123);
    ASSERT_TRUE(settled());
    storeAs(Qt::Key_F3);
    page().input(1).fader->setValue(0);
    ASSERT_TRUE(settled());

    presets::PresetListPanel& list = form->presetList();
    // Row 2 is preset 3, which was just stored with -123; the save reads it from the device before
    // writing.
    list.openFileMenu(2, {}, false);
    chosenFiles << dir.filePath("from-device.preset");
    list.fileMenu()->actions()[0]->trigger(); // read from the device, then written
    QFile file(dir.filePath("from-device.preset"));
    ASSERT_TRUE(waitFor([&] { return file.exists(); }, 10000)) << "the preset file was not written";
    EXPECT_EQ(file.size(), static_cast<qint64>(kPresetFileSize));

    list.openFileMenu(4, {}, false);
    chosenFiles << file.fileName();
    list.fileMenu()->actions()[1]->trigger(); // nine packages into the device's preset 5
    // The load starts a transfer at once; the check then waits up to 20 s for it to end.
    EXPECT_TRUE(form->runtime().actions().status().transferBusy);
    ASSERT_TRUE(waitFor([&] { return !form->runtime().actions().status().transferBusy; }, 20000));
    EXPECT_TRUE(form->showsLinkedDevice()) << "a preset load keeps the link";
    // The fader stays at 0, because the load wrote only into preset 5.
    EXPECT_EQ(zaxctlGet(sim.ip(), "input<1>.volume"), "input<1>.volume=0.0dB") << "the live state is not touched";

    // Shift+F5 recalls preset 5, which must now hold the -123 that came from preset 3.
    key(Qt::Key_F5, Qt::ShiftModifier);
    EXPECT_TRUE(waitFor([&] { return presetNumber() == "5" && page().input(1).fader->value() == -123; }, 10000))
        << "preset " << presetNumber().toStdString() << ", fader " << page().input(1).fader->value();
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}
