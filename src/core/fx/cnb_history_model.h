#pragma once

#include "core/fx/cnb_year_rates.h"
#include "core/kit/ordered_save.h"
#include "foundation/cancellation_token.h"
#include "foundation/instant.h"
#include "platform/clock.h"

#include <QCoroTask>
#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <optional>

namespace zorvik {

class CNBHistoryFetching;
class CNBRateCache;

// The ČNB year files the application has loaded (four years as a rule), in memory and in
// "history-v1.json" beside the daily cache's file, with the choice of the ticket for
// converting an amount on a day.
class CNBHistoryModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)

public:
    using Years = QMap<qint64, CNBYearRates>;
    using Attempts = QMap<qint64, Instant>;

    static constexpr qint64 maxFileBytes = 8 * 1024 * 1024;
    static constexpr int keptYears = 4;
    static constexpr int yearsPerRun = 2;
    static constexpr qint64 earliestYear = 1991;

    static inline const QString unreadableMessage =
        QStringLiteral("Uložená historie kurzů není čitelná. Načti ji znovu.");
    static inline const QString saveFailedMessage =
        QStringLiteral("Historii se nepodařilo uložit na disk. Po ukončení aplikace nemusí zůstat dostupná.");
    static inline const QString fetchFailedMessage =
        QStringLiteral("Historii ČNB se nepodařilo načíst. Graf používá dostupné uložené záznamy.");

    // The file beside the daily cache's; empty when there is no data folder.
    static QString defaultFile();

    // `file` absent (or empty): nothing is read or written. Loads the file; never fails.
    explicit CNBHistoryModel(CNBHistoryFetching &client, std::optional<QString> file = defaultFile(),
                             Clock &clock = systemClock(), QObject *parent = nullptr);
    // Writes a save still waiting for its turn before the model goes.
    ~CNBHistoryModel() override;

    const Years &years() const { return m_years; }
    // The codes of every loaded ticket, sorted; gathered once per change of the years,
    // not by every screen that opens.
    const QStringList &codes() const;
    static QStringList codesOf(const Years &years);
    const Attempts &attempts() const { return m_attempts; }
    bool isLoading() const { return m_isLoading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    const std::optional<QString> &storageMessage() const { return m_storageMessage; }
    // A save is being written or waits for its turn; `storageMessage` follows once written.
    bool isSaving() const { return m_save.isSaving(); }

    // The history ticket dated on the Prague day of `date`.
    std::optional<CNBDailyRates> exactPacket(Instant date) const;
    // The day's own daily ticket, else the history's, else the daily ticket answering for
    // the day, else for today the newest daily ticket.
    std::optional<CNBDailyRates> conversionPacket(Instant date, const CNBRateCache &daily) const;

    // Fetches the due years among the first two of `years`. A call during a run replaces
    // any queued call and runs after it on its own. Never throws.
    QCoro::Task<void> refresh(QList<qint64> years, bool userInitiated, CancellationToken cancel = {});

Q_SIGNALS:
    void yearsChanged();
    void attemptsChanged();
    void isLoadingChanged();
    void errorMessageChanged();
    void storageMessageChanged();

private:
    struct Queued {
        QList<qint64> years;
        bool userInitiated = false;
    };

    struct Saved {
        Years years;
        Attempts attempts;
    };

    void load();
    // Saves `years` and `attempts` on a worker, one save after the other in the order
    // asked: the file runs to megabytes and its write waits for the disk, which a screen
    // opening the history must not.
    void persist();
    static bool write(const QString &file, const Saved &saved);
    bool isDue(qint64 year, qint64 currentYear, bool userInitiated) const;
    void trim(qint64 fetched, const QList<qint64> &named, const QList<qint64> &fetchedThisRun);
    void finishRun();
    void setYears(Years years);
    void setAttempts(Attempts attempts);
    void setLoading(bool loading);
    void setErrorMessage(std::optional<QString> message);
    void setStorageMessage(std::optional<QString> message);

    CNBHistoryFetching &m_client;
    std::optional<QString> m_file;
    Clock &m_clock;
    Attempts m_attempts;
    std::optional<Queued> m_queued;
    Years m_years;
    mutable std::optional<QStringList> m_codes;
    bool m_isLoading = false;
    std::optional<QString> m_errorMessage;
    std::optional<QString> m_storageMessage;
    OrderedSave m_save;
};

} // namespace zorvik
