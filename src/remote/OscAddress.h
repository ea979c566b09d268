#pragma once
// The OSC address space of the remote API and its mapping onto the device's fields, both ways:
// an address with its argument becomes a key and a wire value for the edit path; a change of a
// field becomes the messages a subscribed sender hears, on the same addresses.
//
//   /zax/input/A/fader f        input<1>.volume        dB to 0.1 ("-12.5dB", -72 "Off"); inputs A…P or 1…16
//   /zax/output/3/fader f       output<3>.volume
//   /zax/master/fader f         master.volume
//   …/mute i, …/invert i, …/eq i   the switches (0 off, anything else on); master has mute only
//   …/delay f                   input<1>.delay         ms, to the microsecond the device keeps
//   …/eq/3/freq f, /gain f, /q f, /type s   one part of the band's filter text peq<3>
//   …/eq/3/bypass i             input<1>.peq<3>.bypass
//
// Standard library only, so the whole mapping is tested without sockets.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zax::remote {

inline constexpr int kOscChannels = 16; // inputs and outputs
inline constexpr int kOscBands = 7;     // parametric bands of a channel

// One OSC argument. Numeric types (i, h, f, d) and the booleans T and F carry `number`; strings
// (s, S) carry `text`; any other type only its tag.
struct OscArg {
    char type = 'i';
    double number = 0;
    std::string text;

    static OscArg int32(int v) { return {'i', static_cast<double>(v), {}}; }
    static OscArg real(double v) { return {'f', v, {}}; }
    static OscArg string(std::string s) { return {'s', 0, std::move(s)}; }
    bool isNumber() const;
    bool isString() const { return type == 's' || type == 'S'; }
    bool operator==(const OscArg&) const = default;
};

struct OscMessage {
    std::string address;
    std::vector<OscArg> args;
    bool operator==(const OscMessage&) const = default;
};

enum class OscStrip { Input, Output, Master };
enum class OscControl {
    Fader,
    Mute,
    Invert,
    Delay,
    Eq,         // the channel's equaliser switch
    Band,       // a band's whole filter text: a key, not an address of its own
    BandFreq,
    BandGain,
    BandQ,
    BandType,
    BandBypass,
};

// One control of one strip; `channel` 1…16 (0 for the master), `band` 1…7 for the band controls.
struct OscTarget {
    OscStrip strip = OscStrip::Master;
    int channel = 0;
    int band = 0;
    OscControl control = OscControl::Fader;
    bool operator==(const OscTarget&) const = default;
};

// "/zax/input/A/fader" → its target; nullopt with `why` for an address outside the space.
std::optional<OscTarget> parseOscTarget(std::string_view address, std::string& why);
// The key of the field a target edits: "input<1>.volume", "output<2>.peq<3>" (for every band part
// but bypass), "input<1>.peq<3>.bypass".
std::string oscKey(const OscTarget& t);
// The address of a target as feedback spells it, inputs by letter: "/zax/input/B/mute".
std::string oscAddress(const OscTarget& t);
// The target of a key ("input<2>.mute"; a band's filter text gives OscControl::Band); nullopt for
// keys that have no address.
std::optional<OscTarget> oscTargetOfKey(std::string_view key);

// The wire value an argument sets. Band parts need the band's current filter text, whose other
// parts are kept. Nullopt with `why` when the argument does not fit the control.
std::optional<std::string> oscEditValue(const OscTarget& t, const OscArg& arg,
                                        const std::optional<std::string>& current, std::string& why);

// What subscribers hear when the field `key` takes `value`: one message, or one per part of a
// band (freq, q, gain, type; the parts its type has). Empty for keys without an address and for
// values that cannot be read.
std::vector<OscMessage> oscFeedback(std::string_view key, std::string_view value);

// Whether `address` lies under `prefix`, segment by segment ("/zax/output/1" covers
// "/zax/output/1/mute", not "/zax/output/10/mute"). Empty, "/" and "/zax" cover everything.
bool oscPrefixCovers(std::string_view prefix, std::string_view address);
// A subscription prefix in the form feedback uses: trailing slashes gone, an input's number as
// its letter ("/zax/input/2" → "/zax/input/B").
std::string canonicalOscPrefix(std::string_view prefix);

// What one received message asks for.
struct OscRequest {
    enum class Kind {
        Edit,        // target, arg
        Query,       // target: the sender hears the control's current value
        Recall,      // number
        PresetQuery, // the sender hears /zax/preset/current
        Subscribe,   // text: the prefix ("" for everything)
        Unsubscribe, // text: the prefix ("" for all of the sender's subscriptions)
        Auth,        // text: the token
        Error,       // text: the reason
    };
    Kind kind = Kind::Error;
    OscTarget target;
    OscArg arg;
    int number = 0;
    std::string text;
};
OscRequest parseOscRequest(std::string_view address, const std::vector<OscArg>& args);

inline constexpr std::string_view kOscErrorAddress = "/zax/error";
inline constexpr std::string_view kOscPresetAddress = "/zax/preset/current";

} // namespace zax::remote
