#include "admin/EventTable.h"

#include "eventlog/EventCodes.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace zax {
namespace {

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
    std::string s;
    for (int bit = 0; bit < 5; ++bit)
        if (p & (1u << bit))
            s += num(bit + 1) + ",";
    return s;
}

constexpr std::array<std::string_view, 21> kRails = {
    "3.3vd", "3.3vm", "5vd",  "8vdc", "8vac", "8vad", "x16vac",      "x16va",       "50vpc",       "50vp",         "48vp",
    "5va",   "x12va", "12va", "16va", "16vac", "8va_current", "8vd_current", "16v_current", "x16v_current", "50v_current",
};

} // namespace

std::string supplyRailText(std::uint16_t rail)
{
    return rail < kRails.size() ? std::string(kRails[rail]) : num(rail);
}

std::string formatRunningTime(std::uint32_t t)
{
    char buf[40];
    std::snprintf(buf, sizeof buf, "_%u:%02u:%02u.%u", t / 36000, (t / 600) % 60, (t / 10) % 60, t % 10);
    return buf;
}

namespace {

struct TypeText {
    std::uint16_t code;
    std::string_view text;
};

// Event types whose text does not depend on the additional information.
constexpr TypeText kTypeTexts[] = {
    {kEventPowerOff, "关闭电源"},
    {kEventPresetSaved, "保存Preset"},
    {kEventSavedAtPowerDown, "关机存盘成功"},
    {kEventInputOverload, "input通道音量满过载警告"},
    {kEventOutputOverload, "output通道音量满过载警告"},
    {kEventFlashWriteError, "写flash错误"},
    {kEventSavingFinished, "存盘完成"},
    {kEventNetworkChipWarning, "ENC28J60初始化警告"},
    {kEventMacLogOverflow, "MAC地址日志溢出"},
    {kEventDspMismatch, "YSS920与配置不符错误"},
    {kEventLedChipError, "LED控制芯片错误"},
    {kEventImportExport, "导入/导出配置"},
    {kEventMacAddressSet, "设置了MAC地址"},
    {kEventHourlyMark, "开机每小时标识"},
    {kEventSync1, "时间同步信息1"},
    {kEventSync2, "时间同步信息2"},
    {kEventSync3, "时间同步信息3"},
    {kEventSync4, "时间同步信息4"},
    {kEventTransferTimeout, "存盘或者恢复超时错误"},
    {kEventPhantomMismatch, "48V与硬件不匹配"},
    {kEventWatchdog, "上次运行期间看门狗异常错误"},
    {kEventPowerDownSaveError, "掉电存盘错误"},
    {kEventNetworkChipVersion, "28J60版本号错误"},
    {kEventUpgradeDate, "升级时版本日期"},
    {kEventUpgradeTime, "升级时版本时间"},
    {kEventSupplyAboveLimit, "电压/电流超过上限错误"},
    {kEventSupplyBelowLimit, "电压/电流低于下限错误"},
    {kEventTaskTooLong, "任务处理时间过长"},
    {kEventTaskQueueNull, "任务队列出现空指针错误"},
    {kEventLogWriteFailed, "写日志失败错误"},
    {kEventNetworkSendError, "28J60发出报文出错"},
    {kEventRamCheckError, "RAM检测错误"},
    {kEventPowerOn, "开启电源"},
    {kEventStackOverflow, "栈溢出错误"},
    {kEventTransferCount, "存盘或者恢复数量"},
    {kEventSpiReentry, "SPI重入错误"},
    {kEventEqCoefficientError, "EQ系数错误"},
    {kEventPowerDownSaveTime, "关机存盘成功时间"},
};

std::string hostRestartInfo(std::uint16_t p)
{
    if (p >= 16)
        return p == 17 ? "清除PRESER" : p == 18 ? "恢复出厂设置" : num(p);
    switch (p) {
    case 0: return "重启";
    case 1: return "清除PRESER";
    case 2: return "恢复出厂设置";
    case 10: return "进入升级程序";
    default: return num(p);
    }
}

std::string clockCalibrationInfo(std::uint16_t p)
{
    switch (p) {
    case 0: return "正常";
    case 1: return "设备时钟快5%以上";
    case 2: return "设备时钟慢5%以上";
    default: return hex(p, 2);
    }
}

std::string presetSavedInfo(std::uint16_t p)
{
    if ((p & 0x7F) == 0)
        return "不需要存盘";
    return "Preset编号:" + num((p >> 8) & 0x7F) + " 存盘页:" + savedPages(p);
}

} // namespace

std::string eventTypeText(std::uint16_t code, std::uint16_t p)
{
    switch (code) {
    case kEventHostRestart:
        return p >= 16 ? "上电时清除" : "上位机发起重启";
    case kEventConverterMismatch:
        return p < 33 ? "DA数量与配置不符错误" : "AD数量与配置不符错误";
    case kEventClockCalibration:
        return p == 0 ? "时钟校准" : (p <= 2 ? "时钟校准异常警告" : "时钟校准异常数据");
    default:
        break;
    }
    for (const auto& t : kTypeTexts) {
        if (t.code == code)
            return std::string(t.text);
    }
    return num(static_cast<std::int16_t>(code));
}

std::string eventInfoText(std::uint16_t code, std::uint16_t p)
{
    switch (code) {
    case kEventPowerOff:
    case kEventSavedAtPowerDown:
        return "下次启动次数" + num(p);
    case kEventPresetSaved:
        return presetSavedInfo(p);
    case kEventInputOverload:
    case kEventOutputOverload:
        return "通道号" + num(p);
    case kEventFlashWriteError:
        return "地址:0x" + hex(static_cast<unsigned>(p) * 2048u, 8);
    case kEventHostRestart:
        return hostRestartInfo(p);
    case kEventSavingFinished:
        return "存盘页" + savedPages(p);
    case kEventNetworkChipWarning:
        return "失败次数:" + num(p);
    case kEventMacLogOverflow:
    case kEventWatchdog:
    case kEventTaskQueueNull:
        return {};
    case kEventDspMismatch:
        return p <= 128 ? "多出:" + num(p) : "缺少:" + num(p - 128);
    case kEventImportExport:
        return p == 1 ? "Load From File" : "Save To File";
    case kEventMacAddressSet:
        return hex(p, 6);
    case kEventConverterMismatch:
        return "现有数量：" + num(p & 0x1F);
    case kEventSync1:
    case kEventSync2:
    case kEventSync3:
    case kEventSync4:
        return "0x" + hex(p, 4);
    case kEventTransferTimeout:
        return p == 1 ? "LOAD FROM FILE" : "SAVE TO FILE";
    case kEventPhantomMismatch:
        return p >= 1 ? "多出" : "缺少";
    case kEventNetworkChipVersion:
        return num(p >> 8) + " -> " + num(p & 0xFF);
    case kEventUpgradeDate:
    case kEventUpgradeTime:
    case kEventRamCheckError:
        return hex(p, 4);
    case kEventClockCalibration:
        return clockCalibrationInfo(p);
    case kEventSupplyAboveLimit:
    case kEventSupplyBelowLimit:
        return supplyRailText(p);
    case kEventPowerOn:
        return "本次启动次数" + num(p);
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
        return num(p);
    default:
        return num(p) + "(0x" + hex(p, 2) + ")";
    }
}

} // namespace zax
