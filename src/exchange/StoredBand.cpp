/*
 * Gives the band the device would actually store and the response it designs from it. storedBand
 * clamps the values, formats a band command and runs it through the protocol interpreter against a
 * per-thread scratch preset. It then reads that band's record back, and designFromRecord scales
 * the record's fields and designs the response.
 */
#include "exchange/StoredBand.h"

#include "dsp/Coefficient.h"
#include "protocol/Commands.h"
#include "protocol/FilterTypes.h"
#include "protocol/Interpreter.h"

#include <algorithm>

namespace zax::exchange {

DeviceBand designFromRecord(const BandRecord& r)
{
    DeviceBand d;
    d.typeName = std::string(Coefficient::TypeNameOfCode(r.type));
    // The record keeps frequency and Q scaled by 100 and gain by 10, so a stored 2500 becomes
    // 25.0.
    d.freq = r.frequency / 100.0;
    d.gain = r.gain / 10.0;
    d.q = r.q / 100.0;
    Coefficient c;
    c.Design(d.typeName, d.freq, d.gain, d.q);
    d.curve = c.ResponseDb();
    return d;
}

// Puts the band through the device's own reading of the command: what comes back is exactly what
// the device will store.
std::optional<DeviceBand> storedBand(ChannelRef ch, int band, std::string_view typeName, double freq, double gain, double q)
{
    freq = std::clamp(freq, 20.0, 20000.0);
    const bool shelf = typeName == "LOW_SHELF" || typeName == "HIGH_SHELF";
    gain = std::clamp(gain, -30.0, shelf ? 12.0 : 15.0);
    q = std::clamp(q, 0.01, 300.0);
    // The scratch preset lives on across calls and is separate for each thread. The command
    // rewrites only this band's record, which is what gets read back.
    static thread_local ConfigMap scratch = defaultPreset();
    GlobalConfig config;
    ChangedOffsets changed;
    const std::string command =
        parameterCommand(bandKey(ch.output, ch.channel, band), formatBandFilterText(band, typeName, freq, q, gain));
    if (interpretCommand(command, scratch, config, changed) != Refusal::None)
        return std::nullopt;
    return designFromRecord(readBand(scratch, ch, band));
}

} // namespace zax::exchange
