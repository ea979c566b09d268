<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AutoEqTexts</name>
    <message>
        <source>大于 8 MiB，不是测量文件</source>
        <translation>larger than 8 MiB: not a measurement</translation>
    </message>
    <message>
        <source>不是文本（二进制文件或 UTF-16 文本？）</source>
        <translation>not text (a binary or UTF-16 file?)</translation>
    </message>
    <message>
        <source>没有测量点</source>
        <translation>no measured points</translation>
    </message>
    <message>
        <source>超过 200,000 个点</source>
        <translation>more than 200,000 points</translation>
    </message>
    <message>
        <source>“%1”不是数字</source>
        <translation>“%1” is not a number</translation>
    </message>
    <message>
        <source>“%1”不是有限的数</source>
        <translation>“%1” is not a finite number</translation>
    </message>
    <message>
        <source>只有频率，没有电平</source>
        <translation>a frequency without its level</translation>
    </message>
    <message>
        <source>数值多于频率、电平和相位</source>
        <translation>more values than frequency, level and phase</translation>
    </message>
    <message>
        <source>频率“%1”不大于 0 Hz</source>
        <translation>frequency “%1” is not above 0 Hz</translation>
    </message>
    <message>
        <source>频率“%1”没有高于前一个</source>
        <translation>frequency “%1” does not rise above the one before</translation>
    </message>
    <message>
        <source>第二个 GraphicEQ 行</source>
        <translation>a second GraphicEQ line</translation>
    </message>
    <message>
        <source>无法读取</source>
        <translation>unreadable</translation>
    </message>
    <message>
        <source>第 %1 行第 %2 项：%3</source>
        <translation>line %1, entry %2: %3</translation>
    </message>
    <message>
        <source>第 %1 行：%2</source>
        <translation>line %1: %2</translation>
    </message>
    <message>
        <source>%1 无法读取，未做任何拟合。
%2</source>
        <translation>%1 cannot be read; nothing was fitted.
%2</translation>
    </message>
    <message>
        <source>拟合范围须在 20 Hz 至 20000 Hz 之内，且起点低于终点。</source>
        <translation>The fit range must lie within 20 Hz to 20000 Hz, its start below its end.</translation>
    </message>
    <message>
        <source>最大提升和最大衰减不能为负。</source>
        <translation>The maximum boost and cut must not be negative.</translation>
    </message>
    <message>
        <source>调整的频段须在 1 至 7 之间，且第一个不大于最后一个。</source>
        <translation>The free bands must lie within 1 to 7, the first not above the last.</translation>
    </message>
    <message>
        <source>%1 对 %2–%3 Hz 的覆盖太少，无法校正；未做任何拟合。</source>
        <translation>%1 covers too little of %2–%3 Hz to correct it; nothing was fitted.</translation>
    </message>
    <message>
        <source>与目标的偏差（%1–%2 Hz，%3 个点）：均方根 %4 dB → %5 dB，最大 %6 dB → %7 dB。</source>
        <translation>Deviation from the target (%1–%2 Hz, %3 points): rms %4 dB → %5 dB, max %6 dB → %7 dB.</translation>
    </message>
    <message>
        <source>DSP 增益 %1 dB，保持峰值电平。</source>
        <translation>DSP gain %1 dB keeps the peak level.</translation>
    </message>
    <message numerus="yes">
        <source>设置 %n 个频段：</source>
        <translation>
            <numerusform>%n band set:</numerusform>
            <numerusform>%n bands set:</numerusform>
        </translation>
    </message>
    <message>
        <source>频段 %1：%2 Hz，%3 dB，Q %4</source>
        <translation>Band %1: %2 Hz, %3 dB, Q %4</translation>
    </message>
</context>
<context>
    <name>BandSection</name>
    <message>
        <source>未选择频段</source>
        <translation>No band selected</translation>
    </message>
    <message>
        <source>高通滤波器</source>
        <translation>High pass</translation>
    </message>
    <message>
        <source>低通滤波器</source>
        <translation>Low pass</translation>
    </message>
    <message>
        <source>第 %1 频段</source>
        <translation>Band %1</translation>
    </message>
    <message>
        <source>%1 Hz</source>
        <translation>%1 Hz</translation>
    </message>
    <message>
        <source>%1 dB</source>
        <translation>%1 dB</translation>
    </message>
    <message>
        <source>Q %1</source>
        <translation>Q %1</translation>
    </message>
    <message>
        <source>已旁通</source>
        <translation>bypassed</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>系数读数</source>
        <translation>Coefficient readout</translation>
    </message>
    <message>
        <source>%1 均衡响应曲线图</source>
        <translation>%1 equaliser response graph</translation>
    </message>
</context>
<context>
    <name>ChangeWords</name>
    <message>
        <source>输入 %1</source>
        <translation>Input %1</translation>
    </message>
    <message>
        <source>输出 %1</source>
        <translation>Output %1</translation>
    </message>
    <message>
        <source>主控</source>
        <translation>Master</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>%1 推子</source>
        <translation>%1 fader</translation>
    </message>
    <message>
        <source>%1 静音</source>
        <translation>%1 mute</translation>
    </message>
    <message>
        <source>%1 反相</source>
        <translation>%1 invert</translation>
    </message>
    <message>
        <source>%1 噪声门</source>
        <translation>%1 noise gate</translation>
    </message>
    <message>
        <source>%1 均衡</source>
        <translation>%1 EQ</translation>
    </message>
    <message>
        <source>%1 压缩器</source>
        <translation>%1 compressor</translation>
    </message>
    <message>
        <source>%1 增益档位</source>
        <translation>%1 gain range</translation>
    </message>
    <message>
        <source>%1 名称</source>
        <translation>%1 name</translation>
    </message>
    <message>
        <source>%1 幻象电源</source>
        <translation>%1 phantom power</translation>
    </message>
    <message>
        <source>%1 DSP 增益</source>
        <translation>%1 DSP gain</translation>
    </message>
    <message>
        <source>%1 延时</source>
        <translation>%1 delay</translation>
    </message>
    <message>
        <source>%1 自动时间</source>
        <translation>%1 automatic time</translation>
    </message>
    <message>
        <source>%1 压缩比</source>
        <translation>%1 compressor ratio</translation>
    </message>
    <message>
        <source>%1 压缩阈值</source>
        <translation>%1 compressor threshold</translation>
    </message>
    <message>
        <source>%1 压缩增益</source>
        <translation>%1 compressor gain</translation>
    </message>
    <message>
        <source>%1 压缩启动</source>
        <translation>%1 compressor attack</translation>
    </message>
    <message>
        <source>%1 压缩释放</source>
        <translation>%1 compressor release</translation>
    </message>
    <message>
        <source>%1 高通滤波旁通</source>
        <translation>%1 high-pass bypass</translation>
    </message>
    <message>
        <source>%1 高通滤波</source>
        <translation>%1 high-pass</translation>
    </message>
    <message>
        <source>%1 低通滤波旁通</source>
        <translation>%1 low-pass bypass</translation>
    </message>
    <message>
        <source>%1 低通滤波</source>
        <translation>%1 low-pass</translation>
    </message>
    <message>
        <source>%1 频段 %2 旁通</source>
        <translation>%1 band %2 bypass</translation>
    </message>
    <message>
        <source>%1 频段 %2</source>
        <translation>%1 band %2</translation>
    </message>
    <message>
        <source>%1 全部频段旁通</source>
        <translation>%1 bands bypass</translation>
    </message>
    <message>
        <source>%1 全部频段</source>
        <translation>%1 bands</translation>
    </message>
    <message>
        <source>矩阵输出 %1 输入 %2 电平</source>
        <translation>Matrix output %1 input %2 level</translation>
    </message>
    <message>
        <source>矩阵输出 %1 输入 %2 静音</source>
        <translation>Matrix output %1 input %2 mute</translation>
    </message>
    <message>
        <source>主推子</source>
        <translation>Master fader</translation>
    </message>
    <message>
        <source>主静音</source>
        <translation>Master mute</translation>
    </message>
    <message>
        <source>预设 %1 名称</source>
        <translation>Preset %1 name</translation>
    </message>
    <message>
        <source>预设 %1 可用</source>
        <translation>Preset %1 available</translation>
    </message>
    <message>
        <source>设备名称</source>
        <translation>Device name</translation>
    </message>
    <message>
        <source>设备 IP 地址</source>
        <translation>Device IP address</translation>
    </message>
    <message>
        <source>设备 MAC 地址</source>
        <translation>Device MAC address</translation>
    </message>
    <message>
        <source>设备文件名</source>
        <translation>Device file name</translation>
    </message>
    <message>
        <source>RIGHT 键功能</source>
        <translation>RIGHT key function</translation>
    </message>
    <message>
        <source>UP 键功能</source>
        <translation>UP key function</translation>
    </message>
    <message>
        <source>DOWN 键功能</source>
        <translation>DOWN key function</translation>
    </message>
    <message>
        <source>按键锁定</source>
        <translation>Key lock</translation>
    </message>
    <message>
        <source>所有预设共用通道名称</source>
        <translation>Channel names for all presets</translation>
    </message>
    <message>
        <source>自动保存预设</source>
        <translation>Automatic preset saving</translation>
    </message>
    <message>
        <source>参数锁定</source>
        <translation>Parameter lock</translation>
    </message>
    <message>
        <source>测试模式</source>
        <translation>Test mode</translation>
    </message>
    <message>
        <source>串口 1 应答</source>
        <translation>Serial port 1 acknowledgement</translation>
    </message>
    <message>
        <source>串口 3 应答</source>
        <translation>Serial port 3 acknowledgement</translation>
    </message>
    <message>
        <source>管理员密码</source>
        <translation>Administrator password</translation>
    </message>
    <message>
        <source>预设 %1 的存储</source>
        <translation>Store of preset %1</translation>
    </message>
    <message>
        <source>预设 %1 的调用</source>
        <translation>Recall of preset %1</translation>
    </message>
    <message>
        <source>备份恢复</source>
        <translation>Restore of a backup</translation>
    </message>
    <message>
        <source>设备重启</source>
        <translation>Reboot</translation>
    </message>
    <message>
        <source>出厂复位</source>
        <translation>Factory reset</translation>
    </message>
    <message>
        <source>密码修改</source>
        <translation>Password change</translation>
    </message>
    <message>
        <source>预设清除</source>
        <translation>Clearing of the presets</translation>
    </message>
    <message>
        <source>预设文件存为预设 %1</source>
        <translation>Preset file stored as preset %1</translation>
    </message>
    <message>
        <source>设备操作</source>
        <translation>Device action</translation>
    </message>
    <message>
        <source>A/B 切换</source>
        <translation>A/B switch</translation>
    </message>
    <message>
        <source>还原到连接时的状态</source>
        <translation>Revert to as linked</translation>
    </message>
    <message>
        <source>编辑</source>
        <translation>Edit</translation>
    </message>
    <message numerus="yes">
        <source>%1 及另外 %n 项</source>
        <translation>
            <numerusform>%1 and %n more</numerusform>
            <numerusform>%1 and %n more</numerusform>
        </translation>
    </message>
    <message>
        <source>用户编辑</source>
        <translation>user</translation>
    </message>
    <message>
        <source>设备端</source>
        <translation>device</translation>
    </message>
    <message>
        <source>粘贴操作</source>
        <translation>paste</translation>
    </message>
    <message>
        <source>导入操作</source>
        <translation>import</translation>
    </message>
    <message>
        <source>载入预设文件</source>
        <translation>preset file</translation>
    </message>
    <message>
        <source>预设调用</source>
        <translation>preset</translation>
    </message>
    <message>
        <source>撤销操作</source>
        <translation>undo</translation>
    </message>
    <message>
        <source>重做操作</source>
        <translation>redo</translation>
    </message>
    <message>
        <source>A/B 比较</source>
        <translation>A/B</translation>
    </message>
    <message>
        <source>还原操作</source>
        <translation>revert</translation>
    </message>
    <message>
        <source>通道联动</source>
        <translation>link</translation>
    </message>
    <message>
        <source>远程 API</source>
        <translation>remote API</translation>
    </message>
    <message>
        <source>将预设文件载入当前预设</source>
        <translation>Load preset file</translation>
    </message>
</context>
<context>
    <name>ChannelCopyText</name>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Copy Input %1</source>
        <translation>Copy Input %1</translation>
    </message>
    <message>
        <source>Copy Output %1</source>
        <translation>Copy Output %1</translation>
    </message>
    <message>
        <source>Copy Input %1 to Input %2</source>
        <translation>Copy Input %1 to Input %2</translation>
    </message>
    <message>
        <source>Copy Input %1 to Output %2</source>
        <translation>Copy Input %1 to Output %2</translation>
    </message>
    <message>
        <source>Copy Output %1 to Input %2</source>
        <translation>Copy Output %1 to Input %2</translation>
    </message>
    <message>
        <source>Copy Output %1 to Output %2</source>
        <translation>Copy Output %1 to Output %2</translation>
    </message>
    <message>
        <source>将输入 %1 粘贴到输入 %2</source>
        <translation>Paste Input %1 onto Input %2</translation>
    </message>
    <message>
        <source>将输入 %1 粘贴到输出 %2</source>
        <translation>Paste Input %1 onto Output %2</translation>
    </message>
    <message>
        <source>将输出 %1 粘贴到输入 %2</source>
        <translation>Paste Output %1 onto Input %2</translation>
    </message>
    <message>
        <source>将输出 %1 粘贴到输出 %2</source>
        <translation>Paste Output %1 onto Output %2</translation>
    </message>
</context>
<context>
    <name>ConsoleLauncher</name>
    <message>
        <source>最多只能打开 16 个上位机</source>
        <translation>At most 16 copies of the console can run at once</translation>
    </message>
</context>
<context>
    <name>EventTable</name>
    <message>
        <source>关闭电源</source>
        <translation>Power off</translation>
    </message>
    <message>
        <source>保存Preset</source>
        <translation>Preset saved</translation>
    </message>
    <message>
        <source>关机存盘成功</source>
        <translation>Saved at power-down</translation>
    </message>
    <message>
        <source>input通道音量满过载警告</source>
        <translation>Input channel overload warning</translation>
    </message>
    <message>
        <source>output通道音量满过载警告</source>
        <translation>Output channel overload warning</translation>
    </message>
    <message>
        <source>写flash错误</source>
        <translation>Flash write error</translation>
    </message>
    <message>
        <source>存盘完成</source>
        <translation>Saving finished</translation>
    </message>
    <message>
        <source>ENC28J60初始化警告</source>
        <translation>ENC28J60 start-up warning</translation>
    </message>
    <message>
        <source>MAC地址日志溢出</source>
        <translation>MAC address log overflow</translation>
    </message>
    <message>
        <source>YSS920与配置不符错误</source>
        <translation>YSS920 count does not match the configuration (error)</translation>
    </message>
    <message>
        <source>LED控制芯片错误</source>
        <translation>LED driver chip error</translation>
    </message>
    <message>
        <source>导入/导出配置</source>
        <translation>Configuration import/export</translation>
    </message>
    <message>
        <source>设置了MAC地址</source>
        <translation>MAC address set</translation>
    </message>
    <message>
        <source>开机每小时标识</source>
        <translation>Hourly running mark</translation>
    </message>
    <message>
        <source>时间同步信息1</source>
        <translation>Time synchronisation 1</translation>
    </message>
    <message>
        <source>时间同步信息2</source>
        <translation>Time synchronisation 2</translation>
    </message>
    <message>
        <source>时间同步信息3</source>
        <translation>Time synchronisation 3</translation>
    </message>
    <message>
        <source>时间同步信息4</source>
        <translation>Time synchronisation 4</translation>
    </message>
    <message>
        <source>存盘或者恢复超时错误</source>
        <translation>Save or restore timed out (error)</translation>
    </message>
    <message>
        <source>48V与硬件不匹配</source>
        <translation>48V does not match the hardware</translation>
    </message>
    <message>
        <source>上次运行期间看门狗异常错误</source>
        <translation>Watchdog fault during the last run (error)</translation>
    </message>
    <message>
        <source>掉电存盘错误</source>
        <translation>Saving at power loss failed (error)</translation>
    </message>
    <message>
        <source>28J60版本号错误</source>
        <translation>28J60 version error</translation>
    </message>
    <message>
        <source>升级时版本日期</source>
        <translation>Firmware date at upgrade</translation>
    </message>
    <message>
        <source>升级时版本时间</source>
        <translation>Firmware time at upgrade</translation>
    </message>
    <message>
        <source>电压/电流超过上限错误</source>
        <translation>Voltage/current above upper limit (error)</translation>
    </message>
    <message>
        <source>电压/电流低于下限错误</source>
        <translation>Voltage/current below lower limit (error)</translation>
    </message>
    <message>
        <source>任务处理时间过长</source>
        <translation>Task took too long</translation>
    </message>
    <message>
        <source>任务队列出现空指针错误</source>
        <translation>Null pointer in task queue (error)</translation>
    </message>
    <message>
        <source>写日志失败错误</source>
        <translation>Writing the log failed (error)</translation>
    </message>
    <message>
        <source>28J60发出报文出错</source>
        <translation>28J60 failed to send a frame</translation>
    </message>
    <message>
        <source>RAM检测错误</source>
        <translation>RAM check error</translation>
    </message>
    <message>
        <source>开启电源</source>
        <translation>Power on</translation>
    </message>
    <message>
        <source>栈溢出错误</source>
        <translation>Stack overflow error</translation>
    </message>
    <message>
        <source>存盘或者恢复数量</source>
        <translation>Save or restore count</translation>
    </message>
    <message>
        <source>SPI重入错误</source>
        <translation>SPI re-entry error</translation>
    </message>
    <message>
        <source>EQ系数错误</source>
        <translation>EQ coefficient error</translation>
    </message>
    <message>
        <source>关机存盘成功时间</source>
        <translation>Time of saving at power-down</translation>
    </message>
    <message>
        <source>清除PRESER</source>
        <translation>Presets cleared</translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation>Factory reset</translation>
    </message>
    <message>
        <source>重启</source>
        <translation>Restart</translation>
    </message>
    <message>
        <source>进入升级程序</source>
        <translation>Firmware upgrade started</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>设备时钟快5%以上</source>
        <translation>Device clock more than 5% fast</translation>
    </message>
    <message>
        <source>设备时钟慢5%以上</source>
        <translation>Device clock more than 5% slow</translation>
    </message>
    <message>
        <source>不需要存盘</source>
        <translation>Nothing to save</translation>
    </message>
    <message>
        <source>Preset编号:%1 存盘页:%2</source>
        <translation>Preset number:%1 pages saved:%2</translation>
    </message>
    <message>
        <source>上电时清除</source>
        <translation>Cleared at power-up</translation>
    </message>
    <message>
        <source>上位机发起重启</source>
        <translation>Restart from the computer</translation>
    </message>
    <message>
        <source>DA数量与配置不符错误</source>
        <translation>DA count does not match the configuration (error)</translation>
    </message>
    <message>
        <source>AD数量与配置不符错误</source>
        <translation>AD count does not match the configuration (error)</translation>
    </message>
    <message>
        <source>时钟校准</source>
        <translation>Clock calibration</translation>
    </message>
    <message>
        <source>时钟校准异常警告</source>
        <translation>Clock calibration warning</translation>
    </message>
    <message>
        <source>时钟校准异常数据</source>
        <translation>Clock calibration out of range</translation>
    </message>
    <message>
        <source>下次启动次数%1</source>
        <translation>Next start count %1</translation>
    </message>
    <message>
        <source>通道号%1</source>
        <translation>Channel %1</translation>
    </message>
    <message>
        <source>地址:0x%1</source>
        <translation>Address:0x%1</translation>
    </message>
    <message>
        <source>存盘页%1</source>
        <translation>Pages saved %1</translation>
    </message>
    <message>
        <source>失败次数:%1</source>
        <translation>Failures:%1</translation>
    </message>
    <message>
        <source>多出:%1</source>
        <translation>Extra:%1</translation>
    </message>
    <message>
        <source>缺少:%1</source>
        <translation>Missing:%1</translation>
    </message>
    <message>
        <source>Load From File</source>
        <translation>Load From File</translation>
    </message>
    <message>
        <source>Save To File</source>
        <translation>Save To File</translation>
    </message>
    <message>
        <source>现有数量：%1</source>
        <translation>Present count: %1</translation>
    </message>
    <message>
        <source>LOAD FROM FILE</source>
        <translation>LOAD FROM FILE</translation>
    </message>
    <message>
        <source>SAVE TO FILE</source>
        <translation>SAVE TO FILE</translation>
    </message>
    <message>
        <source>多出</source>
        <translation>Extra</translation>
    </message>
    <message>
        <source>缺少</source>
        <translation>Missing</translation>
    </message>
    <message>
        <source>本次启动次数%1</source>
        <translation>Start count %1</translation>
    </message>
    <message>
        <source>日志数量：%1   MAC数量：%2</source>
        <translation>Log entries: %1   MAC records: %2</translation>
    </message>
</context>
<context>
    <name>FileResultText</name>
    <message>
        <source>已写入</source>
        <translation>written</translation>
    </message>
    <message>
        <source>磁盘空间不足</source>
        <translation>no space left on the device</translation>
    </message>
    <message>
        <source>没有权限</source>
        <translation>permission denied</translation>
    </message>
    <message>
        <source>文件夹不存在</source>
        <translation>the folder does not exist</translation>
    </message>
    <message>
        <source>不是普通文件</source>
        <translation>not a regular file</translation>
    </message>
    <message>
        <source>系统拒绝了该文件</source>
        <translation>the system refused the file</translation>
    </message>
</context>
<context>
    <name>JournalTableModel</name>
    <message>
        <source>设备操作</source>
        <translation>Device action</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>来源</source>
        <translation>Origin</translation>
    </message>
    <message>
        <source>设置项</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>键名</source>
        <translation>Key</translation>
    </message>
    <message>
        <source>修改前</source>
        <translation>Before</translation>
    </message>
    <message>
        <source>修改后</source>
        <translation>After</translation>
    </message>
</context>
<context>
    <name>LedTest</name>
    <message>
        <source>ALL ON</source>
        <translation>ALL ON</translation>
    </message>
    <message>
        <source>ALL OFF</source>
        <translation>ALL OFF</translation>
    </message>
    <message>
        <source>GREEN</source>
        <translation>GREEN</translation>
    </message>
    <message>
        <source>RED</source>
        <translation>RED</translation>
    </message>
    <message>
        <source>GREEN OFF</source>
        <translation>GREEN OFF</translation>
    </message>
    <message>
        <source>OFF GREEN</source>
        <translation>OFF GREEN</translation>
    </message>
    <message>
        <source>RED OFF</source>
        <translation>RED OFF</translation>
    </message>
    <message>
        <source>OFF RED</source>
        <translation>OFF RED</translation>
    </message>
    <message>
        <source>CLOSE</source>
        <translation>CLOSE</translation>
    </message>
</context>
<context>
    <name>MessageTable</name>
    <message>
        <source>打开文件失败</source>
        <translation>Opening the file failed</translation>
    </message>
    <message>
        <source>设备忙</source>
        <translation>Device busy</translation>
    </message>
    <message>
        <source>未联机，无法获取日志</source>
        <translation>Not linked, cannot get the log</translation>
    </message>
    <message>
        <source>版本不兼容，请更新软件。
上位机版本：%1，下位机版本：%2</source>
        <translation>Versions incompatible, please update the software.
Host version: %1, device version: %2</translation>
    </message>
    <message>
        <source>下位机连接池已满（16）</source>
        <translation>The device&apos;s connection pool is full (16)</translation>
    </message>
    <message>
        <source>文件版本不兼容</source>
        <translation>File version incompatible</translation>
    </message>
    <message>
        <source>读取配置表失败</source>
        <translation>Reading the configuration table failed</translation>
    </message>
    <message>
        <source>备份文件已损坏：槽 %1 中的块未通过校验；未恢复任何内容</source>
        <translation>the backup file is damaged: the block in slot %1 fails its checks; nothing was restored</translation>
    </message>
    <message numerus="yes">
        <source>备份文件已损坏：%n 个块未通过校验，第一个在槽 %1；未恢复任何内容</source>
        <translation>
            <numerusform>the backup file is damaged: %n block fails its checks, the first in slot %1; nothing was restored</numerusform>
            <numerusform>the backup file is damaged: %n blocks fail their checks, the first in slot %1; nothing was restored</numerusform>
        </translation>
    </message>
    <message>
        <source>备份文件已损坏：提供了 Preset %1，但文件中没有它的声音数据段；未恢复任何内容</source>
        <translation>the backup file is damaged: preset %1 is offered but the file holds no sound section of it; nothing was restored</translation>
    </message>
    <message>
        <source>备份文件已损坏：其配置与槽 %1 中的配置块不同；未恢复任何内容</source>
        <translation>the backup file is damaged: its configuration differs from the configuration block in slot %1; nothing was restored</translation>
    </message>
    <message>
        <source>读取错误：Preset 文件应有 8192 字节</source>
        <translation>read error: a preset file holds 8192 bytes</translation>
    </message>
    <message>
        <source>文件大于 Preset 文件（8192 字节），不是 Preset 文件；未载入任何内容</source>
        <translation>the file is larger than a preset file (8192 bytes): not a preset file; nothing was loaded</translation>
    </message>
    <message>
        <source>Preset 文件已损坏（第 %1 块校验和错误）；未载入任何内容</source>
        <translation>the preset file is damaged (block %1 fails its checksum); nothing was loaded</translation>
    </message>
    <message>
        <source>Preset 文件已损坏（第 %1 块不含 Preset 数据段）；未载入任何内容。</source>
        <translation>The preset file is damaged (block %1 holds no preset section); nothing was loaded.</translation>
    </message>
    <message>
        <source>读取错误：备份文件应有 133560 字节</source>
        <translation>read error: a backup file holds 133560 bytes</translation>
    </message>
    <message>
        <source>备份文件已损坏：其中没有配置块或 Preset 块；未恢复任何内容。</source>
        <translation>The backup file is damaged: it holds no configuration or preset block; nothing was restored.</translation>
    </message>
    <message>
        <source>SAVE TO FILE......</source>
        <translation>SAVE TO FILE......</translation>
    </message>
    <message>
        <source>LOAD FROM FILE......</source>
        <translation>LOAD FROM FILE......</translation>
    </message>
    <message>
        <source>已联机</source>
        <translation>Linked</translation>
    </message>
    <message>
        <source>已联机：%1</source>
        <translation>Linked to %1</translation>
    </message>
    <message>
        <source>联机中断，正在重试…</source>
        <translation>Link lost, retrying…</translation>
    </message>
    <message>
        <source>联机已恢复</source>
        <translation>Link regained</translation>
    </message>
    <message>
        <source>已断开</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>备份失败：无法写入文件</source>
        <translation>Backup failed: the file could not be written</translation>
    </message>
    <message>
        <source>备份完成</source>
        <translation>Backup finished</translation>
    </message>
    <message>
        <source>备份失败：设备停止应答</source>
        <translation>Backup failed: the device stopped answering</translation>
    </message>
    <message>
        <source>恢复完成；设备将重新启动</source>
        <translation>Restore finished; the device restarts</translation>
    </message>
    <message>
        <source>恢复失败：设备停止应答</source>
        <translation>Restore failed: the device stopped answering</translation>
    </message>
    <message>
        <source>Preset 文件已载入设备</source>
        <translation>Preset file loaded into the device</translation>
    </message>
    <message>
        <source>Preset 文件未载入：设备停止应答</source>
        <translation>Preset file not loaded: the device stopped answering</translation>
    </message>
    <message>
        <source>Preset %1 已保存到 %2</source>
        <translation>Preset %1 saved to %2</translation>
    </message>
    <message>
        <source>Preset %1 未保存：无法写入文件</source>
        <translation>Preset %1 not saved: the file could not be written</translation>
    </message>
    <message>
        <source>已打开 %1 的备份</source>
        <translation>Backup of %1 opened</translation>
    </message>
</context>
<context>
    <name>PageSet</name>
    <message>
        <source>监测视图</source>
        <translation>Monitor view</translation>
    </message>
    <message>
        <source>设备视图</source>
        <translation>Devices view</translation>
    </message>
    <message>
        <source>诊断视图</source>
        <translation>Diagnostics view</translation>
    </message>
</context>
<context>
    <name>SupplyMonitor</name>
    <message>
        <source>3.3V</source>
        <translation>3.3V</translation>
    </message>
    <message>
        <source>3.3Vd</source>
        <translation>3.3Vd</translation>
    </message>
    <message>
        <source>5Va</source>
        <translation>5Va</translation>
    </message>
    <message>
        <source>5Vd</source>
        <translation>5Vd</translation>
    </message>
    <message>
        <source>8Va</source>
        <translation>8Va</translation>
    </message>
    <message>
        <source>8Vd</source>
        <translation>8Vd</translation>
    </message>
    <message>
        <source>12Va</source>
        <translation>12Va</translation>
    </message>
    <message>
        <source>-12Va</source>
        <translation>-12Va</translation>
    </message>
    <message>
        <source>16Va</source>
        <translation>16Va</translation>
    </message>
    <message>
        <source>-16Va</source>
        <translation>-16Va</translation>
    </message>
    <message>
        <source>48Va</source>
        <translation>48Va</translation>
    </message>
    <message>
        <source>当前</source>
        <translation>now</translation>
    </message>
</context>
<context>
    <name>SystemTexts</name>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>重启后生效</source>
        <translation>Takes effect after a restart</translation>
    </message>
    <message>
        <source>IP地址无效，请重新输入</source>
        <translation>Invalid IP address, please enter it again</translation>
    </message>
    <message>
        <source>设备名称不能全部是空格</source>
        <translation>The device name cannot be all spaces</translation>
    </message>
    <message>
        <source>设备名称不能含有分号&apos;;&apos;</source>
        <translation>The device name cannot contain a semicolon &apos;;&apos;</translation>
    </message>
    <message>
        <source>确认重启设备操作</source>
        <translation>Confirm device restart</translation>
    </message>
    <message>
        <source>本操作会重启设备，确认重启吗？</source>
        <translation>This restarts the device. Restart it?</translation>
    </message>
    <message>
        <source>确认恢复出厂设置操作</source>
        <translation>Confirm factory reset</translation>
    </message>
    <message>
        <source>本操作会恢复出厂设置，确认操作吗？</source>
        <translation>This restores the factory settings. Go ahead?</translation>
    </message>
    <message>
        <source>密码错误</source>
        <translation>Wrong password</translation>
    </message>
    <message>
        <source>密码错误，重新输入吗？</source>
        <translation>Wrong password. Enter it again?</translation>
    </message>
    <message>
        <source>输入密码</source>
        <translation>Enter password</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>修改MAC地址</source>
        <translation>Change MAC address</translation>
    </message>
    <message>
        <source>输入错误</source>
        <translation>Input error</translation>
    </message>
    <message>
        <source>切换到下一个有效Preset</source>
        <translation>Next valid preset</translation>
    </message>
    <message>
        <source>增加Master音量</source>
        <translation>Master volume up</translation>
    </message>
    <message>
        <source>减小Master音量</source>
        <translation>Master volume down</translation>
    </message>
</context>
<context>
    <name>zax::admin::CoverMask</name>
    <message>
        <source>控制台已锁定</source>
        <translation>Console locked</translation>
    </message>
    <message>
        <source>按下后输入管理密码，解锁控制台</source>
        <translation>Press to enter the administrator password and unlock the console</translation>
    </message>
</context>
<context>
    <name>zax::admin::DebugStreamsPanel</name>
    <message>
        <source>获取调试信息</source>
        <translation>Get debug info</translation>
    </message>
    <message>
        <source>停止</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>复制</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>清除</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>时间</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>数值</source>
        <translation>Value</translation>
    </message>
    <message>
        <source>探测选择</source>
        <translation>Probe selector</translation>
    </message>
    <message>
        <source>开始探测</source>
        <translation>Start probe</translation>
    </message>
    <message>
        <source>停止探测</source>
        <translation>Stop probe</translation>
    </message>
    <message>
        <source>复制探测文本</source>
        <translation>Copy probe text</translation>
    </message>
    <message>
        <source>剪切探测文本</source>
        <translation>Cut probe text</translation>
    </message>
    <message>
        <source>探测文本</source>
        <translation>Probe text</translation>
    </message>
    <message>
        <source>获取调试记录</source>
        <translation>Get debug records</translation>
    </message>
    <message>
        <source>清空调试记录</source>
        <translation>Clear debug records</translation>
    </message>
    <message>
        <source>调试记录</source>
        <translation>Debug records</translation>
    </message>
</context>
<context>
    <name>zax::admin::DeveloperSwitches</name>
    <message>
        <source>LED测试</source>
        <translation>LED test</translation>
    </message>
    <message>
        <source>局域网调试LED</source>
        <translation>LAN debugging LED</translation>
    </message>
    <message>
        <source>局域网调试OLED</source>
        <translation>LAN debugging OLED</translation>
    </message>
    <message>
        <source>重启设备</source>
        <translation>Reboot device</translation>
    </message>
    <message>
        <source>LED测试 %1</source>
        <translation>LED test %1</translation>
    </message>
    <message>
        <source>重启设备（诊断）</source>
        <translation>Reboot device (diagnostics)</translation>
    </message>
</context>
<context>
    <name>zax::admin::DeviceInventoryPanel</name>
    <message>
        <source>DSP芯片%1</source>
        <translation>DSP chip %1</translation>
    </message>
    <message>
        <source>AD转换器 %1</source>
        <translation>Converter AD %1</translation>
    </message>
    <message>
        <source>DA转换器 %1</source>
        <translation>Converter DA %1</translation>
    </message>
    <message>
        <source>LED驱动</source>
        <translation>LED driver</translation>
    </message>
    <message>
        <source>DSP</source>
        <translation>DSP</translation>
    </message>
    <message>
        <source>AD</source>
        <translation>AD</translation>
    </message>
    <message>
        <source>DA</source>
        <translation>DA</translation>
    </message>
    <message>
        <source>LED</source>
        <translation>LED</translation>
    </message>
    <message>
        <source>CPU标识</source>
        <translation>CPU identifier</translation>
    </message>
    <message>
        <source>序列号</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>配置文件名</source>
        <translation>Configuration file name</translation>
    </message>
    <message>
        <source>最近的配置文件</source>
        <translation>Last configuration file</translation>
    </message>
    <message>
        <source>cpu id: %1</source>
        <translation>cpu id: %1</translation>
    </message>
    <message>
        <source>sn: %1</source>
        <translation>sn: %1</translation>
    </message>
    <message>
        <source>file: %1</source>
        <translation>file: %1</translation>
    </message>
    <message>
        <source>file: --</source>
        <translation>file: --</translation>
    </message>
</context>
<context>
    <name>zax::admin::EventLogModel</name>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>运行时间</source>
        <translation>Running time</translation>
    </message>
    <message>
        <source>事件类型</source>
        <translation>Event</translation>
    </message>
    <message>
        <source>附加信息</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>校准时间</source>
        <translation>Calibrated time</translation>
    </message>
    <message>
        <source>%1：%2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>，</source>
        <translation>, </translation>
    </message>
    <message>
        <source>错误。%1</source>
        <translation>Error. %1</translation>
    </message>
    <message>
        <source>警告。%1</source>
        <translation>Warning. %1</translation>
    </message>
</context>
<context>
    <name>zax::admin::EventLogView</name>
    <message>
        <source>获取日志</source>
        <translation>Get event log</translation>
    </message>
    <message>
        <source>保存日志</source>
        <translation>Save event log</translation>
    </message>
    <message>
        <source>插入日志</source>
        <translation>Insert event log entry</translation>
    </message>
    <message>
        <source>要插入的事件代码</source>
        <translation>Event code to insert</translation>
    </message>
    <message>
        <source>要插入的事件参数</source>
        <translation>Event parameter to insert</translation>
    </message>
    <message>
        <source>日志数量</source>
        <translation>Event log count</translation>
    </message>
    <message>
        <source>事件日志</source>
        <translation>Event log</translation>
    </message>
</context>
<context>
    <name>zax::admin::MonitorPage</name>
    <message>
        <source>Voltage(V)</source>
        <translation>Voltage(V)</translation>
    </message>
    <message>
        <source>Current(mA)</source>
        <translation>Current(mA)</translation>
    </message>
    <message>
        <source>曲线所示电源的标记</source>
        <translation>Charted rail marker</translation>
    </message>
    <message>
        <source>%1电压</source>
        <translation>%1 voltage</translation>
    </message>
    <message>
        <source>%1电流</source>
        <translation>%1 current</translation>
    </message>
    <message>
        <source>%1 mA</source>
        <translation>%1 mA</translation>
    </message>
</context>
<context>
    <name>zax::admin::RailChart</name>
    <message>
        <source>电源曲线图</source>
        <translation>Supply rail chart</translation>
    </message>
    <message>
        <source>未选择电源</source>
        <translation>No rail chosen</translation>
    </message>
    <message>
        <source>上限 %1 V，下限 %2 V</source>
        <translation>Limits %1 V and %2 V</translation>
    </message>
</context>
<context>
    <name>zax::admin::RailLabel</name>
    <message>
        <source>%1 V</source>
        <translation>%1 V</translation>
    </message>
</context>
<context>
    <name>zax::admin::SupplySummaryPanel</name>
    <message>
        <source>复制到剪切板</source>
        <translation>Copy to clipboard</translation>
    </message>
    <message>
        <source>电源概况</source>
        <translation>Supply summary</translation>
    </message>
    <message>
        <source>复制电源概况</source>
        <translation>Copy supply summary</translation>
    </message>
    <message>
        <source>8V数字电压差（毫伏）</source>
        <translation>8 V digital difference in millivolts</translation>
    </message>
</context>
<context>
    <name>zax::admin::SystemIpEntry</name>
    <message>
        <source>设备IP地址</source>
        <translation>Device IP address</translation>
    </message>
    <message>
        <source>设备IP地址第%1字节</source>
        <translation>Device IP address byte %1</translation>
    </message>
</context>
<context>
    <name>zax::admin::SystemPage</name>
    <message>
        <source>静态IP地址</source>
        <translation>Static IP address</translation>
    </message>
    <message>
        <source>自动获取IP地址(DHCP)</source>
        <translation>Address by DHCP</translation>
    </message>
    <message>
        <source>MAC地址：</source>
        <translation>MAC address:</translation>
    </message>
    <message>
        <source>设备名称：</source>
        <translation>Device name:</translation>
    </message>
    <message>
        <source>所有Preset使用相同的通道名称</source>
        <translation>Same channel names in all presets</translation>
    </message>
    <message>
        <source>自动保存Preset</source>
        <translation>Save presets automatically</translation>
    </message>
    <message>
        <source>串口1接收ACK</source>
        <translation>Serial port 1 receives ACK</translation>
    </message>
    <message>
        <source>串口3接收ACK</source>
        <translation>Serial port 3 receives ACK</translation>
    </message>
    <message>
        <source>检测LED</source>
        <translation>Device LED check</translation>
    </message>
    <message>
        <source>RIGHT按键功能：</source>
        <translation>RIGHT key function:</translation>
    </message>
    <message>
        <source>UP按键功能：</source>
        <translation>UP key function:</translation>
    </message>
    <message>
        <source>DOWN按键功能：</source>
        <translation>DOWN key function:</translation>
    </message>
    <message>
        <source>重置</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>锁定面板上的按键</source>
        <translation>Lock panel keys</translation>
    </message>
    <message>
        <source>管理密码：</source>
        <translation>Administrator password:</translation>
    </message>
    <message>
        <source>调试需要密码</source>
        <translation>Password needed for tuning</translation>
    </message>
    <message>
        <source>重启设备</source>
        <translation>Reboot device</translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation>Factory reset</translation>
    </message>
    <message>
        <source>系统设置页</source>
        <translation>System view</translation>
    </message>
    <message>
        <source>保存IP地址</source>
        <translation>Save IP address</translation>
    </message>
    <message>
        <source>N/A</source>
        <translation>N/A</translation>
    </message>
    <message>
        <source>MAC地址</source>
        <translation>MAC address</translation>
    </message>
    <message>
        <source>设备名称</source>
        <translation>Device name</translation>
    </message>
    <message>
        <source>保存设备名称</source>
        <translation>Save device name</translation>
    </message>
    <message>
        <source>RIGHT按键功能</source>
        <translation>RIGHT key function</translation>
    </message>
    <message>
        <source>UP按键功能</source>
        <translation>UP key function</translation>
    </message>
    <message>
        <source>DOWN按键功能</source>
        <translation>DOWN key function</translation>
    </message>
    <message>
        <source>重置按键功能</source>
        <translation>Reset key functions</translation>
    </message>
    <message>
        <source>管理密码</source>
        <translation>Administrator password</translation>
    </message>
    <message>
        <source>保存管理密码</source>
        <translation>Save administrator password</translation>
    </message>
    <message>
        <source>锁定参数</source>
        <translation>Lock parameters</translation>
    </message>
</context>
<context>
    <name>zax::admin::TInputPassword</name>
    <message>
        <source>密码对话框</source>
        <translation>Password dialog</translation>
    </message>
    <message>
        <source>管理密码</source>
        <translation>Administrator password</translation>
    </message>
</context>
<context>
    <name>zax::admin::TfrmSetMAC</name>
    <message>
        <source>MAC地址对话框</source>
        <translation>MAC address dialog</translation>
    </message>
    <message>
        <source>MAC</source>
        <translation>MAC</translation>
    </message>
    <message>
        <source>MAC地址的厂商部分</source>
        <translation>Manufacturer part of the MAC address</translation>
    </message>
    <message>
        <source>MAC地址的设备部分</source>
        <translation>Device part of the MAC address</translation>
    </message>
</context>
<context>
    <name>zax::app::ConnectPage</name>
    <message>
        <source>直连搜索地址最多%1个，其余%2个不搜索</source>
        <translation>At most %1 direct search addresses; the other %2 are not searched</translation>
    </message>
    <message>
        <source>IP地址无效</source>
        <translation>Invalid IP address</translation>
    </message>
    <message>
        <source>直连搜索地址最多%1个</source>
        <translation>At most %1 direct search addresses</translation>
    </message>
    <message>
        <source>设备类型</source>
        <translation>Device type</translation>
    </message>
    <message>
        <source>IP</source>
        <translation>IP</translation>
    </message>
    <message>
        <source>固件</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>主机</source>
        <translation>Hosts</translation>
    </message>
    <message>
        <source>往返</source>
        <translation>Round trip</translation>
    </message>
    <message>
        <source>搜索的往返时间，单位为毫秒</source>
        <translation>Round-trip time of the search, in milliseconds</translation>
    </message>
    <message>
        <source>设备列表</source>
        <translation>Device list</translation>
    </message>
    <message>
        <source>立即刷新</source>
        <translation>Refresh now</translation>
    </message>
    <message>
        <source>选择设备</source>
        <translation>Select device</translation>
    </message>
    <message>
        <source>断开</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>刷新设备列表</source>
        <translation>Refresh device list</translation>
    </message>
    <message>
        <source>连接所选设备</source>
        <translation>Link to selected device</translation>
    </message>
    <message>
        <source>断开连接</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>端口号: </source>
        <translation>Port: </translation>
    </message>
    <message>
        <source>本地控制端口</source>
        <translation>Local control port</translation>
    </message>
    <message>
        <source>已连接设备</source>
        <translation>Linked device</translation>
    </message>
    <message>
        <source>直连搜索地址</source>
        <translation>Direct search addresses</translation>
    </message>
    <message>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>删除</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>搜索目标地址</source>
        <translation>Search target address</translation>
    </message>
    <message>
        <source>添加搜索目标</source>
        <translation>Add search target</translation>
    </message>
    <message>
        <source>删除所选搜索目标</source>
        <translation>Remove selected search targets</translation>
    </message>
    <message>
        <source>搜索目标</source>
        <translation>Search targets</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>端口号: %1</source>
        <translation>Port: %1</translation>
    </message>
    <message>
        <source>设备群…</source>
        <translation>Fleet…</translation>
    </message>
    <message>
        <source>打开设备群页面</source>
        <translation>Open the fleet page</translation>
    </message>
</context>
<context>
    <name>zax::app::DebugLogPanel</name>
    <message>
        <source>&lt; 复制</source>
        <translation>&lt; Copy</translation>
    </message>
    <message>
        <source>&lt; 清除</source>
        <translation>&lt; Clear</translation>
    </message>
    <message>
        <source>记录调试日志</source>
        <translation>Record debug log</translation>
    </message>
    <message>
        <source>调试日志</source>
        <translation>Debug log</translation>
    </message>
    <message>
        <source>复制调试日志</source>
        <translation>Copy debug log</translation>
    </message>
    <message>
        <source>剪切调试日志</source>
        <translation>Cut debug log</translation>
    </message>
</context>
<context>
    <name>zax::app::HeaderBar</name>
    <message>
        <source>N/A</source>
        <translation>N/A</translation>
    </message>
    <message>
        <source>备份设备到文件</source>
        <translation>Back up the device to a file</translation>
    </message>
    <message>
        <source>从文件恢复设备</source>
        <translation>Restore the device from a file</translation>
    </message>
    <message>
        <source>下位机版本号，上位机版本号</source>
        <translation>Device version, console version</translation>
    </message>
    <message>
        <source>事件日志</source>
        <translation>Event log</translation>
    </message>
    <message>
        <source>设备的事件日志（Ctrl+L）</source>
        <translation>The device&apos;s event log (Ctrl+L)</translation>
    </message>
    <message>
        <source>调音台页面</source>
        <translation>Console page</translation>
    </message>
    <message>
        <source>监测页面</source>
        <translation>Monitor page</translation>
    </message>
    <message>
        <source>系统页面</source>
        <translation>System page</translation>
    </message>
    <message>
        <source>设备页面</source>
        <translation>Devices page</translation>
    </message>
    <message>
        <source>备份设备</source>
        <translation>Backup device</translation>
    </message>
    <message>
        <source>恢复设备</source>
        <translation>Restore device</translation>
    </message>
    <message>
        <source>传输进度</source>
        <translation>Transfer progress</translation>
    </message>
    <message>
        <source>设备名称</source>
        <translation>Device name</translation>
    </message>
    <message>
        <source>设备固件版本</source>
        <translation>Device firmware version</translation>
    </message>
    <message>
        <source>电源指示灯</source>
        <translation>Power lamp</translation>
    </message>
    <message>
        <source>连接指示灯</source>
        <translation>Link lamp</translation>
    </message>
    <message>
        <source>运行指示灯</source>
        <translation>Live lamp</translation>
    </message>
    <message>
        <source>设备运行时间</source>
        <translation>Device running time</translation>
    </message>
    <message>
        <source>设备与控制台版本</source>
        <translation>Device and console versions</translation>
    </message>
    <message>
        <source>设备运行时间（开发者视图）</source>
        <translation>Device running time, developer view</translation>
    </message>
    <message>
        <source>标志</source>
        <translation>Logo</translation>
    </message>
    <message>
        <source>打开事件日志</source>
        <translation>Open event log</translation>
    </message>
    <message>
        <source>构建编号</source>
        <translation>Build codes</translation>
    </message>
    <message>
        <source>保活统计</source>
        <translation>Keep-alive statistics</translation>
    </message>
    <message>
        <source>设备类型</source>
        <translation>Device type</translation>
    </message>
    <message>
        <source>设备全名</source>
        <translation>Device full name</translation>
    </message>
    <message>
        <source>VERSION %1</source>
        <translation>VERSION %1</translation>
    </message>
    <message>
        <source>远程访问…</source>
        <translation>Remote access…</translation>
    </message>
    <message>
        <source>远程访问：手机遥控和远程接口（Ctrl+Shift+R）</source>
        <translation>Remote access: the phone remote and the remote API (Ctrl+Shift+R)</translation>
    </message>
    <message>
        <source>远程访问</source>
        <translation>Remote access</translation>
    </message>
</context>
<context>
    <name>zax::app::TForm1</name>
    <message>
        <source>没有网络连接</source>
        <translation>No network connection</translation>
    </message>
    <message>
        <source>ZAX Console</source>
        <translation>ZAX Console</translation>
    </message>
    <message>
        <source>事件日志</source>
        <translation>Event log</translation>
    </message>
    <message>
        <source>事件日志窗口</source>
        <translation>Event log window</translation>
    </message>
    <message>
        <source>修改名称</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>正在连接 %1，连接后复制</source>
        <translation>Linking to %1; the copy follows once it is linked</translation>
    </message>
    <message>
        <source>比较后复制</source>
        <translation>Copy after comparing</translation>
    </message>
    <message>
        <source>已向 %1 复制 %2 项（Ctrl+Z 撤销）</source>
        <translation>%2 fields copied to %1 (Ctrl+Z undoes)</translation>
    </message>
    <message>
        <source>远程访问未能开启：%1</source>
        <translation>Remote access could not be switched on: %1</translation>
    </message>
</context>
<context>
    <name>zax::changes::ChangeBar</name>
    <message numerus="yes">
        <source>另外 %n 项</source>
        <translation>
            <numerusform>%n more</numerusform>
            <numerusform>%n more</numerusform>
        </translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>更改</source>
        <translation>Changes</translation>
    </message>
    <message>
        <source>撤销</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>重做</source>
        <translation>Redo</translation>
    </message>
    <message>
        <source>A</source>
        <translation>A</translation>
    </message>
    <message>
        <source>B</source>
        <translation>B</translation>
    </message>
    <message>
        <source>A/B</source>
        <translation>A/B</translation>
    </message>
    <message>
        <source>还原</source>
        <translation>Revert</translation>
    </message>
    <message>
        <source>记录</source>
        <translation>Journal</translation>
    </message>
    <message>
        <source>A/B 状态</source>
        <translation>A/B state</translation>
    </message>
    <message>
        <source>更改记录…</source>
        <translation>Change journal…</translation>
    </message>
    <message>
        <source>存为 A</source>
        <translation>Store A</translation>
    </message>
    <message>
        <source>将设备的设置存为 A</source>
        <translation>Store the device&apos;s settings as A</translation>
    </message>
    <message>
        <source>存为 B</source>
        <translation>Store B</translation>
    </message>
    <message>
        <source>将设备的设置存为 B</source>
        <translation>Store the device&apos;s settings as B</translation>
    </message>
    <message>
        <source>更改记录</source>
        <translation>Change journal</translation>
    </message>
    <message>
        <source>更改记录（%1）</source>
        <translation>Change journal (%1)</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>撤销 %1</source>
        <translation>Undo %1</translation>
    </message>
    <message>
        <source>重做 %1</source>
        <translation>Redo %1</translation>
    </message>
    <message numerus="yes">
        <source>比较：切换到 %1（%n 项设置不同）</source>
        <translation>
            <numerusform>Compare: switch to %1 (%n setting differs)</numerusform>
            <numerusform>Compare: switch to %1 (%n settings differ)</numerusform>
        </translation>
    </message>
    <message>
        <source>当前为 %1，%2 项不同</source>
        <translation>on %1, %2 differ</translation>
    </message>
    <message>
        <source>比较 A 和 B</source>
        <translation>Compare A and B</translation>
    </message>
    <message>
        <source>比较 A 和 B：请先将两者都存储</source>
        <translation>Compare A and B: store both first</translation>
    </message>
    <message>
        <source>已存 A</source>
        <translation>A stored</translation>
    </message>
    <message>
        <source>已存 B</source>
        <translation>B stored</translation>
    </message>
    <message numerus="yes">
        <source>还原到连接时的状态（%n 项设置不同）</source>
        <translation>
            <numerusform>Revert to as linked (%n setting differs)</numerusform>
            <numerusform>Revert to as linked (%n settings differ)</numerusform>
        </translation>
    </message>
    <message>
        <source>还原到连接时的状态</source>
        <translation>Revert to as linked</translation>
    </message>
    <message>
        <source>%1 无法撤销：设备没有保留它之前的状态。再次撤销将处理它之前的一步。</source>
        <translation>%1 cannot be undone: the device keeps no earlier state of it. Undo goes on with the step before it.</translation>
    </message>
    <message>
        <source>“%1”无可撤销：此后设备已更改了其中的每一项设置（%2）。</source>
        <translation>Nothing to undo for &quot;%1&quot;: the device has changed every setting of it since (%2).</translation>
    </message>
    <message>
        <source>“%1”无可重做：此后设备已更改了其中的每一项设置（%2）。</source>
        <translation>Nothing to redo for &quot;%1&quot;: the device has changed every setting of it since (%2).</translation>
    </message>
    <message>
        <source>撤销“%1”：未改动此后设备已更改的设置：%2。</source>
        <translation>Undo &quot;%1&quot;: left alone what the device has changed since: %2.</translation>
    </message>
    <message>
        <source>重做“%1”：未改动此后设备已更改的设置：%2。</source>
        <translation>Redo &quot;%1&quot;: left alone what the device has changed since: %2.</translation>
    </message>
    <message>
        <source>切换到 %1</source>
        <translation>Switch to %1</translation>
    </message>
    <message numerus="yes">
        <source>当前为 %1，已发送 %n 项</source>
        <translation>
            <numerusform>on %1, %n sent</numerusform>
            <numerusform>on %1, %n sent</numerusform>
        </translation>
    </message>
    <message>
        <source>设备与连接时的状态相同。</source>
        <translation>The device is as it was when the link was made.</translation>
    </message>
    <message numerus="yes">
        <source>发送 %n 项设置，使设备回到连接时读取的状态？</source>
        <translation>
            <numerusform>Send %n setting to bring the device back to the state read when the link was made?</numerusform>
            <numerusform>Send %n settings to bring the device back to the state read when the link was made?</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>zax::changes::JournalView</name>
    <message>
        <source>更改记录</source>
        <translation>Change journal</translation>
    </message>
    <message>
        <source>记录通道筛选</source>
        <translation>Journal channel filter</translation>
    </message>
    <message>
        <source>全部通道</source>
        <translation>All channels</translation>
    </message>
    <message>
        <source>记录来源筛选</source>
        <translation>Journal origin filter</translation>
    </message>
    <message>
        <source>全部来源</source>
        <translation>All origins</translation>
    </message>
    <message>
        <source>导出 CSV…</source>
        <translation>Export CSV…</translation>
    </message>
    <message>
        <source>将记录导出为 CSV</source>
        <translation>Export journal as CSV</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>显示的记录行数</source>
        <translation>Journal rows shown</translation>
    </message>
    <message>
        <source>记录条目</source>
        <translation>Journal entries</translation>
    </message>
    <message>
        <source>通道(&amp;C)：</source>
        <translation>&amp;Channel:</translation>
    </message>
    <message>
        <source>来源(&amp;O)：</source>
        <translation>&amp;Origin:</translation>
    </message>
    <message>
        <source>更改记录 — %1</source>
        <translation>Change journal — %1</translation>
    </message>
    <message numerus="yes">
        <source>%n 条记录</source>
        <translation>
            <numerusform>%n entry</numerusform>
            <numerusform>%n entries</numerusform>
        </translation>
    </message>
    <message>
        <source>导出记录</source>
        <translation>Export journal</translation>
    </message>
    <message>
        <source>CSV 文件 (*.csv)</source>
        <translation>CSV files (*.csv)</translation>
    </message>
    <message>
        <source>记录未写入 %1：%2</source>
        <translation>The journal was not written to %1: %2</translation>
    </message>
</context>
<context>
    <name>zax::console::Fader</name>
    <message>
        <source>%1 dB</source>
        <translation>%1 dB</translation>
    </message>
</context>
<context>
    <name>zax::console::LevelEdit</name>
    <message>
        <source>Off</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>电平为空，未发送：请输入 -72 到 12 之间的 dB 值，或 off。</source>
        <translation>An empty level was not sent: type a level in dB from -72 to 12, or off.</translation>
    </message>
    <message>
        <source>“%1”不是电平：请输入 -72 到 12 之间的 dB 值，或 off。</source>
        <translation>&quot;%1&quot; is not a level: type a level in dB from -72 to 12, or off.</translation>
    </message>
</context>
<context>
    <name>zax::console::LevelMeter</name>
    <message>
        <source>电平 %1，增益衰减 %2</source>
        <translation>level %1, reduction %2</translation>
    </message>
    <message>
        <source>电平 %1</source>
        <translation>level %1</translation>
    </message>
</context>
<context>
    <name>zax::console::LinkDialog</name>
    <message>
        <source>输入 %1</source>
        <translation>Input %1</translation>
    </message>
    <message>
        <source>输出 %1</source>
        <translation>Output %1</translation>
    </message>
    <message>
        <source>推子</source>
        <translation>fader</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>mute</translation>
    </message>
    <message>
        <source>反相</source>
        <translation>polarity</translation>
    </message>
    <message>
        <source>增益范围</source>
        <translation>gain range</translation>
    </message>
    <message>
        <source>延时</source>
        <translation>delay</translation>
    </message>
    <message>
        <source>均衡器（含 DSP 增益）</source>
        <translation>equaliser (with the DSP gain)</translation>
    </message>
    <message>
        <source>压缩器</source>
        <translation>compressor</translation>
    </message>
    <message>
        <source>矩阵路由</source>
        <translation>matrix routes</translation>
    </message>
    <message>
        <source>链接 %1</source>
        <translation>Link %1</translation>
    </message>
    <message>
        <source>链接 %1 的对话框</source>
        <translation>Link %1 dialog</translation>
    </message>
    <message>
        <source>通道</source>
        <translation>Channels</translation>
    </message>
    <message>
        <source>链接成员 %1</source>
        <translation>Link member %1</translation>
    </message>
    <message>
        <source>跟随的设置</source>
        <translation>Settings that follow</translation>
    </message>
    <message>
        <source>相对（保持各通道的差值）</source>
        <translation>Relative (keep the offsets between the channels)</translation>
    </message>
    <message>
        <source>推子相对链接</source>
        <translation>Faders linked relatively</translation>
    </message>
    <message>
        <source>绝对（同一电平）</source>
        <translation>Absolute (one level)</translation>
    </message>
    <message>
        <source>推子绝对链接</source>
        <translation>Faders linked absolutely</translation>
    </message>
    <message>
        <source>采用哪个通道的设置：</source>
        <translation>Take the settings of:</translation>
    </message>
    <message>
        <source>链接时采用的设置</source>
        <translation>Settings taken when linking</translation>
    </message>
    <message>
        <source>链接</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>确定链接</source>
        <translation>Link these channels</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>取消链接对话框</source>
        <translation>Cancel linking</translation>
    </message>
    <message>
        <source>各自保持不变</source>
        <translation>Keep each as it is</translation>
    </message>
    <message>
        <source>这些通道的链接设置相同。</source>
        <translation>The channels agree in the linked settings.</translation>
    </message>
    <message>
        <source>这些通道的设置不同：%1。可采用一个通道的设置（可撤销），或各自保持不变：相对推子保持各自的电平，其他设置从下一次修改起跟随。</source>
        <translation>The channels differ in: %1. Take one channel&apos;s settings (this can be undone), or keep each as it is: relative faders keep their own levels, the other settings follow from the next change on.</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>这些通道的设置不同：%1。绝对推子要求同一电平：请选择采用哪个通道的设置。</source>
        <translation>The channels differ in: %1. Absolute faders need one level: choose whose settings to take.</translation>
    </message>
</context>
<context>
    <name>zax::console::MatrixPanel</name>
    <message>
        <source>矩阵面板</source>
        <translation>Matrix panel</translation>
    </message>
    <message>
        <source>关闭矩阵面板</source>
        <translation>Close matrix panel</translation>
    </message>
    <message>
        <source>MUTE</source>
        <translation>MUTE</translation>
    </message>
    <message>
        <source>矩阵输出 %1 输入 %2</source>
        <translation>Matrix output %1 input %2</translation>
    </message>
    <message>
        <source>%1 静音</source>
        <translation>%1 mute</translation>
    </message>
    <message>
        <source>%1 电平</source>
        <translation>%1 level</translation>
    </message>
    <message>
        <source>%1 推子</source>
        <translation>%1 fader</translation>
    </message>
    <message>
        <source>%1 名称</source>
        <translation>%1 name</translation>
    </message>
    <message>
        <source>MIX → OUT %1</source>
        <translation>MIX → OUT %1</translation>
    </message>
</context>
<context>
    <name>zax::console::OperatorPage</name>
    <message>
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message>
        <source>确认复制</source>
        <translation>Confirm copy</translation>
    </message>
    <message>
        <source>输入 %1</source>
        <translation>Input %1</translation>
    </message>
    <message>
        <source>输出 %1</source>
        <translation>Output %1</translation>
    </message>
    <message>
        <source>调音台视图</source>
        <translation>Console view</translation>
    </message>
    <message>
        <source>通道名称编辑框</source>
        <translation>Channel name editor</translation>
    </message>
    <message>
        <source>DSP %1</source>
        <translation>DSP %1</translation>
    </message>
    <message>
        <source>EQ</source>
        <translation>EQ</translation>
    </message>
    <message>
        <source>COMP</source>
        <translation>COMP</translation>
    </message>
    <message>
        <source>MIX %1</source>
        <translation>MIX %1</translation>
    </message>
    <message>
        <source>GATE</source>
        <translation>GATE</translation>
    </message>
    <message>
        <source>MUTE</source>
        <translation>MUTE</translation>
    </message>
    <message>
        <source>%1 DSP</source>
        <translation>%1 DSP</translation>
    </message>
    <message>
        <source>%1 EQ</source>
        <translation>%1 EQ</translation>
    </message>
    <message>
        <source>%1 压缩器</source>
        <translation>%1 compressor</translation>
    </message>
    <message>
        <source>%1 矩阵</source>
        <translation>%1 matrix</translation>
    </message>
    <message>
        <source>%1 反相</source>
        <translation>%1 invert</translation>
    </message>
    <message>
        <source>%1 噪声门</source>
        <translation>%1 noise gate</translation>
    </message>
    <message>
        <source>%1 静音</source>
        <translation>%1 mute</translation>
    </message>
    <message>
        <source>%1 响应曲线</source>
        <translation>%1 response</translation>
    </message>
    <message>
        <source>%1 电平</source>
        <translation>%1 level</translation>
    </message>
    <message>
        <source>%1 推子</source>
        <translation>%1 fader</translation>
    </message>
    <message>
        <source>%1 名称</source>
        <translation>%1 name</translation>
    </message>
    <message>
        <source>按回车键重命名通道</source>
        <translation>Enter renames the channel</translation>
    </message>
    <message>
        <source>%1 电平表</source>
        <translation>%1 meter</translation>
    </message>
    <message>
        <source>MIC</source>
        <translation>MIC</translation>
    </message>
    <message>
        <source>%1 增益范围</source>
        <translation>%1 gain range</translation>
    </message>
    <message>
        <source>按回车键打开增益范围</source>
        <translation>Enter opens the gain ranges</translation>
    </message>
    <message>
        <source>Master</source>
        <translation>Master</translation>
    </message>
    <message>
        <source>主控静音</source>
        <translation>Master mute</translation>
    </message>
    <message>
        <source>主控电平</source>
        <translation>Master level</translation>
    </message>
    <message>
        <source>主控推子</source>
        <translation>Master fader</translation>
    </message>
    <message>
        <source>预设名称</source>
        <translation>Preset name</translation>
    </message>
    <message>
        <source>按回车键重命名当前预设</source>
        <translation>Enter renames the current preset</translation>
    </message>
    <message>
        <source>预设编号</source>
        <translation>Preset number</translation>
    </message>
    <message>
        <source>ERROR</source>
        <translation>ERROR</translation>
    </message>
    <message>
        <source>10dBv</source>
        <translation>10dBv</translation>
    </message>
    <message>
        <source>22dBu</source>
        <translation>22dBu</translation>
    </message>
    <message>
        <source>24dBu</source>
        <translation>24dBu</translation>
    </message>
    <message>
        <source>存储预设</source>
        <translation>Store preset</translation>
    </message>
    <message>
        <source>调用预设</source>
        <translation>Recall preset</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 链接到 %2</source>
        <translation>%1 linked with %2</translation>
    </message>
    <message>
        <source>链接到…</source>
        <translation>Link with…</translation>
    </message>
    <message>
        <source>取消链接</source>
        <translation>Unlink</translation>
    </message>
    <message>
        <source>链接 %1</source>
        <translation>Link %1</translation>
    </message>
</context>
<context>
    <name>zax::dsp::PanelAgent</name>
    <message>
        <source>BAND</source>
        <translation>BAND</translation>
    </message>
    <message>
        <source>FREQ</source>
        <translation>FREQ</translation>
    </message>
    <message>
        <source>Q</source>
        <translation>Q</translation>
    </message>
    <message>
        <source>GAIN</source>
        <translation>GAIN</translation>
    </message>
    <message>
        <source>TYPE</source>
        <translation>TYPE</translation>
    </message>
    <message>
        <source>BYPASS</source>
        <translation>BYPASS</translation>
    </message>
    <message>
        <source>HIGH PASS FREQ</source>
        <translation>HIGH PASS FREQ</translation>
    </message>
    <message>
        <source>LOW PASS FREQ</source>
        <translation>LOW PASS FREQ</translation>
    </message>
    <message>
        <source>HIGH PASS TYPE</source>
        <translation>HIGH PASS TYPE</translation>
    </message>
    <message>
        <source>LOW PASS TYPE</source>
        <translation>LOW PASS TYPE</translation>
    </message>
    <message>
        <source>PARAMETRIC</source>
        <translation>PARAMETRIC</translation>
    </message>
    <message>
        <source>LOW_SHELF</source>
        <translation>LOW_SHELF</translation>
    </message>
    <message>
        <source>HIGH_SHELF</source>
        <translation>HIGH_SHELF</translation>
    </message>
    <message>
        <source>BAND_PASS</source>
        <translation>BAND_PASS</translation>
    </message>
    <message>
        <source>NOTCH</source>
        <translation>NOTCH</translation>
    </message>
    <message>
        <source>6dB_BANSEN</source>
        <translation>6dB_BANSEN</translation>
    </message>
    <message>
        <source>12dB_BESSEL</source>
        <translation>12dB_BESSEL</translation>
    </message>
    <message>
        <source>12dB_BUTTERWORTH</source>
        <translation>12dB_BUTTERWORTH</translation>
    </message>
    <message>
        <source>12dB_LINKWITZ-RILEY</source>
        <translation>12dB_LINKWITZ-RILEY</translation>
    </message>
    <message>
        <source>18dB_BESSEL</source>
        <translation>18dB_BESSEL</translation>
    </message>
    <message>
        <source>18dB_BUTTERWORTH</source>
        <translation>18dB_BUTTERWORTH</translation>
    </message>
    <message>
        <source>24dB_BESSEL</source>
        <translation>24dB_BESSEL</translation>
    </message>
    <message>
        <source>24dB_BUTTERWORTH</source>
        <translation>24dB_BUTTERWORTH</translation>
    </message>
    <message>
        <source>24dB_LINKWITZ-RILEY</source>
        <translation>24dB_LINKWITZ-RILEY</translation>
    </message>
    <message>
        <source>48dB_BESSEL</source>
        <translation>48dB_BESSEL</translation>
    </message>
    <message>
        <source>48dB_BUTTERWORTH</source>
        <translation>48dB_BUTTERWORTH</translation>
    </message>
    <message>
        <source>48dB_LINKWITZ-RILEY</source>
        <translation>48dB_LINKWITZ-RILEY</translation>
    </message>
    <message>
        <source>高通</source>
        <translation>high pass</translation>
    </message>
    <message>
        <source>%1 高通</source>
        <translation>%1 high pass</translation>
    </message>
    <message>
        <source>低通</source>
        <translation>low pass</translation>
    </message>
    <message>
        <source>%1 低通</source>
        <translation>%1 low pass</translation>
    </message>
    <message>
        <source>频段 %1</source>
        <translation>band %1</translation>
    </message>
    <message>
        <source>%1 频段 %2</source>
        <translation>%1 band %2</translation>
    </message>
    <message>
        <source>%1 频率</source>
        <translation>%1 frequency</translation>
    </message>
    <message>
        <source>%1 Q 值</source>
        <translation>%1 Q</translation>
    </message>
    <message>
        <source>%1 增益</source>
        <translation>%1 gain</translation>
    </message>
    <message>
        <source>%1 类型</source>
        <translation>%1 type</translation>
    </message>
    <message>
        <source>%1 旁通</source>
        <translation>%1 bypass</translation>
    </message>
    <message>
        <source>“%1”不是有效的浮点数。</source>
        <translation>&apos;%1&apos; is not a valid floating point value.</translation>
    </message>
</context>
<context>
    <name>zax::fleet::CompareDialog</name>
    <message>
        <source>比较</source>
        <translation>Compare</translation>
    </message>
    <message>
        <source>比较两个状态</source>
        <translation>Compare two states</translation>
    </message>
    <message>
        <source>两侧不同的设置</source>
        <translation>Settings that differ between the two sides</translation>
    </message>
    <message>
        <source>设置项</source>
        <translation>Setting</translation>
    </message>
    <message>
        <source>比较结果</source>
        <translation>Comparison result</translation>
    </message>
    <message>
        <source>复制到右侧</source>
        <translation>Copy to the right</translation>
    </message>
    <message>
        <source>将所选设置复制到右侧</source>
        <translation>Copy the selected settings to the right</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>关闭比较</source>
        <translation>Close the comparison</translation>
    </message>
    <message>
        <source>两者相同。</source>
        <translation>The two are the same.</translation>
    </message>
    <message numerus="yes">
        <source>%n 项设置不同。</source>
        <translation>
            <numerusform>%n setting differs.</numerusform>
            <numerusform>%n settings differ.</numerusform>
        </translation>
    </message>
    <message>
        <source>预设文件不含配置，只比较了通道。</source>
        <translation>A preset file holds no configuration; only the channels were compared.</translation>
    </message>
    <message>
        <source>设备的配置属于设备本身，不会被复制。</source>
        <translation>The configuration belongs to the device itself and is never copied.</translation>
    </message>
    <message numerus="yes">
        <source>%1：%n 项不同</source>
        <translation>
            <numerusform>%1: %n difference</numerusform>
            <numerusform>%1: %n differences</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>zax::fleet::FleetPage</name>
    <message>
        <source>设备群</source>
        <translation>Fleet</translation>
    </message>
    <message>
        <source>筛选：</source>
        <translation>Filter:</translation>
    </message>
    <message>
        <source>名称、地址、MAC、预设或状态中的词</source>
        <translation>Words of a name, address, MAC, preset or state</translation>
    </message>
    <message>
        <source>筛选设备</source>
        <translation>Filter devices</translation>
    </message>
    <message>
        <source>设备群列表</source>
        <translation>Fleet table</translation>
    </message>
    <message>
        <source>在控制台打开</source>
        <translation>Open in the console</translation>
    </message>
    <message>
        <source>备份到文件夹…</source>
        <translation>Back up to a folder…</translation>
    </message>
    <message>
        <source>调用预设…</source>
        <translation>Recall a preset…</translation>
    </message>
    <message>
        <source>识别（闪烁显示屏）</source>
        <translation>Identify (flash the display)</translation>
    </message>
    <message>
        <source>按模式命名…</source>
        <translation>Set names from a pattern…</translation>
    </message>
    <message>
        <source>比较…</source>
        <translation>Compare…</translation>
    </message>
    <message>
        <source>复制设置…</source>
        <translation>Copy settings…</translation>
    </message>
    <message>
        <source>各设备的结果</source>
        <translation>Result per device</translation>
    </message>
    <message>
        <source>设备</source>
        <translation>Device</translation>
    </message>
    <message>
        <source>状态</source>
        <translation>State</translation>
    </message>
    <message>
        <source>进度</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>结果</source>
        <translation>Result</translation>
    </message>
    <message>
        <source>总进度</source>
        <translation>Overall progress</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>备份到文件夹</source>
        <translation>Back up to a folder</translation>
    </message>
    <message>
        <source>选择备份或预设文件</source>
        <translation>Choose a backup or preset file</translation>
    </message>
    <message>
        <source>备份或预设文件 (*.zax *.preset)</source>
        <translation>Backups or preset files (*.zax *.preset)</translation>
    </message>
    <message>
        <source>调用预设</source>
        <translation>Recall a preset</translation>
    </message>
    <message>
        <source>在所选设备上调用的预设（1–8）：</source>
        <translation>Preset to recall on the selected devices (1–8):</translation>
    </message>
    <message>
        <source>按模式命名</source>
        <translation>Set names from a pattern</translation>
    </message>
    <message>
        <source>新名称的模式：# 为序号（## 补足两位），{name} 为原名称，{ip} 为地址的最后一段：</source>
        <translation>Pattern of the new names: # is the number (## pads to two digits), {name} the present name, {ip} the last part of the address:</translation>
    </message>
    <message>
        <source>Room ##</source>
        <translation>Room ##</translation>
    </message>
    <message>
        <source>复制设置</source>
        <translation>Copy settings</translation>
    </message>
    <message>
        <source>要复制的设置：</source>
        <translation>Settings to copy:</translation>
    </message>
    <message>
        <source>%1 台设备，显示 %2 台，选中 %3 台</source>
        <translation>%1 devices, %2 shown, %3 selected</translation>
    </message>
    <message>
        <source>%1（%2）</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>设备不在列表中</source>
        <translation>The device is not on the list</translation>
    </message>
    <message>
        <source>等待</source>
        <translation>Waiting</translation>
    </message>
    <message>
        <source>进行中</source>
        <translation>Running</translation>
    </message>
    <message>
        <source>正在连接</source>
        <translation>Linking</translation>
    </message>
    <message>
        <source>完成</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>失败</source>
        <translation>Failed</translation>
    </message>
    <message>
        <source>已取消</source>
        <translation>Cancelled</translation>
    </message>
    <message>
        <source>%1 / %2</source>
        <translation>%1 / %2</translation>
    </message>
    <message>
        <source>%1 / %2 台设备</source>
        <translation>%1 / %2 devices</translation>
    </message>
    <message>
        <source>完成 %1 台，失败 %2 台，取消 %3 台</source>
        <translation>%1 done, %2 failed, %3 cancelled</translation>
    </message>
    <message>
        <source>：</source>
        <translation>: </translation>
    </message>
    <message>
        <source>已写入 %1</source>
        <translation>Written: %1</translation>
    </message>
    <message>
        <source>正在运行预设 %1</source>
        <translation>Running preset %1</translation>
    </message>
    <message>
        <source>显示屏在闪烁</source>
        <translation>The display flashes</translation>
    </message>
    <message>
        <source>名称为 %1</source>
        <translation>Named %1</translation>
    </message>
    <message>
        <source>发送了 %1 项；%2 项属于设备没有的通道，未发送</source>
        <translation>%1 fields sent; %2 fields of channels the device does not have were not sent</translation>
    </message>
    <message>
        <source>设置已相同，无需发送</source>
        <translation>Already the same; nothing to send</translation>
    </message>
    <message>
        <source>发送了 %1 项</source>
        <translation>%1 fields sent</translation>
    </message>
    <message>
        <source>已读取</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>设备拒绝了操作</source>
        <translation>The device refused</translation>
    </message>
    <message>
        <source>设备没有连接上</source>
        <translation>The device did not link</translation>
    </message>
    <message>
        <source>设备在第 %1 包（共 %2 包）时停止应答，未写入文件</source>
        <translation>The device stopped answering at package %1 of %2; no file was written</translation>
    </message>
    <message>
        <source>设备停止应答，未写入文件</source>
        <translation>The device stopped answering; no file was written</translation>
    </message>
    <message>
        <source>无法写入备份文件：%1</source>
        <translation>Cannot write the backup file: %1</translation>
    </message>
    <message>
        <source>这一分钟的备份文件名都已被占用</source>
        <translation>Every backup name of this minute is taken</translation>
    </message>
    <message>
        <source>设备没有及时接受（还有 %1 条命令未确认）</source>
        <translation>The device did not take it in time (%1 commands not acknowledged)</translation>
    </message>
    <message>
        <source>无法写入文件夹 %1</source>
        <translation>Cannot write into the folder %1</translation>
    </message>
    <message>
        <source>备份 %1 台设备到 %2</source>
        <translation>Backing up %1 devices into %2</translation>
    </message>
    <message>
        <source>在 %1 台设备上调用预设 %2</source>
        <translation>Recalling preset %2 on %1 devices</translation>
    </message>
    <message>
        <source>识别 %1 台设备</source>
        <translation>Identifying %1 devices</translation>
    </message>
    <message>
        <source>模式给出的名称只有空格</source>
        <translation>The pattern gives a name of spaces only</translation>
    </message>
    <message>
        <source>名称不能含有分号</source>
        <translation>A name cannot hold a semicolon</translation>
    </message>
    <message>
        <source>模式给出的名称是空的</source>
        <translation>The pattern gives an empty name</translation>
    </message>
    <message>
        <source>%1 → %2%3</source>
        <translation>%1 → %2%3</translation>
    </message>
    <message>
        <source>（截短为 16 字节）</source>
        <translation> (cut to 16 bytes)</translation>
    </message>
    <message>
        <source>…… 另外 %1 台</source>
        <translation>… and %1 more</translation>
    </message>
    <message>
        <source>这样命名 %1 台设备？

%2</source>
        <translation>Name %1 devices like this?

%2</translation>
    </message>
    <message>
        <source>命名 %1 台设备</source>
        <translation>Naming %1 devices</translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>%1 的格式版本是 %2，本程序读取的版本不同</source>
        <translation>%1 has format version %2, which this program does not read</translation>
    </message>
    <message>
        <source>%1 的大小不对，不是备份或预设文件</source>
        <translation>%1 has the wrong size for a backup or preset file</translation>
    </message>
    <message>
        <source>%1 已损坏，没有读取</source>
        <translation>%1 is damaged and was not read</translation>
    </message>
    <message>
        <source>读取 %1 台设备以便比较</source>
        <translation>Reading %1 devices to compare them</translation>
    </message>
    <message>
        <source>整台设备（全部通道与主控）</source>
        <translation>The whole device (every channel and the master)</translation>
    </message>
    <message>
        <source>把 %1 的设置（%2）复制到另外 %3 台设备？名称、地址和密码不复制。</source>
        <translation>Copy the settings of %1 (%2) onto %3 other devices? Names, addresses and passwords are not copied.</translation>
    </message>
    <message>
        <source>从 %1 复制</source>
        <translation>Copied from %1</translation>
    </message>
    <message>
        <source>读取 %1 的设置</source>
        <translation>Reading the settings of %1</translation>
    </message>
    <message>
        <source>复制设置（%1）到 %2 台设备</source>
        <translation>Copying settings (%1) onto %2 devices</translation>
    </message>
</context>
<context>
    <name>zax::fleet::FleetTableModel</name>
    <message>
        <source>%1（%2×%3）</source>
        <translation>%1 (%2×%3)</translation>
    </message>
    <message>
        <source>—</source>
        <translation>—</translation>
    </message>
    <message>
        <source>（已改动）</source>
        <translation> (changed)</translation>
    </message>
    <message>
        <source>%1 %2</source>
        <translation>%1 %2</translation>
    </message>
    <message>
        <source>等待应答</source>
        <translation>Waiting for an answer</translation>
    </message>
    <message>
        <source>在线</source>
        <translation>Present</translation>
    </message>
    <message>
        <source>在线（未广播）</source>
        <translation>Present (not in the search)</translation>
    </message>
    <message>
        <source>无响应</source>
        <translation>Silent</translation>
    </message>
    <message>
        <source>已在控制台打开</source>
        <translation>Open in the console</translation>
    </message>
    <message>
        <source>电源报警</source>
        <translation>Supply alarm</translation>
    </message>
    <message>
        <source>正常</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>从未</source>
        <translation>Never</translation>
    </message>
    <message>
        <source>名称</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>IP地址</source>
        <translation>IP address</translation>
    </message>
    <message>
        <source>MAC地址</source>
        <translation>MAC address</translation>
    </message>
    <message>
        <source>型号（输入×输出）</source>
        <translation>Model (inputs × outputs)</translation>
    </message>
    <message>
        <source>固件</source>
        <translation>Firmware</translation>
    </message>
    <message>
        <source>当前预设</source>
        <translation>Current preset</translation>
    </message>
    <message>
        <source>连接状态</source>
        <translation>Link state</translation>
    </message>
    <message>
        <source>电源</source>
        <translation>Supply</translation>
    </message>
    <message>
        <source>最后应答</source>
        <translation>Last seen</translation>
    </message>
</context>
<context>
    <name>zax::graphs::AutoEqDialog</name>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>自动均衡 — %1</source>
        <translation>Auto EQ — %1</translation>
    </message>
    <message>
        <source>输出 %1</source>
        <translation>Output %1</translation>
    </message>
    <message>
        <source>输入 %1</source>
        <translation>Input %1</translation>
    </message>
    <message>
        <source>测量软件的文本导出、CSV 或 GraphicEQ 行</source>
        <translation>A measurement program’s text export, CSV or a GraphicEQ line</translation>
    </message>
    <message>
        <source>浏览(&amp;W)…</source>
        <translation>Bro&amp;wse…</translation>
    </message>
    <message>
        <source>测量文件(&amp;M)：</source>
        <translation>&amp;Measurement:</translation>
    </message>
    <message>
        <source>平坦(&amp;F)</source>
        <translation>&amp;Flat</translation>
    </message>
    <message>
        <source>倾斜(&amp;T)</source>
        <translation>&amp;Tilt</translation>
    </message>
    <message>
        <source>目标曲线文件(&amp;H)</source>
        <translation>&amp;House curve</translation>
    </message>
    <message>
        <source> dB/倍频程</source>
        <translation> dB/octave</translation>
    </message>
    <message>
        <source>浏览(&amp;O)…</source>
        <translation>Br&amp;owse…</translation>
    </message>
    <message>
        <source>目标：</source>
        <translation>Target:</translation>
    </message>
    <message>
        <source> Hz</source>
        <translation> Hz</translation>
    </message>
    <message>
        <source> dB</source>
        <translation> dB</translation>
    </message>
    <message>
        <source>至</source>
        <translation>to</translation>
    </message>
    <message>
        <source>最大提升(&amp;B)：</source>
        <translation>Max &amp;boost:</translation>
    </message>
    <message>
        <source>最大衰减(&amp;C)：</source>
        <translation>Max &amp;cut:</translation>
    </message>
    <message>
        <source>拟合范围(&amp;R)：</source>
        <translation>Fit &amp;range:</translation>
    </message>
    <message>
        <source>1/</source>
        <translation>1/</translation>
    </message>
    <message>
        <source> 倍频程</source>
        <translation> octave</translation>
    </message>
    <message>
        <source>不平滑</source>
        <translation>None</translation>
    </message>
    <message>
        <source>平滑(&amp;S)：</source>
        <translation>&amp;Smoothing:</translation>
    </message>
    <message>
        <source>调整的频段(&amp;N)：</source>
        <translation>Free ba&amp;nds:</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>%1 自动均衡</source>
        <translation>%1 auto EQ</translation>
    </message>
    <message>
        <source>自动均衡测量文件</source>
        <translation>Auto EQ measurement file</translation>
    </message>
    <message>
        <source>浏览测量文件</source>
        <translation>Auto EQ browse for the measurement</translation>
    </message>
    <message>
        <source>平坦目标</source>
        <translation>Auto EQ flat target</translation>
    </message>
    <message>
        <source>倾斜目标</source>
        <translation>Auto EQ tilt target</translation>
    </message>
    <message>
        <source>目标倾斜（dB/倍频程）</source>
        <translation>Auto EQ target tilt in dB per octave</translation>
    </message>
    <message>
        <source>目标曲线文件作为目标</source>
        <translation>Auto EQ house curve target</translation>
    </message>
    <message>
        <source>目标曲线文件</source>
        <translation>Auto EQ house curve file</translation>
    </message>
    <message>
        <source>浏览目标曲线文件</source>
        <translation>Auto EQ browse for the house curve</translation>
    </message>
    <message>
        <source>拟合范围下限</source>
        <translation>Auto EQ fit range from</translation>
    </message>
    <message>
        <source>拟合范围上限</source>
        <translation>Auto EQ fit range to</translation>
    </message>
    <message>
        <source>最大提升</source>
        <translation>Auto EQ maximum boost</translation>
    </message>
    <message>
        <source>最大衰减</source>
        <translation>Auto EQ maximum cut</translation>
    </message>
    <message>
        <source>第一个调整的频段</source>
        <translation>Auto EQ first free band</translation>
    </message>
    <message>
        <source>最后一个调整的频段</source>
        <translation>Auto EQ last free band</translation>
    </message>
    <message>
        <source>平滑（倍频程分数）</source>
        <translation>Auto EQ smoothing in fractions of an octave</translation>
    </message>
    <message>
        <source>自动均衡响应图</source>
        <translation>Auto EQ response graph</translation>
    </message>
    <message>
        <source>虚线：目标；点线：测量（已对齐）；实线：预测结果</source>
        <translation>Dashed: target; dotted: measured (aligned); solid: predicted</translation>
    </message>
    <message>
        <source>自动均衡报告</source>
        <translation>Auto EQ report</translation>
    </message>
    <message>
        <source>把自动均衡发送到 %1</source>
        <translation>Send the auto EQ to %1</translation>
    </message>
    <message>
        <source>取消自动均衡</source>
        <translation>Cancel the auto EQ</translation>
    </message>
    <message>
        <source>选择目标曲线文件</source>
        <translation>Choose a house curve</translation>
    </message>
    <message>
        <source>选择测量文件</source>
        <translation>Choose a measurement</translation>
    </message>
    <message>
        <source>测量文件 (*.txt *.csv *.frd);;所有文件 (*)</source>
        <translation>Measurements (*.txt *.csv *.frd);;All files (*)</translation>
    </message>
    <message>
        <source>请选择目标曲线文件。</source>
        <translation>Choose a house-curve file.</translation>
    </message>
    <message>
        <source>请选择测量文件。</source>
        <translation>Choose a measurement file.</translation>
    </message>
    <message>
        <source>自动均衡 %1</source>
        <translation>Auto EQ %1</translation>
    </message>
</context>
<context>
    <name>zax::graphs::AutoEqGraph</name>
    <message>
        <source>目标</source>
        <translation>Target</translation>
    </message>
    <message>
        <source>测量（已对齐）</source>
        <translation>Measured (aligned)</translation>
    </message>
    <message>
        <source>预测结果</source>
        <translation>Predicted</translation>
    </message>
</context>
<context>
    <name>zax::graphs::CompressorGraph</name>
    <message>
        <source>%1dB</source>
        <translation>%1dB</translation>
    </message>
</context>
<context>
    <name>zax::graphs::CompressorSection</name>
    <message>
        <source>RATIO</source>
        <translation>RATIO</translation>
    </message>
    <message>
        <source>THRESHOLD</source>
        <translation>THRESHOLD</translation>
    </message>
    <message>
        <source>dB</source>
        <translation>dB</translation>
    </message>
    <message>
        <source>GAIN</source>
        <translation>GAIN</translation>
    </message>
    <message>
        <source>AUTO TIME</source>
        <translation>AUTO TIME</translation>
    </message>
    <message>
        <source>ATTACK TIME</source>
        <translation>ATTACK TIME</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>RELEASE TIME</source>
        <translation>RELEASE TIME</translation>
    </message>
    <message>
        <source>%1 压缩曲线图</source>
        <translation>%1 compressor graph</translation>
    </message>
    <message>
        <source>%1 压缩比</source>
        <translation>%1 compressor ratio</translation>
    </message>
    <message>
        <source>%1 压缩阈值</source>
        <translation>%1 compressor threshold</translation>
    </message>
    <message>
        <source>%1 压缩增益</source>
        <translation>%1 compressor gain</translation>
    </message>
    <message>
        <source>%1 压缩启动时间</source>
        <translation>%1 compressor attack time</translation>
    </message>
    <message>
        <source>%1 压缩释放时间</source>
        <translation>%1 compressor release time</translation>
    </message>
    <message>
        <source>%1 压缩自动时间</source>
        <translation>%1 compressor automatic time</translation>
    </message>
</context>
<context>
    <name>zax::graphs::DspDetailPanel</name>
    <message>
        <source>GAIN</source>
        <translation>GAIN</translation>
    </message>
    <message>
        <source>DELAY(ms)</source>
        <translation>DELAY(ms)</translation>
    </message>
    <message>
        <source>COMP</source>
        <translation>COMP</translation>
    </message>
    <message>
        <source>+48V</source>
        <translation>+48V</translation>
    </message>
    <message>
        <source>CLOSE</source>
        <translation>CLOSE</translation>
    </message>
    <message>
        <source>EQ</source>
        <translation>EQ</translation>
    </message>
    <message>
        <source>RESET</source>
        <translation>RESET</translation>
    </message>
    <message>
        <source>输出 %1</source>
        <translation>Output %1</translation>
    </message>
    <message>
        <source>输入 %1</source>
        <translation>Input %1</translation>
    </message>
    <message>
        <source>%1 DSP 设置</source>
        <translation>%1 DSP settings</translation>
    </message>
    <message>
        <source>%1 内部增益</source>
        <translation>%1 internal gain</translation>
    </message>
    <message>
        <source>%1 内部增益推子</source>
        <translation>%1 internal gain slider</translation>
    </message>
    <message>
        <source>%1 延时</source>
        <translation>%1 delay</translation>
    </message>
    <message>
        <source>%1 延时推子</source>
        <translation>%1 delay slider</translation>
    </message>
    <message>
        <source>%1 DSP 压缩器</source>
        <translation>%1 DSP compressor</translation>
    </message>
    <message>
        <source>%1 幻象电源</source>
        <translation>%1 phantom power</translation>
    </message>
    <message>
        <source>关闭 DSP 设置</source>
        <translation>Close DSP settings</translation>
    </message>
    <message>
        <source>%1 DSP 均衡器</source>
        <translation>%1 DSP equaliser</translation>
    </message>
    <message>
        <source>%1 复位均衡器</source>
        <translation>%1 reset equaliser</translation>
    </message>
    <message>
        <source>Output Channel %1 DSP Setup</source>
        <translation>Output Channel %1 DSP Setup</translation>
    </message>
    <message>
        <source>Input Channel %1 DSP Setup</source>
        <translation>Input Channel %1 DSP Setup</translation>
    </message>
    <message>
        <source>“%1”不是数字，未发送任何内容。</source>
        <translation>&quot;%1&quot; is not a number: nothing was sent.</translation>
    </message>
    <message>
        <source>复位 %1</source>
        <translation>Reset %1</translation>
    </message>
    <message>
        <source>推子</source>
        <translation>fader</translation>
    </message>
    <message>
        <source>静音</source>
        <translation>mute</translation>
    </message>
    <message>
        <source>反相</source>
        <translation>polarity</translation>
    </message>
    <message>
        <source>增益范围</source>
        <translation>gain range</translation>
    </message>
    <message>
        <source>延时</source>
        <translation>delay</translation>
    </message>
    <message>
        <source>均衡器</source>
        <translation>equaliser</translation>
    </message>
    <message>
        <source>压缩器</source>
        <translation>compressor</translation>
    </message>
    <message>
        <source>矩阵路由</source>
        <translation>matrix routes</translation>
    </message>
    <message>
        <source>跟随的通道：%1（%2）</source>
        <translation>Followed by %1 (%2)</translation>
    </message>
    <message>
        <source>、</source>
        <translation>, </translation>
    </message>
    <message>
        <source>%1 的链接</source>
        <translation>%1 link</translation>
    </message>
</context>
<context>
    <name>zax::graphs::EqFileActions</name>
    <message>
        <source>该文件是 UTF-16（小端）文本；本程序读取 UTF-8 或 ASCII 文本</source>
        <translation>the file is UTF-16 (little-endian) text; this program reads UTF-8 or ASCII text</translation>
    </message>
    <message>
        <source>该文件是 UTF-16（大端）文本；本程序读取 UTF-8 或 ASCII 文本</source>
        <translation>the file is UTF-16 (big-endian) text; this program reads UTF-8 or ASCII text</translation>
    </message>
    <message>
        <source>该文件是 UTF-32（小端）文本；本程序读取 UTF-8 或 ASCII 文本</source>
        <translation>the file is UTF-32 (little-endian) text; this program reads UTF-8 or ASCII text</translation>
    </message>
    <message>
        <source>该文件是 UTF-32（大端）文本；本程序读取 UTF-8 或 ASCII 文本</source>
        <translation>the file is UTF-32 (big-endian) text; this program reads UTF-8 or ASCII text</translation>
    </message>
    <message>
        <source>文件中没有滤波器，也没有前级增益</source>
        <translation>the file holds no filter and no preamp</translation>
    </message>
    <message>
        <source>不是滤波器、前级增益、通道或注释行</source>
        <translation>not a filter, preamp, channel or comment line</translation>
    </message>
    <message>
        <source>标题行中含有滤波器；滤波器须单独占一行</source>
        <translation>a header line holds a filter; a filter takes a line of its own</translation>
    </message>
    <message>
        <source>Preamp 需要以 dB 为单位的电平</source>
        <translation>Preamp wants a level in dB</translation>
    </message>
    <message>
        <source>Channel 未指明通道</source>
        <translation>Channel names no channel</translation>
    </message>
    <message>
        <source>滤波器须以 ON 或 OFF 开头</source>
        <translation>a filter starts with ON or OFF</translation>
    </message>
    <message>
        <source>滤波器没有类型</source>
        <translation>the filter has no type</translation>
    </message>
    <message>
        <source>未知的滤波器类型“%1”</source>
        <translation>unknown filter type &quot;%1&quot;</translation>
    </message>
    <message>
        <source>%1 没有数值</source>
        <translation>%1 has no value</translation>
    </message>
    <message>
        <source>%1 不是数字：“%2”</source>
        <translation>%1 is not a number: &quot;%2&quot;</translation>
    </message>
    <message>
        <source>“%1”不是 %2 滤波器的参数</source>
        <translation>&quot;%1&quot; is not a parameter of a %2 filter</translation>
    </message>
    <message>
        <source>滤波器没有 Fc</source>
        <translation>the filter has no Fc</translation>
    </message>
    <message>
        <source>Fc 必须大于 0 Hz</source>
        <translation>Fc must be above 0 Hz</translation>
    </message>
    <message>
        <source>滤波器没有 Gain</source>
        <translation>the filter has no Gain</translation>
    </message>
    <message>
        <source>Q 和带宽必须大于 0</source>
        <translation>Q and bandwidth must be above 0</translation>
    </message>
    <message>
        <source>滤波器同时给出了 Q 和 BW</source>
        <translation>the filter gives both Q and BW</translation>
    </message>
    <message>
        <source>%1（已旁通）</source>
        <translation>%1 (bypassed)</translation>
    </message>
    <message>
        <source>没有匹配的本机高通/低通滤波器</source>
        <translation>no pass filter of ours fits</translation>
    </message>
    <message>
        <source>已舍弃：没有空闲频段，其他滤波器对响应的贡献更大</source>
        <translation>dropped: no free band, and the other filters carry more of the response</translation>
    </message>
    <message>
        <source>已舍弃：文件中已禁用，且没有空闲频段</source>
        <translation>dropped: disabled in the file and no free band left</translation>
    </message>
    <message>
        <source>已舍弃：设备无法接受</source>
        <translation>dropped: the device cannot take it</translation>
    </message>
    <message>
        <source>已舍弃：超出一次拟合的 %1 个滤波器</source>
        <translation>dropped: beyond the %1 filters a fit takes</translation>
    </message>
    <message>
        <source>空槽位</source>
        <translation>empty slot</translation>
    </message>
    <message>
        <source>第 %1 行，保留：%2 → %3</source>
        <translation>line %1, kept: %2 → %3</translation>
    </message>
    <message>
        <source>第 %1 行，已取整：%2 → %3</source>
        <translation>line %1, rounded: %2 → %3</translation>
    </message>
    <message>
        <source>第 %1 行，已改类型：%2 → %3</source>
        <translation>line %1, re-typed: %2 → %3</translation>
    </message>
    <message>
        <source>第 %1 行，已合并：%2 → %3</source>
        <translation>line %1, merged: %2 → %3</translation>
    </message>
    <message>
        <source>第 %1 行，已调整：%2 → %3</source>
        <translation>line %1, re-shaped: %2 → %3</translation>
    </message>
    <message>
        <source>第 %1 行，已舍弃：%2 → %3</source>
        <translation>line %1, dropped: %2 → %3</translation>
    </message>
    <message>
        <source>第 %1 行，空：%2 → %3</source>
        <translation>line %1, empty: %2 → %3</translation>
    </message>
    <message>
        <source>%1 无法导入：该块没有滤波器，也没有前级增益。</source>
        <translation>%1 cannot be imported: nothing to fit: the block holds no filter and no preamp.</translation>
    </message>
    <message>
        <source>%1 无法导入：该块有 %2 个滤波器，一次拟合最多 %3 个。</source>
        <translation>%1 cannot be imported: the block holds %2 filters; a fit takes at most %3.</translation>
    </message>
    <message>
        <source>导入 EQ…</source>
        <translation>Import EQ…</translation>
    </message>
    <message>
        <source>导出 EQ…</source>
        <translation>Export EQ…</translation>
    </message>
    <message>
        <source>导入 EQ</source>
        <translation>Import EQ</translation>
    </message>
    <message>
        <source>均衡文件 (*.txt);;所有文件 (*)</source>
        <translation>Equaliser files (*.txt);;All files (*)</translation>
    </message>
    <message numerus="yes">
        <source>正在把 %n 个滤波器拟合到 %1…</source>
        <translation>
            <numerusform>Fitting %n filter onto %1…</numerusform>
            <numerusform>Fitting %n filters onto %1…</numerusform>
        </translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>要把这些频段发送到设备吗？</source>
        <translation>Send these bands to the device?</translation>
    </message>
    <message>
        <source>导入 EQ 到 %1</source>
        <translation>Import EQ onto %1</translation>
    </message>
    <message>
        <source>%1 大于 1 MiB，不是均衡文件。</source>
        <translation>%1 is larger than 1 MiB: not an equaliser file.</translation>
    </message>
    <message>
        <source>无法读取 %1：%2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>第 %1 行：%2</source>
        <translation>line %1: %2</translation>
    </message>
    <message numerus="yes">
        <source>……另有 %n 处</source>
        <translation>
            <numerusform>… and %n more</numerusform>
            <numerusform>… and %n more</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 无法读取，未做任何更改。

%2</source>
        <translation>%1 cannot be read; nothing was changed.

%2</translation>
    </message>
    <message>
        <source>（在所有 Channel: 行之前）</source>
        <translation>(before any Channel: line)</translation>
    </message>
    <message>
        <source>文件中的通道块：</source>
        <translation>Channel block of the file:</translation>
    </message>
    <message>
        <source>无法导入该文件：有两个块都属于通道“%1”，分别在第 %2 行和第 %3 行。</source>
        <translation>The file cannot be imported: two blocks are for channel &quot;%1&quot;, at lines %2 and %3.</translation>
    </message>
    <message>
        <source>与文件响应的偏差（20 Hz 至 20 kHz）：最大 %1 dB，位于 %2 Hz；均方根 %3 dB。</source>
        <translation>Deviation from the file&apos;s response, 20 Hz to 20 kHz: max %1 dB at %2 Hz, rms %3 dB.</translation>
    </message>
    <message>
        <source>与文件响应的偏差（20 Hz 至 20 kHz）：无。</source>
        <translation>Deviation from the file&apos;s response, 20 Hz to 20 kHz: none.</translation>
    </message>
    <message>
        <source>前级增益 %1 dB 变为 DSP 增益 %2 dB。</source>
        <translation>Preamp %1 dB becomes the DSP gain %2 dB.</translation>
    </message>
    <message>
        <source>测量软件滤波器导出 (*.txt)</source>
        <translation>Measurement program filter export (*.txt)</translation>
    </message>
    <message>
        <source>均衡器配置文本 (*.txt)</source>
        <translation>Equaliser configuration text (*.txt)</translation>
    </message>
    <message>
        <source>导出 EQ</source>
        <translation>Export EQ</translation>
    </message>
    <message>
        <source>无法写入 %1：%2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>已写入。以下频段在该文件格式中没有对应项，已写为空滤波器：
%1</source>
        <translation>Written. These bands have no equivalent in the file format and were written as empty filters:
%1</translation>
    </message>
    <message>
        <source>自动均衡…</source>
        <translation>Auto EQ…</translation>
    </message>
</context>
<context>
    <name>zax::graphs::ResponseGraph</name>
    <message>
        <source> 20Hz</source>
        <translation> 20Hz</translation>
    </message>
    <message>
        <source> 50Hz</source>
        <translation> 50Hz</translation>
    </message>
    <message>
        <source>100Hz</source>
        <translation>100Hz</translation>
    </message>
    <message>
        <source>200Hz</source>
        <translation>200Hz</translation>
    </message>
    <message>
        <source>500Hz</source>
        <translation>500Hz</translation>
    </message>
    <message>
        <source> 1kHz</source>
        <translation> 1kHz</translation>
    </message>
    <message>
        <source> 2kHz</source>
        <translation> 2kHz</translation>
    </message>
    <message>
        <source> 5kHz</source>
        <translation> 5kHz</translation>
    </message>
    <message>
        <source>10kHz</source>
        <translation>10kHz</translation>
    </message>
    <message>
        <source>20kHz</source>
        <translation>20kHz</translation>
    </message>
    <message>
        <source>%1dB</source>
        <translation>%1dB</translation>
    </message>
</context>
<context>
    <name>zax::presets::BackupCommandsUi</name>
    <message>
        <source>zax config file(*.zax)|*.zax</source>
        <translation>zax config file(*.zax)|*.zax</translation>
    </message>
    <message>
        <source>备份完成</source>
        <translation>Backup finished</translation>
    </message>
</context>
<context>
    <name>zax::presets::PresetCommandsUi</name>
    <message>
        <source>Store As</source>
        <translation>Store As</translation>
    </message>
    <message>
        <source>Recall</source>
        <translation>Recall</translation>
    </message>
    <message>
        <source>确认清除所有PRESET操作</source>
        <translation>Confirm clearing all presets</translation>
    </message>
    <message>
        <source>本操作会清除所有PRESET，确认操作吗？</source>
        <translation>This clears all presets. Go ahead?</translation>
    </message>
    <message>
        <source>Store   Ctrl+S</source>
        <translation>Store   Ctrl+S</translation>
    </message>
    <message>
        <source>当前设置已存入 Preset %1</source>
        <translation>Live settings stored in preset %1</translation>
    </message>
    <message>
        <source>正在调用 Preset %1…</source>
        <translation>Recalling preset %1…</translation>
    </message>
    <message>
        <source>已调用 Preset %1</source>
        <translation>Preset %1 recalled</translation>
    </message>
    <message>
        <source>preset|*.preset</source>
        <translation>preset|*.preset</translation>
    </message>
    <message>
        <source>Preset %1 已保存到 %2</source>
        <translation>Preset %1 saved to %2</translation>
    </message>
    <message>
        <source>Preset 文件已载入 Preset %1</source>
        <translation>Preset file loaded into preset %1</translation>
    </message>
</context>
<context>
    <name>zax::presets::PresetList</name>
    <message>
        <source>设备提供此 Preset</source>
        <translation>offered by the device</translation>
    </message>
    <message>
        <source>设备不提供此 Preset</source>
        <translation>not offered by the device</translation>
    </message>
    <message>
        <source>调用</source>
        <translation>Recall</translation>
    </message>
    <message>
        <source>存储</source>
        <translation>Store</translation>
    </message>
    <message>
        <source>重命名</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>保存到文件</source>
        <translation>Save to file</translation>
    </message>
    <message>
        <source>从文件载入</source>
        <translation>Load from file</translation>
    </message>
</context>
<context>
    <name>zax::presets::PresetListPanel</name>
    <message>
        <source>清除PRESET</source>
        <translation>Clear all presets</translation>
    </message>
    <message>
        <source>可用的 Preset</source>
        <translation>Available presets</translation>
    </message>
    <message>
        <source>勾选的 Preset 由设备提供；回车键调用所选的 Preset，菜单键可将其存储、调用、重命名、保存或载入</source>
        <translation>Ticked presets are offered by the device; Enter recalls the selected preset, the menu key stores, recalls, renames, saves or loads it</translation>
    </message>
    <message>
        <source>Preset %1：%2</source>
        <translation>Preset %1: %2</translation>
    </message>
    <message>
        <source>将当前设置存入 Preset %1</source>
        <translation>Store live settings in preset %1</translation>
    </message>
    <message>
        <source>调用 Preset %1</source>
        <translation>Recall preset %1</translation>
    </message>
    <message>
        <source>重命名 Preset %1…</source>
        <translation>Rename preset %1…</translation>
    </message>
    <message>
        <source>PRESET%1</source>
        <translation>PRESET%1</translation>
    </message>
    <message>
        <source>Save %1 to file...</source>
        <translation>Save %1 to file...</translation>
    </message>
    <message>
        <source>Load %1 from file...</source>
        <translation>Load %1 from file...</translation>
    </message>
</context>
<context>
    <name>zax::presets::PresetNameDialog</name>
    <message>
        <source>修改名称</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Preset %1 的新名称：</source>
        <translation>New name of preset %1:</translation>
    </message>
    <message>
        <source>Preset %1 的名称</source>
        <translation>Name of preset %1</translation>
    </message>
    <message>
        <source>已用 %1 / %2 字节；设备最多保存 %2 字节（一个汉字占 2 字节）</source>
        <translation>%1 of %2 bytes; the device keeps %2 (a Chinese character takes 2)</translation>
    </message>
    <message>
        <source>设备保存为：%1</source>
        <translation>The device keeps: %1</translation>
    </message>
</context>
<context>
    <name>zax::remote::RemoteAccessDialog</name>
    <message>
        <source>远程访问</source>
        <translation>Remote access</translation>
    </message>
    <message>
        <source>远程访问对话框</source>
        <translation>Remote access dialog</translation>
    </message>
    <message>
        <source>远程访问开启</source>
        <translation>Remote access on</translation>
    </message>
    <message>
        <source>谁可以连接</source>
        <translation>Who may connect</translation>
    </message>
    <message>
        <source>仅本机（127.0.0.1）</source>
        <translation>This computer only (127.0.0.1)</translation>
    </message>
    <message>
        <source>只在本机监听</source>
        <translation>Listen on this computer only</translation>
    </message>
    <message>
        <source>本机所在网络（所有地址，需要令牌）</source>
        <translation>This computer&apos;s network (all addresses, token required)</translation>
    </message>
    <message>
        <source>在本机所在网络上监听</source>
        <translation>Listen on this computer&apos;s network</translation>
    </message>
    <message>
        <source>网络上的其他设备（例如手机）必须出示令牌，二维码里带有令牌。连接不加密：只在可信的网络中开启。</source>
        <translation>Other devices on the network (a phone, say) must present the token; the QR code carries it. The connection is not encrypted: switch this on in trusted networks only.</translation>
    </message>
    <message>
        <source>任意空闲端口</source>
        <translation>any free port</translation>
    </message>
    <message>
        <source>远程 HTTP 端口</source>
        <translation>Remote HTTP port</translation>
    </message>
    <message>
        <source>关</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>远程 OSC 端口</source>
        <translation>Remote OSC port</translation>
    </message>
    <message>
        <source>HTTP 端口：</source>
        <translation>HTTP port:</translation>
    </message>
    <message>
        <source>OSC 端口（0 = 关）：</source>
        <translation>OSC port (0 = off):</translation>
    </message>
    <message>
        <source>地址</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>远程地址</source>
        <translation>Remote address</translation>
    </message>
    <message>
        <source>显示令牌</source>
        <translation>Show token</translation>
    </message>
    <message>
        <source>显示远程令牌</source>
        <translation>Show remote token</translation>
    </message>
    <message>
        <source>远程令牌</source>
        <translation>Remote token</translation>
    </message>
    <message>
        <source>远程地址二维码</source>
        <translation>Remote address QR code</translation>
    </message>
    <message>
        <source>已连接的远程客户端</source>
        <translation>Connected remote clients</translation>
    </message>
    <message>
        <source>远程访问问题</source>
        <translation>Remote access problem</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>关闭远程访问对话框</source>
        <translation>Close remote access dialog</translation>
    </message>
    <message>
        <source>远程访问已关闭</source>
        <translation>Remote access is off</translation>
    </message>
    <message>
        <source>远程访问开启后，这里显示地址的二维码。</source>
        <translation>The address&apos;s QR code shows here while remote access is on.</translation>
    </message>
    <message>
        <source>二维码里带有令牌：勾选“显示令牌”后显示。</source>
        <translation>The QR code carries the token: it shows with “Show token”.</translation>
    </message>
    <message>
        <source>地址太长，无法生成二维码。</source>
        <translation>The address is too long for a QR code.</translation>
    </message>
    <message>
        <source>已连接的 WebSocket 客户端：%1</source>
        <translation>Connected WebSocket clients: %1</translation>
    </message>
    <message>
        <source>远程访问未能开启：%1</source>
        <translation>Remote access could not be switched on: %1</translation>
    </message>
</context>
<context>
    <name>zax::widgets::LampShape</name>
    <message>
        <source>亮</source>
        <translation>lit</translation>
    </message>
    <message>
        <source>灭</source>
        <translation>unlit</translation>
    </message>
</context>
<context>
    <name>zax::widgets::StatusLine</name>
    <message>
        <source>状态</source>
        <translation>Status</translation>
    </message>
    <message>
        <source>状态栏</source>
        <translation>Status line</translation>
    </message>
</context>
</TS>
