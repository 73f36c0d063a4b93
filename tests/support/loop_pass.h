#pragma once

#include <QCoreApplication>
#include <QEventLoop>
#include <limits>

namespace zorvik {

// One pass of an event loop over what is posted so far, as the application's loop
// makes it: events in their order of priority, deferred deletions among them where
// that loop runs them. Outside exec() no deferred deletion runs on its own, and
// sending them apart would take them out of their order.
inline void runOneLoopPass()
{
    class End final : public QObject {
    public:
        explicit End(QEventLoop &loop) : m_loop(loop) {}
        bool event(QEvent *event) override
        {
            if (event->type() != QEvent::User)
                return QObject::event(event);
            m_loop.exit();
            return true;
        }

    private:
        QEventLoop &m_loop;
    };
    QEventLoop pass;
    End end(pass);
    // Behind everything posted so far, whatever its priority.
    QCoreApplication::postEvent(&end, new QEvent(QEvent::User), std::numeric_limits<int>::min());
    pass.exec();
}

} // namespace zorvik
