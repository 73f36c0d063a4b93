#pragma once

// Header-only: tests that use these link the fx area themselves.
#include "core/fx/cnb_annual_rate_parser.h"
#include "core/fx/cnb_daily_rate_parser.h"
#include "core/fx/cnb_error.h"
#include "core/fx/cnb_fetching.h"
#include "core/fx/cnb_history_fetching.h"
#include "core/fx/currency_alert_notifying.h"
#include "foundation/operation_cancelled.h"
#include "foundation/prague_calendar.h"
#include "platform/clock.h"
#include "platform/notifier.h"
#include "support/fake_cnb.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QStringList>

namespace zorvik {

// The ČNB clients without a network: each answer is the fake ČNB's generated text for the
// day or year, read by the real parsers at the clock's time. Listed days or years fail.
class FakeCnbDaily final : public CNBFetching {
public:
    explicit FakeCnbDaily(Clock &clock) : m_clock(clock) {}
    QStringList asked;       // day keys, in order
    QSet<QString> failing;   // day keys answered with unavailable
    bool allFail = false;
    double hold = 0;         // clock seconds each answer takes

    QCoro::Task<CNBDailyRates> fetch(Instant day, CancellationToken cancel) override
    {
        const QString key = PragueCalendar::dayKey(day);
        asked.append(key);
        // A held answer is aborted by its caller, as the real client aborts its reply.
        if (hold > 0 && !co_await m_clock.sleep(hold, cancel))
            throw OperationCancelled();
        if (allFail || failing.contains(key))
            throw CNBError::unavailable();
        const PragueDateFields f = PragueCalendar::fields(day);
        co_return CNBDailyRateParser::parse(FakeCnb::dailyTicket(QDate(f.year, f.month, f.day)), day, m_clock.now());
    }

private:
    Clock &m_clock;
};

class FakeCnbYears final : public CNBHistoryFetching {
public:
    explicit FakeCnbYears(Clock &clock) : m_clock(clock) {}
    QList<qint64> asked;
    QSet<qint64> failing;

    QCoro::Task<CNBYearRates> fetch(qint64 year, CancellationToken) override
    {
        asked.append(year);
        if (failing.contains(year))
            throw CNBError::unavailable();
        const PragueDateFields today = PragueCalendar::fields(m_clock.now());
        const QDate until = year < today.year ? QDate(int(year), 12, 31) : QDate(today.year, today.month, today.day);
        co_return CNBAnnualRateParser::parse(FakeCnb::yearFile(int(year), until), year, m_clock.now());
    }

private:
    Clock &m_clock;
};

// A notifier whose answers the test sets, optionally held until the clock moves.
class ScriptedNotifications final : public CurrencyAlertNotifying {
public:
    using Permission = CurrencyNotificationPermission;

    explicit ScriptedNotifications(ManualClock &clock) : m_clock(clock) {}
    Permission answer = Permission::allowed;
    bool grant = true;
    bool requestFails = false;
    bool postFails = false;
    double hold = 0; // clock seconds each answer takes
    int permissionCalls = 0;
    int requestCalls = 0;
    QList<CurrencyAlertEvent> posted;

    QCoro::Task<Permission> permission() override
    {
        ++permissionCalls;
        co_await wait();
        co_return answer;
    }
    QCoro::Task<bool> requestPermission() override
    {
        ++requestCalls;
        co_await wait();
        if (requestFails)
            throw CNBError::unavailable();
        co_return grant;
    }
    QCoro::Task<void> post(CurrencyAlertEvent e) override
    {
        co_await wait();
        if (postFails)
            throw NotifierError("refused");
        posted.append(e);
    }

private:
    QCoro::Task<void> wait()
    {
        if (hold > 0)
            co_await m_clock.sleep(hold);
    }
    ManualClock &m_clock;
};

} // namespace zorvik
