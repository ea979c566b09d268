/*
 * Turns the codes and values that reading and fitting equaliser files report into short English
 * phrases for zaxctl output: parse problems, channel clashes between blocks, refused fits and what
 * became of each filter. Two local helpers turn UTF-8 byte strings into QString and wrap a piece
 * of the file in double quotes. Each public function is a switch over one enum. A value outside
 * the listed cases falls through to an empty QString.
 */
#include "cli/EqWords.h"

namespace zax::cli {

using namespace zax::exchange;

namespace {

// The length comes from the view, so the bytes need no terminating NUL, and any NUL inside them
// stays in the result.
QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// A piece of the file, already made printable, in quotes.
QString quoted(const std::string& s)
{
    // Quotes inside the piece are not escaped; it is wrapped as it stands.
    return '"' + text(s) + '"';
}

QString encodingName(TextEncoding e)
{
    // Only the four wide encodings have names. Any other value reaches the empty return below,
    // which would leave a gap in the WideEncoding message.
    switch (e) {
    case TextEncoding::Utf16LittleEndian:
        return "UTF-16 (little-endian)";
    case TextEncoding::Utf16BigEndian:
        return "UTF-16 (big-endian)";
    case TextEncoding::Utf32LittleEndian:
        return "UTF-32 (little-endian)";
    case TextEncoding::Utf32BigEndian:
        return "UTF-32 (big-endian)";
    }
    return {};
}

} // namespace

QString problemText(const ParseProblem& p)
{
    // The keyword is turned to text once, up front. Only the NoValue and NotANumber messages use
    // it.
    const QString parameter = text(keyword(p.parameter));
    switch (p.kind) {
    case ProblemKind::WideEncoding:
        return "the file is " + encodingName(p.encoding) + " text; this program reads UTF-8 or ASCII text";
    case ProblemKind::NothingToImport:
        return "the file holds no filter and no preamp";
    case ProblemKind::NotALine:
        return "not a filter, preamp, channel or comment line";
    case ProblemKind::HeaderHoldsFilter:
        return "a header line holds a filter; a filter takes a line of its own";
    case ProblemKind::BadPreamp:
        return "Preamp wants a level in dB";
    case ProblemKind::ChannelWithoutName:
        return "Channel names no channel";
    case ProblemKind::NoOnOrOff:
        return "a filter starts with ON or OFF";
    case ProblemKind::NoType:
        return "the filter has no type";
    case ProblemKind::UnknownType:
        return "unknown filter type " + quoted(p.text);
    case ProblemKind::NoValue:
        return parameter + " has no value";
    case ProblemKind::NotANumber:
        return parameter + " is not a number: " + quoted(p.text);
    case ProblemKind::NotAParameter:
        // p.text is the word that was read and p.token names the filter type it was read under, so
        // the message reads as the quoted word, then "is not a parameter of a", then that type.
        return quoted(p.text) + " is not a parameter of a " + text(p.token) + " filter";
    case ProblemKind::NoFc:
        return "the filter has no Fc";
    case ProblemKind::FcNotAboveZero:
        return "Fc must be above 0 Hz";
    case ProblemKind::NoGain:
        return "the filter has no Gain";
    case ProblemKind::QOrBandwidthNotAboveZero:
        return "Q and bandwidth must be above 0";
    case ProblemKind::BothQAndBandwidth:
        return "the filter gives both Q and BW";
    }
    return {};
}

QString clashText(const BlockClash& c)
{
    // The placeholders are filled in order: the quoted channel text, then the two line numbers.
    return QString("two blocks are for channel %1, at lines %2 and %3").arg(quoted(c.channels)).arg(c.firstLine).arg(c.secondLine);
}

QString refusalText(const FitRefusal& r)
{
    switch (r.kind) {
    case FitRefusal::Kind::NothingToFit:
        return "nothing to fit: the block holds no filter and no preamp";
    case FitRefusal::Kind::TooManyFilters:
        // %1 is the block's filter count and %2 the fixed limit kMaxFitFilters, which also appears
        // in the BeyondFitLimit reason.
        return QString("the block holds %1 filters; a fit takes at most %2").arg(r.filters).arg(kMaxFitFilters);
    }
    return {};
}

QString changeKindText(FilterChange::Kind k)
{
    switch (k) {
    case FilterChange::Kind::Kept:
        return "kept";
    case FilterChange::Kind::Quantised:
        return "quantised";
    case FilterChange::Kind::Retyped:
        return "re-typed";
    case FilterChange::Kind::Merged:
        return "merged";
    case FilterChange::Kind::Reshaped:
        return "re-shaped";
    case FilterChange::Kind::Dropped:
        return "dropped";
    case FilterChange::Kind::Empty:
        return "empty";
    }
    return {};
}

QString changeBeforeText(const FilterChange& c)
{
    return text(filterText(c.filter));
}

QString changeAfterText(const FilterChange& c)
{
    // A band that was produced takes precedence over any reason, so the reason is read only for
    // filters that ended with no band. The bypassed mark is added after the band text.
    if (c.band)
        return text(bandText(*c.band)) + (c.band->bypassed ? " (bypassed)" : "");
    switch (c.reason) {
    // Reason None with no band gives an empty string through the return after the switch.
    case FilterChange::Reason::None:
        break;
    case FilterChange::Reason::NoPassBandFits:
        return "no pass filter of ours fits";
    case FilterChange::Reason::NoFreeBand:
        return "dropped: no free band, and the other filters carry more of the response";
    case FilterChange::Reason::DisabledNoFreeBand:
        return "dropped: disabled in the file and no free band left";
    case FilterChange::Reason::DeviceCannotTakeIt:
        return "dropped: the device cannot take it";
    case FilterChange::Reason::BeyondFitLimit:
        return QString("dropped: beyond the %1 filters a fit takes").arg(kMaxFitFilters);
    case FilterChange::Reason::EmptySlot:
        return "empty slot";
    }
    return {};
}

} // namespace zax::cli
