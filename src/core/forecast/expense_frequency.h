#pragma once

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

} // namespace zorvik
