#pragma once
// zaxctl's plain English for what reading and fitting equaliser files report as codes and values:
// the problems of a file's lines, ambiguous and refused blocks, and what became of each filter.

#include "exchange/EqFit.h"
#include "exchange/EqText.h"

#include <QString>

namespace zax::cli {

// Why a line (or the file) cannot be read: "Fc is not a number: \"12\\x003\"".
QString problemText(const exchange::ParseProblem& p);
// "two blocks are for channel \"L\", at lines 1 and 5".
QString clashText(const exchange::BlockClash& c);
// "nothing to fit: the block holds no filter and no preamp".
QString refusalText(const exchange::FitRefusal& r);
// "kept", "quantised", "re-typed" …
QString changeKindText(exchange::FilterChange::Kind k);
// The file's filter: "PK 120 Hz -3.5 dB Q 1.24".
QString changeBeforeText(const exchange::FilterChange& c);
// The band it became, or why it has none: "peq<1> PARAMETRIC 120 Hz -3.5 dB Q 1.24 (bypassed)".
QString changeAfterText(const exchange::FilterChange& c);

} // namespace zax::cli
