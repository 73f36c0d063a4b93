#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

// The case of an enumeration whose raw value is exactly `raw` (case-sensitive, nothing
// trimmed). `table` lists one entry per case with the members `value` and `rawValue`.
template <typename Table>
auto caseForRawValue(const Table &table, const QString &raw) -> std::optional<decltype(std::begin(table)->value)>
{
    for (const auto &entry : table)
        if (raw == entry.rawValue)
            return entry.value;
    return std::nullopt;
}

// Every case of such a table, in table order.
template <typename Table>
auto casesOf(const Table &table) -> QList<decltype(std::begin(table)->value)>
{
    QList<decltype(std::begin(table)->value)> all;
    for (const auto &entry : table)
        all.append(entry.value);
    return all;
}

} // namespace zorvik
