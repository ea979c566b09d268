<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>ConsoleLauncher</name>
    <message>
        <source>最多只能打开 16 个上位机</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>MessageTable</name>
    <message>
        <source>打开文件失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备忙</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>未联机，无法获取日志</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>版本不兼容，请更新软件。
上位机版本：%1，下位机版本：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>下位机连接池已满（16）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件版本不兼容</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>读取配置表失败</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The preset file is damaged (block %1 holds no preset section); nothing was loaded.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The backup file is damaged: it holds no configuration or preset block; nothing was restored.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Linked to %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Link lost, retrying…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Link regained</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Disconnected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup failed: the file could not be written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup finished</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup failed: the device stopped answering</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore finished; the device restarts</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Restore failed: the device stopped answering</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset file loaded into the device</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset file not loaded: the device stopped answering</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset %1 saved to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset %1 not saved: the file could not be written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Backup of %1 opened</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message numerus="yes">
        <source>%n more</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>SystemTexts</name>
    <message>
        <source>保存</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重启后生效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP地址无效，请重新输入</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备名称不能全部是空格</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备名称不能含有分号&apos;;&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认重启设备操作</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本操作会重启设备，确认重启吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认恢复出厂设置操作</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本操作会恢复出厂设置，确认操作吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>密码错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>密码错误，重新输入吗？</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确定</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>取消</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>修改MAC地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>输入错误</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>切换到下一个有效Preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>增加Master音量</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>减小Master音量</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zax::admin::DebugStreamsPanel</name>
    <message>
        <source>获取调试信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>停止</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>复制</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清除</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>数值</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zax::admin::DeveloperSwitches</name>
    <message>
        <source>LED测试</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>局域网调试LED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>局域网调试OLED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重启设备</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zax::admin::EventLogModel</name>
    <message>
        <source>地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>运行时间</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>事件类型</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>附加信息</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>校准时间</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zax::admin::EventLogView</name>
    <message>
        <source>获取日志</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存日志</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>插入日志</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zax::admin::MonitorPage</name>
    <message>
        <source>Voltage(V)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Current(mA)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zax::admin::RailChart</name>
    <message>
        <source>No rail chosen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Limits %1 V and %2 V</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zax::admin::SupplySummaryPanel</name>
    <message>
        <source>复制到剪切板</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zax::admin::SystemPage</name>
    <message>
        <source>静态IP地址</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动获取IP地址(DHCP)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MAC地址：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>设备名称：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>所有Preset使用相同的通道名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>自动保存Preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>串口1接收ACK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>串口3接收ACK</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>检测LED</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RIGHT按键功能：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>UP按键功能：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DOWN按键功能：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重置</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>锁定面板上的按键</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>管理密码：</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>调试需要密码</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>重启设备</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zax::app::ConnectPage</name>
    <message>
        <source>直连搜索地址最多%1个，其余%2个不搜索</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IP地址无效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>直连搜索地址最多%1个</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zax::app::HeaderBar</name>
    <message>
        <source>Event log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device&apos;s event log (Ctrl+L)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zax::app::TForm1</name>
    <message>
        <source>Event log</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Event log window</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zax::changes::ChangeBar</name>
    <message>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Revert</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Journal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change journal…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Store the device&apos;s settings as A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Store the device&apos;s settings as B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change journal (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Compare: switch to %1 (%n settings differ)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>on %1, %2 differ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Compare A and B: store both first</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A stored</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>B stored</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Revert to as linked (%n settings differ)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Revert to as linked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be undone: the device keeps no earlier state of it. %2 goes on with the step before it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nothing to %1 for &quot;%2&quot;: the device has changed every setting of it since (%3).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 &quot;%2&quot;: left alone what the device has changed since: %3.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>on %1, %n sent</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>The device is as it was when the link was made.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Send %n settings to bring the device back to the state read when the link was made?</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
</context>
<context>
    <name>zax::changes::JournalTableModel</name>
    <message>
        <source>Device action</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Time</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Origin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setting</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Before</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>After</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zax::changes::JournalView</name>
    <message>
        <source>Change journal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All channels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All origins</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export CSV…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Channel:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Origin:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Change journal — %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>%n entries</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Export journal</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CSV files (*.csv)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The journal was not written to %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zax::console::OperatorPage</name>
    <message>
        <source>Paste</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认复制</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zax::dsp::PanelAgent</name>
    <message>
        <source>BAND</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FREQ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Q</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GAIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>TYPE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>BYPASS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HIGH PASS FREQ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LOW PASS FREQ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HIGH PASS TYPE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>LOW PASS TYPE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&apos;%1&apos; is not a valid floating point value.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zax::graphs::CompressorSection</name>
    <message>
        <source>RATIO</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>THRESHOLD</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dB</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GAIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>AUTO TIME</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ATTACK TIME</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ms</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RELEASE TIME</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zax::graphs::DspDetailPanel</name>
    <message>
        <source>GAIN</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DELAY(ms)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>COMP</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>+48V</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CLOSE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>EQ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RESET</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Output Channel </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> DSP Setup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Input Channel </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zax::graphs::EqFileActions</name>
    <message>
        <source>kept</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>rounded</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>re-typed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>merged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>dropped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>empty</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import EQ…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export EQ…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import EQ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Equaliser files (*.txt);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 cannot be imported: %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Fitting %n filter(s) onto %1…</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Send these bands to the device?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 is larger than 1 MiB: not an equaliser file.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot read %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>… and %n more</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>%1 cannot be read; nothing was changed.

%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(before any Channel: line)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Channel block of the file:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The file cannot be imported: %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deviation from the file&apos;s response, 20 Hz to 20 kHz: max %1 dB at %2 Hz, rms %3 dB.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deviation from the file&apos;s response, 20 Hz to 20 kHz: none.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preamp %1 dB becomes the DSP gain %2 dB.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>line %1, %2: %3 → %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Measurement program filter export (*.txt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Equaliser configuration text (*.txt)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export EQ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cannot write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Written. These bands have no equivalent in the file format and were written as empty filters:
%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zax::presets::BackupCommandsUi</name>
    <message>
        <source>Backup finished</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zax::presets::PresetCommandsUi</name>
    <message>
        <source>Store As</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recall</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Store</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Live settings stored in preset %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recalling preset %1…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset %1 recalled</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset %1 saved to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset file loaded into preset %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>确认清除所有PRESET操作</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>本操作会清除所有PRESET，确认操作吗？</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zax::presets::PresetListPanel</name>
    <message>
        <source>Available presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ticked presets are offered by the device; Enter recalls the selected preset, the menu key stores, recalls, renames, saves or loads it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>清除PRESET</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear all presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preset %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Store live settings in preset %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Recall preset %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Rename preset %1…</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>zax::presets::PresetNameDialog</name>
    <message>
        <source>修改名称</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New name of preset %1:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Name of preset %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 of %2 bytes; the device keeps %2 (a Chinese character takes 2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The device keeps: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
