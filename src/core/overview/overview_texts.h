#pragma once

#include "core/fx/cnb_daily_rates.h"

#include <QString>
#include <optional>

namespace zorvik {

struct SetAsideSummary;

// The texts of the overview's currencies card.
namespace CurrenciesCardTexts {
inline const QString missingRate = QStringLiteral("kurz chybí");
// One unit of `code` in crowns, from the ticket's first row of that code.
QString tileValue(const QString &code, const std::optional<CNBDailyRates> &ticket);
// Where the rates come from: the ticket's publication day as "dd.MM.yyyy" (the stored
// text when it is not a day), or what to do without a ticket.
QString sourceLine(const std::optional<CNBDailyRates> &ticket);
} // namespace CurrenciesCardTexts

// The texts of the note under the overview's cards that name the tax set-aside.
namespace DataDisclosureTexts {
// "Vybraný odklad · březen 2026 · 15 % z čistého pohybu · orientační"
QString setAsideLine(const SetAsideSummary &summary);
// Why the month gives no set-aside; empty when it counts at least one movement.
QString emptyMonthLine(const SetAsideSummary &summary);
} // namespace DataDisclosureTexts

} // namespace zorvik
