/*
 * Each static function returns one text translated at call time under the SystemTexts context, so
 * callers get the current language's wording without holding an object.
 */
#pragma once
// The system page's own words, through tr(): captions, questions and refusals.

#include <QCoreApplication>
#include <QString>

namespace zax::admin {

class SystemTexts {
    // Gives the class a static tr() whose translation context is this name; changing it means
    // existing translations no longer match.
    Q_DECLARE_TR_FUNCTIONS(SystemTexts)

public:
    static QString save() { return tr("保存"); }
    static QString restartNeeded() { return tr("重启后生效"); }
    static QString ipInvalid() { return tr("IP地址无效，请重新输入"); }
    static QString nameAllSpaces() { return tr("设备名称不能全部是空格"); }
    static QString nameSemicolon() { return tr("设备名称不能含有分号';'"); }
    static QString rebootTitle() { return tr("确认重启设备操作"); }
    static QString rebootText() { return tr("本操作会重启设备，确认重启吗？"); }
    static QString resetTitle() { return tr("确认恢复出厂设置操作"); }
    static QString resetText() { return tr("本操作会恢复出厂设置，确认操作吗？"); }
    static QString wrongPasswordTitle() { return tr("密码错误"); }
    static QString wrongPasswordText() { return tr("密码错误，重新输入吗？"); }
    static QString enterPassword() { return tr("输入密码"); }
    static QString ok() { return tr("确定"); }
    static QString cancel() { return tr("取消"); }
    static QString macCaption() { return tr("修改MAC地址"); }
    static QString inputError() { return tr("输入错误"); }
    static QString keyFunction(int item)
    {
        // Index 0 and 1 have their own captions; every other value, including negatives and
        // anything above 2, falls to the default caption.
        switch (item) {
        case 0:
            return tr("切换到下一个有效Preset");
        case 1:
            return tr("增加Master音量");
        default:
            return tr("减小Master音量");
        }
    }
};

} // namespace zax::admin
