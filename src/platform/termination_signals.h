#pragma once

#include <QObject>

#include <array>
#include <csignal>

class QSocketNotifier;

namespace zorvik {

// Turns SIGTERM (the session ends, systemd stops the user's services), SIGINT (Ctrl+C on a
// terminal) and SIGHUP (the terminal went away) into a signal on the main thread, so the
// program ends through its event loop and keeps what a normal quit keeps. The handlers only
// write the number to a pipe, which is all a signal handler may safely do. A signal the
// process was started with ignored (nohup) is left ignored. One at a time; the handlers it
// replaced come back when it goes.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    static constexpr std::array<int, 3> handled{SIGTERM, SIGINT, SIGHUP};

    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

    // False when no pipe could be made: the signals then end the process as before.
    bool isInstalled() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void received(int signal);

private:
    void readPipe();

    int m_readEnd = -1;
    int m_writeEnd = -1;
    QSocketNotifier *m_notifier = nullptr;
    std::array<struct sigaction, handled.size()> m_previous{};
    std::array<bool, handled.size()> m_taken{};
};

} // namespace zorvik
