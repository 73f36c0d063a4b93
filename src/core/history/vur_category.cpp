/*
 * Converts between category values and stored rows. The id gets the account scope and a bar in
 * front on the way in, and loses them on the way out.
 */
#include "core/history/vur_category.h"

#include "core/categories/category_value.h"

namespace zorvik {

QString scopedStorageID(const QString &plainID, const std::optional<QString> &accountScope)
{
    return accountScope ? *accountScope + QLatin1Char('|') + plainID : plainID;
}

QString plainStorageID(const QString &storedID, const std::optional<QString> &accountScope)
{
    if (accountScope) {
        const QString prefix = *accountScope + QLatin1Char('|');
        // Only the row's own scope is stripped: with scope "A", the id "A|food" gives "food",
        // while "B|food" stays as it is.
        if (storedID.startsWith(prefix))
            return storedID.mid(prefix.size());
    }
    return storedID;
}

VurCategory::VurCategory(const CategoryValue &value, const std::optional<QString> &scope)
    : id(scopedStorageID(value.id, scope)),
      accountScope(scope),
      name(value.name),
      kindRaw(categoryKindRawValue(value.kind)),
      isArchived(value.isArchived),
      position(value.position)
{
}

CategoryValue VurCategory::value() const
{
    CategoryValue v;
    v.id = plainStorageID(id, accountScope);
    v.name = name;
    // Any stored kind text other than "income" reads back as expense.
    v.kind = kindRaw == QLatin1String("income") ? CategoryKind::income : CategoryKind::expense;
    v.isArchived = isArchived;
    v.position = position;
    return v;
}

} // namespace zorvik
