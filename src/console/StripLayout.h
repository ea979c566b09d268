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

// Focus order of the level edits and faders.
enum class TabStop { InputEdit, MasterEdit, OutputEdit, InputFader, MasterFader, OutputFader };
struct TabEntry {
    TabStop stop;
    int channel; // 1 … 16; 0 for the master
    bool operator==(const TabEntry&) const = default;
};
// Input edits 1 … 16, the master edit, output edits 1 … 16, input faders, the master fader,
// output faders: 66 stops.
std::vector<TabEntry> tabOrder();

// Channel captions: inputs by letter ("A" … "P"), outputs by number.
char inputLetter(int k);

// The caption of a strip's DSP button, one form for every strip: "DSP A", "DSP 1", "DSP 12".
std::string dspButtonCaption(const StripRef& r);

} // namespace zax::console
