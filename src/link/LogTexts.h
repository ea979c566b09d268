#pragma once
// The debug log's fixed texts. Developers and service staff compare these logs line by line with
// those of the device's other tools, so they are kept word for word in this one table (Chinese as
// the device's people read them) instead of being scattered as literals.

#include <string_view>

namespace zax::link::logtext {

// --- control channel ------------------------------------------------------------------------
inline constexpr std::string_view kMessageSent = "发出消息:";
inline constexpr std::string_view kAppendedToQueue = "追加到队列";
inline constexpr std::string_view kUdpMessageSent = "发出UDP信息";
inline constexpr std::string_view kNextMessage = " 继续下一个消息:";
inline constexpr std::string_view kRetry = " retry sendcmd:";
inline constexpr std::string_view kRetriesExhausted = "sendcmd_delay_count == 0";
inline constexpr std::string_view kHostClosesLink = "上位机关闭连接: ";
inline constexpr std::string_view kSendFailedCommand = "发送消息失败, SendCmd2";
inline constexpr std::string_view kSendFailedLogRequest = "发送消息失败, SendLogBuff";
inline constexpr std::string_view kKeepAliveTimeout = "保活超时";
inline constexpr std::string_view kMissThreshold = "保活计数器达到超时阈值: ";
inline constexpr std::string_view kKeepAliveDifference = "保活序号差值变化:";
inline constexpr std::string_view kAnnouncedId = "同步消息中的序号: local=";
inline constexpr std::string_view kLost = "失联: local=";
inline constexpr std::string_view kSyncNotNeeded = "syn do not need: device_msg_id=";
inline constexpr std::string_view kSync = "同步: local=";
inline constexpr std::string_view kUnknownReport = "收到未知报文: ";
inline constexpr std::string_view kDeviceDisconnects = "config.action=disconnect";
inline constexpr std::string_view kUnexpectedOnLogPort = "Reply Buff";

// --- connection, preset reads and transfers ---------------------------------------------------
inline constexpr std::string_view kNewConnection = "准备连接到新的下位机, 重置连接";
inline constexpr std::string_view kReadCurrentPreset = "同步当前Preset数据";
inline constexpr std::string_view kReadPreset = "同步Preset数据";
inline constexpr std::string_view kSynchronised = "同步完成";
inline constexpr std::string_view kRetryTransfer = "retry package_list";
inline constexpr std::string_view kRetryPresetRead = "retry read_one_preset_package_list";
inline constexpr std::string_view kTransferListEmpty = "列表空";
inline constexpr std::string_view kPresetReadTimeout = "read_one_preset_package_list 超时太多";
inline constexpr std::string_view kBackupDone = "package_list.empty2()";
inline constexpr std::string_view kLoadDone = "package_list.empty()";

// Failures logged by the name of the handler they happened in. The names are those of the
// device's long-standing tools, kept on purpose so that logs of both read alike.
inline constexpr std::string_view kFailSendDisconnect = "TForm1::SendDisconnect";
inline constexpr std::string_view kFailConnect = "TForm1::btnSelectClick";
inline constexpr std::string_view kFailRebind = "TForm1::btnRefreshClick";
inline constexpr std::string_view kFailSearch = "TForm1::tmSLPTimer";
inline constexpr std::string_view kFailBuildTime = "TForm1::UpdateBuildTime";
inline constexpr std::string_view kFailInputLevelEdit = "TForm1::input_panel_level_editKeyDown";
inline constexpr std::string_view kFailOutputLevelEdit = "TForm1::output_panel_level_editKeyDown";
inline constexpr std::string_view kFailMasterLevelEdit = "TForm1::master_panel_level_editKeyDown";
inline constexpr std::string_view kFailMatrixLevelEdit = "TForm1::pnlmix_level_editKeyDown";

// --- the console page ---------------------------------------------------------------------------
inline constexpr std::string_view kMasterFader = "master推子: ";

} // namespace zax::link::logtext
