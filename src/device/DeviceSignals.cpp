#include "device/DeviceSignals.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace zax::device {

namespace {
// Rails in the order of the status (mV for 0…15, mA for 16…20). The "x" rails (6 x16vac,
// 7 x16va, 12 x12va) are the negative supplies and read below zero; their currents are
// magnitudes, as the device measures them.
constexpr double kNominal[21] = {3300, 3300, 5000, 8000,   8000,   8000,  -16000, -16000, 50000, 50000, 48000,
                                 5000, -12000, 12000, 16000, 16000, 400, 300, 600, 600, 100};

// The device numbers its twenty limit pairs apart from the rails of the status: pair k guards
// rail kLimitRail[k]. The pairs the monitor page charts (0–4, 6, 7, 11–14) follow the firmware's
// own table; the others are laid out so that each still guards a rail of its own.
constexpr int kLimitRail[20] = {0, 1, 2, 3, 4, 5, 15, 6, 8, 9, 7, 10, 11, 13, 12, 14, 16, 17, 18, 19};

// The greater and the smaller of nominal × a and nominal × b: on a negative rail "upper" and
// "maximum" are the values nearer zero.
std::pair<double, double> span(double nominal, double a, double b)
{
    return std::minmax(nominal * a, nominal * b);
}

double toLinear(double db)
{
    return std::min(1.0, std::pow(10.0, db / 20.0));
}

std::int32_t meterWord(double linear)
{
    return static_cast<std::int32_t>(std::clamp(linear, 0.0, 1.0) * kMeterFullScale);
}

double tenthsToGain(int tenths)
{
    return tenths <= kLevelOff ? 0.0 : std::pow(10.0, tenths / 200.0);
}
} // namespace

double nominalSupply(int rail)
{
    return kNominal[std::clamp(rail, 0, 20)];
}

DeviceInfoBlock makeInfoBlock(const DeviceOptions& o)
{
    DeviceInfoBlock info;
    info.setDeviceType(o.device);
    info.setHardwareCode("HW-ZAX-" + std::to_string(o.inputs) + "x" + std::to_string(o.outputs));
    info.setBuildStamp("Dec  1 2026 09:30:00");
    for (int slot = 1; slot <= 8; ++slot)
        info.setDspPresent(slot, slot <= (o.inputs + o.outputs + 7) / 8);
    for (int i = 0; i < 8; ++i)
        info.setConverter(i, static_cast<std::uint8_t>(i < 4 ? (o.inputs + 3) / 4 : (o.outputs + 3) / 4));
    info.setLed(2);
    for (int i = 0; i < 3; ++i)
        info.setCpuIdWord(i, o.cpuId[i]);
    for (int k = 0; k < 20; ++k) {
        const auto [lower, upper] = span(kNominal[kLimitRail[k]], 0.9, 1.1);
        info.setSupplyLimits(k, static_cast<float>(upper), static_cast<float>(lower));
    }
    info.bytes[DeviceInfoBlock::kHardwareTable] = 1; // table version: present
    info.setHwWord(hw::phantom, o.phantom ? 1 : 0);
    info.setHwWord(hw::compressor, o.compressor ? 1 : 0);
    info.setHwWord(hw::inputs, o.inputs);
    info.setHwWord(hw::outputs, o.outputs);
    info.setHwWord(hw::monitor, o.monitor ? 1 : 0);
    info.setHwWord(hw::inputGains, (1 << 5) | (1 << 6) | (1 << 7) | (o.phantom ? (1 << 3) : 0));
    info.setHwWord(hw::outputGains, (1 << 5) | (1 << 6) | (1 << 7));
    return info;
}

NotStorageCmd makeStatus(const DeviceModel& model, const DeviceOptions& o, std::int64_t runningMs)
{
    NotStorageCmd s;
    const double t = static_cast<double>(runningMs) / 1000.0;
    const ConfigMap& m = model.live;

    std::array<double, 16> inputLevel{};
    for (int i = 1; i <= kMaxChannels; ++i) {
        double linear = 0;
        if (i <= o.inputs) {
            const auto r = m.input(i);
            // A slow, different swell on every input so the meters visibly move.
            const double db = o.signalDb + 6.0 * std::sin(2 * std::numbers::pi * t / (3.0 + 0.4 * i) + i);
            linear = r.mute() ? 0.0 : toLinear(db) * tenthsToGain(r.volume()) * tenthsToGain(r.insideVolume());
        }
        inputLevel[static_cast<std::size_t>(i - 1)] = linear;
        s.setPeakLevel(i - 1, meterWord(linear));
    }
    const double master = m.masterMute() ? 0.0 : tenthsToGain(m.masterVolume());
    for (int out = 1; out <= kMaxChannels; ++out) {
        double linear = 0;
        std::int32_t comp = kMeterNoIndication;
        if (out <= o.outputs) {
            const auto r = m.output(out);
            for (int i = 1; i <= o.inputs; ++i)
                if (!r.routeMute(i))
                    linear += inputLevel[static_cast<std::size_t>(i - 1)] * tenthsToGain(r.routeVolume(i));
            linear *= r.mute() ? 0.0 : tenthsToGain(r.volume()) * tenthsToGain(r.insideVolume()) * master;
            if (o.compressor && r.comp()) {
                const double levelDb = linear > 0 ? 20 * std::log10(std::min(linear, 1.0)) : -100.0;
                const double over = levelDb - r.compThreshold() / 10.0;
                const double ratio = r.compRatio() == 0 ? 1e9 : 100.0 / std::max(1, r.compRatio());
                const double reductionDb = over > 0 ? over * (1.0 - 1.0 / ratio) : 0.0;
                comp = reductionDb > 0 ? meterWord(toLinear(-reductionDb)) : 0;
            }
        }
        s.setPeakLevel(kMaxChannels + out - 1, meterWord(linear));
        s.setCompLevel(out, comp);
    }
    s.setRunningTimeMs(static_cast<std::uint64_t>(std::max<std::int64_t>(0, runningMs)));
    for (int rail = 0; rail < 21; ++rail) {
        const double nominal = kNominal[rail];
        const double present = nominal * (1.0 + 0.01 * std::sin(t / 7.0 + rail));
        const auto [minimum, maximum] = span(nominal, 0.98, 1.02);
        s.setSupply(0, rail, static_cast<float>(present));
        s.setSupply(1, rail, static_cast<float>(maximum));
        s.setSupply(2, rail, static_cast<float>(minimum));
    }
    return s;
}

} // namespace zax::device
