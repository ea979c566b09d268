/*
 * Builds what naming a channel sends and what its label shows; both functions are pure, with the
 * choice between per-preset and global names passed in as a flag.
 */
#include "console/ChannelNaming.h"

#include "protocol/Commands.h"
#include "protocol/ValueCodec.h"

namespace zax::console {

namespace {
std::string nameKey(const StripRef& s)
{
    return channelKey(s.kind == StripKind::Output, s.channel, "name");
}
} // namespace

std::optional<NameCommit> commitName(const StripRef& strip, const std::string& labelText, const std::string& typed,
                                     bool globalNames)
{
    // Compared with the label's text, so Enter on an unchanged label sends nothing.
    if (typed == labelText)
        return std::nullopt;
    NameCommit c;
    c.label = typed;
    // "Kick" becomes "Kick "; the value is cut from this padded label, so it keeps the spaces.
    while (c.label.size() < static_cast<std::size_t>(kNameLabelMinChars))
        c.label += ' ';
    c.key = (globalNames ? "config." : "") + nameKey(strip);
    c.value = std::string(cutText(c.label, kNameChars));
    return c;
}

std::string nameLabel(const StripRef& strip, const std::string& ownName, const std::string& globalName,
                      bool globalNames)
{
    const std::string& chosen = globalNames ? globalName : ownName;
    if (!chosen.empty())
        return chosen;
    return strip.kind == StripKind::Input ? std::string(1, inputLetter(strip.channel)) : std::to_string(strip.channel);
}

} // namespace zax::console
