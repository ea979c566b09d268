/*
 * Builds the fleet table's rows from the roster's entries and caches, for each row, its column
 * texts and the values they were made from (Shown). A status update first compares those values,
 * then repaints only the cells whose text changed. rosterGrew appends rows for entries added at
 * the end and deviceChanged updates one row. setShown switches between live updates and merely
 * marking the model stale, which a later show settles with one dataChanged over the whole table.
 * The filter proxy sorts by the model's sort role and matches typed words against each row's
 * cached display texts.
 */
#include "fleet/ui/FleetTable.h"

#include "platform/TextCodec.h"
#include "protocol/ValueCodec.h"

#include <QDateTime>

#include <algorithm>

namespace zax::fleet {

// Both caches get one item per roster entry, in roster order, so they hold exactly m_rows items
// from the start. m_shown starts false, so until setShown(true) a deviceChanged only marks the
// model stale.
FleetTableModel::FleetTableModel(const FleetRoster& roster, QObject* parent)
    : QAbstractTableModel(parent), m_roster(roster), m_rows(static_cast<int>(roster.entries().size()))
{
    for (const FleetEntry& e : roster.entries()) {
        m_texts.push_back(textsOf(e));
        m_shownOf.push_back(shownOf(e));
    }
}

// Gathers every value the texts depend on. The last-seen time is kept in whole minutes, so 125000
// ms and 179999 ms both give minute 2 and a device that answered again within the same minute
// compares equal and is not rebuilt.
FleetTableModel::Shown FleetTableModel::shownOf(const FleetEntry& e)
{
    Shown s;
    s.name = e.identity.name;
    s.ip = e.identity.ip;
    s.mac = e.identity.mac;
    s.device = e.identity.device;
    s.presetName = e.presetName();
    s.version = e.identity.version;
    s.inputs = e.inputs();
    s.outputs = e.outputs();
    s.preset = e.preset();
    s.presetChanged = e.presetChanged();
    s.listed = e.listed;
    s.alarm = e.supplyAlarm();
    s.presence = e.presence;
    if (e.lastSeenMs)
        s.lastSeenMinute = *e.lastSeenMs / 60000;
    return s;
}

FleetTableModel::RowTexts FleetTableModel::textsOf(const FleetEntry& e) const
{
    RowTexts t;
    for (int c = 0; c < ColumnCount; ++c)
        t[static_cast<std::size_t>(c)] = text(e, c);
    return t;
}

// A flat table: only the invisible root has rows or columns, so any valid parent has none.
int FleetTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int FleetTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

// Gives an empty string for a row outside 0 … m_rows − 1, including roster entries that rosterGrew
// has not yet added.
std::string FleetTableModel::mac(int row) const
{
    if (row < 0 || row >= m_rows)
        return {};
    return m_roster.entries()[static_cast<std::size_t>(row)].identity.mac;
}

// Model shows the type alone unless both counts are known. Preset shows a dash without a preset,
// the number alone when the preset name is empty, otherwise number and name, with a suffix when
// the preset was changed. State depends on presence, and for a present device on whether it was
// listed.
QString FleetTableModel::text(const FleetEntry& e, int column) const
{
    switch (column) {
    case Name:
        return platform::fromDevice(e.identity.name);
    case Address:
        return QString::fromStdString(e.identity.ip);
    case Mac:
        return QString::fromStdString(e.identity.mac);
    case Model: {
        const QString type = platform::fromDevice(e.identity.device);
        if (!e.inputs() || !e.outputs())
            return type;
        return tr("%1（%2×%3）").arg(type).arg(*e.inputs()).arg(*e.outputs());
    }
    case Firmware:
        return QString::fromStdString(formatVersion(e.identity.version));
    case Preset: {
        const auto n = e.preset();
        if (!n)
            return tr("—");
        const QString name = platform::fromDevice(e.presetName());
        const QString changed = e.presetChanged() ? tr("（已改动）") : QString();
        return (name.isEmpty() ? QString::number(*n) : tr("%1 %2").arg(*n).arg(name)) + changed;
    }
    case State:
        switch (e.presence) {
        case Presence::Waiting:
            return tr("等待应答");
        case Presence::Present:
            return e.listed ? tr("在线") : tr("在线（未广播）");
        case Presence::Silent:
            return tr("无响应");
        case Presence::Open:
            return tr("已在控制台打开");
        }
        return {};
    case Supply: {
        const auto alarm = e.supplyAlarm();
        if (!alarm)
            return tr("—");
        return *alarm ? tr("电源报警") : tr("正常");
    }
    case LastSeen:
        if (!e.lastSeenMs)
            return tr("从未");
        // To the minute: a device that answers every second would otherwise repaint every second.
        return QDateTime::fromMSecsSinceEpoch(*e.lastSeenMs).toString("yyyy-MM-dd HH:mm");
    default:
        return {};
    }
}

// The row check against m_rows matters because the roster may already hold more entries than the
// model has announced. Display and accessible texts come from the cache, so they move only when
// deviceChanged, rosterGrew or setShown refresh it.
QVariant FleetTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows)
        return {};
    const FleetEntry& e = m_roster.entries()[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return m_texts[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())];
    case kMacRole:
        return QString::fromStdString(e.identity.mac);
    case kSortRole:
        switch (index.column()) {
        case Address: {
            // Numerically by address: 127.0.1.10 after 127.0.1.9.
            quint64 key = 0;
            for (const QString& part : QString::fromStdString(e.identity.ip).split('.'))
                key = key * 256 + part.toUInt();
            return key;
        }
        case Firmware:
            return static_cast<qulonglong>(e.identity.version);
        case Preset:
            return e.preset().value_or(0);
        case Supply:
            // An unknown supply state sorts first (0), then normal (1), then alarm (2).
            return e.supplyAlarm() ? (*e.supplyAlarm() ? 2 : 1) : 0;
        case LastSeen:
            // A device never seen sorts as 0, before every device that has answered.
            return static_cast<qlonglong>(e.lastSeenMs.value_or(0));
        default:
            // The other columns sort by their shown text in lower case, so the order ignores case.
            return m_texts[static_cast<std::size_t>(index.row())][static_cast<std::size_t>(index.column())].toLower();
        }
    case Qt::TextAlignmentRole:
        if (index.column() == Preset || index.column() == Firmware)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    default:
        return {};
    }
}

QVariant FleetTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal display texts are answered here; every other role or orientation goes to the
    // base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Name:
        return tr("名称");
    case Address:
        return tr("IP地址");
    case Mac:
        return tr("MAC地址");
    case Model:
        return tr("型号（输入×输出）");
    case Firmware:
        return tr("固件");
    case Preset:
        return tr("当前预设");
    case State:
        return tr("连接状态");
    case Supply:
        return tr("电源");
    case LastSeen:
        return tr("最后应答");
    default:
        return {};
    }
}

// Only appends, since rows are never removed; a roster that did not grow is ignored. The caches
// grow between beginInsertRows and endInsertRows, so the view sees the new count only when the
// texts exist. With 3 rows and 5 entries it inserts rows 3 … 4.
void FleetTableModel::rosterGrew()
{
    const int now = static_cast<int>(m_roster.entries().size());
    if (now <= m_rows)
        return;
    beginInsertRows({}, m_rows, now - 1);
    for (int i = m_rows; i < now; ++i) {
        m_texts.push_back(textsOf(m_roster.entries()[static_cast<std::size_t>(i)]));
        m_shownOf.push_back(shownOf(m_roster.entries()[static_cast<std::size_t>(i)]));
    }
    m_rows = now;
    endInsertRows();
}

// While hidden it only marks the model stale, without looking the row up. An unknown mac, or one
// beyond m_rows, is ignored. An equal Shown ends the call before any text is made. Otherwise one
// signal covers the first to the last changed column: changes in Preset (5) and Supply (7) emit
// columns 5 … 7, State included. If the values changed but no text did, the new Shown is kept and
// nothing is emitted.
void FleetTableModel::deviceChanged(const std::string& mac)
{
    if (!m_shown) {
        m_stale = true;
        return;
    }
    const int row = m_roster.indexOf(mac);
    if (row < 0 || row >= m_rows)
        return;
    const FleetEntry& e = m_roster.entries()[static_cast<std::size_t>(row)];
    Shown shown = shownOf(e);
    if (shown == m_shownOf[static_cast<std::size_t>(row)])
        return;
    m_shownOf[static_cast<std::size_t>(row)] = std::move(shown);
    const RowTexts now = textsOf(e);
    RowTexts& kept = m_texts[static_cast<std::size_t>(row)];
    int first = ColumnCount, last = -1;
    for (int c = 0; c < ColumnCount; ++c) {
        if (now[static_cast<std::size_t>(c)] != kept[static_cast<std::size_t>(c)]) {
            first = std::min(first, c);
            last = c;
        }
    }
    if (last < 0)
        return;
    kept = now;
    emit dataChanged(index(row, first), index(row, last));
}

// Hiding only clears m_shown. Showing rebuilds every row only when some update arrived while
// hidden, and reports it as one dataChanged over all cells. The m_rows > 0 test keeps index(m_rows
// − 1, …) from being asked of an empty table.
void FleetTableModel::setShown(bool shown)
{
    m_shown = shown;
    if (shown && m_stale && m_rows > 0) {
        m_stale = false;
        for (int i = 0; i < m_rows; ++i) {
            m_texts[static_cast<std::size_t>(i)] = textsOf(m_roster.entries()[static_cast<std::size_t>(i)]);
            m_shownOf[static_cast<std::size_t>(i)] = shownOf(m_roster.entries()[static_cast<std::size_t>(i)]);
        }
        emit dataChanged(index(0, 0), index(m_rows - 1, ColumnCount - 1));
    }
}

FleetFilterModel::FleetFilterModel(FleetTableModel& source, QObject* parent)
    : QSortFilterProxyModel(parent), m_source(source)
{
    setSourceModel(&source);
    // Sorting reads kSortRole, so the numeric keys from data decide the order of those columns.
    setSortRole(FleetTableModel::kSortRole);
}

void FleetFilterModel::setTyped(const QString& typed)
{
    // The typed text is passed as UTF-8, and invalidateFilter runs filterAcceptsRow again on every
    // row.
    m_filter = FleetFilter(typed.toUtf8().toStdString());
    invalidateFilter();
}

bool FleetFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& /*sourceParent*/) const
{
    // An empty filter keeps every row without reading any text. Otherwise the cached display texts
    // of all columns go to the filter as UTF-8.
    if (m_filter.empty())
        return true;
    std::vector<std::string> texts;
    texts.reserve(FleetTableModel::ColumnCount);
    for (int c = 0; c < FleetTableModel::ColumnCount; ++c)
        texts.push_back(m_source.data(m_source.index(sourceRow, c), Qt::DisplayRole).toString().toUtf8().toStdString());
    return m_filter.matches(texts);
}

} // namespace zax::fleet
