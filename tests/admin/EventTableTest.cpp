/*
 * Checks the text tables that turn a logged event into a type text, an info text and a severity,
 * along with the supply rail names and the running-time format those texts use. An event is a
 * 16-bit code plus a 16-bit parameter. Each case word is split into code and parameter the same
 * way the loops do, and both texts are compared, because for some codes the parameter chooses the
 * type text as well as the info. The last test checks the form the console receives: a source
 * string with %n placeholders and a separate list of values, filled in by fillPlaceholders.
 */
#include "admin/EventTable.h"

#include <gtest/gtest.h>

#include <string>

using namespace zax;

TEST(EventTable, EveryRowKind)
{
    struct Case {
        std::uint32_t word; // code in the low half, parameter in the high half
        std::string type, info;
    };
    // Parameter layouts traced from these cases: for code 3 the high byte is the preset number and
    // each set bit of the low byte names a page, so 0x0305 gives preset 3, pages 1 and 3; code 8
    // has one type for parameters 0x11, 0x12 and 0x14 and another for the others listed; code 0x1D
    // prints high byte -> low byte; codes missing from the table print the code as signed decimal
    // and the parameter as decimal(hex).
    static const Case cases[] = {
        {0x00050001, "关闭电源", "下次启动次数5"},
        {0x03050003, "保存Preset", "Preset编号:3 存盘页:1,3,"},
        {0x1F000003, "保存Preset", "不需要存盘"}, // low seven bits zero
        {0x00090004, "关机存盘成功", "下次启动次数9"},
        {0x00030005, "input通道音量满过载警告", "通道号3"},
        {0x00100006, "output通道音量满过载警告", "通道号16"},
        {0x00120007, "写flash错误", "地址:0x00009000"},
        {0x00120008, "上电时清除", "恢复出厂设置"},
        {0x00110008, "上电时清除", "清除PRESER"},
        {0x00140008, "上电时清除", "20"},
        {0x00000008, "上位机发起重启", "重启"},
        {0x00010008, "上位机发起重启", "清除PRESER"},
        {0x00020008, "上位机发起重启", "恢复出厂设置"},
        {0x000A0008, "上位机发起重启", "进入升级程序"},
        {0x00050008, "上位机发起重启", "5"},
        {0x001F0009, "存盘完成", "存盘页1,2,3,4,5,"},
        {0x0004000B, "ENC28J60初始化警告", "失败次数:4"},
        {0x0007000C, "MAC地址日志溢出", ""},
        {0x0080000E, "YSS920与配置不符错误", "多出:128"},
        {0x0082000E, "YSS920与配置不符错误", "缺少:2"},
        {0x0006000F, "LED控制芯片错误", "6"},
        {0x00010010, "导入/导出配置", "Load From File"},
        {0x00000010, "导入/导出配置", "Save To File"},
        {0xAB120011, "设置了MAC地址", "00AB12"},
        {0x00200012, "DA数量与配置不符错误", "现有数量：0"},
        {0x00230012, "AD数量与配置不符错误", "现有数量：3"},
        {0x00020013, "开机每小时标识", "2"},
        {0x0ABC0014, "时间同步信息1", "0x0ABC"},
        {0x00010015, "时间同步信息2", "0x0001"},
        {0xFFFF0016, "时间同步信息3", "0xFFFF"},
        {0x12340017, "时间同步信息4", "0x1234"},
        {0x00010018, "存盘或者恢复超时错误", "LOAD FROM FILE"},
        {0x00020018, "存盘或者恢复超时错误", "SAVE TO FILE"},
        {0x00020019, "48V与硬件不匹配", "多出"},
        {0x00000019, "48V与硬件不匹配", "缺少"},
        {0x0000001B, "上次运行期间看门狗异常错误", ""},
        {0x0003001C, "掉电存盘错误", "3"},
        {0x0102001D, "28J60版本号错误", "1 -> 2"},
        {0x2018001E, "升级时版本日期", "2018"},
        {0x0A1F001F, "升级时版本时间", "0A1F"},
        {0x00000020, "时钟校准", "正常"},
        {0x00010020, "时钟校准异常警告", "设备时钟快5%以上"},
        {0x00020020, "时钟校准异常警告", "设备时钟慢5%以上"},
        {0x00AB0020, "时钟校准异常数据", "AB"},
        {0x00000021, "电压/电流超过上限错误", "3.3vd"},
        {0x00140022, "电压/电流低于下限错误", "50v_current"},
        {0x00150022, "电压/电流低于下限错误", "21"},
        {0x00640023, "任务处理时间过长", "100"},
        {0x00000024, "任务队列出现空指针错误", ""},
        {0x00010025, "写日志失败错误", "1"},
        {0x00010026, "28J60发出报文出错", "1"},
        {0x00BE0027, "RAM检测错误", "00BE"},
        {0x002A0028, "开启电源", "本次启动次数42"},
        {0x00010029, "栈溢出错误", "1"},
        {0x0010002A, "存盘或者恢复数量", "16"},
        {0x0001002B, "SPI重入错误", "1"},
        {0x0002002C, "EQ系数错误", "2"},
        {0x0003002D, "关机存盘成功时间", "3"},
        {0x0005002E, "46", "5(0x05)"},        // not in the table: the default row
        {0x01230002, "2", "291(0x123)"},
        {0xFFFFFFFF, "-1", "65535(0xFFFF)"}, // the code as signed 16-bit
    };
    for (const auto& c : cases) {
        // Truncating the word keeps its low 16 bits as the code, and shifting by 16 leaves the
        // parameter, so 0x03050003 becomes code 3, parameter 0x0305.
        const auto code = static_cast<std::uint16_t>(c.word), p = static_cast<std::uint16_t>(c.word >> 16);
        // Streaming the word in hex on failure identifies which case failed.
        EXPECT_EQ(eventTypeText(code, p), c.type) << std::hex << c.word;
        EXPECT_EQ(eventInfoText(code, p), c.info) << std::hex << c.word;
    }
}

TEST(EventTable, SupplyRailsAndRunningTime)
{
    const char* rails[] = {"3.3vd", "3.3vm", "5vd",   "8vdc", "8vac",  "8vad",        "x16vac",
                           "x16va", "50vpc", "50vp",  "48vp", "5va",   "x12va",       "12va",
                           "16va",  "16vac", "8va_current", "8vd_current", "16v_current", "x16v_current", "50v_current"};
    // Indices 0 to 20 name the 21 rails; an index past the table, such as 300, prints as its
    // decimal number.
    for (std::uint16_t i = 0; i < 21; ++i)
        EXPECT_EQ(supplyRailText(i), rails[i]);
    EXPECT_EQ(supplyRailText(300), "300");

    // Running time counts tenths of a second behind a leading underscore, and hours do not wrap at
    // 24: 0xFFFFFFFF tenths is 429,496,729.5 s, which is 119,304 h, 38 min and 49.5 s.
    EXPECT_EQ(formatRunningTime(36000), "_1:00:00.0");
    EXPECT_EQ(formatRunningTime(5), "_0:00:00.5");
    EXPECT_EQ(formatRunningTime(36000 * 25 + 600 * 7 + 10 * 9 + 3), "_25:07:09.3");
    EXPECT_EQ(formatRunningTime(0xFFFFFFFF), "_119304:38:49.5");
}

TEST(EventTable, SeverityByCode)
{
    struct Case {
        std::uint32_t word;
        EventSeverity severity;
    };
    // Code 0x20 shows that severity can depend on the parameter: 1 and 2 are warnings, while 0 and
    // 0xAB stay normal, as does a code the table does not know.
    static const Case cases[] = {
        {0x00120007, EventSeverity::Error},   // flash write
        {0x0000001B, EventSeverity::Error},   // watchdog
        {0x00200012, EventSeverity::Error},   // DA count, one text of two
        {0x00230012, EventSeverity::Error},   // AD count
        {0x00030005, EventSeverity::Warning}, // input overload
        {0x0004000B, EventSeverity::Warning}, // network chip
        {0x00010020, EventSeverity::Warning}, // clock calibration, fast
        {0x00020020, EventSeverity::Warning}, // clock calibration, slow
        {0x00000020, EventSeverity::Normal},  // clock calibration, normal
        {0x00AB0020, EventSeverity::Normal},  // clock calibration data
        {0x00010026, EventSeverity::Normal},  // "出错" is not an error of the table
        {0x002A0028, EventSeverity::Normal},  // power on
        {0x00120008, EventSeverity::Normal},  // restart
        {0x0005002E, EventSeverity::Normal},  // unknown code
    };
    for (const auto& c : cases)
        EXPECT_EQ(eventSeverity(static_cast<std::uint16_t>(c.word), static_cast<std::uint16_t>(c.word >> 16)), c.severity)
            << std::hex << c.word;
}

// The console translates the source and then puts the values in; the values never go through
// the translation and are never read as placeholders.
TEST(EventTable, SourcesAndValues)
{
    // Parameter 0x0305 yields two values, the preset number and the page list, kept apart from the
    // source so that a translated source, like the English one below, receives the same values.
    const EventText saved = eventInfoEntry(0x0003, 0x0305);
    EXPECT_STREQ(saved.source, "Preset编号:%1 存盘页:%2");
    EXPECT_EQ(saved.values, (std::vector<std::string>{"3", "1,3,"}));
    EXPECT_EQ(fillPlaceholders("Preset %1, pages %2", saved.values), "Preset 3, pages 1,3,");

    EXPECT_STREQ(eventTypeEntry(0x0020, 1).source, "时钟校准异常警告");
    EXPECT_TRUE(eventTypeEntry(0x0020, 1).values.empty());
    EXPECT_STREQ(eventInfoEntry(0x0020, 1).source, "设备时钟快5%以上");
    EXPECT_EQ(eventInfoEntry(0x0020, 1).text(), "设备时钟快5%以上");

    EXPECT_EQ(fillPlaceholders("%1%2", {"%2", "x"}), "%2x");
    // A placeholder with no matching value, %3 here, and a % not followed by a digit are both left
    // as written.
    EXPECT_EQ(fillPlaceholders("%1 %3 100%", {"a"}), "a %3 100%");
}
