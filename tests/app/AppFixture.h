#pragma once
// A console window on the offscreen platform with its own ZAX.ini, messages collected instead of
// shown. The link is not started: tests drive it by hand.

#include "app/HeaderBar.h"
#include "app/TForm1.h"
#include "widgets/TSpeedButtonNoFrame.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <memory>

namespace zax::test {

struct AppFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<platform::AppSettings> settings;
    std::unique_ptr<app::TForm1> form;
    QStringList messages;

    void makeForm(bool developer, const QString& lastId = {})
    {
        settings = std::make_unique<platform::AppSettings>(dir.filePath("ZAX.ini"));
        if (!lastId.isEmpty()) {
            settings->setLastId(lastId);
            settings->sync();
        }
        app::ShellOptions options;
        options.developerMode = developer;
        form = std::make_unique<app::TForm1>(*settings, options);
        form->setMessageSink([this](const QString& m) { messages << m; });
        form->show();
    }

    template <typename T = QWidget>
    T* child(const char* name)
    {
        auto* w = form->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString text(const char* name)
    {
        if (auto* l = form->findChild<QLabel*>(name))
            return l->text();
        if (auto* e = form->findChild<QLineEdit*>(name))
            return e->text();
        ADD_FAILURE() << "no text control " << name;
        return {};
    }
    bool shown(const char* name) { return !child(name)->isHidden(); }
    app::TSpeedButtonNoFrame* button(const char* name) { return child<app::TSpeedButtonNoFrame>(name); }
};

} // namespace zax::test
