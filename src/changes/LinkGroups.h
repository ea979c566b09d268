#pragma once
// Groups of linked channels of one device: two or more inputs or two or more outputs whose chosen
// fields follow each other. The groups are the console's, not the device's: they are kept per
// device in the console's settings (a compact text) and exported as a small JSON file; the
// device's own formats never hold them.

#include "protocol/ParameterImage.h"

#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zax::changes {

using zax::ChannelSide;
std::string_view sideName(ChannelSide s); // "input", "output"

struct ChannelRef {
    ChannelSide side = ChannelSide::Input;
    int channel = 1; // 1…16
    auto operator<=>(const ChannelRef&) const = default;
};
// "output.1", "input.12"
std::string channelText(ChannelRef c);
// "output.1", "output1", "out.1", "input.3", "in3", "input.C" (any case); channel 1…16.
std::optional<ChannelRef> parseChannel(std::string_view text);

// The fields a group can link. Names never follow.
enum class LinkField : std::uint8_t {
    Fader,      // volume
    Mute,
    Polarity,   // invert
    GainRange,  // gain
    Delay,
    Equaliser,  // bands, high and low pass, the EQ switch and the DSP gain beside them
    Compressor, // outputs: the switch, automatic mode and its five values
    Routes,     // outputs: the matrix routes (level and mute of each input)
};
inline constexpr LinkField kLinkFields[] = {LinkField::Fader,     LinkField::Mute,  LinkField::Polarity,
                                            LinkField::GainRange, LinkField::Delay, LinkField::Equaliser,
                                            LinkField::Compressor, LinkField::Routes};
// "fader", "mute", "polarity", "gain", "delay", "eq", "comp", "routes"
std::string_view linkFieldName(LinkField f);
std::optional<LinkField> parseLinkField(std::string_view name);

class LinkScope {
public:
    LinkScope() = default;
    LinkScope(std::initializer_list<LinkField> fields)
    {
        for (LinkField f : fields)
            add(f);
    }
    bool has(LinkField f) const { return (m_bits & bit(f)) != 0; }
    void add(LinkField f) { m_bits |= bit(f); }
    void remove(LinkField f) { m_bits &= ~bit(f); }
    bool empty() const { return m_bits == 0; }
    // "eq,delay,fader" in the order of kLinkFields; empty for none.
    std::string text(char separator = ',') const;
    // A list of field names separated by `separator`; nullopt naming the first unknown word in `bad`.
    static std::optional<LinkScope> parse(std::string_view text, char separator, std::string* bad = nullptr);
    // Every field but the matrix routes: what a link covers unless told otherwise.
    static LinkScope standard();
    bool operator==(const LinkScope&) const = default;

private:
    static std::uint16_t bit(LinkField f) { return static_cast<std::uint16_t>(1u << static_cast<unsigned>(f)); }
    std::uint16_t m_bits = 0;
};

enum class FaderMode {
    Relative, // the offsets between the members are kept
    Absolute, // every member at the same level
};
std::string_view faderModeName(FaderMode m); // "relative", "absolute"

// Fader positions in tenths of a dB: −720 is Off, +12.0 dB the top.
inline constexpr int kLinkedFaderOff = -720;
inline constexpr int kLinkedFaderTop = 120;

struct LinkGroup {
    ChannelSide side = ChannelSide::Output;
    std::vector<int> channels; // ascending
    LinkScope scope = LinkScope::standard();
    FaderMode fader = FaderMode::Relative;
    // Relative faders: each member's offset in tenths of a dB, parallel to `channels`. Only the
    // differences matter; clamping at the ends of the range never changes them.
    std::vector<int> offsets;

    bool has(int channel) const;
    int offsetOf(int channel) const;
    void setOffset(int channel, int offset);
    bool operator==(const LinkGroup&) const = default;
};

class LinkGroups {
public:
    // Adds a group after checking it: two or more distinct channels of one side within 1…16, each
    // in no other group, a scope that is not empty. Returns why not, or empty when added. The
    // channels are sorted, the matrix routes leave an input group's scope, missing offsets are 0.
    std::string add(LinkGroup g);
    // Takes the channel out of its group; a group left with one member is gone. False when the
    // channel was in none.
    bool unlink(ChannelRef c);
    void clear() { m_groups.clear(); }

    const LinkGroup* groupOf(ChannelRef c) const;
    LinkGroup* groupOf(ChannelRef c);
    // The group's place in the list (its colour on the console), or −1.
    int indexOf(ChannelRef c) const;
    std::span<const LinkGroup> groups() const { return m_groups; }
    bool empty() const { return m_groups.empty(); }

    // For the settings file: "output 1/2 eq/fader relative 0/-30|input 3/4 mute absolute".
    std::string toText() const;
    struct Parsed;
    static Parsed fromText(std::string_view text);

    bool operator==(const LinkGroups&) const = default;

private:
    std::vector<LinkGroup> m_groups;
};

struct LinkGroups::Parsed {
    LinkGroups groups;
    std::string error; // empty when the whole text was read
};

// The settings key of a device: its MAC as twelve upper-case hex digits; empty when `mac` is none.
std::string deviceKey(std::string_view mac);

} // namespace zax::changes
