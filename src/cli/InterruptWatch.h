#pragma once
// Ctrl+C and SIGTERM end a long-running subcommand (watch, serve) through its event loop, with
// status 0: the user asked for it.

#include <QEventLoop>
#include <QSocketNotifier>

#include <memory>

namespace zax::cli {

class InterruptWatch {
public:
    explicit InterruptWatch(QEventLoop& loop);
    ~InterruptWatch();
    InterruptWatch(const InterruptWatch&) = delete;
    InterruptWatch& operator=(const InterruptWatch&) = delete;

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
    void (*m_int)(int) = nullptr;
    void (*m_term)(int) = nullptr;
};

} // namespace zax::cli
