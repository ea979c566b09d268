#pragma once
// The event-log rows as zaxctl prints them: five tab-separated cells a line, or a JSON list.

#include "admin/LogRows.h"

#include <QTextStream>

#include <vector>

namespace zax::cli {

void printLogRows(QTextStream& out, const std::vector<LogRow>& rows, bool json);

} // namespace zax::cli
