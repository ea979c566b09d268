#pragma once
// Which language the console speaks. Chinese is the language its texts are written in; English
// comes from the translation that ships with it. The command line wins over the settings file,
// and the settings file over the desktop's locale.

#include <string>
#include <string_view>

namespace zax::console {

enum class UiLanguage { Chinese, English };

struct LanguageChoice {
    UiLanguage language = UiLanguage::Chinese;
    std::string error;   // the command line named no language we have; the run stops
    std::string ignored; // the settings file named none; the locale decided, and this says so
};

// `option`: what --lang gave ("" when absent); `setting`: the settings file's value ("" when
// absent); `locale`: the desktop locale's name ("zh_CN", "en_GB", "C" …). Any Chinese locale gives
// Chinese; every other gives English, the better guess for a reader of neither.
LanguageChoice chooseLanguage(std::string_view option, std::string_view setting, std::string_view locale);

// "zh" or "en": what --lang and the settings file are written with.
std::string_view languageCode(UiLanguage language);

} // namespace zax::console
