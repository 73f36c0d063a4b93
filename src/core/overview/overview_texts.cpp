/*
 * Builds the Czech texts of the overview's currencies card and data note from a rate ticket or a
 * set-aside summary. Each function maps its input straight to one text, with a fixed fallback when
 * a rate, a ticket or the month's movements are absent.
 */
#include "core/overview/overview_texts.h"

#include "core/fx/cnb_dates.h"
#include "core/fx/currency_catalog.h"
#include "core/fx/currency_conversion.h"
#include "core/tax/set_aside_summary.h"
#include "foundation/reminder_dates.h"

namespace zorvik {

QString CurrenciesCardTexts::tileValue(const QString &code, const std::optional<CNBDailyRates> &ticket)
{
    const std::optional<Decimal> unit = CurrencyConversion::unitValue(code, ticket);
    // When no unit value can be found for the code, for example with no ticket, the tile shows the
    // shared missing-rate text.
    if (!unit)
        return missingRate;
    return CurrencyCatalog::rateText(*unit) + QStringLiteral(" Kč");
}

QString CurrenciesCardTexts::sourceLine(const std::optional<CNBDailyRates> &ticket)
{
    if (!ticket)
        return QStringLiteral("Chybí kurz ČNB — otevři Měny a zkus Obnovit kurzy.");
    const std::optional<Instant> day = CNBDates::parse(ticket->rateDate, QStringLiteral("yyyy-MM-dd"));
    // A rateDate of "2026-03-05" prints as "05.03.2026", and text that does not parse as a day is
    // shown unchanged.
    const QString date = day ? ReminderDates::text(*day, QStringLiteral("dd.MM.yyyy")) : ticket->rateDate;
    return QStringLiteral("Kurz ČNB · ") + date + QStringLiteral(" · místní cache");
}

QString DataDisclosureTexts::setAsideLine(const SetAsideSummary &summary)
{
    return QStringLiteral("Vybraný odklad · ") + ReminderDates::text(summary.month.start(), QStringLiteral("LLLL yyyy"))
           + QStringLiteral(" · ") + summary.caption();
}

QString DataDisclosureTexts::emptyMonthLine(const SetAsideSummary &summary)
{
    // Own transfers are movements of the month too, though they set nothing aside.
    if (summary.transactionCount + summary.excludedTransferCount > 0)
        return {};
    // The month has no counted movements and no transfers here, so skipped foreign-currency
    // movements get their own sentence instead of the sync hint.
    if (summary.excludedCurrencyCount > 0)
        return QStringLiteral("V tomhle měsíci nemáš korunové pohyby. Měny nepřevádíme.");
    return QStringLiteral("Pro tenhle měsíc nemáš uložené pohyby. Nejdřív je synchronizuj.");
}

} // namespace zorvik
