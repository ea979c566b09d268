/*
 * Checks the order in which the interface language is chosen. A command-line option comes first,
 * then the saved setting, then the system locale, with English as the last resort. chooseLanguage
 * returns the language together with an error text for a bad option and an ignored note for an
 * unusable setting, so the caller can report either.
 */
#include "console/UiLanguage.h"

#include <gtest/gtest.h>

#include <array>

using namespace zax::console;

TEST(UiLanguage, CommandLineThenSettingsThenLocale)
{
    struct Case {
        const char* option;
        const char* setting;
        const char* locale;
        UiLanguage language;
        bool settingIgnored;
    };
    // Codes match without regard to case, as with "ZH" and "En". The locale gives Chinese only
    // when its language part is exactly "zh". An unknown setting such as "fr" is reported as
    // ignored, and the locale decides.
    static constexpr auto cases = std::array{
        Case{"", "", "zh_CN", UiLanguage::Chinese, false},
        Case{"", "", "zh_TW", UiLanguage::Chinese, false},
        Case{"", "", "zh", UiLanguage::Chinese, false},
        Case{"", "", "en_GB", UiLanguage::English, false},
        Case{"", "", "de_DE", UiLanguage::English, false}, // a reader of neither gets English
        Case{"", "", "C", UiLanguage::English, false},
        Case{"", "", "", UiLanguage::English, false},
        Case{"", "", "zhx_XX", UiLanguage::English, false}, // a language code is whole, not a prefix
        Case{"", "en", "zh_CN", UiLanguage::English, false},
        Case{"", "ZH", "en_US", UiLanguage::Chinese, false},
        Case{"", "fr", "zh_CN", UiLanguage::Chinese, true}, // an unknown setting leaves it to the locale
        Case{"en", "zh", "zh_CN", UiLanguage::English, false},
        Case{"zh", "en", "en_US", UiLanguage::Chinese, false},
        Case{"En", "", "zh_CN", UiLanguage::English, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + "|" + c.setting + "|" + c.locale);
        const LanguageChoice choice = chooseLanguage(c.option, c.setting, c.locale);
        EXPECT_EQ(choice.language, c.language);
        EXPECT_TRUE(choice.error.empty());
        EXPECT_EQ(!choice.ignored.empty(), c.settingIgnored);
    }
}

TEST(UiLanguage, AnUnknownLanguageOnTheCommandLineIsAnError)
{
    // An option other than zh or en is an error whose text names the option and the choices.
    // "zh_CN" is refused here even though it is accepted as a locale.
    for (const char* option : {"fr", "zh_CN", "english", " "}) {
        const LanguageChoice choice = chooseLanguage(option, "en", "en_US");
        EXPECT_NE(choice.error.find(option), std::string::npos) << option;
        EXPECT_NE(choice.error.find("zh or en"), std::string::npos) << option;
    }
    // languageCode gives back the same two-letter forms the option accepts.
    EXPECT_EQ(languageCode(UiLanguage::Chinese), "zh");
    EXPECT_EQ(languageCode(UiLanguage::English), "en");
}
