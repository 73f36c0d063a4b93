#pragma once

#include "foundation/cancellation_token.h"

#include <QHash>
#include <QObject>
#include <functional>
#include <memory>

namespace zorvik {

class CNBRateCache;
class Clock;

// The automatic refresh of today's ticket while something shows the rates. The first
// viewer shown starts the loop, which asks at once and then every minute while any viewer's
// window is in front; the last viewer hidden (or gone) stops it and its download. The
// cache's own schedule decides whether anything is fetched.
class CNBTodayRefresh : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)

public:
    static constexpr double interval = 60;

    CNBTodayRefresh(CNBRateCache &cache, Clock &clock, QObject *parent = nullptr);
    ~CNBTodayRefresh() override;

    // `viewer` shows rates from now on; `inFront` tells whether its window is in front.
    void show(const QObject *viewer, std::function<bool()> inFront);
    void hide(const QObject *viewer);
    bool isRunning() const { return bool(m_stop); }

Q_SIGNALS:
    void isRunningChanged();

private:
    bool anyInFront() const;
    void stop();

    CNBRateCache &m_cache;
    Clock &m_clock;
    QHash<const QObject *, std::function<bool()>> m_viewers;
    QHash<const QObject *, QMetaObject::Connection> m_watches;
    std::unique_ptr<CancellationSource> m_stop;
};

} // namespace zorvik
