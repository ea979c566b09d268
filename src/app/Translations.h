#pragma once
// The texts of the language the console runs in: its own English catalogue, built into the
// program, and Qt's texts for its standard dialogs where the system has them. Installed on the
// application for as long as this object lives.

#include "console/UiLanguage.h"

#include <QString>
#include <QTranslator>

#include <memory>
#include <vector>

namespace zax::app {

class Translations {
public:
    explicit Translations(console::UiLanguage language);
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    console::UiLanguage language() const { return m_language; }
    // Empty when the console's own catalogue for the language is in place; otherwise why not.
    QString problem() const { return m_problem; }

private:
    bool install(const QString& name, const QString& folder);

    console::UiLanguage m_language;
    QString m_problem;
    std::vector<std::unique_ptr<QTranslator>> m_installed;
};

} // namespace zax::app
