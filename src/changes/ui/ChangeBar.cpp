#include "changes/ui/ChangeBar.h"

#include "changes/KeyCaption.h"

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

QString skippedList(const std::vector<StepChange>& skipped)
{
    QStringList names;
    for (const StepChange& s : skipped)
        names << QString::fromStdString(keyCaption(s.key));
    if (names.size() > 8) {
        const auto more = names.size() - 8;
        names = names.mid(0, 8);
        names << QObject::tr("%n more", nullptr, static_cast<int>(more));
    }
    return names.join(", ");
}
} // namespace

ChangeBar::ChangeBar(EditHistory& history, StateSnapshots& snapshots, link::ChangeFeed& feed, QWidget* parent)
    : QWidget(parent), m_history(history), m_snapshots(snapshots)
{
    setObjectName("pnlChanges");
    setAccessibleName("Changes");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    m_btnUndo = makeButton("btnUndo", tr("Undo"), 46);
    m_btnRedo = makeButton("btnRedo", tr("Redo"), 46);
    m_btnStoreA = makeButton("btnStoreA", "A", 26);
    m_btnStoreB = makeButton("btnStoreB", "B", 26);
    m_btnCompare = makeButton("btnCompareAB", "A/B", 36);
    m_btnRevert = makeButton("btnRevert", tr("Revert"), 52);
    m_btnJournal = makeButton("btnJournal", tr("Journal"), 56);
    m_lblCompare = new QLabel(this);
    m_lblCompare->setObjectName("lblCompareAB");
    m_lblCompare->setTextFormat(Qt::PlainText);
    m_lblCompare->setStyleSheet("color: #00FFFF;");
    m_lblCompare->setAccessibleName("A/B state");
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

    m_undo = new QAction(tr("Undo"), this);
    m_undo->setObjectName("actUndo");
    m_undo->setShortcut(QKeySequence::Undo);
    m_undo->setShortcutContext(Qt::WindowShortcut);
    m_redo = new QAction(tr("Redo"), this);
    m_redo->setObjectName("actRedo");
    m_redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    m_redo->setShortcutContext(Qt::WindowShortcut);
    m_journal = new QAction(tr("Change journal…"), this);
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
    m_btnStoreA->setAccessibleName("Store A");
    m_btnStoreA->setToolTip(tr("Store the device's settings as A"));
    m_btnStoreB->setAccessibleName("Store B");
    m_btnStoreB->setToolTip(tr("Store the device's settings as B"));
    m_btnJournal->setAccessibleName("Change journal");
    m_btnJournal->setToolTip(tr("Change journal (%1)").arg(m_journal->shortcut().toString(QKeySequence::NativeText)));

    m_refresh.setSingleShot(true);
    m_refresh.setInterval(150);
    connect(&m_refresh, &QTimer::timeout, this, &ChangeBar::refresh);
    m_history.onChanged = [this] { scheduleRefresh(); };
    m_snapshots.onChanged = [this] { scheduleRefresh(); };
    feed.subscribe(this);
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
    m_refresh.stop();
    auto describe = [](QAction* a, QToolButton* b, const QString& verb, const Step* step) {
        const QString what = step ? verb + " " + QString::fromStdString(step->caption()) : verb;
        a->setEnabled(step != nullptr);
        a->setText(what);
        b->setEnabled(step != nullptr);
        b->setAccessibleName(what);
        b->setToolTip(what + " (" + a->shortcut().toString(QKeySequence::NativeText) + ")");
    };
    describe(m_undo, m_btnUndo, tr("Undo"), m_history.nextUndo());
    describe(m_redo, m_btnRedo, tr("Redo"), m_history.nextRedo());

    const auto target = m_snapshots.compareTarget();
    m_btnCompare->setEnabled(target.has_value());
    if (target) {
        const std::size_t n = m_snapshots.compareDifference();
        const QString to = QString::fromLatin1(slotName(*target).data(), 1);
        const QString text = tr("Compare: switch to %1 (%n settings differ)", nullptr, static_cast<int>(n)).arg(to);
        m_btnCompare->setAccessibleName(text);
        m_btnCompare->setToolTip(text);
        const auto on = m_snapshots.active();
        m_lblCompare->setText(on ? tr("on %1, %2 differ").arg(QString::fromLatin1(slotName(*on).data(), 1)).arg(n)
                                 : QString::number(n));
    } else {
        m_btnCompare->setAccessibleName("Compare A and B");
        m_btnCompare->setToolTip(tr("Compare A and B: store both first"));
        m_lblCompare->setText(m_snapshots.has(Slot::A) ? tr("A stored") : m_snapshots.has(Slot::B) ? tr("B stored") : QString());
    }
    m_btnRevert->setEnabled(m_snapshots.hasLinkedState());
    const QString revertText = m_snapshots.hasLinkedState()
        ? tr("Revert to as linked (%n settings differ)", nullptr, static_cast<int>(m_snapshots.revertDifference()))
        : tr("Revert to as linked");
    m_btnRevert->setAccessibleName(revertText);
    m_btnRevert->setToolTip(revertText);
}

void ChangeBar::report(const UndoReport& r, const QString& verb)
{
    const QString what = QString::fromStdString(r.caption);
    QString text;
    switch (r.result) {
    case UndoReport::Result::Nothing:
        return;
    case UndoReport::Result::NotUndoable:
        text = tr("%1 cannot be undone: the device keeps no earlier state of it. %2 goes on with the step before it.")
                   .arg(what, verb);
        break;
    case UndoReport::Result::AllSkipped:
        text = tr("Nothing to %1 for \"%2\": the device has changed every setting of it since (%3).")
                   .arg(verb.toLower(), what, skippedList(r.skipped));
        break;
    case UndoReport::Result::Done:
        if (r.skipped.empty())
            return;
        text = tr("%1 \"%2\": left alone what the device has changed since: %3.").arg(verb, what, skippedList(r.skipped));
        break;
    }
    if (showMessage)
        showMessage(text);
}

void ChangeBar::undo()
{
    report(m_history.undo(), tr("Undo"));
    refresh();
}

void ChangeBar::redo()
{
    report(m_history.redo(), tr("Redo"));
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
    const SwitchReport r = m_snapshots.compare();
    refresh();
    m_lblCompare->setText(tr("on %1, %n sent", nullptr, static_cast<int>(r.sent))
                              .arg(QString::fromLatin1(slotName(*target).data(), 1)));
}

void ChangeBar::revert()
{
    const std::size_t n = m_snapshots.revertDifference();
    if (n == 0) {
        if (showMessage)
            showMessage(tr("The device is as it was when the link was made."));
        return;
    }
    if (confirm && !confirm(tr("Revert to as linked"),
                            tr("Send %n settings to bring the device back to the state read when the link was made?",
                               nullptr, static_cast<int>(n))))
        return;
    m_snapshots.revert();
    refresh();
}

} // namespace zax::changes
