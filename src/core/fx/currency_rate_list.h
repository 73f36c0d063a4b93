#pragma once

#include "core/fx/cnb_daily_rates.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace zorvik {

// The currencies the screen lists and how each is named and priced: the rates table,
// the favourites strip and the screen's own code list and width rule.
class CurrencyRateList {
public:
    CurrencyRateList() = delete;

    static inline const QString missingRate = QStringLiteral("Kurz chybí");
    static inline const QString noMatch =
        QStringLiteral("Žádná měna neodpovídá hledání. Zkus kód, například EUR, nebo název euro.");

    // The screen's codes: the newest ticket's (or the fallback) with the favourites, the
    // converter pair and the currencies of the movements; never CZK.
    static QStringList screenCodes(const std::optional<CNBDailyRates> &latest, const QStringList &favorites,
                                   const QString &source, const QString &target,
                                   const QStringList &movementCurrencies);
    // Wide: the converter and the history card side by side.
    static bool isWide(qreal width, qreal textFactor);

    // The cs_CZ name of the currency, or the code when the locale has none.
    static QString czechName(const QString &code);
    // "24,315 Kč" for one unit, or "Kurz chybí".
    static QString rateText(const QString &code, const std::optional<CNBDailyRates> &latest);
    // The codes whose "code name" contains the trimmed search, ignoring case and diacritics.
    static QStringList rows(const QStringList &codes, const QString &search);
    static qreal tableHeight(int rowCount, qreal textFactor);
    // EUR, USD, then the other favourites in their own order.
    static QStringList favoriteTiles(const QStringList &favorites);
};

} // namespace zorvik
