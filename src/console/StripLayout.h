#pragma once
// Where the console's strips go: one row of 48-pixel strips, inputs, a 96-pixel master section and
// outputs, centred on the operator page; the channel counts that decide how many strips show; the
// tab order; and which strip a point of the page falls on (the target of copy and paste).

#include <optional>
#include <string>
#include <vector>

namespace zax::console {

inline constexpr int kMaxStrips = 16;
inline constexpr int kStripWidth = 48;
inline constexpr int kMasterWidth = 96;

// A device count outside 1 … 16 cannot be shown by the sixteen strips of a kind: it is clamped
// into that range (a count of 0 shows one strip, 17 and more show sixteen).
int clampChannelCount(int count);

// A block of strips on the page: the left edge of its first strip, the right edge of its last.
struct StripSpan {
    int left = 0;
    int right = 0;
    bool operator==(const StripSpan&) const = default;
};

struct StripGeometry {
    int pageWidth = 0;
    int inputsLeft = 0;   // x0: left edge of input A
    int masterLeft = 0;   // left edge of the master section
    int outputsLeft = 0;  // left edge of output 1
    int outputsRight = 0; // right edge of the last visible output

    StripSpan inputs() const { return {inputsLeft, masterLeft}; }
    StripSpan outputs() const { return {outputsLeft, outputsRight}; }

    int inputLeft(int k) const { return inputsLeft + kStripWidth * (k - 1); }
    int outputLeft(int k) const { return outputsLeft + kStripWidth * (k - 1); }
};

// Inputs, master section and outputs side by side: the narrowest the page can be.
int rowWidth(int inputs, int outputs);

// The page is as wide as the row or the room it is given, whichever is wider; the row is centred
// on it (integer division toward zero). A page narrower than the room scrolls.
StripGeometry layOutStripsOnPage(int inputs, int outputs, int room);
// The same for a page that is the window less 16 pixels wide.
StripGeometry layOutStrips(int inputs, int outputs, int windowWidth);

enum class StripKind { Input, Output };

struct StripRef {
    StripKind kind = StripKind::Input;
    int channel = 1; // 1 … 16
    bool operator==(const StripRef&) const = default;
};

// The strip under page x, counting only visible strips (both edges of a block included); none on
// the master section or beside the row.
std::optional<StripRef> stripAt(int x, const StripGeometry& g, int inputs, int outputs);

// The keyboard's way through the page: strip by strip from input A to the last output, each strip
// from top to bottom (its header's gain range, the buttons, the level edit, the fader, the name),
// the master section (preset name, mute, level edit, fader) between inputs and outputs.
enum class TabStop { GainRange, Dsp, Eq, Comp, Matrix, Invert, Noise, Mute, Level, Fader, Name, PresetName };
enum class FocusArea { Header, Inputs, Master, Outputs, Panel };
struct TabEntry {
    FocusArea area; // Inputs, Master or Outputs
    TabStop stop;
    int channel; // 1 … 16; 0 for the master
    bool operator==(const TabEntry&) const = default;
};
// 16 input strips of 9 stops, the master's 4, 16 output strips of 10 stops: 308 stops. Stops of
// strips that are not shown are skipped by the window, as are buttons that are switched off.
std::vector<TabEntry> tabOrder();

// F6 and Shift+F6: the areas in their order (the header, then the page: on the console page its
// inputs, master section, outputs and the panel open over the strips, if one is), from `current`
// to the next or the previous one, round the ends. From no area F6 goes to the first, Shift+F6 to
// the last.
std::vector<FocusArea> focusAreas(bool consolePage, bool panelOpen);
FocusArea nextFocusArea(const std::vector<FocusArea>& areas, std::optional<FocusArea> current, bool forward);

// Channel captions: inputs by letter ("A" … "P"), outputs by number.
char inputLetter(int k);

// A strip's channel as its captions name it: "A" … "P" for inputs, "1" … "16" for outputs. The
// DSP buttons read "DSP " and this, one form for every strip: "DSP A", "DSP 1", "DSP 12".
std::string channelCaption(const StripRef& r);

} // namespace zax::console
