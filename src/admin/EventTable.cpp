#include "admin/EventTable.h"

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

std::string eventTypeText(std::uint16_t code, std::uint16_t p)
{
    switch (code) {
    case 1: return "关闭电源";
    case 3: return "保存Preset";
    case 4: return "关机存盘成功";
    case 5: return "input通道音量满过载警告";
    case 6: return "output通道音量满过载警告";
    case 7: return "写flash错误";
    case 8: return p >= 16 ? "上电时清除" : "上位机发起重启";
    case 9: return "存盘完成";
    case 11: return "ENC28J60初始化警告";
    case 12: return "MAC地址日志溢出";
    case 14: return "YSS920与配置不符错误";
    case 15: return "LED控制芯片错误";
    case 16: return "导入/导出配置";
    case 17: return "设置了MAC地址";
    case 18: return p < 33 ? "DA数量与配置不符错误" : "AD数量与配置不符错误";
    case 19: return "开机每小时标识";
    case 20: return "时间同步信息1";
    case 21: return "时间同步信息2";
    case 22: return "时间同步信息3";
    case 23: return "时间同步信息4";
    case 24: return "存盘或者恢复超时错误";
    case 25: return "48V与硬件不匹配";
    case 27: return "上次运行期间看门狗异常错误";
    case 28: return "掉电存盘错误";
    case 29: return "28J60版本号错误";
    case 30: return "升级时版本日期";
    case 31: return "升级时版本时间";
    case 32: return p == 0 ? "时钟校准" : (p <= 2 ? "时钟校准异常警告" : "时钟校准异常数据");
    case 33: return "电压/电流超过上限错误";
    case 34: return "电压/电流低于下限错误";
    case 35: return "任务处理时间过长";
    case 36: return "任务队列出现空指针错误";
    case 37: return "写日志失败错误";
    case 38: return "28J60发出报文出错";
    case 39: return "RAM检测错误";
    case 40: return "开启电源";
    case 41: return "栈溢出错误";
    case 42: return "存盘或者恢复数量";
    case 43: return "SPI重入错误";
    case 44: return "EQ系数错误";
    case 45: return "关机存盘成功时间";
    default: return num(static_cast<std::int16_t>(code));
    }
}

std::string eventInfoText(std::uint16_t code, std::uint16_t p)
{
    switch (code) {
    case 1:
    case 4:
        return "下次启动次数" + num(p);
    case 3:
        if ((p & 0x7F) == 0)
            return "不需要存盘";
        return "Preset编号:" + num((p >> 8) & 0x7F) + " 存盘页:" + savedPages(p);
    case 5:
    case 6:
        return "通道号" + num(p);
    case 7:
        return "地址:0x" + hex(static_cast<unsigned>(p) * 2048u, 8);
    case 8:
        if (p >= 16)
            return p == 17 ? "清除PRESER" : p == 18 ? "恢复出厂设置" : num(p);
        switch (p) {
        case 0: return "重启";
        case 1: return "清除PRESER";
        case 2: return "恢复出厂设置";
        case 10: return "进入升级程序";
        default: return num(p);
        }
    case 9:
        return "存盘页" + savedPages(p);
    case 11:
        return "失败次数:" + num(p);
    case 12:
    case 27:
    case 36:
        return {};
    case 14:
        return p <= 128 ? "多出:" + num(p) : "缺少:" + num(p - 128);
    case 16:
        return p == 1 ? "Load From File" : "Save To File";
    case 17:
        return hex(p, 6);
    case 18:
        return "现有数量：" + num(p & 0x1F);
    case 20:
    case 21:
    case 22:
    case 23:
        return "0x" + hex(p, 4);
    case 24:
        return p == 1 ? "LOAD FROM FILE" : "SAVE TO FILE";
    case 25:
        return p >= 1 ? "多出" : "缺少";
    case 29:
        return num(p >> 8) + " -> " + num(p & 0xFF);
    case 30:
    case 31:
    case 39:
        return hex(p, 4);
    case 32:
        switch (p) {
        case 0: return "正常";
        case 1: return "设备时钟快5%以上";
        case 2: return "设备时钟慢5%以上";
        default: return hex(p, 2);
        }
    case 33:
    case 34:
        return supplyRailText(p);
    case 40:
        return "本次启动次数" + num(p);
    case 15:
    case 19:
    case 28:
    case 35:
    case 37:
    case 38:
    case 41:
    case 42:
    case 43:
    case 44:
    case 45:
        return num(p);
    default:
        return num(p) + "(0x" + hex(p, 2) + ")";
    }
}

} // namespace zax
