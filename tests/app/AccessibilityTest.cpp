// The console as assistive technology and external test clients see it: accessible names, roles
// and states, and the press action acting as a left click.
#include "AppFixture.h"

#include "console/ui/MatrixPanel.h"
#include "console/ui/OperatorPage.h"
#include "presets/ui/PresetCommandsUi.h"
#include "widgets/LampShape.h"
#include "protocol/ParameterImage.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QAccessible>
#include <QHeaderView>
#include <QProgressBar>
#include <QTest>
#include <QVBoxLayout>

#include <map>

using namespace zax;
using namespace zax::app;
using namespace zax::test;

namespace {

// Records a non-fatal failure naming the object when Qt has no interface for it, and returns the
// pointer either way.
QAccessibleInterface* accessible(QObject* o)
{
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(o);
    EXPECT_NE(iface, nullptr) << o->objectName().toStdString();
    return iface;
}

// The ASSERTs only leave this helper. The press action is sent only when the interface offers it
// among its action names.
void press(QObject* o)
{
    QAccessibleInterface* iface = accessible(o);
    ASSERT_NE(iface->actionInterface(), nullptr);
    ASSERT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// The child of `parent`'s accessible interface with this name and role, as a client walks the tree.
QAccessibleInterface* childNamed(QAccessibleInterface* parent, const QString& name, QAccessible::Role role)
{
    // Only direct children are searched, and the first one matching both name and role wins. When
    // none matches, the failure is recorded and null is returned.
    for (int i = 0; i < parent->childCount(); ++i) {
        QAccessibleInterface* c = parent->child(i);
        if (c && c->text(QAccessible::Name) == name && c->role() == role)
            return c;
    }
    ADD_FAILURE() << "no child named " << name.toStdString();
    return nullptr;
}

// Builds a keep-alive answer carrying only a preset number and a running time.
NotStorageCmd status(int preset, std::uint64_t runningMs)
{
    NotStorageCmd s;
    s.setPresetByte(static_cast<std::uint8_t>(preset));
    s.setRunningTimeMs(runningMs);
    return s;
}

} // namespace

// The accessible name comes from the explicit accessible name first, then the caption, then the
// tooltip. A button with a non-zero group index is checkable, and latchDown checks it.
TEST(SpeedButtonAccessibility, NameRoleAndStates)
{
    QWidget parent;
    auto* named = new TSpeedButtonNoFrame(&parent);
    named->setAccessibleName("Devices page");
    named->setToolTip("设备");
    named->setGroupIndex(1000);
    auto* captioned = new TSpeedButtonNoFrame(&parent);
    captioned->setText("MUTE");
    captioned->setToolTip("静音");
    auto* tipOnly = new TSpeedButtonNoFrame(&parent);
    tipOnly->setToolTip("Backup device");

    // Each button is paired with the name a client must read; the tooltips of the first two are
    // ignored because a name or caption comes first.
    const std::pair<TSpeedButtonNoFrame*, QString> names[] = {
        {named, "Devices page"}, {captioned, "MUTE"}, {tipOnly, "Backup device"}};
    for (const auto& [button, name] : names) {
        QAccessibleInterface* iface = accessible(button);
        EXPECT_EQ(iface->text(QAccessible::Name).toStdString(), name.toStdString());
        EXPECT_EQ(iface->role(), QAccessible::Button) << name.toStdString();
        EXPECT_TRUE(iface->state().focusable) << "Tab reaches every flat button";
    }

    QAccessibleInterface* grouped = accessible(named);
    EXPECT_TRUE(grouped->state().checkable);
    EXPECT_FALSE(grouped->state().checked);
    named->latchDown();
    EXPECT_TRUE(grouped->state().checked);
    QAccessibleInterface* loose = accessible(captioned);
    EXPECT_FALSE(loose->state().checkable);
    // A loose button held down reports pressed but never checked.
    captioned->setDown(true);
    EXPECT_TRUE(loose->state().pressed);
    EXPECT_FALSE(loose->state().checked);
}

// A client's press and a mouse click must do the same, in the same order: the press signal the
// window's page switching listens to, the latch, the end of the edit in progress, the click.
TEST(SpeedButtonAccessibility, PressActionTakesThePathOfALeftClick)
{
    struct Case {
        const char* what;
        int group;
        std::vector<std::string> expected;
    };
    // The two cases differ only in where "toggled" falls. A grouped button latches before the edit
    // is finished, while a loose checkable button toggles after it.
    const Case cases[] = {
        {"grouped", 1000, {"down", "toggled 1", "edit", "clicked 1"}},
        {"loose checkable", 0, {"down", "edit", "toggled 1", "clicked 1"}},
    };
    for (const Case& c : cases) {
        QWidget window;
        auto* edit = new QLineEdit(&window);
        auto* button = new TSpeedButtonNoFrame(&window);
        auto* other = new TSpeedButtonNoFrame(&window);
        button->setGroupIndex(c.group);
        other->setGroupIndex(c.group);
        button->setCheckable(true);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        layout->addWidget(button);
        layout->addWidget(other);
        // The fixed 10x10 size keeps the click at (5, 5) inside the button.
        button->setFixedSize(10, 10);
        std::vector<std::string> order;
        QObject::connect(button, &TSpeedButtonNoFrame::mouseDown, [&](TSpeedButtonNoFrame* b, Qt::MouseButton which) {
            EXPECT_EQ(b, button);
            order.push_back(which == Qt::LeftButton ? "down" : "other down");
        });
        QObject::connect(edit, &QLineEdit::editingFinished, [&] { order.push_back("edit"); });
        QObject::connect(button, &TSpeedButtonNoFrame::toggled,
                         [&](bool on) { order.push_back("toggled " + std::to_string(on)); });
        QObject::connect(button, &TSpeedButtonNoFrame::clicked,
                         [&](bool on) { order.push_back("clicked " + std::to_string(on)); });
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

        // Resets the state before each way of pressing. For a grouped button the other button is
        // latched, which lifts this one; a loose button is unchecked. Typing "5" leaves an
        // unfinished edit, so editingFinished fires when focus leaves the line edit.
        auto run = [&](const std::function<void()>& act) {
            // The button up, an edit in progress.
            if (c.group != 0)
                other->latchDown();
            else
                button->setChecked(false);
            edit->setFocus();
            QTest::keyClicks(edit, "5");
            // Cleared after the setup, so the toggles caused by the reset are not recorded.
            order.clear();
            act();
            EXPECT_FALSE(edit->hasFocus()) << c.what;
            EXPECT_TRUE(button->isChecked()) << c.what;
            EXPECT_FALSE(other->isChecked()) << c.what;
            EXPECT_FALSE(button->isDown()) << c.what;
            return order;
        };
        const auto byMouse = run([&] { QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5)); });
        // Both presses start from the same state, so the two recorded orders must match event for
        // event.
        const auto byClient = run([&] { press(button); });
        EXPECT_EQ(byMouse, c.expected) << c.what;
        EXPECT_EQ(byClient, byMouse) << c.what;
    }
}

TEST(SpeedButtonAccessibility, ButtonThatCannotBeClickedIgnoresThePress)
{
    const std::pair<const char*, std::function<void(QWidget*)>> cases[] = {
        {"disabled", [](QWidget* b) { b->setEnabled(false); }},
        {"hidden", [](QWidget* b) { b->hide(); }},
    };
    for (const auto& [what, makeUnclickable] : cases) {
        QWidget parent;
        auto* button = new TSpeedButtonNoFrame(&parent);
        button->setGroupIndex(1000);
        // The parent is shown before the button is made unclickable; otherwise hide() would have
        // no effect on a widget that was never shown.
        parent.show();
        makeUnclickable(button);
        int reactions = 0;
        QObject::connect(button, &TSpeedButtonNoFrame::mouseDown, [&] { ++reactions; });
        QObject::connect(button, &TSpeedButtonNoFrame::clicked, [&] { ++reactions; });
        press(button);
        // Neither mouseDown nor clicked may fire, and the button must stay unchecked.
        EXPECT_EQ(reactions, 0) << what;
        EXPECT_FALSE(button->isChecked()) << what;
    }
}

namespace {

struct Accessibility : AppFixture {
    // The header's page button a client finds by its name (a page is also called so, but it is
    // no button).
    TSpeedButtonNoFrame* pageButton(const QString& name)
    {
        // Searched only among the header's direct accessible children, with the Button role, so a
        // page carrying the same name is not picked.
        QAccessibleInterface* iface = childNamed(accessible(&form->header()), name, QAccessible::Button);
        return iface ? qobject_cast<TSpeedButtonNoFrame*>(iface->object()) : nullptr;
    }

    bool checked(QWidget* w) { return accessible(w)->state().checked; }
};

} // namespace

TEST_F(Accessibility, ClientPressOnAPageButtonSwitchesAndLatches)
{
    makeForm(false);
    // The page buttons are looked up by their accessible names, as a client would find them.
    auto* devices = pageButton("设备页面");
    auto* system = pageButton("系统页面");
    auto* console = pageButton("调音台页面");
    ASSERT_TRUE(devices && system && console);
    EXPECT_TRUE(checked(console));

    press(devices);
    EXPECT_EQ(form->frontPage(), PageCode::Devices);
    EXPECT_TRUE(checked(devices));
    EXPECT_FALSE(checked(console));

    // The system page waits for the login, as after a click; the button latches all the same.
    int logins = 0;
    form->setAdminLogin([&] { ++logins; });
    // With this stored password systemPageNeedsLogin holds, so pressing the system button calls
    // the login hook instead of switching pages.
    form->model().config.setAdminPassword("need password");
    press(system);
    EXPECT_EQ(logins, 1);
    EXPECT_EQ(form->frontPage(), PageCode::Devices);
    EXPECT_TRUE(checked(system));
    EXPECT_FALSE(checked(devices));

    press(console);
    EXPECT_EQ(form->frontPage(), PageCode::Console);
    EXPECT_TRUE(checked(console));

    // Without a monitor the monitor button is hidden: out of a client's reach as of the mouse's.
    auto* monitor = pageButton("监测页面");
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(accessible(monitor)->state().invisible);
    press(monitor);
    EXPECT_EQ(form->frontPage(), PageCode::Console);
    EXPECT_FALSE(checked(monitor));
}

TEST_F(Accessibility, LampsTellWhetherTheyAreLitEvenWhenUnlit)
{
    makeForm(false);
    QAccessibleInterface* header = accessible(&form->header());
    const QString lamps[] = {"电源指示灯", "连接指示灯", "运行指示灯"};
    // Every lamp must say the same thing three ways: its Description and Value text, and its
    // checked state. That state must also agree with the LampShape widget itself.
    auto expectLamps = [&](bool lit) {
        for (const QString& name : lamps) {
            // Found from the header as a client walks it, hidden or not.
            QAccessibleInterface* lamp = childNamed(header, name, QAccessible::StaticText);
            ASSERT_NE(lamp, nullptr);
            const std::string expected = lit ? "亮" : "灭";
            EXPECT_EQ(lamp->text(QAccessible::Description).toStdString(), expected) << name.toStdString();
            EXPECT_EQ(lamp->text(QAccessible::Value).toStdString(), expected) << name.toStdString();
            EXPECT_EQ(lamp->state().checked, lit) << name.toStdString();
            EXPECT_EQ(qobject_cast<LampShape*>(lamp->object())->lit(), lit) << name.toStdString();
        }
    };
    expectLamps(false);

    auto& channel = form->runtime().link().channel();
    // A first keep-alive answer brings the link up and lights all three lamps.
    channel.keepAliveAnswer(status(1, 1000));
    expectLamps(true);

    channel.markLost(link::LossReason::TimedOut);
    // Marking the channel lost is not enough on its own; the watchdog tick is what turns the lamps
    // off.
    form->runtime().link().watchdogTick();
    expectLamps(false);
}

TEST_F(Accessibility, ControlsCarryUniqueNames)
{
    makeForm(false);
    // What a user operates or reads, without the parts of compound controls (a list's header
    // and scroll bars, a line edit's clear button).
    auto isControl = [&](QWidget* w) {
        // Walks up from the widget to the form. Anything inside a scroll area or a line edit
        // belongs to a compound control and is skipped.
        for (QWidget* p = w->parentWidget(); p && p != form.get(); p = p->parentWidget())
            if (qobject_cast<QAbstractScrollArea*>(p) || qobject_cast<QLineEdit*>(p))
                return false;
        if (qobject_cast<QHeaderView*>(w))
            return false;
        // Besides the known control classes, any widget reachable by Tab counts, which catches
        // custom widgets.
        return qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractScrollArea*>(w)
            || qobject_cast<QProgressBar*>(w) || qobject_cast<LampShape*>(w) || qobject_cast<QComboBox*>(w)
            || qobject_cast<QAbstractSlider*>(w) || (w->focusPolicy() & Qt::TabFocus);
    };
    QWidget* devicesPage = form->page(PageCode::Devices);
    std::map<QString, QString> seen; // accessible name -> object name
    int checkedControls = 0;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (!isControl(w))
            continue;
        const QString name = accessible(w)->text(QAccessible::Name);
        const std::string id = w->objectName().toStdString();
        // Only the header and the device list page must give every control a name. Names anywhere
        // in the form must still be unique.
        if (form->header().isAncestorOf(w) || devicesPage->isAncestorOf(w)) {
            ++checkedControls;
            EXPECT_FALSE(name.trimmed().isEmpty()) << id << " has no name";
        }
        if (name.isEmpty())
            continue;
        // emplace fails on a name already taken; it->second then names the object that took it
        // first.
        const auto [it, fresh] = seen.emplace(name, w->objectName());
        EXPECT_TRUE(fresh) << "\"" << name.toStdString() << "\" names " << id << " and "
                           << it->second.toStdString();
    }
    // The header's buttons, lamps, progress bar and fields, and the device list page's lists,
    // buttons and search field.
    EXPECT_GE(checkedControls, 20);
    // Lists are named by their label, not by the item they show, which is their value.
    for (QComboBox* list : form->findChildren<QComboBox*>()) {
        QAccessibleInterface* iface = accessible(list);
        EXPECT_EQ(iface->role(), QAccessible::ComboBox) << list->objectName().toStdString();
        EXPECT_EQ(iface->text(QAccessible::Name), list->accessibleName()) << list->objectName().toStdString();
        EXPECT_EQ(iface->text(QAccessible::Value), list->currentText()) << list->objectName().toStdString();
    }
    EXPECT_GE(form->findChildren<QComboBox*>().size(), 3);
}

TEST_F(Accessibility, TheHeaderReadsAsTheTextItShows)
{
    makeForm(false);
    struct Case {
        const char* object;
        const char* name;
    };
    const Case cases[] = {{"lblDeviceName", "设备名称"},
                          {"lblDeviceInfo", "设备固件版本"},
                          {"lblDeviceRunningTime", "设备运行时间"},
                          {"lblVersion", "设备与控制台版本"},
                          {"lblPresetName", "预设名称"},
                          {"edtPreset", "预设编号"}};
    // Gives the device name label a known text, so its Value can be checked exactly.
    form->header().setDeviceName("Hall 2");
    for (const Case& c : cases) {
        QWidget* w = child(c.object);
        QAccessibleInterface* iface = accessible(w);
        EXPECT_EQ(iface->text(QAccessible::Name), c.name);
        // Name is the fixed label; Value must follow whatever the widget shows at the moment.
        EXPECT_EQ(iface->text(QAccessible::Value), text(c.object)) << c.object;
    }
    EXPECT_EQ(accessible(child("lblDeviceName"))->text(QAccessible::Value), "Hall 2");
}

TEST_F(Accessibility, F6AndCtrlShiftF6MoveBetweenTheAreas)
{
    makeForm(false);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    auto focusedName = [&] {
        QWidget* w = QApplication::focusWidget();
        return w ? accessible(w)->text(QAccessible::Name) : QString("nothing");
    };
    // Sends F6, or Ctrl+Shift+F6 going backwards, to the focused widget, or to the form when
    // nothing has focus. It returns the name of the newly focused control.
    auto press = [&](bool forward) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), Qt::Key_F6,
                        forward ? Qt::NoModifier : Qt::ControlModifier | Qt::ShiftModifier);
        return focusedName();
    };
    // From nowhere F6 starts at the header, then goes through the console page's areas and round.
    if (QWidget* w = QApplication::focusWidget())
        w->clearFocus();
    // The fifth press comes back to the first, so the cycle has four areas: header, inputs,
    // presets, outputs.
    const QStringList forward{"调音台页面", "输入 A 增益范围", "预设名称", "输出 1 增益范围", "调音台页面"};
    QStringList visited;
    for (int i = 0; i < forward.size(); ++i)
        visited << press(true);
    EXPECT_EQ(visited, forward);
    // In the header Tab goes on from the page buttons to backup and restore.
    QStringList tabbed;
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        tabbed << focusedName();
    }
    EXPECT_EQ(tabbed, (QStringList{"系统页面", "备份设备", "恢复设备"}));
    // Going back from Tab's last stop and forward again lands on the header's first control. This
    // gives the backward walk a known start.
    press(false);
    press(true); // back at the header's first control
    visited.clear();
    for (int i = 0; i < 4; ++i)
        visited << press(false);
    EXPECT_EQ(visited, (QStringList{"输出 1 增益范围", "预设名称", "输入 A 增益范围", "调音台页面"}));

    // An open panel is an area of its own, after the outputs.
    auto& page = form->operatorPage();
    page.output(2).matrix->setFocus(Qt::TabFocusReason);
    // Space on an output's matrix opens the matrix panel.
    QTest::keyClick(page.output(2).matrix, Qt::Key_Space);
    ASSERT_TRUE(page.matrixPanel().isVisible());
    // Focus moves to output 1, in the outputs area, so the next F6 must go to the panel.
    page.output(1).gainLabel->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(press(true), "关闭矩阵面板");
    EXPECT_EQ(press(true), "调音台页面");
    EXPECT_EQ(press(false), "关闭矩阵面板");

    // Shift+F6 stays the recall of preset 6.
    int recalls = 0;
    // Action index 5 is preset 6 in the recall menu.
    QObject::connect(form->presetCommands().recallMenu()->actions().at(5), &QAction::triggered, [&] { ++recalls; });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(recalls, 1);

    // Off the console page the page is one area beside the header.
    form->openPage(PageCode::Devices);
    // Clears the focus so the next F6 starts from nothing, as at the start.
    QApplication::focusWidget()->clearFocus();
    const QString header = press(true);
    EXPECT_TRUE(form->header().isAncestorOf(QApplication::focusWidget())) << header.toStdString();
    press(true);
    EXPECT_TRUE(form->page(PageCode::Devices)->isAncestorOf(QApplication::focusWidget())) << focusedName().toStdString();
    press(true);
    EXPECT_TRUE(form->header().isAncestorOf(QApplication::focusWidget())) << focusedName().toStdString();
}

TEST_F(Accessibility, OnlyThePageInFrontIsShown)
{
    makeForm(true);
    // Checks every page in front in turn: only that page is visible, and only the others report
    // invisible to a client.
    for (int front = 0; front < console::kPageCount; ++front) {
        form->showPage(static_cast<PageCode>(front));
        ASSERT_EQ(form->frontPage(), static_cast<PageCode>(front));
        for (int code = 0; code < console::kPageCount; ++code) {
            QWidget* page = form->page(static_cast<PageCode>(code));
            EXPECT_EQ(page->isVisible(), code == front) << front << " in front, page " << code;
            EXPECT_EQ(accessible(page)->state().invisible, code != front) << front << " in front, page " << code;
        }
    }
}

TEST_F(Accessibility, TheKeyboardReachesEveryPageButton)
{
    makeForm(true);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    struct Case {
        Qt::Key key;
        PageCode page;
    };
    for (const Case c : {Case{Qt::Key_4, PageCode::Devices}, Case{Qt::Key_2, PageCode::System},
                         Case{Qt::Key_3, PageCode::Monitor}, Case{Qt::Key_5, PageCode::Diagnostics},
                         Case{Qt::Key_1, PageCode::Console}}) {
        // Alt+digit must reach each page button, including the monitor page, since this form was
        // made with true.
        QTest::keyClick(form.get(), c.key, Qt::AltModifier);
        EXPECT_EQ(form->frontPage(), c.page) << "Alt+" << (c.key - Qt::Key_0);
    }
    // The last key was Alt+1, and afterwards this button is checked.
    EXPECT_TRUE(button("SpeedButtonNoFrame2")->isChecked());
    // The shortcut shown to a client is written in the platform's own key notation.
    EXPECT_EQ(button("SpeedButtonNoFrame5")->accessibleDescription(), QKeySequence("Alt+4").toString(QKeySequence::NativeText));
}
