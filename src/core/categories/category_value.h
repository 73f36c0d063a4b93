#pragma once

#include "core/categories/category_kind.h"
#include "foundation/json/json_value.h"

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

// The plain value of one category, passed around by copy.
struct CategoryValue {
    QString id;
    QString name;
    CategoryKind kind = CategoryKind::expense;
    bool isArchived = false;
    int position = 0;

    // {"id", "name", "kind", "isArchived", "position"}: the category entry of backups.
    JsonValue toJson() const;
    // All five keys are required; a kind other than the two raw values fails.
    static std::optional<CategoryValue> fromJson(const JsonValue &json);

    friend bool operator==(const CategoryValue &, const CategoryValue &) = default;
};

// The fifteen categories every new account starts with.
struct CategorySeeds {
    static const QList<CategoryValue> &values();
};

} // namespace zorvik
