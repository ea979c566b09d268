/*
 * Draws the change bar: undo and redo, storing A and B, the A/B switch with its status label,
 * revert, and the journal. Undo, redo and the journal are window-wide QActions that their buttons
 * trigger. Everything else is a direct click handler. Updates from the history, the snapshots and
 * the change feed are coalesced through a 150 ms single-shot timer into refresh. refresh rewrites
 * the enabled states, names and tooltips from EditHistory and StateSnapshots. The openJournal,
 * showMessage and confirm callbacks are optional and are checked before each call.
 */
#include "changes/ui/ChangeBar.h"

#include "changes/ui/ChangeWords.h"

#include <QHBoxLayout>
#include <QKeySequence>

namespace zax::changes {

namespace {
const QString kButtonStyle = QStringLiteral(
    "QToolButton { color: #E8F4F8; background: #22303E; border: 1px solid #3A4C5E; border-radius: 3px; padding: 0 4px; }"
    "QToolButton:hover { background: #2E4254; }"
    "QToolButton:pressed { background: #008080; }"
    "QToolButton:checked { background: #006666; border-color: #00C0C0; }"
    "QToolButton:disabled { color: #7D8C99; background: #1A242E; }"
    "QToolButton:focus { border: 2px solid #00FFFF; }");

// At most 8 key names are shown, followed by a count of the rest. For example, 11 skipped keys
// give 8 names plus "另外 3 项", joined with the translated list separator.
QString skippedList(const std::vector<StepChange>& skipped)
{
    QStringList names;
    for (const StepChange& s : skipped)
        names << ChangeWords::key(s.key);
    if (names.size() > 8) {
        const auto more = names.size() - 8;
        names = names.mid(0, 8);
        names << ChangeBar::tr("另外 %n 项", nullptr, static_cast<int>(more));
    }
    return names.join(ChangeBar::tr("、"));
}
} // namespace

ChangeBar::ChangeBar(EditHistory& history, StateSnapshots& snapshots, link::ChangeFeed& feed, QWidget* parent)
    : QWidget(parent), m_history(history), m_snapshots(snapshots)
{
    setObjectName("pnlChanges");
    setAccessibleName(tr("更改"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    m_btnUndo = makeButton("btnUndo", tr("撤销"), 46);
    m_btnRedo = makeButton("btnRedo", tr("重做"), 46);
    m_btnStoreA = makeButton("btnStoreA", tr("A"), 26);
    m_btnStoreB = makeButton("btnStoreB", tr("B"), 26);
    m_btnCompare = makeButton("btnCompareAB", tr("A/B"), 36);
    m_btnRevert = makeButton("btnRevert", tr("还原"), 52);
    m_btnJournal = makeButton("btnJournal", tr("记录"), 56);
    m_lblCompare = new QLabel(this);
    m_lblCompare->setObjectName("lblCompareAB");
    m_lblCompare->setTextFormat(Qt::PlainText);
    m_lblCompare->setStyleSheet("color: #00FFFF;");
    m_lblCompare->setAccessibleName(tr("A/B 状态"));
    for (QWidget* w : {static_cast<QWidget*>(m_btnUndo), static_cast<QWidget*>(m_btnRedo)})
        row->addWidget(w);
    row->addSpacing(8);
    for (QWidget* w : {static_cast<QWidget*>(m_btnStoreA), static_cast<QWidget*>(m_btnStoreB),
                       static_cast<QWidget*>(m_btnCompare), static_cast<QWidget*>(m_lblCompare)})
        row->addWidget(w);
    row->addSpacing(8);
    row->addWidget(m_btnRevert);
    row->addWidget(m_btnJournal);
    row->addStretch(1);

    m_undo = new QAction(tr("撤销"), this);
    m_undo->setObjectName("actUndo");
    m_undo->setShortcut(QKeySequence::Undo);
    m_undo->setShortcutContext(Qt::WindowShortcut);
    m_redo = new QAction(tr("重做"), this);
    m_redo->setObjectName("actRedo");
    m_redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    m_redo->setShortcutContext(Qt::WindowShortcut);
    m_journal = new QAction(tr("更改记录…"), this);
    m_journal->setObjectName("actJournal");
    m_journal->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    m_journal->setShortcutContext(Qt::WindowShortcut);
    connect(m_undo, &QAction::triggered, this, &ChangeBar::undo);
    connect(m_redo, &QAction::triggered, this, &ChangeBar::redo);
    connect(m_journal, &QAction::triggered, this, [this] {
        if (openJournal)
            openJournal();
    });
    connect(m_btnUndo, &QToolButton::clicked, m_undo, &QAction::trigger);
    connect(m_btnRedo, &QToolButton::clicked, m_redo, &QAction::trigger);
    connect(m_btnJournal, &QToolButton::clicked, m_journal, &QAction::trigger);
    connect(m_btnStoreA, &QToolButton::clicked, this, [this] { storeSlot(Slot::A); });
    connect(m_btnStoreB, &QToolButton::clicked, this, [this] { storeSlot(Slot::B); });
    connect(m_btnCompare, &QToolButton::clicked, this, &ChangeBar::compare);
    connect(m_btnRevert, &QToolButton::clicked, this, &ChangeBar::revert);
    m_btnStoreA->setAccessibleName(tr("存为 A"));
    m_btnStoreA->setToolTip(tr("将设备的设置存为 A"));
    m_btnStoreB->setAccessibleName(tr("存为 B"));
    m_btnStoreB->setToolTip(tr("将设备的设置存为 B"));
    m_btnJournal->setAccessibleName(tr("更改记录"));
    // The shortcut text is read once here. The journal's tooltip is not rewritten by refresh.
    m_btnJournal->setToolTip(tr("更改记录（%1）").arg(m_journal->shortcut().toString(QKeySequence::NativeText)));

    m_refresh.setSingleShot(true);
    m_refresh.setInterval(150);
    connect(&m_refresh, &QTimer::timeout, this, &ChangeBar::refresh);
    // These assignments replace any onChanged callback already set on the history or the
    // snapshots. Each holds only one, so this bar becomes its only listener.
    m_history.onChanged = [this] { scheduleRefresh(); };
    m_snapshots.onChanged = [this] { scheduleRefresh(); };
    feed.subscribe(this);
    // This first refresh makes the buttons match the current history and slots before any
    // notification arrives.
    refresh();
}

QToolButton* ChangeBar::makeButton(const char* name, const QString& caption, int width)
{
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setText(caption);
    b->setFixedSize(width, 24);
    b->setFocusPolicy(Qt::TabFocus);
    b->setStyleSheet(kButtonStyle);
    return b;
}

// A running timer is not restarted. A burst of notifications therefore gives one refresh, 150 ms
// after the first of them, not after the last.
void ChangeBar::scheduleRefresh()
{
    if (!m_refresh.isActive())
        m_refresh.start();
}

void ChangeBar::changesPublished(std::span<const link::Change>)
{
    scheduleRefresh();
}

void ChangeBar::stateReplaced(const link::StateReplaced&)
{
    scheduleRefresh();
}

void ChangeBar::refresh()
{
    // Stopping the timer lets a direct call, such as after an undo, cancel a refresh that is
    // already pending.
    m_refresh.stop();
    auto describe = [](QAction* a, QToolButton* b, const QString& what, bool enabled) {
        a->setEnabled(enabled);
        a->setText(what);
        b->setEnabled(enabled);
        b->setAccessibleName(what);
        // QAction::shortcut gives the primary shortcut. For redo that is Ctrl+Shift+Z, not Ctrl+Y.
        b->setToolTip(tr("%1（%2）").arg(what, a->shortcut().toString(QKeySequence::NativeText)));
    };
    const Step* undo = m_history.nextUndo();
    const Step* redo = m_history.nextRedo();
    describe(m_undo, m_btnUndo, undo ? tr("撤销 %1").arg(ChangeWords::step(*undo)) : tr("撤销"), undo != nullptr);
    describe(m_redo, m_btnRedo, redo ? tr("重做 %1").arg(ChangeWords::step(*redo)) : tr("重做"), redo != nullptr);

    const auto target = m_snapshots.compareTarget();
    m_btnCompare->setEnabled(target.has_value());
    if (target) {
        const std::size_t n = m_snapshots.compareDifference();
        // slotName gives "A" or "B", so one Latin-1 character is taken.
        const QString to = QString::fromLatin1(slotName(*target).data(), 1);
        const QString text = tr("比较：切换到 %1（%n 项设置不同）", nullptr, static_cast<int>(n)).arg(to);
        m_btnCompare->setAccessibleName(text);
        m_btnCompare->setToolTip(text);
        const auto on = m_snapshots.active();
        m_lblCompare->setText(on ? tr("当前为 %1，%2 项不同").arg(QString::fromLatin1(slotName(*on).data(), 1)).arg(n)
                                 : QString::number(n));
    } else {
        m_btnCompare->setAccessibleName(tr("比较 A 和 B"));
        m_btnCompare->setToolTip(tr("比较 A 和 B：请先将两者都存储"));
        // With fewer than two slots stored, the label names the one stored. A is checked first,
        // and the label is empty when neither is stored.
        m_lblCompare->setText(m_snapshots.has(Slot::A) ? tr("已存 A") : m_snapshots.has(Slot::B) ? tr("已存 B") : QString());
    }
    m_btnRevert->setEnabled(m_snapshots.hasLinkedState());
    const QString revertText = m_snapshots.hasLinkedState()
        ? tr("还原到连接时的状态（%n 项设置不同）", nullptr, static_cast<int>(m_snapshots.revertDifference()))
        : tr("还原到连接时的状态");
    m_btnRevert->setAccessibleName(revertText);
    m_btnRevert->setToolTip(revertText);
}

void ChangeBar::report(const UndoReport& r, bool undo)
{
    const QString what = ChangeWords::step(r.step);
    QString text;
    // Nothing gives no message, and neither does Done when no key was skipped. Only refusals and
    // partial results reach showMessage.
    switch (r.result) {
    case UndoReport::Result::Nothing:
        return;
    case UndoReport::Result::NotUndoable:
        // Only undo meets an action that cannot be taken back: redo never holds one.
        text = tr("%1 无法撤销：设备没有保留它之前的状态。再次撤销将处理它之前的一步。").arg(what);
        break;
    case UndoReport::Result::AllSkipped:
        text = undo ? tr("“%1”无可撤销：此后设备已更改了其中的每一项设置（%2）。").arg(what, skippedList(r.skipped))
                    : tr("“%1”无可重做：此后设备已更改了其中的每一项设置（%2）。").arg(what, skippedList(r.skipped));
        break;
    case UndoReport::Result::Done:
        if (r.skipped.empty())
            return;
        text = undo ? tr("撤销“%1”：未改动此后设备已更改的设置：%2。").arg(what, skippedList(r.skipped))
                    : tr("重做“%1”：未改动此后设备已更改的设置：%2。").arg(what, skippedList(r.skipped));
        break;
    }
    if (showMessage)
        showMessage(text);
}

void ChangeBar::undo()
{
    // Refreshing at once, instead of waiting for the timer, shows the next step's name as soon as
    // the click is handled.
    report(m_history.undo(), true);
    refresh();
}

void ChangeBar::redo()
{
    report(m_history.redo(), false);
    refresh();
}

void ChangeBar::storeSlot(Slot s)
{
    m_snapshots.store(s);
    refresh();
}

void ChangeBar::compare()
{
    const auto target = m_snapshots.compareTarget();
    if (!target)
        return;
    const QString to = QString::fromLatin1(slotName(*target).data(), 1);
    // The label becomes the name of this step in the undo list.
    const SwitchReport r = m_snapshots.compare(tr("切换到 %1").arg(to).toStdString());
    refresh();
    // compare fired onChanged, which started the timer. The refresh on the previous line stopped
    // it, so this sent-count text stays until the next scheduled refresh replaces it with the
    // difference count.
    m_lblCompare->setText(tr("当前为 %1，已发送 %n 项", nullptr, static_cast<int>(r.sent)).arg(to));
}

void ChangeBar::revert()
{
    const std::size_t n = m_snapshots.revertDifference();
    // With no differences, nothing is sent and no group is made. The user gets a message instead.
    if (n == 0) {
        if (showMessage)
            showMessage(tr("设备与连接时的状态相同。"));
        return;
    }
    // Without a confirm callback, the revert goes ahead without asking. A refusal leaves
    // everything as it was.
    if (confirm && !confirm(tr("还原到连接时的状态"),
                            tr("发送 %n 项设置，使设备回到连接时读取的状态？", nullptr, static_cast<int>(n))))
        return;
    m_snapshots.revert();
    refresh();
}

} // namespace zax::changes
