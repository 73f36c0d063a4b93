/*
 * Turns the signals in `handled` into Qt signals on the main thread: each handler writes the
 * signal number as one byte into a non-blocking pipe, and a QSocketNotifier on the read end makes
 * readPipe() emit received() once per byte. The handler reaches the pipe only through the
 * process-wide atomic write end, which the constructor publishes before installing any handler and
 * the destructor clears only after the replaced handlers are back. The assertion in the
 * constructor holds to one instance at a time.
 */
#include "platform/termination_signals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace zorvik {

namespace {

// The only state the handler touches; -1 while no instance holds the pipe.
std::atomic<int> pipeWriteEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read inside a signal handler");

void writeToPipe(int number)
{
    // Saved and restored so the code the signal interrupted finds its own errno unchanged after
    // the write.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds a request to quit: a lost byte loses nothing.
    [[maybe_unused]] const ssize_t written = ::write(pipeWriteEnd.load(), &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    Q_ASSERT(pipeWriteEnd.load() < 0);
    int ends[2];
    // O_NONBLOCK keeps a write to a full pipe from blocking inside the handler and lets readPipe()
    // stop once the pipe is empty; on failure m_notifier stays null, no handler is installed and
    // isInstalled() reports false.
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_readEnd = ends[0];
    m_writeEnd = ends[1];
    // Published before any sigaction call, so a handler never runs while this is still -1.
    pipeWriteEnd.store(m_writeEnd);
    m_notifier = new QSocketNotifier(m_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

    struct sigaction action{};
    action.sa_handler = writeToPipe;
    sigemptyset(&action.sa_mask);
    // A blocking call cut short by one of these signals is resumed instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < handled.size(); ++i) {
        // Started with it ignored (nohup, a daemon's child): it stays ignored, as a shell
        // leaves it.
        struct sigaction current{};
        if (::sigaction(handled[i], nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
            continue;
        // Only handlers actually replaced are marked, so the destructor restores exactly those
        // from m_previous.
        m_taken[i] = ::sigaction(handled[i], &action, &m_previous[i]) == 0;
    }
}

TerminationSignals::~TerminationSignals()
{
    if (!isInstalled())
        return;
    for (std::size_t i = 0; i < handled.size(); ++i) {
        if (m_taken[i])
            ::sigaction(handled[i], &m_previous[i], nullptr);
    }
    // Cleared only after every handler is restored, so no handler can still write to a descriptor
    // about to be closed.
    pipeWriteEnd.store(-1);
    delete m_notifier;
    ::close(m_readEnd);
    ::close(m_writeEnd);
}

void TerminationSignals::readPipe()
{
    unsigned char numbers[16];
    ssize_t count = 0;
    // Reads until read() returns 0 or -1 (EAGAIN once the non-blocking end is empty), so all bytes
    // queued since the last activation are emitted in arrival order.
    while ((count = ::read(m_readEnd, numbers, sizeof numbers)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            Q_EMIT received(numbers[i]);
    }
}

} // namespace zorvik
