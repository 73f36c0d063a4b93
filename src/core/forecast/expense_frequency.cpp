#include "core/forecast/expense_frequency.h"

namespace zorvik {

QString rawValue(ExpenseFrequency frequency)
{
    switch (frequency) {
    case ExpenseFrequency::weekly: return QStringLiteral("weekly");
    case ExpenseFrequency::quarterly: return QStringLiteral("quarterly");
    case ExpenseFrequency::yearly: return QStringLiteral("yearly");
    case ExpenseFrequency::monthly: break;
    }
    return QStringLiteral("monthly");
}

std::optional<ExpenseFrequency> expenseFrequencyFromRaw(QStringView raw)
{
    for (const ExpenseFrequency frequency : allExpenseFrequencies) {
        if (raw == rawValue(frequency))
            return frequency;
    }
    return std::nullopt;
}

QString title(ExpenseFrequency frequency)
{
    switch (frequency) {
    case ExpenseFrequency::weekly: return QStringLiteral("Týdně");
    case ExpenseFrequency::quarterly: return QStringLiteral("Čtvrtletně");
    case ExpenseFrequency::yearly: return QStringLiteral("Ročně");
    case ExpenseFrequency::monthly: break;
    }
    return QStringLiteral("Měsíčně");
}

} // namespace zorvik
