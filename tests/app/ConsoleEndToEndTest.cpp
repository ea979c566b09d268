// The console window linked to a simulated device over UDP: a fader moved in the console changes
// the device, a change made on the device moves the fader.
#include "AppFixture.h"
#include "integration/Devsim.h"

#include "console/ui/Fader.h"
#include "console/ui/LevelEdit.h"
#include "console/ui/OperatorPage.h"
#include "support/QtWait.h"

#include <QProcess>

using namespace zax;
using namespace zax::test;

namespace {

QString zaxctlGet(const QString& ip, const QString& key)
{
    QProcess p;
    p.start(QStringLiteral(ZAXCTL_PATH), {"get", ip, key});
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

struct ConsoleEndToEnd : AppFixture {
    Devsim sim;

    void SetUp() override { ASSERT_TRUE(startLinkedTo(sim)); }
};

TEST_F(ConsoleEndToEnd, AFaderMovesTheDeviceAndTheDeviceMovesAFader)
{
    console::OperatorPage& page = form->operatorPage();
    page.input(1).fader->setValue(-123);
    ASSERT_TRUE(waitFor([&] { return form->runtime().actions().status().commandsPending == 0; }, 5000));
    EXPECT_EQ(zaxctlGet(sim.ip(), "input<1>.volume"), "input<1>.volume=-12.3dB");

    sim.command("change output<2>.volume=-6.0dB");
    EXPECT_TRUE(waitFor([&] { return page.output(2).fader->value() == -60; }, 5000))
        << "the fader stayed at " << page.output(2).fader->value();
    EXPECT_EQ(page.output(2).level->text(), "-6.0");
}
