/*
 * Builds one month's reconciliation of planned expenses against bank movements. It lists the
 * month's occurrences from manual expenses and confirmed subscriptions, pairs each with its stored
 * or adopted link, and judges whether that link still holds. It also ranks unlinked movements, as
 * suggestions for a row or as candidates for a review. Every algorithm asks its questions through
 * the Movements interface, so each public overload only wraps either the plain list or the
 * prebuilt index and calls the same function. makeItems and reviewCandidates call setUsed before
 * any forEachQualifying, so movements already linked elsewhere drop out. Ties in every ordering
 * fall back to id text and then row, so results do not depend on input order.
 */
#include "core/forecast/expense_reconciliation.h"

#include "core/forecast/expense_frequency.h"
#include "core/forecast/expense_reconciliation_index.h"
#include "core/forecast/recurring_expense.h"
#include "core/movements/counterparty_identity.h"
#include "core/movements/movement_search_query.h"
#include "core/subscriptions/subscription_detector.h"
#include "core/subscriptions/subscription_entry.h"
#include "core/tax/reserve_month.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/text_rules.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

namespace zorvik {

namespace {

using Occurrence = ExpenseReconciliation::Occurrence;
using Item = ExpenseReconciliation::Item;
using Status = ExpenseReconciliation::Status;

// NaN or infinite instants fail here; the code checks this before any calendar arithmetic, because
// such a value has no day to place.
bool isFinite(Instant t)
{
    return std::isfinite(t.secondsSinceReference());
}

// Compares UTF-16 code units, case-sensitive and without locale, so tie-breaks on ids give the
// same order on every machine.
bool lessAsText(const QString &a, const QString &b)
{
    return QStringView(a).compare(QStringView(b), Qt::CaseSensitive) < 0;
}

// "service:" + service id + "|"; empty for a manual occurrence.
QString servicePrefix(const Occurrence &occurrence)
{
    if (occurrence.source != Occurrence::Source::subscription)
        return {};
    // The subscription id is the prefix followed by a day key, so cutting after the last "|"
    // leaves "service:" + id + "|". If an id had no "|", lastIndexOf gives -1 and left(0) returns
    // an empty string.
    return occurrence.id.left(occurrence.id.lastIndexOf(u'|') + 1);
}

// What the algorithms ask of the movements. The plain answers walk every movement and
// compute as they go; the indexed ones look only at the days around the due day and
// reuse what the index made.
class Movements {
public:
    virtual ~Movements() = default;
    virtual const QList<VurTransaction> &all() const = 0;
    virtual const TransferExclusionSet &exclusions() const = 0;
    virtual std::optional<qsizetype> rowOf(const QString &id) const = 0;
    // Payments with these ids are neither suggested nor offered.
    virtual void setUsed(const QSet<QString> &ids) = 0;
    // Every unused movement that qualifies for the occurrence, in no particular order;
    // with `texts` their search texts are ready.
    virtual void forEachQualifying(const Occurrence &occurrence, Instant now, bool texts,
                                   const std::function<void(qsizetype)> &visit) const = 0;
    // True when the movement is no transfer and is attributed to the given service id.
    virtual bool isOfService(qsizetype row, QStringView serviceID) const = 0;
    // The date of the earliest outgoing, finite-dated movement in `currency` attributed to the
    // service; monthOccurrences uses it as the anchor for stepping dates.
    virtual std::optional<Instant> earliestPayment(const QString &serviceID, const QString &currency) const = 0;
    virtual const QString &searchText(qsizetype row) const = 0;
    virtual bool found(const MovementSearchQuery &query, qsizetype row) const = 0;
};

// Answers every question by a linear scan over the caller's list. It holds references to the
// caller's transactions, scope, exclusions and aliases, so it must not outlive them.
class PlainMovements final : public Movements {
public:
    PlainMovements(const QList<VurTransaction> &transactions, const QString &scope,
                   const TransferExclusionSet &exclusions, const ExpenseReconciliation::Aliases &aliases)
        : m_transactions(transactions), m_scope(scope), m_exclusions(exclusions), m_aliases(aliases)
    {
    }

    const QList<VurTransaction> &all() const override { return m_transactions; }
    const TransferExclusionSet &exclusions() const override { return m_exclusions; }
    // The first row with the id wins when ids repeat.
    std::optional<qsizetype> rowOf(const QString &id) const override
    {
        for (qsizetype row = 0; row < m_transactions.size(); ++row)
            if (m_transactions.at(row).id == id)
                return row;
        return std::nullopt;
    }
    void setUsed(const QSet<QString> &ids) override { m_used = ids; }
    // The `texts` flag is ignored here, because searchText builds and caches each text when it is
    // first asked for.
    void forEachQualifying(const Occurrence &occurrence, Instant now, bool,
                           const std::function<void(qsizetype)> &visit) const override
    {
        for (qsizetype row = 0; row < m_transactions.size(); ++row) {
            const VurTransaction &movement = m_transactions.at(row);
            // The used set is tested before qualifies, which does the calendar work.
            if (!m_used.contains(movement.id)
                && ExpenseReconciliation::qualifies(movement, occurrence, m_exclusions, now))
                visit(row);
        }
    }
    bool isOfService(qsizetype row, QStringView serviceID) const override
    {
        const VurTransaction &movement = m_transactions.at(row);
        return !m_exclusions.isTransfer(movement)
               && SubscriptionDetector::serviceID(SubscriptionDetector::serviceKey(movement), m_scope) == serviceID;
    }
    std::optional<Instant> earliestPayment(const QString &serviceID, const QString &currency) const override
    {
        std::optional<Instant> earliest;
        for (qsizetype row = 0; row < m_transactions.size(); ++row) {
            const VurTransaction &movement = m_transactions.at(row);
            // Only negative amounts count as payments. A NaN amount is rejected before the sign
            // test, and an undatable movement is rejected before the service lookup.
            if (movement.amount.isNaN() || !movement.amount.isNegative() || movement.currency != currency
                || !isFinite(movement.date) || !isOfService(row, serviceID))
                continue;
            // A strict comparison keeps the first of equal dates; only the date is returned, so
            // which row it came from does not matter.
            if (!earliest || movement.date < *earliest)
                earliest = movement.date;
        }
        return earliest;
    }
    const QString &searchText(qsizetype row) const override
    {
        // Folded texts are cached per row in a mutable map. The returned reference stays valid on
        // later insertions, because unordered_map never moves its elements when it rehashes.
        auto known = m_texts.find(row);
        if (known == m_texts.end()) {
            const VurTransaction &movement = m_transactions.at(row);
            // Title, message and alias are joined by spaces and then folded, so a manual title
            // word can match any of them. A missing message or alias adds only an empty string.
            known = m_texts
                        .emplace(row, foldedText(QStringList{movement.title(), movement.message.value_or(QString()),
                                                             alias(row).value_or(QString())}
                                                     .join(u' ')))
                        .first;
        }
        return known->second;
    }
    bool found(const MovementSearchQuery &query, qsizetype row) const override
    {
        // The alias is passed along, so a search can find a movement by the user's own name for
        // its counterparty.
        return query.fields(m_transactions.at(row), alias(row), nullptr).has_value();
    }

private:
    std::optional<QString> alias(qsizetype row) const
    {
        // Aliases are keyed by the counterparty identity computed from the movement, not by the
        // movement id.
        const auto alias = m_aliases.constFind(CounterpartyIdentity(m_transactions.at(row)).id);
        return alias == m_aliases.cend() ? std::nullopt : std::optional<QString>(alias.value());
    }

    // These are references, not copies: the caller's objects must stay alive for as long as this
    // object is used.
    const QList<VurTransaction> &m_transactions;
    const QString &m_scope;
    const TransferExclusionSet &m_exclusions;
    const ExpenseReconciliation::Aliases &m_aliases;
    QSet<QString> m_used;
    // Keyed by row; filled lazily by searchText.
    mutable std::unordered_map<qsizetype, QString> m_texts;
};

// Delegates every question to ExpenseReconciliationIndex and keeps only one used flag per row.
class IndexedMovements final : public Movements {
public:
    explicit IndexedMovements(const ExpenseReconciliationIndex &index) : m_index(index) {}

    const QList<VurTransaction> &all() const override { return m_index.transactions(); }
    const TransferExclusionSet &exclusions() const override { return m_index.exclusions(); }
    std::optional<qsizetype> rowOf(const QString &id) const override { return m_index.rowOf(id); }
    void setUsed(const QSet<QString> &ids) override
    {
        // Starts with every row unused. Each used id then marks every row that carries it,
        // following nextRowWithSameID until it returns a negative row. Ids the index does not know
        // are ignored.
        m_used.assign(size_t(m_index.transactions().size()), false);
        for (const QString &id : ids)
            if (const auto first = m_index.rowOf(id))
                for (qsizetype row = *first; row >= 0; row = m_index.nextRowWithSameID(row))
                    m_used[size_t(row)] = true;
    }
    void forEachQualifying(const Occurrence &occurrence, Instant now, bool texts,
                           const std::function<void(qsizetype)> &visit) const override
    {
        // A negative code means the index has no such currency. Then, as with an undatable due
        // date, nothing can qualify.
        const int currency = m_index.currencyCode(occurrence.currency);
        if (currency < 0 || !isFinite(occurrence.date))
            return;
        // A movement's Prague day is at most seven days from the due day exactly when it
        // lies in [day - 7 days, day + 8 days), counted in calendar days.
        const Instant day = PragueCalendar::startOfDay(occurrence.date);
        // For a due day of the 10th, `from` is the start of the 3rd and `to` is the start of the
        // 18th. The half-open range therefore holds the days from the 3rd to the 17th, seven on
        // either side.
        const Instant from = PragueCalendar::addingDays(day, -ExpenseReconciliation::dayTolerance);
        const Instant to = PragueCalendar::addingDays(day, ExpenseReconciliation::dayTolerance + 1);
        // Texts are folded once for the whole window, before any visit, so searchText is ready
        // inside the callback.
        if (texts)
            m_index.foldTexts(from, to);
        // The walk starts at the first entry on or after `from` and stops at the first one on or
        // after `to`; this relies on the index keeping its entries in date order.
        for (auto entry = m_index.lowerBound(from); entry != m_index.entriesEnd() && entry->date < to; ++entry) {
            // The per-entry flags stand for the checks that qualifies makes one by one: outgoing,
            // not a transfer, the same currency and already booked.
            if (entry->outgoing && !entry->transfer && entry->currency == currency && entry->date <= now
                && !m_used[size_t(entry->row)])
                visit(entry->row);
        }
    }
    bool isOfService(qsizetype row, QStringView serviceID) const override
    {
        // The index computed the service id of each row beforehand.
        return m_index.serviceID(row) == serviceID;
    }
    std::optional<Instant> earliestPayment(const QString &serviceID, const QString &currency) const override
    {
        return m_index.earliestPayment(serviceID, currency);
    }
    const QString &searchText(qsizetype row) const override { return m_index.searchText(row); }
    bool found(const MovementSearchQuery &query, qsizetype row) const override
    {
        return query.fields(m_index.searchFields(row)).has_value();
    }

private:
    const ExpenseReconciliationIndex &m_index;
    std::vector<bool> m_used;
};

QList<Occurrence> monthOccurrences(const ReserveMonth &month, const QList<SubscriptionEntry> &subscriptions,
                                   const QList<RecurringExpense> &manual, const Movements &movements)
{
    // Manual occurrences come from ExpenseForecast for the same window; subscription occurrences
    // are appended after them and ordered only by the final sort.
    const DateInterval window{month.start(), month.end()};
    QList<Occurrence> occurrences = ExpenseForecast::manualOccurrences(manual, window);
    for (const SubscriptionEntry &entry : subscriptions) {
        // Only confirmed subscriptions that are still active are planned.
        if (entry.decision != SubscriptionDecision::Confirmed
            || entry.details.lifecycle != SubscriptionDetails::Lifecycle::Active)
            continue;
        // NaN is not above zero either.
        if (!(entry.lastAmount > Decimal()))
            continue;
        // Other cadences have no stepping rule here and produce no occurrences.
        if (entry.cadence != SubscriptionCadence::Monthly && entry.cadence != SubscriptionCadence::Yearly)
            continue;
        // Stepped from the first payment found, so a month lists the days the service
        // really charges even when the last charge fell on another one.
        const Instant anchor = movements.earliestPayment(entry.id, entry.currency).value_or(entry.lastCharge);
        // When neither an earliest payment nor a finite last charge exists, the service is left
        // out.
        if (!isFinite(anchor))
            continue;
        const ExpenseFrequency frequency =
            entry.cadence == SubscriptionCadence::Yearly ? ExpenseFrequency::yearly : ExpenseFrequency::monthly;
        // This prefix is what servicePrefix and adoptedLink later recover from the id. Adding the
        // Prague day key makes each id unique per service and day.
        const QString prefix = QStringLiteral("service:") + entry.id + u'|';
        for (const Instant day : dates(frequency, anchor, window, false))
            occurrences.append({prefix + PragueCalendar::dayKey(day), entry.title, entry.lastAmount, entry.currency,
                                day, Occurrence::Source::subscription});
    }
    // The sort puts occurrences in date order, then id order; makeItems keeps that order, and so
    // adoption goes to the earlier occurrence first.
    ExpenseForecast::sortOccurrences(occurrences);
    return occurrences;
}

// A subscription link whose day no listed occurrence has any more (an older payment
// imported later moved the service's days): the occurrence of the same service in the
// same month takes it over, so the row warns instead of losing the confirmation.
std::optional<ExpensePaymentMatch> adoptedLink(const Occurrence &occurrence, const ExpenseReconciliation::Matches &matches,
                                               const QSet<QString> &listed, QSet<QString> &adopted)
{
    const QString prefix = servicePrefix(occurrence);
    // Manual occurrences and undatable occurrences never adopt.
    if (prefix.isEmpty() || !isFinite(occurrence.date))
        return std::nullopt;
    // A link can be adopted only by an occurrence in the same Prague month as its due date.
    const Instant monthStart = PragueCalendar::monthInterval(occurrence.date).start;
    const ExpensePaymentMatch *best = nullptr;
    double bestDistance = 0;
    // The map is ordered by id, so one service's links sit together.
    for (auto it = matches.lowerBound(prefix); it != matches.cend() && it.key().startsWith(prefix); ++it) {
        // Skipped are links still owned by a listed occurrence, links already taken by an earlier
        // occurrence, and links that are undatable or fall in another month.
        if (listed.contains(it.key()) || adopted.contains(it.key()) || !isFinite(it->dueDate)
            || PragueCalendar::monthInterval(it->dueDate).start != monthStart)
            continue;
        // Suppose a link is due on the 5th and the service now has occurrences on the 3rd and the
        // 20th. The 3rd comes first in date order and takes the link, which is two days away. The
        // 20th then finds the link in `adopted` and gets nothing.
        const double distance = std::abs(it->dueDate.secondsSince(occurrence.date));
        if (!best || distance < bestDistance) { // ids ascend: the first of equals is the smaller
            best = &it.value();
            bestDistance = distance;
        }
    }
    if (!best)
        return std::nullopt;
    // Recording the id ensures that one orphaned link backs at most one occurrence.
    adopted.insert(best->id);
    return *best;
}

// Checks run in this order: no link gives expected; a link whose movement is no longer in the
// history gives stale; otherwise every part of the link must still hold.
Status statusOf(const Item &item, const Movements &movements, qsizetype paymentRow, Instant now)
{
    if (!item.confirmed)
        return Status::expected;
    if (!item.payment)
        return Status::stale;
    const ExpensePaymentMatch &link = *item.confirmed;
    // An adopted link carries a different id, so it always comes out stale. The fingerprints
    // compare the current plan and payment with the stored snapshots. The payment must also still
    // qualify now, for example it must not have since been marked a transfer. paymentRow is valid
    // here, because payment is set only when a row was found.
    const bool holds = link.id == item.occurrence.id && link.transactionID == item.payment->id
                       && ExpensePaymentMatch::planFingerprint(item.occurrence) == link.plannedFingerprint
                       && ExpensePaymentMatch::paymentFingerprint(*item.payment) == link.transactionFingerprint
                       && ExpenseReconciliation::qualifies(movements.all().at(paymentRow), item.occurrence,
                                                           movements.exclusions(), now);
    if (!holds)
        return Status::stale;
    // The absolute payment is compared exactly with the plan: a payment of -199.00 against 199.00
    // gives matched, and -210.00 gives differentAmount.
    return item.payment->amount.abs() == item.occurrence.amount ? Status::matched : Status::differentAmount;
}

QList<VurTransaction> suggestionsFor(const Occurrence &occurrence, const Movements &movements, Instant now)
{
    const bool manual = occurrence.source == Occurrence::Source::manual;
    const QString prefix = servicePrefix(occurrence);
    // Between "service:" and the final "|".
    const QStringView serviceID = QStringView(prefix).mid(8).chopped(prefix.isEmpty() ? 0 : 1);
    QStringList words;
    if (manual) {
        // A manual occurrence is matched by the words of its folded title. A title with no words
        // yields no suggestions rather than matching every movement.
        words = foldedText(occurrence.title).split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            return {};
    }
    const QList<VurTransaction> &all = movements.all();
    std::vector<qsizetype> kept;
    // `manual` doubles as the `texts` flag, so the index folds texts only when words will be
    // looked up.
    movements.forEachQualifying(occurrence, now, manual, [&](qsizetype row) {
        // A subscription occurrence keeps movements of the same service. A manual one keeps
        // movements whose folded text contains every title word, as a substring.
        if (!manual) {
            if (!movements.isOfService(row, serviceID))
                return;
        } else {
            const QString &text = movements.searchText(row);
            for (const QString &word : std::as_const(words))
                if (!text.contains(word))
                    return;
        }
        kept.push_back(row);
    });
    // Rank by exact amount first, then by closeness to the due date, then by id text, then by row,
    // so every pair is strictly ordered.
    const auto better = [&](qsizetype a, qsizetype b) {
        const VurTransaction &x = all.at(a);
        const VurTransaction &y = all.at(b);
        const bool exactX = x.amount.abs() == occurrence.amount;
        const bool exactY = y.amount.abs() == occurrence.amount;
        if (exactX != exactY)
            return exactX;
        const double distanceX = std::abs(x.date.secondsSince(occurrence.date));
        const double distanceY = std::abs(y.date.secondsSince(occurrence.date));
        if (distanceX != distanceY)
            return distanceX < distanceY;
        if (x.id != y.id)
            return lessAsText(x.id, y.id);
        return a < b;
    };
    // Only the best maximumSuggestions are put in order. When fewer movements are kept, all of
    // them are sorted.
    const auto last = kept.begin() + std::min<qsizetype>(ExpenseReconciliation::maximumSuggestions, qsizetype(kept.size()));
    std::partial_sort(kept.begin(), last, kept.end(), better);
    QList<VurTransaction> suggestions;
    for (auto it = kept.begin(); it != last; ++it)
        suggestions.append(all.at(*it));
    return suggestions;
}

QList<Item> makeItems(const QList<Occurrence> &occurrences, Movements &&movements,
                      const ExpenseReconciliation::Matches &matches, Instant now)
{
    QSet<QString> used;
    // Every linked transaction id is marked used, including the item's own payment, so a linked
    // movement is never suggested again.
    for (const ExpensePaymentMatch &link : matches)
        used.insert(link.transactionID);
    movements.setUsed(used);
    // adoptedLink needs the full list of ids to tell orphaned links from links that still have
    // their occurrence.
    QSet<QString> listed;
    for (const Occurrence &occurrence : occurrences)
        listed.insert(occurrence.id);
    QSet<QString> adopted;

    QList<Item> items;
    items.reserve(occurrences.size());
    for (const Occurrence &occurrence : occurrences) {
        Item item;
        item.occurrence = occurrence;
        // A link stored under the exact id wins; adoption is tried only when there is none.
        const auto stored = matches.constFind(occurrence.id);
        if (stored != matches.cend())
            item.confirmed = stored.value();
        else
            item.confirmed = adoptedLink(occurrence, matches, listed, adopted);
        qsizetype paymentRow = -1;
        if (item.confirmed) {
            // When the linked movement is gone from the history, payment stays empty and
            // paymentRow stays -1. statusOf returns stale before it would read that row.
            if (const auto row = movements.rowOf(item.confirmed->transactionID)) {
                paymentRow = *row;
                item.payment = movements.all().at(paymentRow);
            }
        }
        item.status = statusOf(item, movements, paymentRow, now);
        // Suggestions are computed for confirmed items too.
        item.suggestions = suggestionsFor(occurrence, movements, now);
        items.append(std::move(item));
    }
    return items;
}

QList<VurTransaction> reviewCandidates(const Occurrence &occurrence, Movements &&movements,
                                       const ExpenseReconciliation::Matches &matches, const QString &search,
                                       Instant now, const QString &adoptedID)
{
    QSet<QString> used;
    for (auto it = matches.cbegin(); it != matches.cend(); ++it)
        if (it.key() != occurrence.id && (adoptedID.isEmpty() || it.key() != adoptedID))
            used.insert(it->transactionID);
    movements.setUsed(used);
    const MovementSearchQuery query(search);
    // A search with no terms offers every qualifying movement and skips text folding.
    const bool searching = !query.terms().isEmpty();
    const QList<VurTransaction> &all = movements.all();
    std::vector<qsizetype> kept;
    movements.forEachQualifying(occurrence, now, searching, [&](qsizetype row) {
        if (!searching || movements.found(query, row))
            kept.push_back(row);
    });
    // Latest date first, then id text, then row.
    std::sort(kept.begin(), kept.end(), [&](qsizetype a, qsizetype b) {
        const VurTransaction &x = all.at(a);
        const VurTransaction &y = all.at(b);
        if (x.date != y.date)
            return y.date < x.date;
        if (x.id != y.id)
            return lessAsText(x.id, y.id);
        return a < b;
    });
    QList<VurTransaction> candidates;
    candidates.reserve(qsizetype(kept.size()));
    for (const qsizetype row : kept)
        candidates.append(all.at(row));
    return candidates;
}

} // namespace

QList<Occurrence> ExpenseReconciliation::occurrences(const ReserveMonth &month,
                                                     const QList<SubscriptionEntry> &subscriptions,
                                                     const QList<RecurringExpense> &manual,
                                                     const QList<VurTransaction> &transactions, const QString &scope,
                                                     const TransferExclusionSet &exclusions)
{
    const Aliases noAliases;
    // The temporary PlainMovements lives until the end of the full expression, so the references
    // it holds, including the empty aliases, stay valid throughout the call.
    return monthOccurrences(month, subscriptions, manual, PlainMovements(transactions, scope, exclusions, noAliases));
}

QList<Occurrence> ExpenseReconciliation::occurrences(const ReserveMonth &month,
                                                     const QList<SubscriptionEntry> &subscriptions,
                                                     const QList<RecurringExpense> &manual,
                                                     const ExpenseReconciliationIndex &index)
{
    return monthOccurrences(month, subscriptions, manual, IndexedMovements(index));
}

QList<Item> ExpenseReconciliation::make(const QList<Occurrence> &occurrences, const QList<VurTransaction> &transactions,
                                        const QString &scope, const Matches &matches, const Aliases &aliases,
                                        const TransferExclusionSet &exclusions, Instant now)
{
    return makeItems(occurrences, PlainMovements(transactions, scope, exclusions, aliases), matches, now);
}

QList<Item> ExpenseReconciliation::make(const QList<Occurrence> &occurrences, const ExpenseReconciliationIndex &index,
                                        const Matches &matches, Instant now)
{
    return makeItems(occurrences, IndexedMovements(index), matches, now);
}

bool ExpenseReconciliation::qualifies(const VurTransaction &movement, const Occurrence &occurrence,
                                      const TransferExclusionSet &exclusions, Instant now)
{
    // A NaN, zero or positive amount, or another currency, disqualifies the movement.
    if (movement.amount.isNaN() || !movement.amount.isNegative() || movement.currency != occurrence.currency)
        return false;
    // A date the calendar cannot place is as far as can be.
    if (!isFinite(movement.date) || !(movement.date <= now) || !isFinite(occurrence.date))
        return false;
    // The difference is counted in whole Prague days, whatever the times. A due date on the 10th
    // at 23:00 and a movement on the 17th at 00:30 are seven days apart and qualify; the 18th
    // would be eight days apart and would not.
    const int days = PragueCalendar::daysBetween(PragueCalendar::startOfDay(occurrence.date),
                                                 PragueCalendar::startOfDay(movement.date));
    return std::abs(days) <= dayTolerance && !exclusions.isTransfer(movement);
}

DateInterval ExpenseReconciliation::coverage(const ReserveMonth &month, Instant now)
{
    const Instant start = month.start();
    // Say today is the 15th of a month. Tomorrow's start then cuts that month at the start of the
    // 16th. For a future month, tomorrow lies before the month's start, so max gives an empty
    // interval. For a past month, min caps the interval at the month's end.
    const Instant tomorrow = PragueCalendar::addingDays(PragueCalendar::startOfDay(now), 1);
    return {start, std::min(month.end(), std::max(tomorrow, start))};
}

QList<ExpenseReconciliation::Total> ExpenseReconciliation::totals(const QList<Item> &items)
{
    // QMap keeps the codes in ascending plain text order.
    QMap<QString, Total> byCurrency;
    for (const Item &item : items) {
        // operator[] creates the currency's total on first use; only items are added up, never
        // across currencies.
        Total &total = byCurrency[item.occurrence.currency];
        total.currency = item.occurrence.currency;
        total.planned += item.occurrence.amount;
        ++total.count;
        // Only matched and different-amount items count as confirmed; expected and stale items add
        // to the planned sum alone.
        if (item.status == Status::matched || item.status == Status::differentAmount) {
            ++total.confirmedCount;
            if (item.payment)
                total.confirmed += item.payment->amount.abs();
        }
    }
    return byCurrency.values();
}

Decimal ExpenseReconciliation::difference(const VurTransaction &payment, const Occurrence &occurrence)
{
    // Paying 210 against a plan of 199 gives +11; paying 190 gives -9.
    return payment.amount.abs() - occurrence.amount;
}

std::optional<Occurrence> ExpenseReconciliation::currentOccurrence(const Occurrence &opened,
                                                                   const QList<Occurrence> &monthOccurrences)
{
    // The occurrence must keep both its id and its plan fingerprint. A changed amount, title or
    // date yields nullopt, and the first equal occurrence is returned.
    const QString fingerprint = ExpensePaymentMatch::planFingerprint(opened);
    for (const Occurrence &occurrence : monthOccurrences)
        if (occurrence.id == opened.id && ExpensePaymentMatch::planFingerprint(occurrence) == fingerprint)
            return occurrence;
    return std::nullopt;
}

QList<VurTransaction> ExpenseReconciliation::candidates(const Occurrence &occurrence,
                                                        const QList<VurTransaction> &transactions,
                                                        const Matches &matches, const Aliases &aliases,
                                                        const TransferExclusionSet &exclusions, const QString &search,
                                                        Instant now, const QString &adoptedID)
{
    // The scope names services only; candidates never ask for one.
    const QString noScope;
    // The candidates come from the same routine as the indexed overload, with only the source of
    // movements differing.
    return reviewCandidates(occurrence, PlainMovements(transactions, noScope, exclusions, aliases), matches, search,
                            now, adoptedID);
}

QList<VurTransaction> ExpenseReconciliation::candidates(const Occurrence &occurrence,
                                                        const ExpenseReconciliationIndex &index,
                                                        const Matches &matches, const QString &search, Instant now,
                                                        const QString &adoptedID)
{
    return reviewCandidates(occurrence, IndexedMovements(index), matches, search, now, adoptedID);
}

QString rawValue(ExpenseReconciliation::Status status)
{
    // The texts are the exact enumerator names; expenseReconciliationStatusFromRaw depends on
    // them.
    switch (status) {
    case Status::expected: return QStringLiteral("expected");
    case Status::matched: return QStringLiteral("matched");
    case Status::differentAmount: return QStringLiteral("differentAmount");
    case Status::stale: return QStringLiteral("stale");
    }
    // Reached only for a value outside the enum; it returns an empty string.
    return {};
}

std::optional<ExpenseReconciliation::Status> expenseReconciliationStatusFromRaw(QStringView raw)
{
    // Each status is tried against its text, so adding a status means adding it to this list as
    // well; unknown text gives nullopt.
    for (const Status status : {Status::expected, Status::matched, Status::differentAmount, Status::stale})
        if (raw == rawValue(status))
            return status;
    return std::nullopt;
}

} // namespace zorvik
