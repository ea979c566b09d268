/*
 * Turns the device model into the JSON bodies the remote API sends: device identity, presets and
 * channel names, every readable field with its wire text and a typed value, and peak and reduction
 * meters. Field values come from readKey over the model's live and configuration state. typedValue
 * parses one wire value into a boolean, a number, a number with unit, or an object for
 * comma-separated filter settings. Channel counts are clamped to 1…16 before any loop, so the
 * channel arrays are never empty and never longer than sixteen.
 */
#include "remote/RemoteJson.h"

#include "platform/TextCodec.h"
#include "protocol/ValueCodec.h"
#include "protocol/ValueReadback.h"
#include "remote/RemoteKeys.h"

#include <QJsonArray>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace zax::remote {
namespace {

// A number with an optional unit ("-12.0dB", "20.0Hz", "64ms", "24dBu"); nullopt for other text.
std::optional<std::pair<double, std::string>> numberWithUnit(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    const std::string s(text);
    char* end = nullptr;
    // strtod reads the longest number at the front, so "-12.0dB" stops at the "d"; if nothing is
    // read, or the number is infinite or NaN, the text is not a number.
    const double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || !std::isfinite(v))
        return std::nullopt;
    // Whatever follows the number must be letters only, possibly none: "64ms" gives (64, "ms") and
    // "4.09" gives (4.09, ""), but "12 dB" and "3.5%" stay text.
    const std::string unit(end);
    if (!std::all_of(unit.begin(), unit.end(), [](unsigned char c) { return std::isalpha(c); }))
        return std::nullopt;
    return std::make_pair(v, unit);
}

// Splits on every comma and keeps empty parts: "a,,b" gives three parts and "a," gives "a" and an
// empty one. When find returns npos, the last substr runs to the end of the text.
std::vector<std::string_view> commaParts(std::string_view s)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const auto comma = s.find(',', start);
        parts.push_back(s.substr(start, comma - start));
        if (comma == std::string_view::npos)
            return parts;
        start = comma + 1;
    }
}

QString text(std::string_view device) { return platform::fromDevice(device); }

// The first value readKey gives for the key, or an empty string when the key reads nothing;
// deviceObject compares it with "on" and uses it as a name, so an empty read counts as off or
// unnamed.
std::string field(const DeviceModel& m, const std::string& key)
{
    const auto pairs = readKey(m.live, m.config, key);
    return pairs && !pairs->empty() ? pairs->front().second : std::string();
}

// Converts a linear peak to dBFS rounded to tenths: 20·log10(linear/kMeterFullScale), computed as
// a rounded 200·log10 divided by ten. A peak of a tenth of full scale gives round(-200)/10 =
// -20.0. Zero or negative means no signal and gives null instead of minus infinity.
QJsonValue dbfs(std::int32_t linear)
{
    if (linear <= 0)
        return QJsonValue(QJsonValue::Null);
    return std::round(200.0 * std::log10(static_cast<double>(linear) / kMeterFullScale)) / 10.0;
}

} // namespace

QJsonValue typedValue(std::string_view value)
{
    // on and off become booleans before any number parsing is tried.
    if (value == "on" || value == "off")
        return value == "on";
    // A comma marks a filter setting. Each part is classed by its unit, and a part that is not a
    // number becomes the type. Units other than Hz and dB become keys of their own, and a later
    // part of the same class overwrites an earlier one.
    if (value.find(',') != std::string_view::npos) {
        QJsonObject o;
        for (std::string_view part : commaParts(value)) {
            const auto n = numberWithUnit(part);
            if (!n)
                o["type"] = text(part);
            else if (n->second == "Hz")
                o["freq_hz"] = n->first;
            else if (n->second == "dB")
                o["gain_db"] = n->first;
            else if (n->second.empty())
                o["q"] = n->first;
            else
                o[QString::fromStdString(n->second)] = n->first;
        }
        return o;
    }
    // A lone number stays a plain number, a number with a unit becomes value and unit, and
    // anything else is returned as text.
    if (const auto n = numberWithUnit(value)) {
        if (n->second.empty())
            return n->first;
        return QJsonObject{{"value", n->first}, {"unit", QString::fromStdString(n->second)}};
    }
    return text(value);
}

// Clamped so that a model reporting zero, or a count above sixteen, still yields one to sixteen
// channels; sixteen is also the limit of the input letters that wireKey accepts.
int inputCount(const DeviceModel& model) { return std::clamp(model.info.inputCount(), 1, 16); }
int outputCount(const DeviceModel& model) { return std::clamp(model.info.outputCount(), 1, 16); }

QJsonObject deviceObject(const DeviceModel& model, const link::DeviceActions& actions)
{
    QJsonObject o;
    // Identity comes from the connected device's row when there is one. Without a row, the name
    // falls back to the configuration's name and the other identity fields are empty strings.
    const auto& row = actions.connectedDevice();
    const link::LinkStatus status = actions.status();
    o["name"] = row ? text(row->name) : text(model.config.name());
    o["mac"] = row ? QString::fromStdString(row->mac) : QString();
    o["model"] = row ? text(row->device) : QString();
    o["firmware"] = row ? QString::fromStdString(formatVersion(row->version)) : QString();
    o["address"] = row ? QString::fromStdString(row->ip) : QString();
    // Reported as linked only once no preset read is pending, so clients see linked=false until
    // that read completes.
    o["linked"] = status.linked && !status.presetReadPending;
    const int inputs = inputCount(model);
    const int outputs = outputCount(model);
    o["inputs"] = inputs;
    o["outputs"] = outputs;
    const int current = model.currentPreset();
    o["preset"] = QJsonObject{{"number", current}, {"name", text(model.config.presetName(current))}};
    QJsonArray presets;
    // available is true only when the configuration field for that preset reads exactly "on".
    for (int n = 1; n <= kPresetCount; ++n)
        presets.append(QJsonObject{{"number", n},
                                   {"name", text(model.config.presetName(n))},
                                   {"available", field(model, "config.avaliable_preset<" + std::to_string(n) + ">") == "on"}});
    o["presets"] = presets;
    // With global names on, channel names come from the configuration's global lists; otherwise
    // each comes from the channel's own name field.
    const bool global = model.config.useGlobalName();
    QJsonArray ins, outs;
    for (int c = 1; c <= inputs; ++c) {
        const std::string key = "input<" + std::to_string(c) + ">";
        // Inputs are labelled from 'A' + c - 1, so c = 3 gives C, the same letters wireKey
        // accepts; outputs are labelled by number.
        ins.append(QJsonObject{{"key", QString::fromStdString(key)},
                               {"label", QString(QChar('A' + c - 1))},
                               {"name", text(global ? model.config.globalInputName(c) : field(model, key + ".name"))}});
    }
    for (int c = 1; c <= outputs; ++c) {
        const std::string key = "output<" + std::to_string(c) + ">";
        outs.append(QJsonObject{{"key", QString::fromStdString(key)},
                                {"label", QString::number(c)},
                                {"name", text(global ? model.config.globalOutputName(c) : field(model, key + ".name"))}});
    }
    o["channels"] = QJsonObject{{"inputs", ins}, {"outputs", outs}};
    return o;
}

QJsonObject parametersObject(const DeviceModel& model, std::string_view prefix)
{
    QJsonObject params;
    // Password keys are skipped twice: once at the key asked for, and again at each pair readKey
    // expands it into, because a pair's key can differ from the one asked for.
    for (const std::string& key : allKeys(inputCount(model), outputCount(model))) {
        if (isPasswordKey(key))
            continue;
        const auto pairs = readKey(model.live, model.config, key);
        if (!pairs)
            continue;
        for (const auto& [k, v] : *pairs) {
            if (!keyUnder(k, prefix) || isPasswordKey(k))
                continue;
            // Each field carries both the wire text and typedValue's parse of it.
            params[QString::fromStdString(k)] = QJsonObject{{"value", text(v)}, {"typed", typedValue(v)}};
        }
    }
    return params;
}

// With compact set, the keys are dropped: inputs and outputs become bare arrays of peaks, and
// reductions go into a parallel reduction array. Without a status, every value is null.
QJsonObject metersObject(const DeviceModel& model, const std::optional<NotStorageCmd>& status, bool compact)
{
    const int inputs = inputCount(model);
    const int outputs = outputCount(model);
    QJsonArray ins, outs, reduction;
    for (int c = 1; c <= inputs; ++c) {
        const QJsonValue v = status ? dbfs(status->peakLevel(c - 1)) : QJsonValue(QJsonValue::Null);
        ins.append(compact ? v : QJsonObject{{"key", QString("input<%1>").arg(c)}, {"peak_dbfs", v}});
    }
    for (int c = 1; c <= outputs; ++c) {
        // Output peaks sit after the input block in the status, at kMaxChannels + c - 1, while
        // compressor levels are indexed by the output number itself.
        const QJsonValue v = status ? dbfs(status->peakLevel(kMaxChannels + c - 1)) : QJsonValue(QJsonValue::Null);
        QJsonValue r(QJsonValue::Null);
        // A reduction is shown only while the output carries signal and the compressor reports a
        // positive level other than kMeterNoIndication; otherwise it stays null.
        if (status && status->peakLevel(kMaxChannels + c - 1) > 0) {
            const std::int32_t w = status->compLevel(c);
            if (w != kMeterNoIndication && w > 0)
                r = dbfs(w);
        }
        if (compact) {
            outs.append(v);
            reduction.append(r);
        } else {
            outs.append(QJsonObject{{"key", QString("output<%1>").arg(c)}, {"peak_dbfs", v}, {"reduction_db", r}});
        }
    }
    QJsonObject o{{"inputs", ins}, {"outputs", outs}};
    if (compact)
        o["reduction"] = reduction;
    return o;
}

} // namespace zax::remote
