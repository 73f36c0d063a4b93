#pragma once

#include "core/bank/vur_transaction.h"
#include "core/forecast/expense_forecast.h"
#include "core/forecast/expense_payment_match.h"
#include "foundation/decimal.h"
#include "foundation/instant.h"
#include "foundation/prague_calendar.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>
#include <optional>

namespace zorvik {

class ExpenseReconciliationIndex;
class ReserveMonth;
class TransferExclusionSet;
struct RecurringExpense;
struct SubscriptionEntry;

// Plan against actual for one calendar month: the month's planned occurrences, the
// payments linked to them, whether each link still holds, and unlinked payments that
// could be theirs. Pure functions of their arguments; nothing is cached or stored.
// Each operation comes twice: over the plain list of movements, and over an index of
// the same movements that answers the same in a fraction of the time.
struct ExpenseReconciliation {
    ExpenseReconciliation() = delete;

    enum class Status { expected, matched, differentAmount, stale };

    using Occurrence = ExpenseForecast::Occurrence;
    using Matches = QMap<QString, ExpensePaymentMatch>; // occurrence id -> link
    using Aliases = QMap<QString, QString>;             // counterparty id -> own name

    struct Item {
        Occurrence occurrence;
        // The stored link of this occurrence, or the one it adopted (a subscription link
        // whose day moved): then the ids differ and the status is stale.
        std::optional<ExpensePaymentMatch> confirmed;
        std::optional<VurTransaction> payment;
        QList<VurTransaction> suggestions; // best first, at most three
        Status status = Status::expected;

        friend bool operator==(const Item &, const Item &) = default;
    };

    // What one currency's items add up to.
    struct Total {
        QString currency;
        Decimal planned;   // every item, whatever its status
        Decimal confirmed; // what was really paid on matched and different-amount items
        int confirmedCount = 0;
        int count = 0;

        friend bool operator==(const Total &, const Total &) = default;
    };

    static constexpr int maximumSuggestions = 3;
    static constexpr int dayTolerance = 7;

    // The month's occurrences by date, then id; nothing de-duplicated. Subscriptions
    // step from their earliest payment in the history, else from the last charge.
    static QList<Occurrence> occurrences(const ReserveMonth &month, const QList<SubscriptionEntry> &subscriptions,
                                         const QList<RecurringExpense> &manual,
                                         const QList<VurTransaction> &transactions, const QString &scope,
                                         const TransferExclusionSet &exclusions);
    static QList<Occurrence> occurrences(const ReserveMonth &month, const QList<SubscriptionEntry> &subscriptions,
                                         const QList<RecurringExpense> &manual,
                                         const ExpenseReconciliationIndex &index);

    // One item per occurrence, in their order.
    static QList<Item> make(const QList<Occurrence> &occurrences, const QList<VurTransaction> &transactions,
                            const QString &scope, const Matches &matches, const Aliases &aliases,
                            const TransferExclusionSet &exclusions, Instant now);
    static QList<Item> make(const QList<Occurrence> &occurrences, const ExpenseReconciliationIndex &index,
                            const Matches &matches, Instant now);

    // An outgoing payment in the occurrence's currency, already booked, at most seven
    // Prague days from its day and not to one of the user's own accounts.
    static bool qualifies(const VurTransaction &movement, const Occurrence &occurrence,
                          const TransferExclusionSet &exclusions, Instant now);

    // The part of the month the history should cover by now: the whole of a past month,
    // up to the end of today for the current one, nothing for a future one.
    static DateInterval coverage(const ReserveMonth &month, Instant now);
    // One per currency, by code; exact sums, never across currencies.
    static QList<Total> totals(const QList<Item> &items);
    // Positive when more was paid than planned.
    static Decimal difference(const VurTransaction &payment, const Occurrence &occurrence);

    // The occurrence a review was opened with, as it exists among its month's
    // occurrences now; nothing once its id or plan changed.
    static std::optional<Occurrence> currentOccurrence(const Occurrence &opened,
                                                       const QList<Occurrence> &monthOccurrences);
    // The payments a review offers: unused by links under other ids (`adoptedID`, a link
    // the occurrence adopted, counts as its own), qualifying, found by `search` in the bank
    // texts or the alias; latest first, then by id.
    static QList<VurTransaction> candidates(const Occurrence &occurrence, const QList<VurTransaction> &transactions,
                                            const Matches &matches, const Aliases &aliases,
                                            const TransferExclusionSet &exclusions, const QString &search,
                                            Instant now, const QString &adoptedID = {});
    static QList<VurTransaction> candidates(const Occurrence &occurrence, const ExpenseReconciliationIndex &index,
                                            const Matches &matches, const QString &search, Instant now,
                                            const QString &adoptedID = {});
};

QString rawValue(ExpenseReconciliation::Status status);
std::optional<ExpenseReconciliation::Status> expenseReconciliationStatusFromRaw(QStringView raw);

} // namespace zorvik
