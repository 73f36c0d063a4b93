#pragma once

#include <QString>
#include <optional>

namespace zorvik {

// The one status line of category, rule, split and batch operations: the error when
// there is one, else the notice, else nothing.
struct CategorizationStatus {
    QString text;
    bool isError = false;

    static std::optional<CategorizationStatus> line(const std::optional<QString> &error,
                                                    const std::optional<QString> &notice);

    friend bool operator==(const CategorizationStatus &, const CategorizationStatus &) = default;
};

} // namespace zorvik
