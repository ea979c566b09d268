/*
 * Drives the device list page of a window whose settings remember kRemembered, feeding discovery
 * answers to it directly instead of over the network. answer builds the key/value pairs of one
 * discovery reply, hands them to the registry's device list, then announces the change so the page
 * can follow it. rowOf finds a row by its first column, and doubleClick acts on that row as a user
 * does. The tests cover sorting and colours by version, the header name, refused and accepted
 * connections, and search targets kept in ZAX.ini up to a bound of 1024.
 */
#include "AppFixture.h"

#include "app/pages/ConnectPage.h"
#include "protocol/Discovery.h"

#include <QHeaderView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace zax;
using namespace zax::app;
using namespace zax::test;

namespace {

// SetUp writes this MAC into the settings as the last device, so its row is the remembered one.
const QString kRemembered = "02:00:00:00:00:01";

struct Answer {
    std::string mac, name, version;
    // Sent as the Links field: how many hosts are already linked to the device.
    int links = 0;
};

} // namespace

struct DeviceListPage : AppFixture {
    QTreeWidget* list = nullptr;

    void SetUp() override
    {
        makeForm(false, kRemembered);
        list = child<QTreeWidget>("lvDevice");
    }

    // A discovery answer as the discovery service hands it on, received by the loopback adapter.
    void answer(const Answer& a)
    {
        // SN takes the MAC from index 15 on, its last two digits: "02:00:00:00:00:04" gives "S04".
        std::vector<T_slp_pack_Str> pairs = {{"IP", "127.0.0.1"}, {"MAC", a.mac},    {"Name", a.name},
                                             {"Device", "ZX1616"}, {"SN", "S" + a.mac.substr(15)},
                                             {"VER", a.version},    {"Links", std::to_string(a.links)}};
        form->registry().search().devices().handleAnswer(pairs, "127.0.0.1", LocalTime{});
        // The device list is updated first; devicesChanged then tells the window that it changed.
        form->registry().devicesChanged();
    }

    QTreeWidgetItem* rowOf(const QString& name)
    {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            if (list->topLevelItem(i)->text(0) == name)
                return list->topLevelItem(i);
        ADD_FAILURE() << "no row " << name.toStdString();
        return nullptr;
    }

    void doubleClick(const QString& name)
    {
        QTreeWidgetItem* item = rowOf(name);
        ASSERT_NE(item, nullptr);
        form->showPage(PageCode::Devices);
        // visualItemRect is read only after the page has had its layout; an empty rectangle stops
        // the test.
        QCoreApplication::processEvents(); // lays the page out
        const QRect r = list->visualItemRect(item);
        ASSERT_FALSE(r.isEmpty());
        // As the system delivers a double click: press and release, then the double click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
};

TEST_F(DeviceListPage, RowsMarksAndColoursFromDiscoveryAnswers)
{
    answer({"02:00:00:00:00:04", "delta", "5.0.0.0"});
    answer({"02:00:00:00:00:03", "gamma", "4.1.0.0"});
    answer({"02:00:00:00:00:02", "beta", "4.0.5.9", 3});
    // The answers come in reverse order, so the rows below show the list's own sort, not the order
    // of arrival.
    answer({kRemembered.toStdString(), "alpha", "4.0.0.1"});

    EXPECT_EQ(list->headerItem()->text(0), "设备类型");
    ASSERT_EQ(list->topLevelItemCount(), 4);
    // Sorted by upper-cased name, linked hosts, round-trip time (1000 without APP_Time); each in
    // a column of its own, every column in view.
    QStringList rows;
    for (int i = 0; i < 4; ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(i)->text(c);
        rows << cells.join('/');
    }
    // The columns are name, address, version, linked hosts and time: beta's three hosts show in
    // its fourth cell.
    EXPECT_EQ(rows, (QStringList{"alpha/127.0.0.1/4.0.0.1/0/1000 ms", "beta/127.0.0.1/4.0.5.9/3/1000 ms",
                                 "delta/127.0.0.1/5.0.0.0/0/1000 ms", "gamma/127.0.0.1/4.1.0.0/0/1000 ms"}));
    form->openPage(PageCode::Devices);
    QCoreApplication::processEvents();
    // Once the page is open, every column must lie within the viewport and be at least as wide as
    // its heading needs.
    for (int c = 0; c < list->columnCount(); ++c) {
        EXPECT_FALSE(list->isColumnHidden(c)) << c;
        EXPECT_LE(list->header()->sectionViewportPosition(c) + list->columnWidth(c), list->viewport()->width())
            << "column " << c << " lies in view";
        EXPECT_GE(list->columnWidth(c), list->header()->sectionSizeHint(c)) << "column " << c << " shows its heading";
    }

    const auto colour = [&](const char* caption) { return rowOf(caption)->foreground(0).color(); };
    EXPECT_EQ(colour("alpha"), QColor(0, 255, 255)) << "the remembered device";
    EXPECT_EQ(colour("beta"), QColor(192, 192, 192)) << "differs in bits 0-15 only: YES";
    EXPECT_EQ(colour("gamma"), QColor(255, 255, 0)) << "differs in bits 16-23: YELLOW";
    EXPECT_EQ(colour("delta"), QColor(255, 0, 0)) << "another major version";
    EXPECT_EQ(rowOf("delta")->foreground(4).color(), QColor(255, 0, 0)) << "the whole row";
    EXPECT_EQ(form->registry().search().devices().findByMac("02:00:00:00:00:04")->mark, "05000000");

    // The remembered row names the header once it is selected.
    form->connectPage().selectMac(kRemembered.toStdString());
    // Each change of selection is followed by devicesChanged before the header is read.
    form->registry().devicesChanged();
    EXPECT_EQ(text("lblDeviceName"), "alpha");
    form->connectPage().selectMac("02:00:00:00:00:02");
    form->registry().devicesChanged();
    EXPECT_EQ(text("lblDeviceName"), "alpha") << "only the remembered device names the header";

    // A refreshed answer updates its row; the selection stays.
    answer({"02:00:00:00:00:02", "beta", "4.0.5.9", 4});
    // Links went from 3 to 4 in the refreshed answer; the row still holds the only selection.
    ASSERT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(list->selectedItems().front()->text(0), "beta");
    EXPECT_EQ(list->selectedItems().front()->text(3), "4");

    // After the user's disconnect nobody is remembered: no cyan row.
    QTest::mouseClick(child<QPushButton>("btnDisconnect"), Qt::LeftButton);
    // The click must also be kept in the settings, not only in the page.
    EXPECT_TRUE(settings->isDisconnect());
    EXPECT_EQ(colour("alpha"), QColor(192, 192, 192));
}

TEST_F(DeviceListPage, UserConnectionsAreRefusedWithAMessage)
{
    answer({"02:00:00:00:00:04", "delta", "5.0.0.0"});
    answer({"02:00:00:00:00:05", "full", "4.0.0.1", 16});
    doubleClick("delta");
    doubleClick("full");
    // delta is refused for its version 05000000 against the console's 04000001; full is refused
    // because its Links is 16. The messages arrive in the order of the clicks.
    EXPECT_EQ(messages, (QStringList{"版本不兼容，请更新软件。\n上位机版本：04000001，下位机版本：05000000",
                                     "下位机连接池已满（16）"}));
    EXPECT_FALSE(form->runtime().link().connectedDevice().has_value());
    // Neither refusal may leave a link, so the title still says there is no network connection.
    EXPECT_EQ(form->windowTitle(), "没有网络连接");
}

TEST_F(DeviceListPage, ConnectionShowsTheDeviceInTheWindow)
{
    // Fifteen other hosts still leave room; the control socket binds to the loopback adapter.
    answer({"02:00:00:00:00:06", "hall", "4.0.2.7", 15});
    doubleClick("hall");
    EXPECT_TRUE(messages.isEmpty()) << messages.join('/').toStdString();
    ASSERT_TRUE(form->runtime().link().connectedDevice().has_value());

    // Once linked, the title shows the device's address.
    EXPECT_EQ(form->windowTitle(), "127.0.0.1");
    EXPECT_EQ(form->frontPage(), PageCode::Console);
    // The console page comes to the front and its button is checked.
    EXPECT_TRUE(button("SpeedButtonNoFrame2")->isChecked());
    EXPECT_EQ(text("lblCtrlPort"), "端口号: " + QString::number(form->runtime().link().controlPort()));
    // A port of 0 would mean no control socket was bound.
    EXPECT_NE(form->runtime().link().controlPort(), 0);
    EXPECT_EQ(text("lblDeviceInfo"), "VERSION 4.0.2.7");
    EXPECT_FALSE(shown("lblDeviceInfo")) << "shown when the link is up";
    EXPECT_EQ(list->selectedItems().size(), 1);
    // The linked device becomes the remembered one in the settings.
    EXPECT_EQ(settings->lastId(), "02:00:00:00:00:06");

    // The end of the first preset read shows both versions and the full name.
    form->events().synchronisationComplete();
    // The device's version comes first, then the console's own.
    EXPECT_EQ(text("lblVersion"), "4.0.2.7 4.0.0.1");
    EXPECT_EQ(text("edtDeviceFullName"), "hall");
}

TEST_F(DeviceListPage, SearchTargetsAreKeptInTheSettings)
{
    auto* edit = child<QLineEdit>("edtSearchTarget");
    edit->setText("10.1.2.3");
    QTest::mouseClick(child<QPushButton>("btnAddSearchTarget"), Qt::LeftButton);
    edit->setText("not an address");
    QTest::mouseClick(child<QPushButton>("btnAddSearchTarget"), Qt::LeftButton);
    edit->setText("auto");
    QTest::mouseClick(child<QPushButton>("btnAddSearchTarget"), Qt::LeftButton);
    EXPECT_EQ(messages, (QStringList{"IP地址无效", "IP地址无效"}));
    EXPECT_EQ(form->registry().search().discovery().targets(), QStringList{"10.1.2.3"});
    // A fresh AppSettings read from the same path shows that the list was written to the file.
    EXPECT_EQ(platform::AppSettings(settings->path()).discoveryTargets(), QStringList{"10.1.2.3"});

    auto* targets = child<QListWidget>("lstSearchTargets");
    targets->setCurrentRow(0);
    QTest::mouseClick(child<QPushButton>("btnRemoveSearchTarget"), Qt::LeftButton);
    EXPECT_TRUE(form->registry().search().discovery().targets().isEmpty());
    EXPECT_TRUE(platform::AppSettings(settings->path()).discoveryTargets().isEmpty());
}

TEST_F(AppFixture, SearchTargetsBeyondTheBoundAreToldAndLeftOut)
{
    QStringList many;
    for (int i = 0; i < 1100; ++i)
        many << QString("10.0.%1.%2").arg(i / 250).arg(i % 250 + 1);
    {
        platform::AppSettings file(dir.filePath("ZAX.ini"));
        file.setDiscoveryTargets(many);
        file.sync();
    }
    makeForm(false);
    ASSERT_TRUE(waitFor([&] { return !messages.isEmpty(); }, 2000));
    // 1100 addresses less the 1024 kept leaves 76 that are not searched.
    EXPECT_EQ(messages.join('/').toStdString(), "直连搜索地址最多1024个，其余76个不搜索");
    EXPECT_EQ(form->registry().search().discovery().targets(), many.mid(0, 1024));
    EXPECT_EQ(child<QListWidget>("lstSearchTargets")->count(), 1024);

    // A full list takes no more; the file keeps what it held.
    messages.clear();
    child<QLineEdit>("edtSearchTarget")->setText("192.168.7.7");
    QTest::mouseClick(child<QPushButton>("btnAddSearchTarget"), Qt::LeftButton);
    EXPECT_EQ(messages.join('/').toStdString(), "直连搜索地址最多1024个");
    // The file still holds all 1100 addresses: neither loading nor the refused add cut it down.
    EXPECT_EQ(platform::AppSettings(settings->path()).discoveryTargets(), many);
}
