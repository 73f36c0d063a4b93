#pragma once

#include "core/fx/cnb_daily_rates.h"
#include "foundation/instant.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace zorvik {

class CNBRateCache;

// What the currencies screen says about the daily cache at a moment of its 15-second
// timeline: the freshness card, its details and the manual refresh button.
class CurrencyFreshness {
public:
    CurrencyFreshness() = delete;

    struct StatusLine {
        QString text;
        bool isWarning = false;
        friend bool operator==(const StatusLine &, const StatusLine &) = default;
    };

    static inline const QString detailsTitle = QStringLiteral("Obnovování kurzů ČNB");
    static inline const QString scheduleText = QStringLiteral(
        "ČNB vydává lístek v pracovní dny kolem 14:30. O víkendech a svátcích může platit předchozí lístek. "
        "Obnovování kontrolujeme při otevřené záložce; po odpoledním zveřejnění se ranní prodleva zkrátí.");

    // A stored "yyyy-MM-dd" as "dd.MM.yyyy"; a key that does not read strictly as stored.
    static QString ticketDateText(const QString &rateDate);
    // "ČNB · kurz z 09.12.2026" or "Kurzy ČNB zatím nejsou načtené".
    static QString rateDateLine(const std::optional<CNBDailyRates> &latest);
    // A failed check today keeps its warning while a refresh runs.
    static std::optional<StatusLine> statusLine(const CNBRateCache &rates, Instant now);
    // The details below the title: ticket, next checks, schedule, the cache's message.
    static QStringList detailLines(const CNBRateCache &rates, Instant now);

    // The next manual check, when it lies after `now`.
    static std::optional<Instant> pendingManualCheck(const CNBRateCache &rates, Instant day, Instant now);
    static bool canRefreshManually(const CNBRateCache &rates, Instant now);
    static QString refreshHelp(const CNBRateCache &rates, Instant now);
};

} // namespace zorvik
