#pragma once

#include "foundation/decimal.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace zorvik {

// One exported payment to a foreign service. The four conversion fields are all set or
// all absent. Its identity is `vurID`.
struct IOExportRow {
    QString date; // Prague day "yyyy-MM-dd"
    QString supplier;
    Decimal amount; // never negative
    Decimal signedAmount;
    QString currency;
    std::optional<Decimal> amountCZK;
    std::optional<Decimal> cnbRate;
    std::optional<qint64> cnbAmount;
    std::optional<QString> cnbRateDate;
    QString category;
    QString note;
    QString vurID;
    bool candidate = false;

    const QString &id() const { return vurID; }
    friend bool operator==(const IOExportRow &, const IOExportRow &) = default;
};

} // namespace zorvik
