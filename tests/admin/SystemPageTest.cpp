// The system page, the password login with the console cover, and the MAC dialog on the
// offscreen platform, linked to a fake transport: what each control sends, what a refresh shows,
// and how a refused password is asked for again.
#include "link/LinkRig.h"

#include "protocol/ValueCodec.h"

#include "admin/ui/CoverMask.h"
#include "admin/ui/MacDialog.h"
#include "admin/ui/PasswordDialog.h"
#include "admin/ui/PasswordLogin.h"
#include "admin/ui/SystemIpEntry.h"
#include "admin/ui/SystemPage.h"
#include "link/DeviceActions.h"
#include "link/DeviceLink.h"
#include "link/DeviceList.h"
#include "platform/TextCodec.h"
#include "protocol/Password.h"
#include "support/QtWait.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <map>

using namespace zax;
using namespace zax::admin;
using namespace zax::link;
using namespace zax::link::test;

namespace {

// Uses the same default key that SetUp passes into the page's services, so expected bodies match
// what the page sends.
std::string encoded(const std::string& plain)
{
    return encodePassword(plain, kDefaultPasswordKey);
}

// Concatenates text n times. Any n of zero or less gives an empty string.
std::string repeated(std::string_view text, int n)
{
    std::string out;
    for (int i = 0; i < n; ++i)
        out += text;
    return out;
}

struct SystemFixture : ::testing::Test, LinkRig {

    QStringList messages;
    std::vector<std::pair<QString, QString>> confirmations;
    // The answer returned to every confirmation. When false, reboot and factory reset must send
    // nothing.
    bool confirmOk = true;
    std::deque<std::optional<QString>> passwords; // what the dialog returns, in turn
    // Counts every password prompt, including those that return nothing because the queue is
    // empty.
    int passwordDialogs = 0;
    std::vector<QString> yesNoQuestions;
    bool answerYes = true;
    std::vector<std::pair<QString, QString>> macDialogs;
    // An empty value plays the part of a cancelled MAC dialog.
    std::optional<QString> macAnswer;

    std::unique_ptr<QWidget> window;
    // These widgets are parented into window, so they are destroyed along with it.
    QStackedWidget* pages = nullptr;
    QWidget* console = nullptr;
    SystemPage* page = nullptr;

    void SetUp() override
    {
        window = std::make_unique<QWidget>();
        window->resize(1200, 700);
        pages = new QStackedWidget(window.get());
        pages->resize(1200, 700);
        console = new QWidget(pages);
        // The console gets an object name and a child button, so disabling it under the cover can
        // be observed.
        console->setObjectName("pnlOperator");
        new QPushButton("a console control", console);
        // The members are positional: model, edits, actions, hub, log, the password key, the
        // message callback, the confirmation callback, the console widget, and empty prompts that
        // are filled in below.
        SystemServices services{model, edits, actions, hub, log, std::string(kDefaultPasswordKey),
                                [this](const QString& m) { messages << m; },
                                [this](const QString& title, const QString& text) {
                                    confirmations.emplace_back(title, text);
                                    return confirmOk;
                                },
                                console, {}};
        // Pops the next queued answer. An empty queue counts as a shown dialog that was cancelled.
        services.prompts.password = [this]() -> std::optional<QString> {
            ++passwordDialogs;
            if (passwords.empty())
                return std::nullopt;
            auto p = passwords.front();
            passwords.pop_front();
            return p;
        };
        services.prompts.askYesNo = [this](const QString&, const QString& text) {
            yesNoQuestions.push_back(text);
            return answerYes;
        };
        services.prompts.mac = [this](const QString& fixed, const QString& variable) {
            macDialogs.emplace_back(fixed, variable);
            return macAnswer;
        };
        // Parented to pages and then added as the second page, so the console is the page shown
        // first.
        page = new SystemPage(std::move(services), pages);
        pages->addWidget(console);
        pages->addWidget(page);
        window->show();
        // linked: commands pass the send gate
        link.channel().resetForConnection();
        NotStorageCmd s;
        s.setPresetByte(1);
        // A keep-alive answer with preset byte 1 opens the send gate. Clearing the transport
        // afterwards leaves only the datagrams each test causes.
        link.channel().keepAliveAnswer(s);
        transport.clear();
    }

    template <typename T = QWidget>
    T* child(const char* name)
    {
        // Searches recursively. A missing name fails the test but still returns null, so callers
        // must not rely on it.
        auto* w = window->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Bodies of the control-port datagrams sent so far, and of those still waiting in the queue.
    std::vector<std::string> sent() const
    {
        std::vector<std::string> out;
        // Keeps what follows the second '|' and drops the final character. A text without two bars
        // is kept whole.
        auto body = [](const std::string& t) {
            const auto bar = t.find('|', t.find('|') + 1);
            return bar == std::string::npos ? t : t.substr(bar + 1, t.size() - bar - 2);
        };
        for (const auto& s : transport.sent)
            if (s.port == kControlPort)
                out.push_back(body(s.text()));
        // Walks the queue from its back. Only the back entry can already be on the wire, so only
        // that one is skipped when it has already been collected.
        const auto& q = link.channel().queue();
        for (auto it = q.rbegin(); it != q.rend(); ++it) {
            const std::string t = body(bytesToString(it->payload));
            if (it == q.rbegin() && std::find(out.begin(), out.end(), t) != out.end())
                continue; // in flight, already sent
            out.push_back(t);
        }
        return out;
    }

    // A check box or radio button takes a click on its indicator, not anywhere in a stretched box.
    void click(QAbstractButton* b)
    {
        // Check boxes and radio buttons are clicked at x 6 halfway down their height; other
        // buttons are clicked at their centre.
        const bool indicator = qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b);
        QTest::mouseClick(b, Qt::LeftButton, {}, indicator ? QPoint(6, b->height() / 2) : b->rect().center());
    }
    void click(const char* name) { click(child<QAbstractButton>(name)); }

    void lockConsole(bool locked)
    {
        // Sets the 984-byte block size that the switch tests use, then the lock flag, then
        // announces a configuration, which the cover follows.
        model.config.setBlockSize(984);
        model.config.setLockParameter(locked);
        hub.configurationReceived();
    }

    void connectTo(const std::string& mac)
    {
        // The MAC decides which remembered credential the login may reuse.
        DeviceData row;
        row.mac = mac;
        row.ip = "127.0.0.9";
        hub.connecting(row, 50000);
    }

    CoverMask* cover() { return page->login().cover(); }
};

} // namespace

// ---- the page's controls --------------------------------------------------------------------

TEST_F(SystemFixture, KeyListsSendTheChosenFunctionAndResetSendsAllThreeInOrder)
{
    auto* up = child<QComboBox>("cbUpKeyFunction");
    // A zero key code selects the list's own default, which for the UP list is item 1.
    ASSERT_EQ(up->currentIndex(), 1) << "a zero code shows the UP list's own default";
    up->setFocus();
    // A single Down key moves to the next item and sends that function at once.
    QTest::keyClick(up, Qt::Key_Down); // "减小Master音量"
    EXPECT_EQ(up->currentText(), "减小Master音量");
    EXPECT_EQ(sent(), std::vector<std::string>{"config.up_key_function=volume_down"});

    transport.clear();
    // Reset sends the menu, up and down functions in that order, and puts the UP list back on item
    // 1.
    click("btnResetKeyFunction");
    EXPECT_EQ(sent(), (std::vector<std::string>{"config.menu_key_function=next_preset",
                                                "config.up_key_function=volume_up",
                                                "config.down_key_function=volume_down"}));
    EXPECT_EQ(up->currentIndex(), 1);
}

TEST_F(SystemFixture, RefreshShowsTheConfigurationAndSendsNothing)
{
    struct Case {
        std::int32_t right, up, down;
        int items[3];
    };
    // Each row gives the menu, up and down codes and the list items they should select. An
    // all-zero row selects each list's default.
    const Case cases[] = {
        {0, 0, 0, {0, 1, 2}},
        {3, 3, 3, {2, 2, 2}},
        {2, 1, 7, {1, 0, 2}},
    };
    for (const auto& c : cases) {
        model.config.setMenuKeyFunction(c.right);
        model.config.setUpKeyFunction(c.up);
        model.config.setDownKeyFunction(c.down);
        hub.configurationReceived();
        EXPECT_EQ(child<QComboBox>("cbMenuKeyFunction")->currentIndex(), c.items[0]) << c.right;
        EXPECT_EQ(child<QComboBox>("cbUpKeyFunction")->currentIndex(), c.items[1]) << c.up;
        EXPECT_EQ(child<QComboBox>("cbDownKeyFunction")->currentIndex(), c.items[2]) << c.down;
    }

    model.config.setIp(0);
    model.config.setName("Hall \xD6\xD0"); // "Hall 中"
    // Writes 255 straight into the block, so the check box must treat any such value as on.
    writeI32(model.config.bytes, gc::useGlobalName, 255);
    model.config.setLockKey(true);
    hub.configurationReceived();
    auto* entry = child<SystemIpEntry>("edtIp");
    EXPECT_TRUE(child<QRadioButton>("rbDhcpEnabled")->isChecked());
    EXPECT_FALSE(child<QRadioButton>("rbStaticIpEnabled")->isChecked());
    EXPECT_EQ(entry->text(), "0.0.0.0");
    EXPECT_FALSE(entry->isEnabled());
    EXPECT_EQ(child<QLineEdit>("edtDeviceName")->text(), "Hall 中");
    EXPECT_TRUE(child<QCheckBox>("cbGlobalDspName")->isChecked()) << "255 counts as on";
    EXPECT_TRUE(child<QCheckBox>("cbLockUpDownMenuKey")->isChecked());

    model.config.setIp(0x1401A8C0); // 192.168.1.20, as the device reports it
    // An edit coming from the device updates the page without sending anything back.
    edits.feed().publish({{"config.ip", "auto", "192.168.1.20", link::Origin::Device, 1, {}}});
    EXPECT_TRUE(child<QRadioButton>("rbStaticIpEnabled")->isChecked());
    EXPECT_EQ(entry->text(), "192.168.1.20");
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_TRUE(sent().empty());
}

TEST_F(SystemFixture, DeviceNamesAreCheckedCutAndSent)
{
    struct Case {
        QString typed;
        std::string body;   // what is sent; empty: nothing
        QString refusal;    // the message shown instead
    };
    // A semicolon or a name made only of spaces is refused with a message. An empty name is sent.
    // Longer names are cut to 16 bytes: 20 letters keep 16, and ten two-byte characters keep 8.
    const Case cases[] = {
        {"a;b", "", "设备名称不能含有分号';'"},
        {"   ", "", "设备名称不能全部是空格"},
        {"", "config.name=", ""},
        {"ABCDEFGHIJKLMNOPQRST", "config.name=ABCDEFGHIJKLMNOP", ""},
        // Ten two-byte characters: eight fill the sixteen bytes of the device's field.
        {"中中中中中中中中中中", "config.name=" + repeated("\xD6\xD0", 8), ""},
    };
    for (const auto& c : cases) {
        transport.clear();
        messages.clear();
        // Resetting the stored name in every case lets a refusal show "before" again.
        model.config.setName("before");
        auto* edit = child<QLineEdit>("edtDeviceName");
        edit->setText(c.typed);
        click("btnDeviceName");
        if (!c.refusal.isEmpty()) {
            EXPECT_EQ(messages, QStringList{c.refusal}) << c.typed.toStdString();
            EXPECT_TRUE(sent().empty());
            EXPECT_EQ(model.config.name(), "before") << "nothing stored";
            EXPECT_EQ(edit->text(), "before") << "the field shows the device's name again";
            continue;
        }
        EXPECT_TRUE(messages.isEmpty());
        ASSERT_EQ(sent().size(), 1u) << c.typed.toStdString();
        EXPECT_EQ(sent()[0], c.body);
        // The stored name and the field's device-encoded text must both equal the sent body minus
        // its "config.name=" prefix.
        const std::string kept = c.body.substr(std::string("config.name=").size());
        EXPECT_EQ(model.config.name(), kept);
        EXPECT_EQ(platform::toDevice(edit->text()), kept) << "the field shows what the device was given";
    }
}

// A client that sets the field's text commits it as Enter does: sent, or refused and put back.
TEST_F(SystemFixture, ANameSetFromOutsideIsSentOrRefused)
{
    auto* edit = child<QLineEdit>("edtDeviceName");
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(edit);
    ASSERT_NE(iface, nullptr);
    struct Case {
        std::function<void()> set;
        std::vector<std::string> sent;
        QString shown;
    };
    // The cases are: a whole-text replace that is accepted, one refused for a semicolon, and an
    // insert at position 0, which turns "before" into "Big before".
    const Case cases[] = {
        {[&] { iface->setText(QAccessible::Value, "Hall"); }, {"config.name=Hall"}, "Hall"},
        {[&] { iface->setText(QAccessible::Value, "a;b"); }, {}, "before"},
        {[&] { iface->editableTextInterface()->insertText(0, "Big "); }, {"config.name=Big before"}, "Big before"},
    };
    for (const Case& c : cases) {
        transport.clear();
        messages.clear();
        model.config.setName("before");
        edit->setText("before");
        c.set();
        EXPECT_EQ(sent(), c.sent) << c.shown.toStdString();
        EXPECT_EQ(edit->text(), c.shown);
        EXPECT_EQ(iface->text(QAccessible::Value), c.shown);
        // A message is shown exactly when nothing is sent.
        EXPECT_EQ(messages.isEmpty(), !c.sent.empty()) << c.shown.toStdString();
    }
}

TEST_F(SystemFixture, AddressIsTypedIntoFourFieldsAndCheckedBeforeSending)
{
    auto* entry = child<SystemIpEntry>("edtIp");
    click("rbStaticIpEnabled");
    ASSERT_TRUE(entry->isEnabled());
    // The window must be active, so that key clicks reach the focused field.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    entry->field(0)->setFocus();
    entry->field(0)->selectAll();
    // Each key goes to whatever widget has focus, because a dot moves the focus on to the next of
    // the four fields.
    for (const char c : std::string("192.168.1x.020"))
        QTest::keyClick(window->focusWidget(), c); // wherever the entry has moved the focus
    EXPECT_EQ(entry->text(), "192.168.1.20") << "a letter is refused, a dot moves on, 020 is 20";
    click("btnSetIp");
    EXPECT_EQ(sent(), std::vector<std::string>{"config.ip=192.168.1.20"});

    // In turn: an empty field, the broadcast address, the zero address, loopback and a multicast
    // address. Each is refused with the same message.
    for (const char* bad : {"192.168..20", "255.255.255.255", "0.0.0.0", "127.0.0.1", "224.1.1.1"}) {
        transport.clear();
        messages.clear();
        entry->setText(bad);
        click("btnSetIp");
        EXPECT_EQ(messages, QStringList{"IP地址无效，请重新输入"}) << bad;
        EXPECT_TRUE(sent().empty()) << bad;
        // After a refusal, the entry shows the model's address again.
        EXPECT_EQ(entry->text().toStdString(), formatIpv4(model.config.ip())) << bad << ": the device's address again";
    }

    transport.clear();
    // DHCP disables the entry, and sending then carries "auto" instead of an address.
    click("rbDhcpEnabled");
    EXPECT_FALSE(entry->isEnabled());
    click("btnSetIp");
    EXPECT_EQ(sent(), std::vector<std::string>{"config.ip=auto"});
}

TEST_F(SystemFixture, SwitchesSendAndKeepTheirState)
{
    // The full block size, so the switches are part of the stored block.
    model.config.setBlockSize(984);
    click("cbGlobalDspName");
    click("cbPresetAutoSaved");
    click("cbLockUpDownMenuKey");
    EXPECT_EQ(sent(), (std::vector<std::string>{"config.use_global_name=on", "config.auto_saved=on", "config.lock_key=on"}));
    EXPECT_TRUE(model.config.useGlobalName());
    EXPECT_TRUE(model.config.autoSaved());
    EXPECT_TRUE(model.config.lockKey());
    // Only one datagram is left in the queue. The others have already gone out, since auto-save
    // waits for the device's echo.
    ASSERT_EQ(link.channel().queue().size(), 1u) << "auto-save waits for the device's echo";
}

TEST_F(SystemFixture, SerialAcknowledgementsSendAndFollowTheConfiguration)
{
    EXPECT_TRUE(child("cbLedTest")->isHidden()) << "the LED check is for developers only";
    // The third click toggles the second switch back off, so three bodies are expected in order.
    click("cbUsart1ReceiveAck");
    click("cbUsart3ReceiveAck");
    click("cbUsart3ReceiveAck");
    EXPECT_EQ(sent(), (std::vector<std::string>{"config.usart1_ack=on", "config.usart3_ack=on", "config.usart3_ack=off"}));

    // From the configuration, without sending: a block of older firmware ends before the switches.
    transport.clear();
    model.config.setUsart1Ack(false);
    model.config.setUsart3Ack(true);
    model.config.setTest(true);
    // A 395-byte block leaves both boxes as they were shown. The 984-byte block then applies the
    // stored values, including the LED check.
    model.config.setBlockSize(395);
    hub.configurationReceived();
    EXPECT_TRUE(child<QCheckBox>("cbUsart1ReceiveAck")->isChecked()) << "kept what it showed";
    EXPECT_FALSE(child<QCheckBox>("cbUsart3ReceiveAck")->isChecked());
    model.config.setBlockSize(984);
    hub.configurationReceived();
    EXPECT_FALSE(child<QCheckBox>("cbUsart1ReceiveAck")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("cbUsart3ReceiveAck")->isChecked());
    EXPECT_TRUE(child<QCheckBox>("cbLedTest")->isChecked());
    EXPECT_TRUE(sent().empty());
}

TEST_F(SystemFixture, RebootAndFactoryResetSendOnlyAfterOk)
{
    // With every confirmation refused, both buttons still ask, in order, and nothing is sent.
    confirmOk = false;
    click("btnRebootDevice");
    click("btnResetAllConfig");
    EXPECT_TRUE(sent().empty());
    ASSERT_EQ(confirmations.size(), 2u);
    EXPECT_EQ(confirmations[0], (std::pair<QString, QString>{"确认重启设备操作", "本操作会重启设备，确认重启吗？"}));
    EXPECT_EQ(confirmations[1], (std::pair<QString, QString>{"确认恢复出厂设置操作", "本操作会恢复出厂设置，确认操作吗？"}));

    confirmOk = true;
    click("btnRebootDevice");
    click("btnResetAllConfig");
    EXPECT_EQ(sent(), (std::vector<std::string>{"config.action=reboot", "config.action=init"}));
}

TEST_F(SystemFixture, AdministratorPasswordIsSentEncodedAndNeverLogged)
{
    auto* edit = child<QLineEdit>("edtAdminPassword");
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
    edit->setFocus();
    // The field keeps at most 12 characters, so this input becomes "secret-longe".
    QTest::keyClicks(edit, "secret-longer-than-12");
    EXPECT_EQ(edit->text(), "secret-longe");
    click("btnAdminPassword");
    EXPECT_EQ(sent(), std::vector<std::string>{"config.admin_password=" + encoded("secret-longe")});
    EXPECT_EQ(model.config.adminPassword(), encoded("secret-longe"));
    // After sending, the field is cleared and the new encoded password becomes the login session's
    // credential.
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(page->login().session().credential(), encoded("secret-longe"))
        << "the new password is the one to log in with";

    transport.clear();
    click("btnAdminPassword");
    EXPECT_EQ(sent(), std::vector<std::string>{"config.admin_password="}) << "an empty edit clears the password";
    // No log line may hold the plain text or the encoded form.
    for (const auto& line : sink.lines) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        EXPECT_EQ(line.find(encoded("secret-longe")), std::string::npos) << line;
    }
}

// ---- the password login and the console cover ---------------------------------------------

TEST_F(SystemFixture, CoverFollowsTheLockAndTheDevicesAnswers)
{
    // The cover must match the console's geometry and leave it disabled.
    lockConsole(true);
    ASSERT_TRUE(cover()->isVisible());
    EXPECT_FALSE(console->isEnabled());
    EXPECT_EQ(cover()->geometry(), console->geometry());

    // Another page in front takes the cover away with the console; it comes back with it.
    pages->setCurrentWidget(page);
    EXPECT_FALSE(cover()->isVisible());
    pages->setCurrentWidget(console);
    EXPECT_TRUE(cover()->isVisible());

    // An answer to the system page's login unlocks the console as well.
    hub.loginAnswer(LoginKind::Configuration, true);
    EXPECT_FALSE(cover()->isVisible());
    EXPECT_TRUE(console->isEnabled());

    // Turning the lock on while unlocked leaves the console usable ...
    pages->setCurrentWidget(page);
    // The lock is checked from lockConsole, so the first click sends off and the second sends on.
    click("cbLockParameter");
    EXPECT_EQ(sent(), std::vector<std::string>{"config.lock_parameter=off"});
    click("cbLockParameter");
    EXPECT_EQ(sent(), (std::vector<std::string>{"config.lock_parameter=off", "config.lock_parameter=on"}));
    EXPECT_TRUE(model.config.lockParameter());
    pages->setCurrentWidget(console);
    EXPECT_FALSE(cover()->isVisible());
    EXPECT_TRUE(console->isEnabled());
    // ... until the link is closed and the block refreshed.
    hub.linkClosed();
    EXPECT_TRUE(console->isEnabled());
    hub.configurationReceived();
    EXPECT_TRUE(cover()->isVisible());
    EXPECT_FALSE(console->isEnabled());
}

TEST_F(SystemFixture, ClickOnTheCoverLogsInAndARefusalAsksAgainAfterTheDatagram)
{
    // Connecting first means the accepted password is remembered for this MAC.
    connectTo("00:1A:2B:3C:4D:5E");
    lockConsole(true);
    // Answers are given in order: the first click uses "wrong", and the retry after Yes uses
    // "right".
    passwords = {QString("wrong"), QString("right")};
    QTest::mouseClick(cover(), Qt::LeftButton);
    EXPECT_EQ(passwordDialogs, 1);
    EXPECT_EQ(sent(), std::vector<std::string>{"parameter.admin=" + encoded("wrong")});

    transport.clear();
    // The yes/no question is posted to the event loop, so it appears only after processEvents.
    hub.loginAnswer(LoginKind::Parameter, false);
    EXPECT_TRUE(yesNoQuestions.empty()) << "the question waits until the answer's datagram is handled";
    QApplication::processEvents();
    EXPECT_EQ(yesNoQuestions, std::vector<QString>{"密码错误，重新输入吗？"});
    EXPECT_EQ(sent(), std::vector<std::string>{"parameter.admin=" + encoded("right")}) << "sent once";

    hub.loginAnswer(LoginKind::Parameter, true);
    EXPECT_FALSE(cover()->isVisible());
    EXPECT_TRUE(console->isEnabled());

    // A closed link locks again; the same device gets the remembered credential without a dialog.
    hub.linkClosed();
    connectTo("00:1A:2B:3C:4D:5E");
    hub.configurationReceived();
    ASSERT_TRUE(cover()->isVisible());
    transport.clear();
    QTest::mouseClick(cover(), Qt::LeftButton);
    // The count is still the two dialogs from the first login, so the remembered credential was
    // sent without a new prompt.
    EXPECT_EQ(passwordDialogs, 2);
    EXPECT_EQ(sent(), std::vector<std::string>{"parameter.admin=" + encoded("right")});

    // Another device never hears it: the dialog comes back.
    connectTo("00:1A:2B:3C:4D:60");
    transport.clear();
    QTest::mouseClick(cover(), Qt::LeftButton);
    EXPECT_EQ(passwordDialogs, 3);
    EXPECT_TRUE(sent().empty()) << "the dialog was cancelled";
    EXPECT_TRUE(cover()->isVisible());
}

TEST_F(SystemFixture, RefusedLoginStopsOnNoOrCancel)
{
    lockConsole(true);
    passwords = {QString("wrong")};
    QTest::mouseClick(cover(), Qt::LeftButton);
    transport.clear();

    // No ends the retry, so no further password prompt is shown.
    answerYes = false;
    hub.loginAnswer(LoginKind::Parameter, false);
    QApplication::processEvents();
    EXPECT_EQ(yesNoQuestions.size(), 1u);
    EXPECT_EQ(passwordDialogs, 1) << "No asks for nothing more";

    // Yes, followed by an empty queue, reaches the prompt but sends nothing and keeps the old
    // credential.
    answerYes = true; // Yes, then the dialog cancelled
    hub.loginAnswer(LoginKind::Configuration, false);
    QApplication::processEvents();
    EXPECT_EQ(passwordDialogs, 2);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(page->login().session().credential(), encoded("wrong")) << "a cancelled dialog changes nothing";
    EXPECT_TRUE(cover()->isVisible());
}

TEST_F(SystemFixture, SystemPageLoginAsksOnlyWithoutACredential)
{
    // The first open prompts and sends a Configuration login. The second reuses the credential
    // without a prompt.
    passwords = {QString("pw")};
    page->login().openSystemPage();
    EXPECT_EQ(passwordDialogs, 1);
    EXPECT_EQ(sent(), std::vector<std::string>{"config.admin=" + encoded("pw")});

    transport.clear();
    page->login().openSystemPage();
    EXPECT_EQ(passwordDialogs, 1) << "the remembered credential is sent at once";
    EXPECT_EQ(sent(), std::vector<std::string>{"config.admin=" + encoded("pw")});

    transport.clear();
    // answerYes is still true here, so a refusal leads to a new prompt, which the empty queue
    // cancels.
    hub.loginAnswer(LoginKind::Configuration, false);
    QApplication::processEvents();
    EXPECT_EQ(yesNoQuestions.size(), 1u);
    EXPECT_EQ(passwordDialogs, 2) << "Yes asks for the password again (cancelled here)";
    EXPECT_TRUE(sent().empty());
    for (const auto& line : sink.lines)
        EXPECT_EQ(line.find(encoded("pw")), std::string::npos) << line;
}

// ---- the MAC dialog -------------------------------------------------------------------------

TEST_F(SystemFixture, MacDialogOpensOnCtrlRightClickAndSendsWhatWasTyped)
{
    connectTo("00:1A:2B:3C:4D:5E");
    auto* mac = child<QLineEdit>("edtMAC");
    // The field shows the connected device's MAC.
    EXPECT_EQ(mac->text(), "00:1A:2B:3C:4D:5E");
    QTest::mouseClick(mac, Qt::LeftButton, Qt::ControlModifier);
    QTest::mouseClick(mac, Qt::RightButton);
    EXPECT_TRUE(macDialogs.empty()) << "only Ctrl with the right button opens it";

    struct Case {
        QString typed;
        std::string body; // empty: "输入错误" and nothing sent
    };
    // The dialog gets the first three groups as the fixed half and the last three as the variable
    // half. An answer with only two groups is refused; a group of three hex digits is sent as
    // typed.
    const Case cases[] = {
        {"3C:4D:5F", "config.mac_address=00:1A:2B:3C:4D:5F"},
        {"3C:4D", ""},
        {"3C:4D:1FF", "config.mac_address=00:1A:2B:3C:4D:1FF"}, // sent as typed
    };
    for (const auto& c : cases) {
        transport.clear();
        messages.clear();
        macAnswer = c.typed;
        QTest::mouseClick(mac, Qt::RightButton, Qt::ControlModifier);
        EXPECT_EQ(macDialogs.back(), (std::pair<QString, QString>{"00:1A:2B", "3C:4D:5E"}));
        if (c.body.empty()) {
            EXPECT_EQ(messages, QStringList{"输入错误"}) << c.typed.toStdString();
            EXPECT_TRUE(sent().empty());
        } else {
            EXPECT_TRUE(messages.isEmpty());
            EXPECT_EQ(sent(), std::vector<std::string>{c.body});
        }
    }
    EXPECT_EQ(mac->text(), "00:1A:2B:3C:4D:5E") << "the field waits for the device's report";

    // A new device resets the dialog's fixed half. Here "00:00:00" is refused.
    connectTo("00:00:00:00:00:01");
    transport.clear();
    messages.clear();
    macAnswer = QString("00:00:00");
    mac->setFocus();
    QTest::keyClick(mac, Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier); // the keyboard's way
    EXPECT_EQ(macDialogs.back().first, "00:00:00");
    EXPECT_EQ(messages, QStringList{"输入错误"});
    EXPECT_TRUE(sent().empty());

    // Cancelling adds no message and sends nothing.
    macAnswer.reset(); // cancelled
    QTest::mouseClick(mac, Qt::RightButton, Qt::ControlModifier);
    EXPECT_TRUE(messages.size() == 1 && sent().empty());
}

// ---- the real dialogs and what assistive technology sees ----------------------------------

TEST(AdminDialogs, PasswordDialogHidesWhatIsTypedAndCancelsOnEscape)
{
    QWidget parent;
    parent.show();
    bool checked = false;
    // The single shot runs inside the modal loop started by ask, so it can inspect and close the
    // dialog while ask waits.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TInputPassword*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "输入密码");
        QLineEdit* edit = d->edit();
        EXPECT_EQ(edit->objectName(), "Edit1");
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(edit->text().isEmpty());
        EXPECT_EQ(d->focusWidget(), edit);
        // Sixteen characters are typed but only twelve are kept, as the expected result shows.
        QTest::keyClicks(edit, "0123456789abcdef");
        checked = true;
        QTest::keyClick(edit, Qt::Key_Return); // OK is the default button
    });
    EXPECT_EQ(TInputPassword::ask(&parent), std::optional<QString>("0123456789ab"));
    EXPECT_TRUE(checked);

    // Escape cancels the dialog even after typing, so ask returns nothing.
    QTimer::singleShot(0, [&] {
        auto* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        QTest::keyClicks(d->focusWidget(), "abc");
        QTest::keyClick(d->focusWidget(), Qt::Key_Escape);
    });
    EXPECT_EQ(TInputPassword::ask(&parent), std::nullopt);
}

TEST(AdminDialogs, MacDialogShowsBothHalvesAndReturnsTheVariableOne)
{
    QWidget parent;
    parent.show();
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TfrmSetMAC*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), "修改MAC地址");
        EXPECT_EQ(d->edtFix()->text(), "00:1A:2B");
        EXPECT_TRUE(d->edtFix()->isReadOnly());
        EXPECT_EQ(d->edtVar()->text(), "3C:4D:5E");
        d->edtVar()->setText("3C:4D:5F");
        // Button1 accepts the dialog and returns the edited variable half; Button2 below cancels
        // it.
        QTest::mouseClick(d->findChild<QPushButton*>("Button1"), Qt::LeftButton);
    });
    EXPECT_EQ(TfrmSetMAC::ask(&parent, "00:1A:2B", "3C:4D:5E"), std::optional<QString>("3C:4D:5F"));

    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TfrmSetMAC*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QTest::mouseClick(d->findChild<QPushButton*>("Button2"), Qt::LeftButton);
    });
    EXPECT_EQ(TfrmSetMAC::ask(&parent, "00:1A:2B", "3C:4D:5E"), std::nullopt);
}

TEST_F(SystemFixture, ControlsCarryTheirNamesAndAClientCanPressThem)
{
    // Collects widgets by accessible name. A later widget with the same name replaces an earlier
    // one.
    std::map<QString, QWidget*> byName;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (!w->accessibleName().isEmpty())
            byName[w->accessibleName()] = w;
    for (const char* name : {"设备IP地址", "管理密码", "锁定参数", "重启设备", "恢复出厂设置", "设备名称", "MAC地址",
                             "控制台已锁定"})
        EXPECT_TRUE(byName.count(name)) << name;

    // A client's press action on the reboot button takes the path of a click.
    QAccessibleInterface* reboot = QAccessible::queryAccessibleInterface(byName["重启设备"]);
    ASSERT_NE(reboot, nullptr);
    EXPECT_EQ(reboot->role(), QAccessible::Button);
    reboot->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press is animated: the click comes when the button has been shown down for a moment.
    EXPECT_TRUE(zax::test::waitFor([&] { return !confirmations.empty(); }));
    EXPECT_EQ(confirmations.size(), 1u);

    // The cover is a button to a client as well: its press asks for the password.
    lockConsole(true);
    QAccessibleInterface* c = QAccessible::queryAccessibleInterface(cover());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->role(), QAccessible::Button);
    c->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(passwordDialogs, 1);
}
