/*
 * Converts between the text names of channels and ChannelRef, and reads a band's record from the
 * parameter image. parseChannelRef splits at the first dot, checks the side and reads the channel
 * as a letter or a number.
 */
#include "exchange/ChannelRef.h"

#include "protocol/NumberFormat.h"

#include <algorithm>
#include <cctype>

namespace zax::exchange {

std::string ChannelRef::name() const
{
    return output ? "output." + std::to_string(channel) : std::string("input.") + static_cast<char>('A' + channel - 1);
}

std::optional<ChannelRef> parseChannelRef(std::string_view text)
{
    const auto dot = text.find('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    std::string side(text.substr(0, dot));
    // Only the side is lowercased, so "INPUT.a" is accepted; the letter is uppercased separately
    // below.
    std::transform(side.begin(), side.end(), side.begin(), [](unsigned char c) { return std::tolower(c); });
    const std::string_view which = text.substr(dot + 1);
    ChannelRef ref;
    if (side == "output")
        ref.output = true;
    else if (side != "input")
        return std::nullopt;
    // The letter form is taken only on the input side: "input.c" gives 'C' - 'A' + 1 = 3.
    // "input.3" goes through the number path.
    if (!ref.output && which.size() == 1 && std::isalpha(static_cast<unsigned char>(which[0]))) {
        ref.channel = std::toupper(static_cast<unsigned char>(which[0])) - 'A' + 1;
    } else {
        const auto n = parseWholeNumber(which);
        if (!n)
            return std::nullopt;
        ref.channel = static_cast<int>(*n);
    }
    // Either form must land in 1 … 16, so "input.Q" (17) is refused.
    if (ref.channel < 1 || ref.channel > 16)
        return std::nullopt;
    return ref;
}

BandRecord readBand(const ConfigMap& image, ChannelRef ch, int band)
{
    // Band numbers start at 1 and the record's bands at 0, so band 10 reads band(9).
    return ch.output ? image.output(ch.channel).band(band - 1) : image.input(ch.channel).band(band - 1);
}

} // namespace zax::exchange
