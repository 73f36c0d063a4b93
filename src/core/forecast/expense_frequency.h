#pragma once

#include "foundation/instant.h"
#include "foundation/prague_calendar.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

namespace zorvik {

// How often a planned payment repeats. Stored as its raw value.
enum class ExpenseFrequency { weekly, monthly, quarterly, yearly };

// In the order pickers offer them.
inline constexpr std::array<ExpenseFrequency, 4> allExpenseFrequencies{
    ExpenseFrequency::weekly, ExpenseFrequency::monthly, ExpenseFrequency::quarterly, ExpenseFrequency::yearly};

QString rawValue(ExpenseFrequency frequency);
// Exact raw values only.
std::optional<ExpenseFrequency> expenseFrequencyFromRaw(QStringView raw);
// The Czech display title ("Měsíčně").
QString title(ExpenseFrequency frequency);

// The due days of a plan anchored on `anchor` inside the half-open `interval`, each the
// Prague midnight that begins it, ascending. Every step is counted from the anchor's day,
// so a month end comes back where it exists (31 Jan, 29 Feb, 31 Mar). With
// `startsAfterAnchor` the anchor's own day is never one of them (a charge already paid).
// The search starts one step before the window, never walking from an old anchor.
QList<Instant> dates(ExpenseFrequency frequency, Instant anchor, const DateInterval &interval,
                     bool startsAfterAnchor);

} // namespace zorvik
