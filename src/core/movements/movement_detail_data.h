#pragma once

#include "core/bank/vur_account.h"
#include "core/bank/vur_transaction.h"

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

// The labelled text rows of a movement's data section.
struct MovementDetailData {
    struct Field {
        QString label;
        QString value;

        friend bool operator==(const Field &, const Field &) = default;
    };

    VurTransaction transaction;
    std::optional<VurAccount> account;    // the active account's bank account, when known
    std::optional<QString> categoryName;  // as the caller resolved the movement's category

    // Always eight rows: currency, date, counterparty, account, counter-account,
    // variable symbol, message, category.
    QList<Field> fields() const;
};

} // namespace zorvik
