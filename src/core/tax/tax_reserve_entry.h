#pragma once

#include <QString>

namespace zorvik {

class Decimal;
class ReserveMonth;

// Stored manual tax reserve of one bank account and month in the history store.
struct TaxReserveEntry {
    qint64 rowID = 0; // 0 until stored
    QString id;       // accountKey + "|" + monthID
    QString accountKey;
    QString monthID;  // "yyyy-MM"
    QString amountText;

    TaxReserveEntry() = default;
    TaxReserveEntry(const QString &accountKey, const ReserveMonth &month, const Decimal &amount);

    friend bool operator==(const TaxReserveEntry &, const TaxReserveEntry &) = default;
};

} // namespace zorvik
