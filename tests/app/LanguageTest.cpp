// The console in each of its languages: the English catalogue is complete for everything the
// window, its pages and panels show or tell a screen reader, and switching the language changes
// what the header and the message boxes say.
#include "AppFixture.h"
#include "app/HeaderBar.h"
#include "app/Translations.h"
#include "changes/ui/JournalView.h"
#include "console/ui/LevelEdit.h"
#include "console/ui/OperatorPage.h"
#include "remote/ui/RemoteAccessDialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>

namespace zax::test {
namespace {

bool chinese(const QString& text)
{
    static const QRegularExpression han(QStringLiteral("[\\x{3000}-\\x{303F}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));
    return han.match(text).hasMatch();
}

// Every text a widget shows in its frame or gives a screen reader; values (what a field holds, the
// rows of a table) are the device's and are left out.
QStringList textsOf(QWidget* w)
{
    QStringList t{w->toolTip(), w->accessibleName(), w->accessibleDescription(), w->windowTitle()};
    if (QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w)) {
        t << a->text(QAccessible::Name) << a->text(QAccessible::Description);
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        t << b->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        t << l->text();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        t << e->placeholderText();
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        for (int i = 0; i < c->count(); ++i)
            t << c->itemText(i);
    }
    if (auto* g = qobject_cast<QGroupBox*>(w))
        t << g->title();
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            t << tabs->tabText(i);
    }
    if (auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
        for (int c = 0; c < v->model()->columnCount(); ++c)
            t << v->model()->headerData(c, Qt::Horizontal).toString();
    }
    for (QAction* a : w->actions())
        t << a->text() << a->toolTip();
    return t;
}

// "objectName: text" for each Chinese text under `root`.
QStringList chineseTextsUnder(QWidget* root)
{
    QStringList found;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        for (const QString& text : textsOf(w)) {
            if (chinese(text))
                found << QStringLiteral("%1 (%2): %3").arg(w->objectName(), w->metaObject()->className(), text);
        }
    }
    found.removeDuplicates();
    return found;
}

struct Language : AppFixture {};

TEST_F(Language, EnglishLeavesNoChineseOnAnyPageOrPanel)
{
    const app::Translations english(console::UiLanguage::English);
    ASSERT_TRUE(english.problem().isEmpty()) << english.problem().toStdString();
    makeForm(true);
    ASSERT_TRUE(linkToSilentDevice());

    using console::PageCode;
    QStringList found;
    for (PageCode page : {PageCode::Console, PageCode::Monitor, PageCode::System, PageCode::Devices, PageCode::Diagnostics}) {
        form->openPage(page);
        QCoreApplication::processEvents();
        found << chineseTextsUnder(form.get()); // pages fill some of their texts when they are shown
    }
    form->openPage(PageCode::Console);
    form->operatorPage().input(1).dsp->click(); // the DSP settings of an input
    QCoreApplication::processEvents();
    found << chineseTextsUnder(form.get());
    form->operatorPage().output(1).dsp->click(); // of an output, with its compressor
    QCoreApplication::processEvents();
    found << chineseTextsUnder(form.get());
    form->operatorPage().output(2).matrix->click();
    QCoreApplication::processEvents();
    found << chineseTextsUnder(form.get());
    form->openJournal();
    QTest::keyClick(form.get(), Qt::Key_L, Qt::ControlModifier);
    QCoreApplication::processEvents();
    form->openRemoteAccess();
    for (QWidget* w : {static_cast<QWidget*>(form->journalView()), form->eventLogWindow(),
                       static_cast<QWidget*>(form->remoteAccessDialog())}) {
        ASSERT_NE(w, nullptr);
        found << chineseTextsUnder(w);
    }
    found.removeDuplicates();
    EXPECT_TRUE(found.isEmpty()) << found.join('\n').toStdString();
}

TEST_F(Language, SwitchingChangesTheHeaderAndAMessageBox)
{
    struct Seen {
        QString backupTip;
        QString eventLogButton;
        QString message;
    };
    const auto look = [&] {
        makeForm(false);
        messages.clear();
        // A level that is no number is refused in a message box.
        QLineEdit* level = form->operatorPage().output(2).level;
        level->setFocus();
        level->setText("abc");
        QTest::keyClick(level, Qt::Key_Return);
        QCoreApplication::processEvents();
        Seen s{form->header().backupButton()->toolTip(), form->header().eventLogButton()->text(),
               messages.value(0)};
        form.reset();
        return s;
    };
    const Seen zh = look();
    Seen en;
    {
        const app::Translations english(console::UiLanguage::English);
        en = look();
    }
    const Seen again = look();

    EXPECT_EQ(zh.backupTip, "备份设备到文件");
    EXPECT_EQ(zh.message, "“abc”不是电平：请输入 -72 到 12 之间的 dB 值，或 off。");
    EXPECT_EQ(en.backupTip, "Back up the device to a file");
    EXPECT_EQ(en.eventLogButton, "Event log");
    EXPECT_EQ(en.message, "\"abc\" is not a level: type a level in dB from -72 to 12, or off.");
    EXPECT_NE(zh.eventLogButton, en.eventLogButton);
    EXPECT_EQ(again.backupTip, zh.backupTip) << "the English catalogue goes with its owner";
}

} // namespace
} // namespace zax::test
