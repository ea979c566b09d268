// The console page's linked strips: the colour mark on each member's header, the bars that join
// members standing side by side, "Link with…" and "Unlink" on a strip's pop-up menu, and the
// accessible names that say the link.

#include "console/LinkMarks.h"
#include "console/ui/Fader.h"
#include "console/ui/LinkDialog.h"
#include "console/ui/OperatorPage.h"

#include <QMenu>

namespace zax::console {

namespace {

// One colour per group, in the order the groups were made; bright enough on the dark strips.
constexpr QRgb kGroupColours[] = {0xFFB300, 0x00C8FF, 0xFF4FD8, 0x7CFC00, 0xFF6A3D, 0xB388FF, 0x00E5A0, 0xFFFF66};
// The join bars occupy page rows 122 to 125.
constexpr int kBarTop = 122;
constexpr int kBarHeight = 4;

QColor groupColour(int index)
{
    // Indexes wrap around the eight colours, so group 9 gets the second colour again.
    return QColor::fromRgb(kGroupColours[static_cast<std::size_t>(index) % std::size(kGroupColours)]);
}

QString caption(const StripRef& r)
{
    // The strip's channel caption, prefixed with the input or output word through tr.
    const QString channel = QString::fromStdString(channelCaption(r));
    return r.kind == StripKind::Input ? OperatorPage::tr("输入 %1").arg(channel) : OperatorPage::tr("输出 %1").arg(channel);
}

QString captions(const std::vector<StripRef>& strips)
{
    QStringList names;
    for (const StripRef& r : strips)
        names << caption(r);
    // Joins the captions with the tr separator. An empty list gives an empty string.
    return names.join(OperatorPage::tr("、"));
}

// Turning on autoFillBackground makes the widget paint its Window colour as a solid fill.
void paintWith(QWidget* w, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

} // namespace

// The mark is a child of the header, so it moves and hides along with it. It is a 3-pixel band
// across the top of the header and stays hidden until showLinks finds the strip in a group.
void OperatorPage::buildLinkMark(StripControls& s)
{
    s.linkMark = new QLabel(s.header);
    s.linkMark->setObjectName(s.ref.kind == StripKind::Input ? QString("input_link_mark_%1").arg(s.ref.channel)
                                                            : QString("output_link_mark_%1").arg(s.ref.channel));
    s.linkMark->setGeometry(0, 0, kStripWidth, 3);
    s.linkMark->hide();
}

void OperatorPage::showLinks()
{
    const changes::LinkGroups none;
    // With no linker the groups are empty, so every mark is hidden.
    const changes::LinkGroups& groups = m_services.linker ? m_services.linker->groups() : none;
    for (auto* strips : {&m_inputs, &m_outputs}) {
        // Covers every strip in both arrays, including strips hidden beyond the device's channel
        // count.
        for (StripControls& s : *strips) {
            const int index = groups.indexOf(linkChannel(s.ref));
            const std::vector<StripRef> partners = partnersOf(groups, s.ref);
            if (index < 0) {
                s.linkMark->hide();
                // Clearing the name and the description stops a screen reader from announcing a
                // link that no longer exists.
                s.linkMark->setAccessibleName({});
                s.fader->setAccessibleDescription({});
                continue;
            }
            paintWith(s.linkMark, groupColour(index));
            // The same sentence becomes the mark's accessible name and tooltip and the fader's
            // description.
            const QString said = tr("%1 链接到 %2").arg(caption(s.ref), captions(partners));
            s.linkMark->setAccessibleName(said);
            s.linkMark->setToolTip(said);
            s.linkMark->show();
            s.fader->setAccessibleDescription(said);
        }
    }
    const std::vector<LinkBar> bars = linkBars(groups, m_geometry, m_inputCount, m_outputCount);
    // Bar widgets are pooled. The pool grows to the largest number of bars ever needed, is never
    // shrunk, and hides any surplus.
    while (m_linkBars.size() < bars.size()) {
        auto* bar = new QWidget(this);
        bar->setObjectName(QString("link_bar_%1").arg(m_linkBars.size() + 1));
        // Clicks pass through the bar to the controls beneath it.
        bar->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_linkBars.push_back(bar);
    }
    for (std::size_t i = 0; i < m_linkBars.size(); ++i) {
        QWidget* bar = m_linkBars[i];
        if (i >= bars.size()) {
            bar->hide();
            continue;
        }
        paintWith(bar, groupColour(bars[i].group));
        bar->setGeometry(bars[i].left, kBarTop, bars[i].right - bars[i].left, kBarHeight);
        bar->show();
        // Raising the bar keeps it above the strip widgets it crosses.
        bar->raise();
    }
}

void OperatorPage::addLinkItems()
{
    if (!m_services.linker)
        return;
    m_popup->addSeparator();
    // The target is captured by value when the menu is built, so a later change to m_pasteTarget
    // cannot redirect these actions.
    const std::optional<StripRef> target = m_pasteTarget;
    QAction* link = m_popup->addAction(tr("链接到…"));
    link->setObjectName("LinkWith1");
    link->setEnabled(target.has_value());
    connect(link, &QAction::triggered, this, [this, target] {
        if (target)
            linkStrip(*target);
    });
    QAction* unlink = m_popup->addAction(tr("取消链接"));
    unlink->setObjectName("Unlink1");
    // Unlink is enabled only while the target strip belongs to a group.
    unlink->setEnabled(target && m_services.linker->groups().groupOf(linkChannel(*target)));
    connect(unlink, &QAction::triggered, this, [this, target] {
        if (target)
            unlinkStrip(*target);
    });
}

void OperatorPage::linkStrip(const StripRef& r)
{
    changes::ChannelLinker* linker = m_services.linker;
    if (!linker)
        return;
    LinkDialog dialog(linker->groups(), m_services.model, r, countOf(r.kind), this);
    // When execLinkDialog is set, it decides whether the dialog was accepted in place of a modal
    // exec().
    const bool accepted = execLinkDialog ? execLinkDialog(dialog) : dialog.exec() == QDialog::Accepted;
    if (!accepted)
        return;
    const changes::LinkGroup chosen = dialog.group();
    std::vector<StripRef> members;
    // Every member takes the kind of r; this list is used only to build the undo label.
    for (int ch : chosen.channels)
        members.push_back({r.kind, ch});
    // The strip's old group, if any, gives way to the one chosen.
    const changes::LinkGroups before = linker->groups();
    if (const changes::LinkGroup* old = before.groupOf(linkChannel(r))) {
        for (int ch : old->channels)
            linker->unlink({old->side, ch});
    }
    const QString label = tr("链接 %1").arg(captions(members));
    // An empty string means the link succeeded. Otherwise the string is the reason: the snapshot
    // is restored, and the reason is shown if a message callback is present.
    if (const std::string why = linker->link(chosen, dialog.takeFrom(), label.toStdString()); !why.empty()) {
        linker->replaceGroups(before);
        if (m_services.showMessage)
            m_services.showMessage(QString::fromStdString(why));
    }
}

// Takes just this strip's channel out of its group. Does nothing when there is no linker.
void OperatorPage::unlinkStrip(const StripRef& r)
{
    if (m_services.linker)
        m_services.linker->unlink(linkChannel(r));
}

} // namespace zax::console
