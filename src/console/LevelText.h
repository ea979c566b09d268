#pragma once
// The arithmetic of faders and level edits, shared by channel, master and matrix faders: positions
// in tenths of a dB from −720 (off, −72.0 dB) to 120 (+12.0 dB), their numbers and command values,
// what a typed text means, and where the page keys go (the 0.5 dB grid). The word the console shows
// for the bottom position is the console's own (its edits translate it).

#include <optional>
#include <string>
#include <string_view>

namespace zax::console {

inline constexpr int kFaderMin = -720; // off
inline constexpr int kFaderMax = 120;

int clampFader(int p);

// p ÷ 10 with one decimal: −100 → "-10.0", 5 → "0.5", −719 → "-71.9"; nullopt at −720 and below,
// where the console shows its word for off instead of a number.
std::optional<std::string> levelNumber(int p);
// The value of a command: the level text and "dB", or "Off" alone.
std::string levelValue(int p);

// What Enter in a level edit makes of its text: "off" in any case is the bottom; a decimal number
// v (blanks around it allowed, "." or "," as decimal separator) is v × 10 truncated toward zero and
// clamped; anything else is nullopt (the fader and the text stay as they are).
std::optional<int> parseLevelEntry(std::string_view text);

// Page Up and Page Down: the next multiple of 5 above or below p (7 → 10 and 5; −7 → −5 and −10;
// a multiple of 5 moves by a whole step), clamped to the range.
int pageUpTarget(int p);
int pageDownTarget(int p);

} // namespace zax::console
