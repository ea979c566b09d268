/*
 * Turns SIGINT and SIGTERM into an exit of a Qt event loop with status kExitOk. The signal handler
 * only writes one byte to a socket pair. A read notifier on the other end wakes the loop. If the
 * socket pair cannot be made, no handler is installed and the destructor does nothing.
 */
#include "cli/InterruptWatch.h"

#include "cli/CliCommand.h"

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace zax::cli {
namespace {

int g_interruptPipe[2] = {-1, -1};

void onInterrupt(int)
{
    const char c = 1;
    // write is used because it is allowed in a signal handler. A failed write is ignored.
    [[maybe_unused]] auto n = ::write(g_interruptPipe[1], &c, 1);
}

} // namespace

InterruptWatch::InterruptWatch(QEventLoop& loop)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_interruptPipe) != 0)
        return;
    m_int = std::signal(SIGINT, onInterrupt);
    m_term = std::signal(SIGTERM, onInterrupt);
    m_notifier = std::make_unique<QSocketNotifier>(g_interruptPipe[0], QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, &loop, [&loop] { loop.exit(kExitOk); });
}

InterruptWatch::~InterruptWatch()
{
    if (!m_notifier)
        return;
    m_notifier.reset();
    // The handlers that were in place before are put back, so a later watch starts from the same
    // state.
    std::signal(SIGINT, m_int);
    std::signal(SIGTERM, m_term);
    ::close(g_interruptPipe[0]);
    ::close(g_interruptPipe[1]);
}

} // namespace zax::cli
