#pragma once

#include "core/bank/vur_transaction.h"
#include "core/movements/movement_search_query.h"

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

// One row of the movements table: the movement and everything the table shows and
// sorts by besides it.
struct MovementTableRow {
    VurTransaction transaction;
    QString categoryName;
    bool isTransfer = false;
    std::optional<QString> alias;
    std::optional<int> documentCount; // nothing when the screen gave no counts
    QString noteText;
    QString tagsText; // the tags joined by ", "
    QList<MovementSearchQuery::Field> searchFields;

    const QString &id() const { return transaction.id; }
    Instant date() const { return transaction.date; }
    const Decimal &amount() const { return transaction.amount; }
    QString variableSymbol() const { return transaction.variableSymbol.value_or(QString()); }
    // The alias whenever one is stored, even an empty one; else the movement's title.
    QString title() const { return alias ? *alias : transaction.title(); }

    friend bool operator==(const MovementTableRow &, const MovementTableRow &) = default;
};

} // namespace zorvik
