/*
 * Turns the change model's keys, channels, undo steps, irreversible device actions and origins
 * into translatable console words. step builds on key and action, key on field, and field on
 * channel, so a per-channel setting reads as its channel's words followed by the setting's word.
 * Most lookups fall back to the raw text they were given, such as a key without a known meaning or
 * an origin name that does not parse. field instead yields an empty string for a field outside its
 * switch.
 */
#include "changes/ui/ChangeWords.h"

namespace zax::changes {

namespace {

// Inputs go by their letter, as on their strips.
QString inputName(int k)
{
    // Numbers 1 to 26 become the letters A to Z, so 3 gives "C". Anything outside that range, such
    // as 0 or 27, stays a number, so no character past Z is ever produced.
    return k >= 1 && k <= 26 ? QString(QChar('A' + k - 1)) : QString::number(k);
}

QString fromUtf8(std::string_view s)
{
    // A string_view need not end in a terminator, so its size is passed along with its data.
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

QString ChangeWords::channel(KeyChannel c)
{
    // Device breaks out to the shared return after the switch. That return also covers any kind
    // value the switch does not list.
    switch (c.kind) {
    case KeyChannel::Kind::Input: return tr("输入 %1").arg(inputName(c.number));
    case KeyChannel::Kind::Output: return tr("输出 %1").arg(c.number);
    case KeyChannel::Kind::Master: return tr("主控");
    case KeyChannel::Kind::Device: break;
    }
    return tr("设备");
}

QString ChangeWords::field(const KeyMeaning& m)
{
    // Built once and placed in front of the words of every per-channel field.
    const QString ch = channel(m.channel);
    switch (m.field) {
    case KeyField::Fader: return tr("%1 推子").arg(ch);
    case KeyField::Mute: return tr("%1 静音").arg(ch);
    case KeyField::Invert: return tr("%1 反相").arg(ch);
    case KeyField::NoiseGate: return tr("%1 噪声门").arg(ch);
    case KeyField::Eq: return tr("%1 均衡").arg(ch);
    case KeyField::Compressor: return tr("%1 压缩器").arg(ch);
    case KeyField::GainRange: return tr("%1 增益档位").arg(ch);
    case KeyField::Name: return tr("%1 名称").arg(ch);
    case KeyField::Phantom: return tr("%1 幻象电源").arg(ch);
    case KeyField::DspGain: return tr("%1 DSP 增益").arg(ch);
    case KeyField::Delay: return tr("%1 延时").arg(ch);
    case KeyField::AutoTime: return tr("%1 自动时间").arg(ch);
    case KeyField::CompRatio: return tr("%1 压缩比").arg(ch);
    case KeyField::CompThreshold: return tr("%1 压缩阈值").arg(ch);
    case KeyField::CompGain: return tr("%1 压缩增益").arg(ch);
    case KeyField::CompAttack: return tr("%1 压缩启动").arg(ch);
    case KeyField::CompRelease: return tr("%1 压缩释放").arg(ch);
    case KeyField::HighPass: return m.bypass ? tr("%1 高通滤波旁通").arg(ch) : tr("%1 高通滤波").arg(ch);
    case KeyField::LowPass: return m.bypass ? tr("%1 低通滤波旁通").arg(ch) : tr("%1 低通滤波").arg(ch);
    case KeyField::Band:
        // The channel goes first, then the band index as a plain number.
        return m.bypass ? tr("%1 频段 %2 旁通").arg(ch).arg(m.index) : tr("%1 频段 %2").arg(ch).arg(m.index);
    case KeyField::Bands: return m.bypass ? tr("%1 全部频段旁通").arg(ch) : tr("%1 全部频段").arg(ch);
    // Matrix keys name the output by the channel's number and the input by index through
    // inputName. Output 2 with index 3 therefore reads as output 2, input C.
    case KeyField::MatrixLevel: return tr("矩阵输出 %1 输入 %2 电平").arg(m.channel.number).arg(inputName(m.index));
    case KeyField::MatrixMute: return tr("矩阵输出 %1 输入 %2 静音").arg(m.channel.number).arg(inputName(m.index));
    case KeyField::MasterFader: return tr("主推子");
    case KeyField::MasterMute: return tr("主静音");
    case KeyField::PresetName: return tr("预设 %1 名称").arg(m.index);
    case KeyField::PresetAvailable: return tr("预设 %1 可用").arg(m.index);
    case KeyField::DeviceName: return tr("设备名称");
    case KeyField::DeviceIp: return tr("设备 IP 地址");
    case KeyField::DeviceMac: return tr("设备 MAC 地址");
    case KeyField::DeviceFileName: return tr("设备文件名");
    case KeyField::RightKeyFunction: return tr("RIGHT 键功能");
    case KeyField::UpKeyFunction: return tr("UP 键功能");
    case KeyField::DownKeyFunction: return tr("DOWN 键功能");
    case KeyField::KeyLock: return tr("按键锁定");
    case KeyField::GlobalNames: return tr("所有预设共用通道名称");
    case KeyField::AutoSaved: return tr("自动保存预设");
    case KeyField::ParameterLock: return tr("参数锁定");
    case KeyField::TestMode: return tr("测试模式");
    case KeyField::Serial1Ack: return tr("串口 1 应答");
    case KeyField::Serial3Ack: return tr("串口 3 应答");
    case KeyField::AdminPassword: return tr("管理员密码");
    }
    // Reached only by a field value outside the listed cases.
    return {};
}

QString ChangeWords::key(std::string_view key)
{
    const auto m = keyMeaning(key);
    // Without a known meaning, the key text itself is shown.
    return m ? field(*m) : fromUtf8(key);
}

QString ChangeWords::action(const link::IrreversibleAction& a)
{
    switch (a.what) {
    case link::Irreversible::Store: return tr("预设 %1 的存储").arg(a.preset);
    case link::Irreversible::Recall: return tr("预设 %1 的调用").arg(a.preset);
    case link::Irreversible::Restore: return tr("备份恢复");
    case link::Irreversible::Reboot: return tr("设备重启");
    case link::Irreversible::FactoryReset: return tr("出厂复位");
    case link::Irreversible::Password: return tr("密码修改");
    case link::Irreversible::ClearPresets: return tr("预设清除");
    case link::Irreversible::PresetFileStored: return tr("预设文件存为预设 %1").arg(a.preset);
    }
    return tr("设备操作");
}

QString ChangeWords::step(const Step& s)
{
    // Captions are chosen in a fixed order: an irreversible barrier first, then the group's own
    // label, then the words of the three origins that stand as one step, and only then the changes
    // themselves.
    if (s.barrier)
        return action(*s.barrier);
    if (!s.label.empty())
        return QString::fromStdString(s.label);
    switch (s.origin) {
    case link::Origin::AbCompare: return tr("A/B 切换");
    case link::Origin::Revert: return tr("还原到连接时的状态");
    case link::Origin::PresetFile: return tr("将预设文件载入当前预设");
    default: break;
    }
    // A step with no changes still gets a generic caption rather than an empty one.
    if (s.changes.empty())
        return tr("编辑");
    const QString first = key(s.changes.front().key);
    const int more = static_cast<int>(s.changes.size()) - 1;
    // With four changes, more is 3 and %n picks the plural form for 3. With one change, the first
    // key's words stand alone.
    return more == 0 ? first : tr("%1 及另外 %n 项", nullptr, more).arg(first);
}

QString ChangeWords::origin(link::Origin o)
{
    switch (o) {
    case link::Origin::User: return tr("用户编辑");
    case link::Origin::Device: return tr("设备端");
    case link::Origin::Paste: return tr("粘贴操作");
    case link::Origin::Import: return tr("导入操作");
    case link::Origin::PresetFile: return tr("载入预设文件");
    case link::Origin::Preset: return tr("预设调用");
    case link::Origin::Undo: return tr("撤销操作");
    case link::Origin::Redo: return tr("重做操作");
    case link::Origin::AbCompare: return tr("A/B 比较");
    case link::Origin::Revert: return tr("还原操作");
    case link::Origin::Link: return tr("通道联动");
    case link::Origin::RemoteApi: return tr("远程 API");
    }
    // Origins not listed fall back to the model's own name for them.
    return fromUtf8(link::originName(o));
}

QString ChangeWords::origin(std::string_view name)
{
    const auto o = link::parseOrigin(name);
    // Journal files hold origin names, and a name that does not parse is shown as written.
    return o ? origin(*o) : fromUtf8(name);
}

} // namespace zax::changes
