#include "dsp/Coefficient.h"

#include "dsp/DesignTypes.h"

#include <algorithm>

namespace zax {
namespace {

constexpr double kMinFreq = 20.0, kMaxFreq = 20000.0;
constexpr double kMinGain = -30.0, kMaxGain = 15.0;
constexpr double kShelfMaxGain = 12.0;
constexpr double kDefaultQ = 4.0;

} // namespace

Coefficient::Coefficient()
{
    ResetToUnity();
    Design("PARAMETRIC", 1000.0, 0.0, kDefaultQ);
}

void Coefficient::ResetToUnity()
{
    m_section = Section{};
    ComputeResponse();
}

void Coefficient::ComputeResponse()
{
    sectionResponse(m_section, m_response);
}

Curve& Coefficient::AddResponseTo(Curve& sum) const
{
    for (std::size_t i = 0; i < sum.size(); ++i)
        sum[i] += m_response[i];
    return sum;
}

std::string_view Coefficient::TypeNameOfCode(int code)
{
    const DesignType* t = designTypeOfCode(code);
    return t ? t->name : std::string_view("PARAMETRIC");
}

void Coefficient::Design(std::string_view typeName, double freq, double gain, double q)
{
    // Repaints and repeated loads design the same band again and again.
    if (typeName == m_typeName && freq == m_freq && gain == m_gain && q == m_q)
        return;

    freq = std::clamp(freq, kMinFreq, kMaxFreq);
    gain = std::clamp(gain, kMinGain, kMaxGain);
    if (q == 0.0)
        q = kDefaultQ;

    const DesignType* type = findDesignType(typeName);
    if (type) {
        switch (type->kind) {
        case DesignKind::Parametric:
            m_section = parametricSection(freq, gain, q);
            ComputeResponse();
            break;
        case DesignKind::BandPass:
            m_section = bandPassSection(freq, q);
            ComputeResponse();
            break;
        case DesignKind::Notch:
            m_section = notchSection(freq, q);
            ComputeResponse();
            break;
        case DesignKind::HighShelf:
            gain = std::min(gain, kShelfMaxGain);
            m_section = highShelfSection(freq, gain);
            ComputeResponse();
            break;
        case DesignKind::LowShelf:
            gain = std::min(gain, kShelfMaxGain);
            m_section = lowShelfSection(freq, gain);
            ComputeResponse();
            break;
        case DesignKind::Pink:
            m_section = pinkSection();
            ComputeResponse();
            break;
        case DesignKind::Pass:
            designCascade(passSections(type->family, type->lowPass, freq));
            break;
        case DesignKind::LinkwitzRiley24:
        case DesignKind::LinkwitzRiley48:
            designDoubled(passSections(type->family, type->lowPass, freq));
            break;
        }
        m_typeCode = type->code;
    }

    m_typeName.assign(typeName);
    m_freq = freq;
    m_gain = gain;
    m_q = q;

    // The readout shows the feedback form; for a name outside the table the coefficients are
    // left exactly as they were, so they are already in that form.
    m_readout = Section{b0(), b1(), b2(), a0(), a1(), a2()};
    ++m_readoutRevision;
}

// Every section but the last is evaluated in the band and summed into a flat accumulator; the
// band keeps the last section and the summed response.
void Coefficient::designCascade(const SectionCascade& c)
{
    Curve sum;
    sum.fill(0.0);
    for (std::size_t k = 0; k + 1 < c.count; ++k) {
        m_section = c.sections[k];
        ComputeResponse();
        AddResponseTo(sum);
    }
    m_section = c.sections[c.count - 1];
    ComputeResponse();
    if (c.count > 1)
        for (std::size_t i = 0; i < m_response.size(); ++i)
            m_response[i] += sum[i];
}

// A Linkwitz-Riley filter is a Butterworth filter twice over: the band keeps unity coefficients
// and twice the Butterworth response.
void Coefficient::designDoubled(const SectionCascade& half)
{
    ResetToUnity();
    Curve once;
    cascadeResponse(half, once);
    for (std::size_t i = 0; i < m_response.size(); ++i) {
        m_response[i] += once[i];
        m_response[i] += once[i];
    }
}

std::vector<std::string> Coefficient::ReadoutLines() const
{
    return coefficientReadout(m_readout);
}

} // namespace zax
