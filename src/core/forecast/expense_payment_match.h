#pragma once

#include "core/forecast/expense_forecast.h"
#include "foundation/decimal.h"
#include "foundation/instant.h"
#include "foundation/json/json_value.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace zorvik {

struct VurTransaction;

// The user accepted one bank movement as the payment of one planned occurrence. The
// link keeps a snapshot of the plan and fingerprints of both sides, so a later
// change on either side shows as a stale link instead of carrying it over.
struct ExpensePaymentMatch {
    QString id; // the occurrence id; also the link's identity
    QString title;
    Instant dueDate;
    Decimal expectedAmount;
    QString currency;
    QString transactionID;
    QString plannedFingerprint;
    QString transactionFingerprint;
    Instant confirmedAt;

    // The link of the occurrence to the movement, both as they are now; not validated.
    static ExpensePaymentMatch make(const ExpenseForecast::Occurrence &occurrence, const VurTransaction &movement,
                                    Instant confirmedAt);

    // Throws WorkspaceSettingsError::invalidExpenseMatch at the first rule it breaks;
    // the planned fingerprint must be that of the occurrence rebuilt from the link.
    void validate() const;

    // Fingerprints: SHA-256 (64 lower-case hex digits) of a compact JSON array of
    // texts. Changing any of these texts changes the fingerprint; stored links
    // depend on every byte of it staying the same.
    static QString planFingerprint(const ExpenseForecast::Occurrence &occurrence);
    static QString paymentFingerprint(const VurTransaction &movement);

    // The nine keys named as the fields, all required when reading; dates as Instant
    // numbers, the amount a JSON number. Reading does not validate.
    JsonValue toJson() const;
    static std::optional<ExpensePaymentMatch> fromJson(const JsonValue &json);

    friend bool operator==(const ExpensePaymentMatch &, const ExpensePaymentMatch &) = default;

private:
    static QString digest(const QStringList &texts);
};

} // namespace zorvik
