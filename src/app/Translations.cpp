#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace zax::app {

Translations::Translations(console::UiLanguage language) : m_language(language)
{
    const QString qtFolder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (language == console::UiLanguage::English) {
        // The texts are written in Chinese, so English needs the whole catalogue; Qt's own texts
        // are English already.
        if (!install(QStringLiteral("zax_en"), QStringLiteral(":/i18n")))
            m_problem = QStringLiteral("the English catalogue is missing from this build");
        return;
    }
    // Chinese is what the console's texts are written in. Qt's standard buttons and dialogs come
    // in Chinese when the system has Qt's translations; otherwise they stay English.
    install(QStringLiteral("qtbase_zh_CN"), qtFolder);
}

Translations::~Translations()
{
    for (const auto& t : m_installed)
        QCoreApplication::removeTranslator(t.get());
}

bool Translations::install(const QString& name, const QString& folder)
{
    auto t = std::make_unique<QTranslator>();
    if (!t->load(name, folder) || !QCoreApplication::installTranslator(t.get()))
        return false;
    m_installed.push_back(std::move(t));
    return true;
}

} // namespace zax::app
