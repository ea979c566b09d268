/*
 * Presents the link's event log as a five-column table model whose rows are decoded lazily.
 * clearRows and showLog reset the model and size a cache of empty slots. logRow fills a slot the
 * first time its row is asked for, using calendarText for times and an empty label for MAC
 * records. data, rowDescription and shownRows all read through that cache, while columnTitle and
 * the translated event texts supply the words shown.
 */
#include "admin/ui/EventLogModel.h"

#include <QColor>
#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QTime>

#include <limits>

namespace zax::admin {

namespace {

constexpr int kColumns = 5;

// The locale's long time form without its time-zone field ('t' outside quotes): the device's
// clock has no zone.
QString timeFormatWithoutZone(const QLocale& locale)
{
    // Example: the format "h:mm:ss AP t" becomes "h:mm:ss AP". A t inside single quotes is literal
    // text and stays, and the quote marks themselves are copied too.
    const QString f = locale.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    for (QChar c : f) {
        if (c == QLatin1Char('\''))
            quoted = !quoted;
        if (c == QLatin1Char('t') && !quoted)
            continue;
        out += c;
    }
    // Trimming removes the space that the dropped zone field leaves behind.
    return out.trimmed();
}

// No table of known machines yet: every MAC record shows an empty label.
std::string noLabel(const std::string&)
{
    return {};
}

// A text of the event table in the console's language, its values put in after translating.
QString shownEventText(const EventText& t)
{
    // The pattern is translated before the values are filled in, because the translation is looked
    // up by the unfilled source text.
    const QString pattern = QCoreApplication::translate(kEventTextContext, t.source);
    return QString::fromStdString(fillPlaceholders(pattern.toStdString(), t.values));
}

QString cell(const LogRow& r, int column)
{
    switch (column) {
    case 0:
        return QString::fromStdString(r.address);
    case 1: {
        // The log file's running times begin with "_" (other tools read the file so); on screen,
        // and to a screen reader, it is noise.
        const QString t = QString::fromStdString(r.runningTime);
        return t.startsWith('_') ? t.mid(1) : t;
    }
    case 2:
        // MAC records carry their own type and information text; all other rows are looked up by
        // code and parameter.
        return r.isMac ? QString::fromStdString(r.eventType) : shownEventText(eventTypeEntry(r.code, r.parameter));
    case 3:
        return r.isMac ? QString::fromStdString(r.info) : shownEventText(eventInfoEntry(r.code, r.parameter));
    case 4:
        return QString::fromStdString(r.calibrated);
    default:
        return {};
    }
}

} // namespace

EventLogModel::EventLogModel(const EventLog& log, QObject* parent) : QAbstractTableModel(parent), m_log(log) {}

void EventLogModel::clearRows()
{
    beginResetModel();
    m_rows = 0;
    m_cache.clear();
    endResetModel();
}

void EventLogModel::showLog()
{
    beginResetModel();
    // Qt models count rows in int, so a larger log is cut off at INT_MAX rows.
    m_rows = static_cast<int>(std::min<std::size_t>(m_log.rowCount(), std::numeric_limits<int>::max()));
    // There is one cache slot per shown row, which the bounds-checked lookup in logRow relies on.
    m_cache.assign(static_cast<std::size_t>(m_rows), std::nullopt);
    endResetModel();
}

int EventLogModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent has no children, because the table is flat.
    return parent.isValid() ? 0 : m_rows;
}

int EventLogModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

const LogRow& EventLogModel::logRow(int row) const
{
    // at() throws std::out_of_range for a row outside the cache instead of reading past its end.
    std::optional<LogRow>& slot = m_cache.at(static_cast<std::size_t>(row));
    if (!slot)
        slot = eventLogRow(m_log, static_cast<std::size_t>(row), &EventLogModel::calendarText, &noLabel);
    return *slot;
}

QString EventLogModel::rowDescription(int row) const
{
    const LogRow& r = logRow(row);
    QStringList cells;
    for (int c = 0; c < kColumns; ++c) {
        const QString text = cell(r, c);
        // Empty cells are left out, so the sentence names only the columns that have text.
        if (!text.isEmpty())
            cells << tr("%1：%2").arg(columnTitle(c), text);
    }
    // Example: an error row with address 12 and event type X reads 错误。地址：12，事件类型：X.
    const QString all = cells.join(tr("，"));
    switch (rowColour(r)) {
    case RowColour::Error:
        return tr("错误。%1").arg(all);
    case RowColour::Warning:
        return tr("警告。%1").arg(all);
    case RowColour::Normal:
        break;
    }
    return all;
}

std::vector<LogRow> EventLogModel::shownRows() const
{
    std::vector<LogRow> rows;
    rows.reserve(static_cast<std::size_t>(m_rows));
    // Every shown row is decoded here, which fills the whole cache as a side effect.
    for (int r = 0; r < m_rows; ++r)
        rows.push_back(logRow(r));
    return rows;
}

QVariant EventLogModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= kColumns)
        return {};
    // Tooltips repeat the cell text, so a cell cut off by its column width can still be read in
    // full.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return cell(logRow(index.row()), index.column());
    if (role == Qt::AccessibleDescriptionRole)
        return rowDescription(index.row());
    if (role == Qt::ForegroundRole) {
        switch (rowColour(logRow(index.row()))) {
        case RowColour::Error:
            return QColor(Qt::red);
        case RowColour::Warning:
            return QColor(Qt::blue);
        case RowColour::Normal:
            // Normal rows fall through to an empty value, which leaves the view's default colour.
            break;
        }
    }
    return {};
}

QVariant EventLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    const QString title = columnTitle(section);
    // Any section without a title gets an empty QVariant instead of an empty string.
    return title.isEmpty() ? QVariant() : QVariant(title);
}

QString EventLogModel::columnTitle(int column)
{
    switch (column) {
    case 0:
        return tr("地址");
    case 1:
        return tr("运行时间");
    case 2:
        return tr("事件类型");
    case 3:
        return tr("附加信息");
    case 4:
        return tr("校准时间");
    default:
        return {};
    }
}

std::string EventLogModel::calendarText(const CalendarTime& t)
{
    // The device's clock may hold any year; outside what a QDate takes, the fixed form stands in.
    if (t.year < 1 || t.year > 9999)
        return formatCalendarFixed(t);
    const QDate date(static_cast<int>(t.year), t.month, t.day);
    const QLocale locale;
    if (t.isMidnight())
        return locale.toString(date, QLocale::ShortFormat).toStdString();
    const QTime time(t.hour, t.minute, t.second);
    return (locale.toString(date, QLocale::ShortFormat) + ' ' + locale.toString(time, timeFormatWithoutZone(locale)))
        .toStdString();
}

} // namespace zax::admin
