#pragma once

#include <QString>
#include <optional>

namespace zorvik {

struct CategoryValue;

// Stored category row of the history store. A scoped row's id carries its scope and "|"
// in front, so the same default id can exist once per local account.
struct VurCategory {
    qint64 rowID = 0; // 0 until stored
    QString id;
    std::optional<QString> accountScope;
    QString name;
    QString kindRaw;
    bool isArchived = false;
    int position = 0;

    VurCategory() = default;
    VurCategory(const CategoryValue &value, const std::optional<QString> &accountScope);

    CategoryValue value() const;

    friend bool operator==(const VurCategory &, const VurCategory &) = default;
};

// The stored id of a scoped row: scope, "|", plain id; a legacy row keeps the plain id.
QString scopedStorageID(const QString &plainID, const std::optional<QString> &accountScope);
// Removes the row's own scope prefix, when the id carries it.
QString plainStorageID(const QString &storedID, const std::optional<QString> &accountScope);

} // namespace zorvik
