#include "core/review/review_finding.h"

#include "core/bank/movement_split_error.h"
#include "core/bank/vur_dates.h"
#include "core/categories/category_kind.h"
#include "core/categories/movement_allocation.h"
#include "core/subscriptions/subscription_detector.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/double_text.h"
#include "foundation/json/json_writer.h"
#include "foundation/raw_value_lookup.h"
#include "foundation/text_rules.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace zorvik {

namespace {

struct KindEntry {
    ReviewFinding::Kind value;
    QString rawValue;
};

const KindEntry kinds[] = {
    {ReviewFinding::Kind::uncategorized, QStringLiteral("uncategorized")},
    {ReviewFinding::Kind::similarPayments, QStringLiteral("similarPayments")},
    {ReviewFinding::Kind::staleSplit, QStringLiteral("staleSplit")},
    {ReviewFinding::Kind::subscriptionPriceIncrease, QStringLiteral("subscriptionPriceIncrease")},
};

// Where a kind's findings stand in the list: what needs fixing first.
int rank(ReviewFinding::Kind kind)
{
    switch (kind) {
    case ReviewFinding::Kind::staleSplit:
        return 0;
    case ReviewFinding::Kind::subscriptionPriceIncrease:
        return 1;
    case ReviewFinding::Kind::similarPayments:
        return 2;
    case ReviewFinding::Kind::uncategorized:
        break;
    }
    return 3;
}

bool idLess(const QString &a, const QString &b) { return compareByCodePoint(a, b) < 0; }

// A date that cannot be compared sorts as the oldest, so the order stays a strict one.
double sortDate(const QList<VurTransaction> &rows)
{
    if (rows.isEmpty())
        return -std::numeric_limits<double>::infinity();
    const double seconds = rows.first().date.secondsSinceReference();
    return std::isnan(seconds) ? -std::numeric_limits<double>::infinity() : seconds;
}

bool considered(const VurTransaction &movement, Instant now)
{
    return !movement.amount.isNaN() && !movement.amount.isZero()
           && std::isfinite(movement.date.secondsSinceReference()) && !(movement.date > now);
}

// Category id -> the kinds of the categories with that id (bit 0 expense, bit 1 income).
QHash<QString, int> categoryKinds(const QList<CategoryValue> &categories)
{
    QHash<QString, int> kinds;
    kinds.reserve(categories.size());
    for (const CategoryValue &category : categories)
        kinds[category.id] |= category.kind == CategoryKind::expense ? 1 : 2;
    return kinds;
}

bool isUncategorized(const VurTransaction &movement, const QHash<QString, int> &kinds)
{
    for (const MovementAllocation::CategoryAmount &slice : MovementAllocation::categoryAmounts(movement)) {
        if (!slice.categoryID)
            return true;
        const int present = kinds.value(*slice.categoryID);
        const bool fits = ((present & 1) && accepts(CategoryKind::expense, slice.amount))
                          || ((present & 2) && accepts(CategoryKind::income, slice.amount));
        if (!fits)
            return true;
    }
    return false;
}

// Counterparts that name the kind of payment, not who was paid.
bool isGenericCounterpart(const QString &folded)
{
    static const QString generic[] = {QStringLiteral("platba kartou"), QStringLiteral("pohyb na uctu"),
                                      QStringLiteral("bezhotovostni prevod"), QStringLiteral("stripe")};
    return folded.isEmpty() || std::find(std::begin(generic), std::end(generic), folded) != std::end(generic);
}

const QChar unitSeparator(0x001F);

using Group = std::vector<const VurTransaction *>;

// Splits every group of two or more by `key`, keeping the order inside each; groups of
// one are dropped, since they can never join another movement.
template <typename Key>
std::vector<Group> regroup(const std::vector<Group> &groups, Key key)
{
    std::vector<Group> result;
    for (const Group &group : groups) {
        QHash<QString, size_t> index;
        std::vector<Group> parts;
        for (const VurTransaction *movement : group) {
            const QString k = key(*movement);
            const auto found = index.constFind(k);
            if (found == index.constEnd()) {
                index.insert(k, parts.size());
                parts.push_back({movement});
            } else {
                parts[*found].push_back(movement);
            }
        }
        for (Group &part : parts)
            if (part.size() >= 2)
                result.push_back(std::move(part));
    }
    return result;
}

// Payments that look like one payment made twice: same service, amount, Prague day and
// variable symbol. The service key is the costly part, so the cheap parts of the key
// narrow the candidates first; equal full keys need equal parts, so the groups are the same.
std::vector<Group> similarGroups(const std::vector<const VurTransaction *> &ordered)
{
    QHash<QString, QString> foldedCounterparts;
    QHash<double, QString> dayTexts;
    Group candidates;
    for (const VurTransaction *movement : ordered) {
        const QString counterpart = movement->counterpart.value_or(QString());
        auto folded = foldedCounterparts.constFind(counterpart);
        if (folded == foldedCounterparts.constEnd())
            folded = foldedCounterparts.insert(counterpart, foldedText(counterpart));
        if (!isGenericCounterpart(*folded))
            candidates.push_back(movement);
    }

    const auto dayText = [&dayTexts](const VurTransaction &movement) {
        const double seconds = movement.date.secondsSinceReference();
        auto found = dayTexts.constFind(seconds);
        if (found == dayTexts.constEnd())
            found = dayTexts.insert(seconds, VurDates::string(movement.date));
        return *found;
    };
    std::vector<Group> groups = regroup({candidates}, [&](const VurTransaction &movement) {
        return movement.currency + unitSeparator + movement.amount.toString() + unitSeparator + dayText(movement);
    });
    groups = regroup(groups, [](const VurTransaction &movement) {
        return foldedText(movement.variableSymbol.value_or(QString()));
    });
    return regroup(groups, [&](const VurTransaction &movement) {
        return SubscriptionDetector::serviceKey(movement) + unitSeparator + movement.amount.toString() + unitSeparator
               + dayText(movement) + unitSeparator + foldedText(movement.variableSymbol.value_or(QString()));
    });
}

QList<VurTransaction> rowsOf(const Group &group)
{
    QList<VurTransaction> rows;
    rows.reserve(qsizetype(group.size()));
    for (const VurTransaction *movement : group)
        rows.append(*movement);
    return rows;
}

} // namespace

QString rawValue(ReviewFinding::Kind kind) { return kinds[int(kind)].rawValue; }

std::optional<ReviewFinding::Kind> reviewFindingKindFromRaw(const QString &raw) { return caseForRawValue(kinds, raw); }

QString ReviewFinding::title() const
{
    switch (kind) {
    case Kind::uncategorized:
        return QStringLiteral("Nezařazený pohyb");
    case Kind::similarPayments:
        return QStringLiteral("Podobné platby · ověř si je");
    case Kind::staleSplit:
        return QStringLiteral("Zkontroluj rozdělení pohybu");
    case Kind::subscriptionPriceIncrease:
        break;
    }
    return QStringLiteral("Možné zdražení: ") + (priceChange ? priceChange->title : QStringLiteral("Předplatné"));
}

QByteArray ReviewFinding::identifierText(const QString &scope, Kind kind, const QList<VurTransaction> &rows)
{
    // The id must not depend on the order the rows are shown in.
    std::vector<const VurTransaction *> ordered;
    ordered.reserve(size_t(rows.size()));
    for (const VurTransaction &row : rows)
        ordered.push_back(&row);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const VurTransaction *a, const VurTransaction *b) { return idLess(a->id, b->id); });

    QByteArray text;
    appendLengthPrefixed(text, scope);
    appendLengthPrefixed(text, rawValue(kind));
    for (const VurTransaction *row : ordered) {
        appendLengthPrefixed(text, row->id);
        appendLengthPrefixed(text, shortestFixedText(row->date.secondsSinceReference()));
        appendLengthPrefixed(text, row->amount.toString());
        appendLengthPrefixed(text, row->currency);
        for (const std::optional<QString> *part : {&row->counterpart, &row->message, &row->variableSymbol,
                                                   &row->categoryID, &row->contraAccount, &row->contraBankCode,
                                                   &row->kind})
            appendLengthPrefixed(text, part->value_or(QString()));
        if (row->split) {
            appendLengthPrefixed(text, QStringLiteral("split"));
            QString encoded;
            try {
                encoded = QString::fromLatin1(row->split->encoded().toBase64());
            } catch (const MovementSplitError &) {
                // A split that breaks the rules has no stored form; it still changes the id.
                encoded = QStringLiteral("invalid");
            }
            appendLengthPrefixed(text, encoded);
        }
    }
    return text;
}

QString ReviewFinding::identifier(const QString &scope, Kind kind, const QList<VurTransaction> &rows)
{
    return sha256Hex(identifierText(scope, kind, rows));
}

QList<ReviewFinding> ReviewFinding::make(const QList<VurTransaction> &rows, const QList<CategoryValue> &categories,
                                         const TransferExclusionSet &exclusions, const QString &scope, Instant now,
                                         const QList<SubscriptionPriceChange> &priceChanges)
{
    const QList<VurTransaction> financial = exclusions.financialRows(rows);
    std::vector<const VurTransaction *> ordered;
    ordered.reserve(size_t(financial.size()));
    for (const VurTransaction &movement : financial)
        if (considered(movement, now))
            ordered.push_back(&movement);
    std::stable_sort(ordered.begin(), ordered.end(), [](const VurTransaction *a, const VurTransaction *b) {
        if (a->date != b->date)
            return a->date > b->date;
        return idLess(a->id, b->id);
    });

    QList<ReviewFinding> findings;
    const auto add = [&](Kind kind, QList<VurTransaction> findingRows) {
        ReviewFinding finding;
        finding.id = identifier(scope, kind, findingRows);
        finding.kind = kind;
        finding.rows = std::move(findingRows);
        findings.append(std::move(finding));
    };

    const QHash<QString, int> kindsByID = categoryKinds(categories);
    for (const VurTransaction *movement : ordered)
        if (isUncategorized(*movement, kindsByID))
            add(Kind::uncategorized, {*movement});

    for (const VurTransaction *movement : ordered)
        if (movement->split && !MovementAllocation::hasCurrentSplit(*movement))
            add(Kind::staleSplit, {*movement});

    for (const SubscriptionPriceChange &change : priceChanges) {
        ReviewFinding finding;
        finding.id = change.id;
        finding.kind = Kind::subscriptionPriceIncrease;
        finding.rows = change.rows;
        finding.priceChange = change;
        findings.append(std::move(finding));
    }

    for (const Group &group : similarGroups(ordered))
        add(Kind::similarPayments, rowsOf(group));

    std::stable_sort(findings.begin(), findings.end(), [](const ReviewFinding &a, const ReviewFinding &b) {
        if (a.kind != b.kind)
            return rank(a.kind) < rank(b.kind);
        const double aDate = sortDate(a.rows);
        const double bDate = sortDate(b.rows);
        if (aDate != bDate)
            return aDate > bDate;
        return idLess(a.id, b.id);
    });
    return findings;
}

} // namespace zorvik
