#pragma once

#include "core/categories/category_value.h"

#include <QList>
#include <QString>

namespace zorvik {

// What the categories screen and its editor show, computed from the published list.
namespace CategoryList {

inline const QString newTitle = QStringLiteral("Nová kategorie");
inline const QString renameTitle = QStringLiteral("Přejmenuj kategorii");

// "Výdaje" or "Příjmy".
QString groupTitle(CategoryKind kind);

struct Group {
    CategoryKind kind = CategoryKind::expense;
    QList<CategoryValue> rows;
    friend bool operator==(const Group &, const Group &) = default;
};

// Expenses, then incomes, each in the list's order; archived ones only when shown.
QList<Group> groups(const QList<CategoryValue> &categories, bool showArchived);

// A category the store will create under a fresh id: empty name, an expense, active.
CategoryValue newCategory();
// Whether `category` is one of the published ones (by id): it is renamed, not created.
bool isStored(const CategoryValue &category, const QList<CategoryValue> &categories);
QString editorTitle(const CategoryValue &category, const QList<CategoryValue> &categories);
// The store trims the name, so blank input is never worth sending.
bool canSave(const QString &name);

} // namespace CategoryList

} // namespace zorvik
