/*
 * Applies the sign rule for category kinds and maps each kind to and from its stored raw string.
 */
#include "core/categories/category_kind.h"

namespace zorvik {

bool accepts(CategoryKind kind, const Decimal &amount)
{
    if (amount.isNaN())
        return false;
    switch (kind) {
    case CategoryKind::expense:
        return amount < Decimal();
    case CategoryKind::income:
        return amount > Decimal();
    }
    // Reached only for a kind outside the two enumerators.
    return false;
}

QString categoryKindRawValue(CategoryKind kind)
{
    return kind == CategoryKind::income ? QStringLiteral("income") : QStringLiteral("expense");
}

std::optional<CategoryKind> categoryKindFromRawValue(const QString &raw)
{
    // Matching is exact and case-sensitive; any other string gives no kind.
    if (raw == QLatin1String("expense"))
        return CategoryKind::expense;
    if (raw == QLatin1String("income"))
        return CategoryKind::income;
    return std::nullopt;
}

} // namespace zorvik
