/*
 * Maps a file failure to a fixed translatable text. A failure with no case of its own shows the
 * system's detail, or a generic refusal text when that detail is empty.
 */
#include "platform/FileResultText.h"

namespace zax::platform {

QString FileResultText::text(const link::FileResult& f)
{
    switch (f.failure) {
    case link::FileFailure::None:
        return tr("已写入");
    case link::FileFailure::NoSpace:
        return tr("磁盘空间不足");
    case link::FileFailure::PermissionDenied:
        return tr("没有权限");
    case link::FileFailure::NoSuchFolder:
        return tr("文件夹不存在");
    case link::FileFailure::NotAFile:
        return tr("不是普通文件");
    case link::FileFailure::Other:
        break;
    }
    return f.detail.empty() ? tr("系统拒绝了该文件") : QString::fromStdString(f.detail);
}

} // namespace zax::platform
