/*
 * Turns a log entry's event code and 16-bit parameter into the texts and the severity that the
 * diagnostics list shows. Each text comes back as an EventText, a translation-marked source
 * pattern plus its values, so the console can translate the pattern first and then fill it with
 * fillPlaceholders. Codes whose text varies with the parameter are switched on before the fixed
 * kTypeTexts lookup, and codes found in neither fall back to numeric text. eventTypeText and
 * eventInfoText fill the untranslated source directly.
 */
#include "admin/EventTable.h"

#include "eventlog/EventCodes.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace zax {
namespace {

// Pads to at least `digits` uppercase digits but never cuts a wider value, e.g. hex(0x1234, 2)
// gives "1234".
std::string hex(unsigned v, int digits)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*X", digits, v);
    return buf;
}

std::string num(long long v)
{
    return std::to_string(v);
}

// "1," "2," … for each of bits 0–4 of P that is set.
std::string savedPages(std::uint16_t p)
{
    // Bits above 4 are ignored, and the trailing comma stays, e.g. p = 5 gives "1,3,".
    std::string s;
    for (int bit = 0; bit < 5; ++bit)
        if (p & (1u << bit))
            s += num(bit + 1) + ",";
    return s;
}

// Indexed by rail number, with 21 names for rails 0…20.
constexpr std::array<std::string_view, 21> kRails = {
    "3.3vd", "3.3vm", "5vd",  "8vdc", "8vac", "8vad", "x16vac",      "x16va",       "50vpc",       "50vp",         "48vp",
    "5va",   "x12va", "12va", "16va", "16vac", "8va_current", "8vd_current", "16v_current", "x16v_current", "50v_current",
};

} // namespace

std::string supplyRailText(std::uint16_t rail)
{
    // Any rail past the table shows as its decimal number, e.g. 21 gives "21".
    return rail < kRails.size() ? std::string(kRails[rail]) : num(rail);
}

std::string formatRunningTime(std::uint32_t t)
{
    char buf[40];
    // Hours do not wrap at 24, e.g. t = 360015 gives "_10:00:01.5".
    std::snprintf(buf, sizeof buf, "_%u:%02u:%02u.%u", t / 36000, (t / 600) % 60, (t / 10) % 60, t % 10);
    return buf;
}

namespace {

using Severity = EventSeverity;

// One row of the fixed lookup; eventTypeEntry and eventSeverity scan the rows in order and take
// the first matching code.
struct TypeText {
    std::uint16_t code;
    const char* text;
    Severity severity;
};

// Event types whose text does not depend on the additional information. Errors and warnings are
// the types the device's own tools name so ("…错误", "…警告").
constexpr TypeText kTypeTexts[] = {
    {kEventPowerOff, QT_TRANSLATE_NOOP("EventTable", "关闭电源"), Severity::Normal},
    {kEventPresetSaved, QT_TRANSLATE_NOOP("EventTable", "保存Preset"), Severity::Normal},
    {kEventSavedAtPowerDown, QT_TRANSLATE_NOOP("EventTable", "关机存盘成功"), Severity::Normal},
    {kEventInputOverload, QT_TRANSLATE_NOOP("EventTable", "input通道音量满过载警告"), Severity::Warning},
    {kEventOutputOverload, QT_TRANSLATE_NOOP("EventTable", "output通道音量满过载警告"), Severity::Warning},
    {kEventFlashWriteError, QT_TRANSLATE_NOOP("EventTable", "写flash错误"), Severity::Error},
    {kEventSavingFinished, QT_TRANSLATE_NOOP("EventTable", "存盘完成"), Severity::Normal},
    {kEventNetworkChipWarning, QT_TRANSLATE_NOOP("EventTable", "ENC28J60初始化警告"), Severity::Warning},
    {kEventMacLogOverflow, QT_TRANSLATE_NOOP("EventTable", "MAC地址日志溢出"), Severity::Normal},
    {kEventDspMismatch, QT_TRANSLATE_NOOP("EventTable", "YSS920与配置不符错误"), Severity::Error},
    {kEventLedChipError, QT_TRANSLATE_NOOP("EventTable", "LED控制芯片错误"), Severity::Error},
    {kEventImportExport, QT_TRANSLATE_NOOP("EventTable", "导入/导出配置"), Severity::Normal},
    {kEventMacAddressSet, QT_TRANSLATE_NOOP("EventTable", "设置了MAC地址"), Severity::Normal},
    {kEventHourlyMark, QT_TRANSLATE_NOOP("EventTable", "开机每小时标识"), Severity::Normal},
    {kEventSync1, QT_TRANSLATE_NOOP("EventTable", "时间同步信息1"), Severity::Normal},
    {kEventSync2, QT_TRANSLATE_NOOP("EventTable", "时间同步信息2"), Severity::Normal},
    {kEventSync3, QT_TRANSLATE_NOOP("EventTable", "时间同步信息3"), Severity::Normal},
    {kEventSync4, QT_TRANSLATE_NOOP("EventTable", "时间同步信息4"), Severity::Normal},
    {kEventTransferTimeout, QT_TRANSLATE_NOOP("EventTable", "存盘或者恢复超时错误"), Severity::Error},
    {kEventPhantomMismatch, QT_TRANSLATE_NOOP("EventTable", "48V与硬件不匹配"), Severity::Normal},
    {kEventWatchdog, QT_TRANSLATE_NOOP("EventTable", "上次运行期间看门狗异常错误"), Severity::Error},
    {kEventPowerDownSaveError, QT_TRANSLATE_NOOP("EventTable", "掉电存盘错误"), Severity::Error},
    {kEventNetworkChipVersion, QT_TRANSLATE_NOOP("EventTable", "28J60版本号错误"), Severity::Error},
    {kEventUpgradeDate, QT_TRANSLATE_NOOP("EventTable", "升级时版本日期"), Severity::Normal},
    {kEventUpgradeTime, QT_TRANSLATE_NOOP("EventTable", "升级时版本时间"), Severity::Normal},
    {kEventSupplyAboveLimit, QT_TRANSLATE_NOOP("EventTable", "电压/电流超过上限错误"), Severity::Error},
    {kEventSupplyBelowLimit, QT_TRANSLATE_NOOP("EventTable", "电压/电流低于下限错误"), Severity::Error},
    {kEventTaskTooLong, QT_TRANSLATE_NOOP("EventTable", "任务处理时间过长"), Severity::Normal},
    {kEventTaskQueueNull, QT_TRANSLATE_NOOP("EventTable", "任务队列出现空指针错误"), Severity::Error},
    {kEventLogWriteFailed, QT_TRANSLATE_NOOP("EventTable", "写日志失败错误"), Severity::Error},
    {kEventNetworkSendError, QT_TRANSLATE_NOOP("EventTable", "28J60发出报文出错"), Severity::Normal},
    {kEventRamCheckError, QT_TRANSLATE_NOOP("EventTable", "RAM检测错误"), Severity::Error},
    {kEventPowerOn, QT_TRANSLATE_NOOP("EventTable", "开启电源"), Severity::Normal},
    {kEventStackOverflow, QT_TRANSLATE_NOOP("EventTable", "栈溢出错误"), Severity::Error},
    {kEventTransferCount, QT_TRANSLATE_NOOP("EventTable", "存盘或者恢复数量"), Severity::Normal},
    {kEventSpiReentry, QT_TRANSLATE_NOOP("EventTable", "SPI重入错误"), Severity::Error},
    {kEventEqCoefficientError, QT_TRANSLATE_NOOP("EventTable", "EQ系数错误"), Severity::Error},
    {kEventPowerDownSaveTime, QT_TRANSLATE_NOOP("EventTable", "关机存盘成功时间"), Severity::Normal},
};

// A source that is only the value, so there are no words to translate.
constexpr const char* kValue = "%1";

EventText value(std::string v)
{
    return {kValue, {std::move(v)}};
}

EventText hostRestartInfo(std::uint16_t p)
{
    // Values 16 and up are those that eventTypeEntry gives its other text for; among them 17 and
    // 18 reuse the texts of 1 and 2, so p = 17 and p = 1 both give kClearPresets, while 16 or 19
    // show as a bare number.
    const char* const kClearPresets = QT_TRANSLATE_NOOP("EventTable", "清除PRESER");
    const char* const kFactoryReset = QT_TRANSLATE_NOOP("EventTable", "恢复出厂设置");
    if (p >= 16)
        return p == 17 ? EventText{kClearPresets, {}} : p == 18 ? EventText{kFactoryReset, {}} : value(num(p));
    switch (p) {
    case 0: return {QT_TRANSLATE_NOOP("EventTable", "重启"), {}};
    case 1: return {kClearPresets, {}};
    case 2: return {kFactoryReset, {}};
    case 10: return {QT_TRANSLATE_NOOP("EventTable", "进入升级程序"), {}};
    default: return value(num(p));
    }
}

EventText clockCalibrationInfo(std::uint16_t p)
{
    switch (p) {
    case 0: return {QT_TRANSLATE_NOOP("EventTable", "正常"), {}};
    case 1: return {QT_TRANSLATE_NOOP("EventTable", "设备时钟快5%以上"), {}};
    case 2: return {QT_TRANSLATE_NOOP("EventTable", "设备时钟慢5%以上"), {}};
    // Unknown values show as at least two hex digits, e.g. 31 gives "1F" and 300 gives "12C".
    default: return value(hex(p, 2));
    }
}

EventText presetSavedInfo(std::uint16_t p)
{
    // Only the low seven bits decide the no-save case; bits 5 and 6 count here even though
    // savedPages ignores them.
    if ((p & 0x7F) == 0)
        return {QT_TRANSLATE_NOOP("EventTable", "不需要存盘"), {}};
    // Preset number from bits 8…14 and pages from bits 0…4, e.g. p = 0x0305 gives preset 3 and
    // pages "1,3,".
    return {QT_TRANSLATE_NOOP("EventTable", "Preset编号:%1 存盘页:%2"), {num((p >> 8) & 0x7F), savedPages(p)}};
}

} // namespace

std::string fillPlaceholders(std::string_view pattern, const std::vector<std::string>& values)
{
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        // Only a digit 1…9 right after '%' counts, so "%0" and a trailing '%' are copied as they
        // are, and "%10" reads as %1 followed by a literal 0.
        if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
            const auto k = static_cast<std::size_t>(pattern[i + 1] - '1');
            if (k < values.size()) {
                out += values[k];
                // Skips the digit already used; the inserted value is appended to out and is never
                // scanned again.
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::string EventText::text() const
{
    return fillPlaceholders(source, values);
}

// The three codes whose type text depends on the parameter come first; the rest go to the table.
// An unknown code shows as a signed 16-bit number, e.g. 0xFFFE gives "-2".
EventText eventTypeEntry(std::uint16_t code, std::uint16_t p)
{
    switch (code) {
    case kEventHostRestart:
        return {p >= 16 ? QT_TRANSLATE_NOOP("EventTable", "上电时清除") : QT_TRANSLATE_NOOP("EventTable", "上位机发起重启"), {}};
    case kEventConverterMismatch:
        // p below 33 picks the first text and 33 or more the second; eventInfoEntry shows only the
        // low five bits of the same p.
        return {p < 33 ? QT_TRANSLATE_NOOP("EventTable", "DA数量与配置不符错误")
                       : QT_TRANSLATE_NOOP("EventTable", "AD数量与配置不符错误"),
                {}};
    case kEventClockCalibration:
        return {p == 0   ? QT_TRANSLATE_NOOP("EventTable", "时钟校准")
                : p <= 2 ? QT_TRANSLATE_NOOP("EventTable", "时钟校准异常警告")
                         : QT_TRANSLATE_NOOP("EventTable", "时钟校准异常数据"),
                {}};
    default:
        break;
    }
    for (const auto& t : kTypeTexts) {
        if (t.code == code)
            return {t.text, {}};
    }
    return value(num(static_cast<std::int16_t>(code)));
}

// Mirrors the parameter-dependent cases of eventTypeEntry. Converter mismatch is always Error, and
// clock calibration is Warning only for p 1 or 2, so 0 and 3 or more are Normal. Host restart is
// in neither place and so falls to Normal.
EventSeverity eventSeverity(std::uint16_t code, std::uint16_t p)
{
    switch (code) {
    case kEventConverterMismatch:
        return Severity::Error;
    case kEventClockCalibration:
        return p >= 1 && p <= 2 ? Severity::Warning : Severity::Normal;
    default:
        break;
    }
    for (const auto& t : kTypeTexts) {
        if (t.code == code)
            return t.severity;
    }
    return Severity::Normal;
}

// One case per known code builds the pattern and its values from p; any other code shows p both in
// decimal and in hex, e.g. 255 gives "255(0xFF)".
EventText eventInfoEntry(std::uint16_t code, std::uint16_t p)
{
    switch (code) {
    case kEventPowerOff:
    case kEventSavedAtPowerDown:
        return {QT_TRANSLATE_NOOP("EventTable", "下次启动次数%1"), {num(p)}};
    case kEventPresetSaved:
        return presetSavedInfo(p);
    case kEventInputOverload:
    case kEventOutputOverload:
        return {QT_TRANSLATE_NOOP("EventTable", "通道号%1"), {num(p)}};
    case kEventFlashWriteError:
        // p times 2048 as eight hex digits, e.g. p = 3 gives "00001800"; even 65535 × 2048 fits in
        // unsigned.
        return {QT_TRANSLATE_NOOP("EventTable", "地址:0x%1"), {hex(static_cast<unsigned>(p) * 2048u, 8)}};
    case kEventHostRestart:
        return hostRestartInfo(p);
    case kEventSavingFinished:
        return {QT_TRANSLATE_NOOP("EventTable", "存盘页%1"), {savedPages(p)}};
    case kEventNetworkChipWarning:
        return {QT_TRANSLATE_NOOP("EventTable", "失败次数:%1"), {num(p)}};
    case kEventMacLogOverflow:
    case kEventWatchdog:
    case kEventTaskQueueNull:
        // An empty source, so the cell stays blank.
        return {"", {}};
    case kEventDspMismatch:
        // p up to 128 shows itself in the first text; larger values show p − 128 in the second,
        // e.g. 130 gives 2.
        return p <= 128 ? EventText{QT_TRANSLATE_NOOP("EventTable", "多出:%1"), {num(p)}}
                        : EventText{QT_TRANSLATE_NOOP("EventTable", "缺少:%1"), {num(p - 128)}};
    case kEventImportExport:
        // Only p == 1 picks the first text; every other value, zero included, picks the second.
        return {p == 1 ? QT_TRANSLATE_NOOP("EventTable", "Load From File") : QT_TRANSLATE_NOOP("EventTable", "Save To File"),
                {}};
    case kEventMacAddressSet:
        // Six hex digits, e.g. 0x1A2B gives "001A2B".
        return value(hex(p, 6));
    case kEventConverterMismatch:
        // Only the low five bits count, e.g. 0x45 gives 5.
        return {QT_TRANSLATE_NOOP("EventTable", "现有数量：%1"), {num(p & 0x1F)}};
    case kEventSync1:
    case kEventSync2:
    case kEventSync3:
    case kEventSync4:
        return {"0x%1", {hex(p, 4)}};
    case kEventTransferTimeout:
        return {p == 1 ? QT_TRANSLATE_NOOP("EventTable", "LOAD FROM FILE") : QT_TRANSLATE_NOOP("EventTable", "SAVE TO FILE"),
                {}};
    case kEventPhantomMismatch:
        // Any nonzero p picks the first text.
        return {p >= 1 ? QT_TRANSLATE_NOOP("EventTable", "多出") : QT_TRANSLATE_NOOP("EventTable", "缺少"), {}};
    case kEventNetworkChipVersion:
        // High byte, then low byte, e.g. 0x0307 gives "3 -> 7".
        return {"%1 -> %2", {num(p >> 8), num(p & 0xFF)}};
    case kEventUpgradeDate:
    case kEventUpgradeTime:
    case kEventRamCheckError:
        return value(hex(p, 4));
    case kEventClockCalibration:
        return clockCalibrationInfo(p);
    case kEventSupplyAboveLimit:
    case kEventSupplyBelowLimit:
        return value(supplyRailText(p));
    case kEventPowerOn:
        return {QT_TRANSLATE_NOOP("EventTable", "本次启动次数%1"), {num(p)}};
    case kEventLedChipError:
    case kEventHourlyMark:
    case kEventPowerDownSaveError:
    case kEventTaskTooLong:
    case kEventLogWriteFailed:
    case kEventNetworkSendError:
    case kEventStackOverflow:
    case kEventTransferCount:
    case kEventSpiReentry:
    case kEventEqCoefficientError:
    case kEventPowerDownSaveTime:
        return value(num(p));
    default:
        return {"%1(0x%2)", {num(p), hex(p, 2)}};
    }
}

// Fills the untranslated source as it stands, for output that keeps the device's own texts.
std::string eventTypeText(std::uint16_t code, std::uint16_t p)
{
    return eventTypeEntry(code, p).text();
}

std::string eventInfoText(std::uint16_t code, std::uint16_t p)
{
    return eventInfoEntry(code, p).text();
}

} // namespace zax
