// The administrator login against a simulated device that has a password and locks its
// parameters: the console is covered, a wrong password is refused and asked for again, the right
// one unlocks the console, and neither the password nor its encoded form reaches the debug log or
// ZAX.ini.
#include "AppFixture.h"
#include "integration/Devsim.h"

#include "admin/ui/CoverMask.h"
#include "admin/ui/PasswordDialog.h"
#include "admin/ui/PasswordLogin.h"
#include "admin/ui/SystemPage.h"
#include "app/DebugLogPanel.h"
#include "console/ui/Fader.h"
#include "console/ui/OperatorPage.h"
#include "protocol/Password.h"
#include "support/QtWait.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <deque>

using namespace zax;
using namespace zax::test;

namespace {

constexpr const char* kPassword = "Open-Sesame7";

// Answers the modal dialogs as a user would: the password dialog with the next password of its
// list, a question with Yes. What was asked is kept.
class DialogUser : public QObject {
public:
    std::deque<QString> passwords;
    QStringList questions;
    int passwordDialogs = 0;

    DialogUser()
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] { answer(); });
        m_timer.start();
    }

private:
    void answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* d = qobject_cast<admin::TInputPassword*>(modal)) {
            ++passwordDialogs;
            if (passwords.empty()) {
                d->reject();
                return;
            }
            QTest::keyClicks(d->edit(), passwords.front());
            passwords.pop_front();
            QTest::keyClick(d->edit(), Qt::Key_Return);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            questions << box->text();
            box->button(QMessageBox::Yes)->click();
        }
    }

    QTimer m_timer;
};

} // namespace

struct AdminEndToEnd : AppFixture {
    Devsim sim;

    void SetUp() override
    {
        app::ShellOptions options;
        options.developerMode = true; // the debug log records every line
        ASSERT_TRUE(startLinkedTo(sim, options, {"--password", kPassword}));
    }
};

TEST_F(AdminEndToEnd, WrongPasswordIsAskedAgainAndTheRightOneUnlocksTheConsole)
{
    auto* cover = form->findChild<admin::CoverMask*>("imgMask");
    ASSERT_NE(cover, nullptr);
    sim.command("change config.lock_parameter=on");
    ASSERT_TRUE(waitFor([&] { return cover->isVisible(); }, 5000)) << "the lock did not cover the console";
    EXPECT_FALSE(form->operatorPage().isEnabled());

    DialogUser user;
    user.passwords = {"wrong-guess", kPassword};
    QTest::mouseClick(cover, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !cover->isVisible(); }, 10000))
        << "still covered; questions: " << user.questions.join('|').toStdString();
    EXPECT_EQ(user.passwordDialogs, 2);
    EXPECT_EQ(user.questions, QStringList{"密码错误，重新输入吗？"});
    EXPECT_TRUE(form->operatorPage().isEnabled());

    // The device takes parameters again: the fader's command is echoed.
    form->operatorPage().input(1).fader->setValue(-80);
    EXPECT_TRUE(waitFor([&] { return form->runtime().actions().status().commandsPending == 0; }, 5000));

    // The system page opens at once: the device has accepted the remembered credential.
    form->openPage(console::PageCode::System);
    EXPECT_TRUE(waitFor([&] { return form->frontPage() == console::PageCode::System; }, 5000));
    EXPECT_EQ(user.passwordDialogs, 2);

    const std::string wire = encodePassword(kPassword, kDefaultPasswordKey);
    const QString log = form->debugLog().text();
    EXPECT_TRUE(log.contains("同步完成")) << "the log recorded the link";
    EXPECT_FALSE(log.contains(kPassword));
    EXPECT_FALSE(log.contains(QString::fromStdString(wire)));
    EXPECT_FALSE(log.contains("wrong-guess"));
    EXPECT_FALSE(log.contains(QString::fromStdString(encodePassword("wrong-guess", kDefaultPasswordKey))));
    settings->sync();
    QFile ini(dir.filePath("ZAX.ini"));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray stored = ini.readAll();
    EXPECT_FALSE(stored.isEmpty());
    EXPECT_FALSE(stored.contains(kPassword));
    EXPECT_FALSE(stored.contains(QByteArray::fromStdString(wire)));
}
