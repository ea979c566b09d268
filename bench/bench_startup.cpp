// Start-up: the console started with a simulated device (--demo) until it is linked, that is the
// simulator started, the device found and its whole state read; beside it the start of a
// hello-world Qt Widgets program until its window is painted. Both are started as fresh
// processes, in turn, and timed from the start until the line each prints on standard error; the
// medians and their ratio are printed last. Without a display both use the offscreen platform.
//
// bench_startup [RUNS]   (5 runs of each unless given)

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWaitMs = 30000;

// Starts `program` and returns the milliseconds until its standard error shows `line`, or -1.
double timeUntil(const QString& program, const QStringList& arguments, const QProcessEnvironment& env,
                 const QByteArray& line)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProgram(program);
    p.setArguments(arguments);
    QElapsedTimer clock;
    clock.start();
    p.start();
    QByteArray err;
    double ms = -1;
    while (clock.elapsed() < kWaitMs && p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(50);
        err += p.readAllStandardError();
        if (err.contains(line)) {
            ms = clock.nsecsElapsed() / 1e6;
            break;
        }
    }
    if (ms < 0)
        std::fprintf(stderr, "%s did not print '%s' within %d ms:\n%s\n", qPrintable(program), line.constData(), kWaitMs,
                     err.right(2000).constData());
    // The console ends through its event loop (the simulator it started is stopped with it).
    if (p.state() != QProcess::NotRunning) {
        p.terminate();
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished(2000);
        }
    }
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString(argv[1]).toInt()) : 5;
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A home of its own: no settings, lock files or event logs of the user's are read or left.
    env.insert("HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_DATA_HOME", home.path() + "/data");
    env.insert("XDG_RUNTIME_DIR", home.path());
    if (!env.contains("DISPLAY") && !env.contains("WAYLAND_DISPLAY"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("ZAX_DEVSIM", ZAX_DEVSIM_PATH);

    std::vector<double> hello, console;
    for (int i = 0; i < runs; ++i) {
        const double h = timeUntil(HELLO_PATH, {}, env, "hello: painted");
        // The debug log's line for the end of the full read.
        const double c = timeUntil(ZAX_CONSOLE_PATH, {"nodebug", "--demo", "--log-stderr"}, env,
                                   QByteArray("\xe5\x90\x8c\xe6\xad\xa5\xe5\xae\x8c\xe6\x88\x90"));
        if (h < 0 || c < 0)
            return 1;
        std::printf("run %d: hello-world %.1f ms, console until linked %.1f ms\n", i + 1, h, c);
        std::fflush(stdout);
        hello.push_back(h);
        console.push_back(c);
    }
    const double h = median(hello), c = median(console);
    std::printf("goal: console start until linked <= 2.5 x a hello-world Qt Widgets start: console %.1f ms, "
                "hello-world %.1f ms (medians of %d), ratio %.2f\n",
                c, h, runs, c / h);
    return 0;
}
