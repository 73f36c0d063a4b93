#pragma once

#include "core/fx/cnb_daily_rates.h"
#include "core/kit/ordered_save.h"
#include "foundation/cancellation_token.h"
#include "foundation/instant.h"
#include "platform/clock.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace zorvik {

class CNBFetching;

// The application's store of daily ČNB tickets, one per requested Prague day, with the
// time of each day's last check and last failed check, kept in "rates-v1.json"; and the
// refresh run that fetches the days that are due. Main thread only; every property
// notifies only on a real change.
class CNBRateCache : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(bool isStopping READ isStopping WRITE setStopping NOTIFY isStoppingChanged)
    Q_PROPERTY(int completed READ completed NOTIFY completedChanged)
    Q_PROPERTY(int total READ total NOTIFY totalChanged)
public:
    using Packets = QMap<QString, CNBDailyRates>;
    using DayTimes = QMap<QString, Instant>;
    using RefreshHook = std::function<void(const CNBDailyRates &)>;

    static constexpr int maxFetchesPerRun = 40;
    // The file in the data folder; empty when there is no data folder.
    static QString defaultFile();
    // Earlier than any real now(): a day due at once.
    static Instant distantPast();

    // `file` absent (or empty): nothing is read or written. Loads the file; never fails.
    explicit CNBRateCache(CNBFetching &client, std::optional<QString> file = defaultFile(),
                          Clock &clock = systemClock(), QObject *parent = nullptr);
    // Cancels a running refresh: its download or its wait on the clock ends, and the
    // run, wherever it resumes, touches nothing of the cache any more.
    ~CNBRateCache() override;

    const Packets &packets() const { return m_packets; }
    // The day's own ticket, else a stored ticket dated that day (requested for a later day).
    std::optional<CNBDailyRates> packet(Instant date) const;
    // The ticket requested for the latest day that is not after today.
    std::optional<CNBDailyRates> latest() const;

    const RefreshHook &didRefresh() const { return m_didRefresh; }
    void setDidRefresh(RefreshHook hook);

    bool isLoading() const { return m_isLoading; }
    bool isStopping() const { return m_isStopping; }
    // True asks the running refresh to stop before its next day.
    void setStopping(bool stopping);
    const std::optional<QString> &message() const { return m_message; }
    int completed() const { return m_completed; }
    int total() const { return m_total; }

    // A write of the file runs or waits for its turn; a failed one ends in message().
    bool isSaving() const { return m_save.isSaving(); }

    std::optional<Instant> lastCheck(Instant date) const;
    bool failedCheck(Instant date) const;
    // When the day is next due for a check; absent: never. Changes nothing.
    std::optional<Instant> nextRefresh(Instant date, bool userInitiated) const;

    // Fetches the due days among `dates` (their Prague days, once each, in order), at most
    // 40, and ends with a sentence in message(). Returns at once while a run is going on.
    // Never throws.
    QCoro::Task<void> refresh(QList<Instant> dates, bool userInitiated, CancellationToken cancel = {});

Q_SIGNALS:
    void packetsChanged();
    void attemptsChanged();
    void failuresChanged();
    void didRefreshChanged();
    void isLoadingChanged();
    void isStoppingChanged();
    void messageChanged();
    void completedChanged();
    void totalChanged();

private:
    void load();
    // Writes the state on a worker; the future ends once the file holds it.
    QFuture<bool> persist();
    void setLoading(bool loading);
    void setMessage(std::optional<QString> message);
    void setCompleted(int completed);
    void setTotal(int total);

    CNBFetching &m_client;
    std::optional<QString> m_file;
    Clock &m_clock;
    Packets m_packets;
    DayTimes m_attempts;
    DayTimes m_failures;
    RefreshHook m_didRefresh;
    bool m_isLoading = false;
    bool m_isStopping = false;
    std::optional<QString> m_message;
    int m_completed = 0;
    int m_total = 0;
    // Cancelled by the destructor only.
    CancellationSource m_gone;
    OrderedSave m_save;
};

} // namespace zorvik
