#pragma once
// One equaliser band: its type and parameters, the section(s) that realise it at 48 kHz, and
// its magnitude response on the fixed 1001-point grid, ready to be summed and drawn.

#include "dsp/FrequencyGrid.h"
#include "dsp/Section.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zax {

class Coefficient {
public:
    // A flat 0 dB "PARAMETRIC" band at 1 kHz, Q 4, without a label.
    Coefficient();

    // Designs the band. Frequency is clamped to 20…20000 Hz, gain to −30…+15 dB (shelves stop
    // at +12 dB), a Q of exactly 0 becomes 4. Nothing happens when the name and the arguments
    // equal the stored ones. A name outside the type table keeps the previous curve, code and
    // coefficients but is stored with the (clamped) parameters.
    void Design(std::string_view typeName, double freq, double gain, double q);
    // Unity section (a0 = b0 = 1, the rest 0) and a flat 0 dB response.
    void ResetToUnity();
    // Fills `ResponseDb` from the current section.
    void ComputeResponse();
    // Adds the band's response to `sum` point by point (cascading in dB) and returns `sum`.
    Curve& AddResponseTo(Curve& sum) const;

    // Type name of a stored code; "PARAMETRIC" for any code outside the type table.
    static std::string_view TypeNameOfCode(int code);

    const std::string& Label() const { return m_label; }
    void SetLabel(std::string label) { m_label = std::move(label); }
    const std::string& TypeName() const { return m_typeName; }
    std::int32_t TypeCode() const { return m_typeCode; }
    double Freq() const { return m_freq; } // Hz
    double Gain() const { return m_gain; } // dB
    double Q() const { return m_q; }
    const Curve& ResponseDb() const { return m_response; }
    const Curve& FreqGrid() const { return frequencyGrid(); }

    // The last designed section in feedback form: a1 and a2 carry the negated sign, so that
    // y[n] = (b0·x[n] + b1·x[n−1] + b2·x[n−2] + a1·y[n−1] + a2·y[n−2]) / a0.
    double b0() const { return m_section.b0; }
    double b1() const { return m_section.b1; }
    double b2() const { return m_section.b2; }
    double a0() const { return m_section.a0; }
    double a1() const { return -m_section.a1; }
    double a2() const { return -m_section.a2; }

    // Developer readout of the section as the device's fixed-point words, written by every
    // design (also by one whose name is outside the table) and not by an unchanged one.
    std::vector<std::string> ReadoutLines() const;
    // Counts the readout rewrites.
    std::uint64_t ReadoutRevision() const { return m_readoutRevision; }

private:
    void designCascade(const SectionCascade& c);
    void designDoubled(const SectionCascade& half);

    std::string m_label;
    Section m_section;  // true signs; the response is always computed from these
    Section m_readout;  // feedback form at the last readout
    std::uint64_t m_readoutRevision = 0;
    Curve m_response{};
    std::string m_typeName;
    std::int32_t m_typeCode = 0;
    double m_freq = 0.0;
    double m_gain = 0.0;
    double m_q = 0.0;
};

// The readout lines of a section given in feedback form (see Coefficient::ReadoutLines).
std::vector<std::string> coefficientReadout(const Section& feedbackForm);

} // namespace zax
