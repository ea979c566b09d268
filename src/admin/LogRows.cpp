/*
 * Builds the list rows of an event log. Entries become five-cell rows from the ring address, the
 * running time and the event table's texts. MAC records become rows holding the dashed MAC and a
 * machine label. Rows are numbered with the entries first and the MACs after. A row's colour comes
 * from its event severity, found by code and parameter; the count line fills the translated
 * pattern.
 */
#include "admin/LogRows.h"

#include "admin/EventTable.h"

#include <cstdio>

namespace zax {

std::string formatMacDashed(const std::array<std::uint8_t, 6>& m)
{
    char buf[24];
    // 24 bytes hold the 17 characters and the terminator.
    std::snprintf(buf, sizeof buf, "%02X-%02X-%02X-%02X-%02X-%02X", m[0], m[1], m[2], m[3], m[4], m[5]);
    return buf;
}

LogRow logRow(const LogListEntry& e, const CalendarFormatter& format)
{
    char address[16];
    // 16 bytes hold "0x", eight hex digits and the terminator.
    std::snprintf(address, sizeof address, "0x%08X", ringAddress(e.ringIndex));
    LogRow r;
    r.address = address;
    r.runningTime = formatRunningTime(e.entry.runningTime);
    r.eventType = eventTypeText(e.entry.code(), e.entry.parameter());
    r.info = eventInfoText(e.entry.code(), e.entry.parameter());
    r.code = e.entry.code();
    r.parameter = e.entry.parameter();
    // The calendar cell is filled only when both a calendar time and a formatter exist; otherwise
    // it stays empty.
    if (e.calendar && format)
        r.calibrated = format(calendarFromTenths(*e.calendar));
    return r;
}

LogRow macRow(const MacRecord& m, const MachineLabels& labels)
{
    LogRow r;
    r.runningTime = "mac";
    r.eventType = formatMacDashed(m.mac);
    // Without a labels function the info cell stays empty.
    if (labels)
        r.info = labels(r.eventType);
    r.isMac = true;
    return r;
}

RowColour rowColour(const LogRow& row)
{
    // MAC rows are always Normal, without asking the event table about their zero code.
    if (row.isMac)
        return RowColour::Normal;
    switch (eventSeverity(row.code, row.parameter)) {
    case EventSeverity::Error:
        return RowColour::Error;
    case EventSeverity::Warning:
        return RowColour::Warning;
    case EventSeverity::Normal:
        break;
    }
    return RowColour::Normal;
}

std::string logCountText(std::size_t entries, std::size_t macs)
{
    return fillPlaceholders(kLogCountPattern, {std::to_string(entries), std::to_string(macs)});
}

LogRow eventLogRow(const EventLog& log, std::size_t k, const CalendarFormatter& format, const MachineLabels& labels)
{
    // k runs over the entries first, then the MACs: with 10 entries and 2 MACs, k=11 gives mac(1)
    // and k=12 an empty default row.
    if (k < log.entries().size())
        return logRow(log.entries()[k], format);
    k -= log.entries().size();
    if (k < log.macCount())
        return macRow(log.mac(k), labels);
    return {};
}

std::vector<LogRow> eventLogRows(const EventLog& log, const CalendarFormatter& format, const MachineLabels& labels)
{
    std::vector<LogRow> all;
    all.reserve(log.rowCount());
    for (std::size_t k = 0; k < log.rowCount(); ++k)
        all.push_back(eventLogRow(log, k, format, labels));
    return all;
}

std::string eventLogCountText(const EventLog& log)
{
    return logCountText(log.entries().size(), log.macCount());
}

} // namespace zax
