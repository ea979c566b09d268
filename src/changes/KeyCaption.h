#pragma once
// What a key is about, in codes: the channel it belongs to and the setting it names
// (`output<3>.comp.attack_time` is output 3, compressor attack). The console words these codes
// for undo and the journal; the words are not made here.

#include <optional>
#include <string_view>

namespace zax::changes {

// The channel a key belongs to, for filtering: matrix keys belong to their output, the channel
// names shared by all presets to their channel, the other configuration keys to the device.
struct KeyChannel {
    enum class Kind { Device, Master, Input, Output };
    Kind kind = Kind::Device;
    int number = 0; // 1 … for inputs and outputs

    bool operator==(const KeyChannel&) const = default;
};

enum class KeyField {
    // of a channel
    Fader, Mute, Invert, NoiseGate, Eq, Compressor, GainRange, Name, Phantom, DspGain, Delay, AutoTime,
    CompRatio, CompThreshold, CompGain, CompAttack, CompRelease,
    HighPass, LowPass, Band, Bands, // `index` is the band number for Band
    MatrixLevel, MatrixMute,        // of an output; `index` is the input
    // of the master
    MasterFader, MasterMute,
    // of the device's configuration; `index` is the preset for the first two
    PresetName, PresetAvailable,
    DeviceName, DeviceIp, DeviceMac, DeviceFileName, RightKeyFunction, UpKeyFunction, DownKeyFunction, KeyLock,
    GlobalNames, AutoSaved, ParameterLock, TestMode, Serial1Ack, Serial3Ack, AdminPassword,
};

struct KeyMeaning {
    KeyField field = KeyField::Fader;
    KeyChannel channel;
    int index = 0;
    bool bypass = false; // the bypass switch of a band, rather than its filter

    bool operator==(const KeyMeaning&) const = default;
};

// nullopt for a text that is no key or a key without a known meaning (shown as it stands).
std::optional<KeyMeaning> keyMeaning(std::string_view key);

KeyChannel keyChannel(std::string_view key);

} // namespace zax::changes
