/*
 * Writes a channel's band records from the parameter image as equaliser-file filters, in this
 * order: the high-pass lines, one line for each parametric band in band order, then the low-pass
 * lines. The channel's inside volume is handed back as the preamp. Steep pass designs become
 * several second-order lines whose Q values rebuild the cascade. Design types the file formats
 * cannot express are listed in `unexpressed`.
 */
#include "exchange/EqExport.h"

#include "dsp/Coefficient.h"
#include "dsp/FilterSet.h"
#include "protocol/FilterTypes.h"
#include "protocol/NumberFormat.h"

#include <cmath>

namespace zax::exchange {

namespace {
// The slope of our shelves, as the Q of a second-order section.
constexpr double kButterworthQ = 0.70710678118654752;
} // namespace

std::string bandText(const UnexpressedBand& b)
{
    std::string s = std::string(bandSelector(b.band)) + " " + b.typeName;
    if (b.freq)
        s += " " + formatGeneral(*b.freq) + " Hz";
    return s;
}

std::vector<FileFilter> exportChannel(const ConfigMap& image, ChannelRef ch, std::vector<UnexpressedBand>& unexpressed,
                                      std::optional<double>& preampDb)
{
    std::vector<FileFilter> out;
    // Inside volume is stored in tenths of a dB: -35 becomes -3.5 dB.
    const double inside = (ch.output ? image.output(ch.channel).insideVolume() : image.input(ch.channel).insideVolume()) / 10.0;
    preampDb = inside;
    auto add = [&](const BandRecord& r, std::string token, FilterShape shape, std::optional<double> q) {
        FileFilter f;
        // A bypassed band is still written, as a disabled filter.
        f.enabled = r.bypass == 0;
        f.token = std::move(token);
        f.shape = shape;
        // The frequency is stored in hundredths of a Hz and the gain in tenths of a dB. Shapes
        // without gain get 0.
        f.freq = r.frequency / 100.0;
        f.gain = f.hasGain() ? r.gain / 10.0 : 0.0;
        f.q = q;
        out.push_back(f);
    };
    // Second-order sections of the Butterworth cascades, as Q values.
    auto butterworthQs = [](int order) {
        std::vector<double> qs;
        for (int k = 1; k <= order / 2; ++k)
            qs.push_back(1.0 / (2.0 * std::cos((2 * k - 1) * kPi / (2.0 * order))));
        return qs;
    };
    auto passLines = [&](const BandRecord& r, bool low) {
        const std::string name(Coefficient::TypeNameOfCode(r.type));
        const std::string plain = low ? "LP" : "HP", withQ = low ? "LPQ" : "HPQ";
        const FilterShape shape = low ? FilterShape::LowPass : FilterShape::HighPass;
        auto qLines = [&](const std::vector<double>& qs) {
            for (double q : qs)
                add(r, withQ, shape, q);
        };
        // The type name is matched by prefix (rfind at 0), so suffixed variants of a family fall
        // into the same branch.
        if (name.rfind("12dB_BUTTERWORTH", 0) == 0)
            add(r, plain, shape, std::nullopt);
        else if (name.rfind("12dB_LINKWITZ-RILEY", 0) == 0)
            qLines({0.5});
        else if (name.rfind("24dB_BUTTERWORTH", 0) == 0)
            qLines(butterworthQs(4));
        else if (name.rfind("48dB_BUTTERWORTH", 0) == 0)
            qLines(butterworthQs(8));
        else if (name.rfind("24dB_LINKWITZ-RILEY", 0) == 0) {
            // A 24 dB Linkwitz-Riley filter is two cascaded 12 dB Butterworth sections, so the
            // plain line is written twice.
            add(r, plain, shape, std::nullopt);
            add(r, plain, shape, std::nullopt);
        } else if (name.rfind("48dB_LINKWITZ-RILEY", 0) == 0) {
            // A 48 dB Linkwitz-Riley filter is two 4th-order Butterworth cascades, giving four Q
            // lines.
            qLines(butterworthQs(4));
            qLines(butterworthQs(4));
        } else
            unexpressed.push_back({low ? kLowPassBand : kHighPassBand, name, r.frequency / 100.0});
    };
    const BandRecord hp = readBand(image, ch, kHighPassBand);
    // Type code 0 means the pass band is unused, and it produces no line.
    if (hp.type != 0)
        passLines(hp, false);
    for (int b : kParametricBands) {
        const BandRecord r = readBand(image, ch, b);
        const std::string name(Coefficient::TypeNameOfCode(r.type));
        // An unused parametric band still takes a NONE line, so the file keeps one line for each
        // of the seven bands.
        if (r.type == 0) {
            FileFilter none;
            none.token = "NONE";
            out.push_back(none);
        } else if (name == "PARAMETRIC")
            add(r, "PK", FilterShape::Peak, r.q / 100.0);
        else if (name == "LOW_SHELF")
            add(r, "LSC", FilterShape::LowShelf, kButterworthQ);
        else if (name == "HIGH_SHELF")
            add(r, "HSC", FilterShape::HighShelf, kButterworthQ);
        else if (name == "NOTCH")
            add(r, "NO", FilterShape::Notch, r.q / 100.0);
        else if (name == "BAND_PASS")
            add(r, "BP", FilterShape::BandPass, r.q / 100.0);
        else {
            unexpressed.push_back({b, name, std::nullopt});
            FileFilter none;
            none.token = "NONE";
            out.push_back(none); // keeps the places of the bands after it
        }
    }
    const BandRecord lp = readBand(image, ch, kLowPassBand);
    if (lp.type != 0)
        passLines(lp, true);
    return out;
}

} // namespace zax::exchange
