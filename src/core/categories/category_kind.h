#pragma once

#include "foundation/decimal.h"

#include <QString>
#include <array>
#include <optional>

namespace zorvik {

enum class CategoryKind { expense, income };

inline constexpr std::array<CategoryKind, 2> allCategoryKinds{CategoryKind::expense, CategoryKind::income};

// Sign rule: expenses take amounts below zero, incomes above; zero and NaN fit neither.
bool accepts(CategoryKind kind, const Decimal &amount);

QString categoryKindRawValue(CategoryKind kind);
std::optional<CategoryKind> categoryKindFromRawValue(const QString &raw);

} // namespace zorvik
