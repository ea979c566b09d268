/*
 * Picks the console's language in order of precedence. A non-empty --lang value either decides or
 * yields an error. Otherwise a recognised setting decides, and if neither does, the locale's
 * prefix decides. Codes are compared without regard to case.
 */
#include "console/UiLanguage.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace zax::console {

namespace {

std::string lower(std::string_view text)
{
    std::string s(text);
    // Each char goes through unsigned char so that bytes above 127 reach std::tolower as valid
    // values.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

std::optional<UiLanguage> byCode(std::string_view code)
{
    const std::string c = lower(code);
    if (c == "zh")
        return UiLanguage::Chinese;
    if (c == "en")
        return UiLanguage::English;
    return std::nullopt;
}

} // namespace

std::string_view languageCode(UiLanguage language)
{
    // Every value other than English gives "zh".
    return language == UiLanguage::English ? "en" : "zh";
}

LanguageChoice chooseLanguage(std::string_view option, std::string_view setting, std::string_view locale)
{
    LanguageChoice choice;
    if (!option.empty()) {
        if (const auto l = byCode(option))
            choice.language = *l;
        else
            choice.error = "--lang " + std::string(option) + ": not a language of this program (zh or en)";
        return choice;
    }
    if (!setting.empty()) {
        if (const auto l = byCode(setting)) {
            choice.language = *l;
            return choice;
        }
        // An unknown setting is only noted in ignored, and the choice falls through to the locale.
        choice.ignored = "language=" + std::string(setting) + " is not a language of this program (zh or en)";
    }
    const std::string l = lower(locale);
    // "zh_CN" and "ZH-tw" give Chinese; "zhx", "z" and "C" give English.
    const bool chinese = l.size() >= 2 && l.compare(0, 2, "zh") == 0 && (l.size() == 2 || l[2] == '_' || l[2] == '-');
    choice.language = chinese ? UiLanguage::Chinese : UiLanguage::English;
    return choice;
}

} // namespace zax::console
