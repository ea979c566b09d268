#pragma once
// The rows of the event-log list (`lvLog`) produced on demand from the link's copy of the log:
// five columns (address, running time, event type, additional information, calibrated time),
// errors in red and warnings in blue. The list shows nothing while a reading is under way and
// all rows once the last page has arrived. A row is decoded the first time the view asks for it
// and kept until the next reading. Assistive technology hears each cell with its whole row and,
// since it cannot see the colour, whether the row is an error or a warning.

#include "admin/LogRows.h"

#include <QAbstractTableModel>

#include <optional>
#include <vector>

namespace zax::admin {

class EventLogModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit EventLogModel(const EventLog& log, QObject* parent = nullptr);

    // The list is emptied (a reading started, another device was chosen).
    void clearRows();
    // The list shows every row of the log.
    void showLog();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    const LogRow& logRow(int row) const;
    // The whole row as one sentence, with its severity first.
    QString rowDescription(int row) const;
    // The rows shown, in order (what a save writes).
    std::vector<LogRow> shownRows() const;

    // A column's title, also spoken before each cell of a row.
    static QString columnTitle(int column);

    // A calendar time in the platform's local date-and-time form; midnight shows the date alone.
    static std::string calendarText(const CalendarTime& t);

private:
    const EventLog& m_log;
    int m_rows = 0;
    mutable std::vector<std::optional<LogRow>> m_cache;
};

} // namespace zax::admin
