#pragma once
// The fleet table's model: one row per device of the roster, in the order they were found, with
// the texts the table shows and the values it sorts by; and the filter that keeps the rows whose
// texts hold every word typed. The texts are kept: a row that a status left as it was tells the
// view nothing, and one that changed repaints only its changed cells. While the table is hidden
// the rows change silently and are all brought up to date when it shows again, so a hidden page
// costs nothing and tells a screen reader nothing.

#include "fleet/FleetFilter.h"
#include "fleet/FleetRoster.h"

#include <QAbstractTableModel>
#include <QSortFilterProxyModel>

#include <array>
#include <cstdint>
#include <optional>
#include <functional>
#include <string>
#include <vector>

namespace zax::fleet {

class FleetTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { Name, Address, Mac, Model, Firmware, Preset, State, Supply, LastSeen, ColumnCount };
    // What the sort compares (numbers where the text would sort wrongly).
    static constexpr int kSortRole = Qt::UserRole;
    static constexpr int kMacRole = Qt::UserRole + 1;

    explicit FleetTableModel(const FleetRoster& roster, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The texts of a row, as shown.
    QString text(const FleetEntry& e, int column) const;
    std::string mac(int row) const;

    // The roster grew (rows are only ever appended).
    void rosterGrew();
    // The row of `mac` changed.
    void deviceChanged(const std::string& mac);
    // Rows change silently while the table is hidden; showing it again refreshes them all.
    void setShown(bool shown);

private:
    using RowTexts = std::array<QString, ColumnCount>;
    RowTexts textsOf(const FleetEntry& e) const;
    // What the texts of a row are made of: when it is unchanged, so are they, and the texts are
    // not made again (a hundred devices answer every second).
    struct Shown {
        std::string name, ip, mac, device, presetName;
        std::uint32_t version = 0;
        std::optional<int> inputs, outputs, preset;
        bool presetChanged = false, listed = false;
        std::optional<bool> alarm;
        Presence presence = Presence::Waiting;
        std::optional<std::int64_t> lastSeenMinute;
        bool operator==(const Shown&) const = default;
    };
    static Shown shownOf(const FleetEntry& e);

    const FleetRoster& m_roster;
    std::vector<RowTexts> m_texts;
    std::vector<Shown> m_shownOf;
    int m_rows = 0;
    bool m_shown = false;
    bool m_stale = false;
};

class FleetFilterModel : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit FleetFilterModel(FleetTableModel& source, QObject* parent = nullptr);
    void setTyped(const QString& typed);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    FleetTableModel& m_source;
    FleetFilter m_filter;
};

} // namespace zax::fleet
