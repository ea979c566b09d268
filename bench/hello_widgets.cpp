// The reference of the start-up benchmark: a hello-world Qt Widgets program. It shows one label,
// says so on standard error once the label has been painted, and quits.

#include <QApplication>
#include <QLabel>
#include <QTimer>

#include <cstdio>

namespace {
class Hello : public QLabel {
public:
    Hello() : QLabel("Hello, world") {}

protected:
    void paintEvent(QPaintEvent* e) override
    {
        QLabel::paintEvent(e);
        if (!m_said) {
            m_said = true;
            std::fprintf(stderr, "hello: painted\n");
            std::fflush(stderr);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
    }

private:
    bool m_said = false;
};
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Hello hello;
    hello.show();
    return app.exec();
}
