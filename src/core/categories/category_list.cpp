/*
 * Derives what the categories screen shows: rows grouped by kind, a blank new category, the editor
 * title, and whether a name may be saved. Every function works only on the list passed in.
 */
#include "core/categories/category_list.h"

#include "foundation/json/record_json.h"
#include "foundation/text_rules.h"

#include <QUuid>
#include <algorithm>

namespace zorvik::CategoryList {

QString groupTitle(CategoryKind kind)
{
    return kind == CategoryKind::expense ? QStringLiteral("Výdaje") : QStringLiteral("Příjmy");
}

QList<Group> groups(const QList<CategoryValue> &categories, bool showArchived)
{
    QList<Group> result;
    // Both groups are always returned, even when one has no rows.
    for (CategoryKind kind : allCategoryKinds) {
        Group group{kind, {}};
        for (const CategoryValue &category : categories) {
            if (category.kind == kind && (showArchived || !category.isArchived))
                group.rows.append(category);
        }
        result.append(group);
    }
    return result;
}

CategoryValue newCategory()
{
    CategoryValue category;
    // Only the id is set; every other field keeps CategoryValue's defaults.
    category.id = recordjson::uuidText(QUuid::createUuid());
    return category;
}

bool isStored(const CategoryValue &category, const QList<CategoryValue> &categories)
{
    // Matching is by id alone, so an edited copy with a new name still counts as stored.
    return std::any_of(categories.begin(), categories.end(),
                       [&](const CategoryValue &c) { return c.id == category.id; });
}

QString editorTitle(const CategoryValue &category, const QList<CategoryValue> &categories)
{
    return isStored(category, categories) ? renameTitle : newTitle;
}

bool canSave(const QString &name)
{
    return !trimmedText(name).isEmpty();
}

} // namespace zorvik::CategoryList
