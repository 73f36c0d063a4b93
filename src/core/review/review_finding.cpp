#include "core/review/review_finding.h"

#include "core/bank/movement_split_error.h"
#include "core/bank/vur_dates.h"
#include "core/categories/category_kind.h"
#include "core/categories/movement_allocation.h"
#include "core/kit/derived_run.h"
#include "core/subscriptions/subscription_detector.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/double_text.h"
#include "foundation/json/json_writer.h"
#include "foundation/raw_value_lookup.h"
#include "foundation/text_hash.h"
#include "foundation/text_rules.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <unordered_map>
#include <utility>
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

// The rows of one finding: newest first, the id as text last.
bool newerFirst(const VurTransaction *a, const VurTransaction *b)
{
    if (a->date != b->date)
        return a->date > b->date;
    return idLess(a->id, b->id);
}

// A date that cannot be compared sorts as the oldest, so the order stays a strict one.
double sortDate(const VurTransaction &first)
{
    const double seconds = first.date.secondsSinceReference();
    return std::isnan(seconds) ? -std::numeric_limits<double>::infinity() : seconds;
}

bool considered(const VurTransaction &movement, Instant now)
{
    return !movement.amount.isNaN() && !movement.amount.isZero()
           && std::isfinite(movement.date.secondsSinceReference()) && !(movement.date > now);
}

// Category id -> the kinds of the categories with that id (bit 0 expense, bit 1 income).
using CategoryKinds = std::unordered_map<QString, int>;

CategoryKinds categoryKinds(const QList<CategoryValue> &categories)
{
    CategoryKinds kinds;
    for (const CategoryValue &category : categories)
        kinds[category.id] |= category.kind == CategoryKind::expense ? 1 : 2;
    return kinds;
}

bool fits(const std::optional<QString> &categoryID, const Decimal &amount, const CategoryKinds &kinds)
{
    if (!categoryID)
        return false;
    const auto found = kinds.find(*categoryID);
    const int present = found == kinds.end() ? 0 : found->second;
    return ((present & 1) && accepts(CategoryKind::expense, amount))
           || ((present & 2) && accepts(CategoryKind::income, amount));
}

bool isUncategorized(const VurTransaction &movement, const CategoryKinds &kinds)
{
    // Without a split the allocation is the movement itself; no list needed.
    if (!movement.split)
        return !fits(movement.categoryID, movement.amount, kinds);
    const auto slices = MovementAllocation::categoryAmounts(movement);
    return std::any_of(slices.cbegin(), slices.cend(), [&](const MovementAllocation::CategoryAmount &slice) {
        return !fits(slice.categoryID, slice.amount, kinds);
    });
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

// The movements of `group` split by `key`, in the group's order inside each part; a key
// that only one movement has is left out.
template <typename Key>
std::vector<Group> groupsOf(const Group &group, Key key)
{
    QHash<QString, size_t> index;
    std::vector<Group> parts;
    for (const VurTransaction *movement : group) {
        DerivedRun::giveUpIfSupersededSometimes();
        const QString k = key(*movement);
        const auto found = index.constFind(k);
        if (found == index.constEnd()) {
            index.insert(k, parts.size());
            parts.push_back({movement});
        } else {
            parts[*found].push_back(movement);
        }
    }
    std::erase_if(parts, [](const Group &part) { return part.size() < 2; });
    return parts;
}

// The members of `group` whose hash (`hashes`, by member) another member shares; `hashes`
// is left holding theirs.
Group sharingHash(const Group &group, std::vector<size_t> &hashes)
{
    // Runs of equal hashes, found by sorting positions by hash.
    std::vector<size_t> byHash(group.size());
    std::iota(byHash.begin(), byHash.end(), 0);
    std::sort(byHash.begin(), byHash.end(),
              DerivedRun::givingUp([&hashes](size_t a, size_t b) { return hashes[a] < hashes[b]; }));
    std::vector<bool> isShared(group.size(), false);
    for (size_t i = 1; i < byHash.size(); ++i) {
        if (hashes[byHash[i]] == hashes[byHash[i - 1]])
            isShared[byHash[i]] = isShared[byHash[i - 1]] = true;
    }
    Group shared;
    std::vector<size_t> sharedHashes;
    for (size_t i = 0; i < group.size(); ++i)
        if (isShared[i]) {
            shared.push_back(group[i]);
            sharedHashes.push_back(hashes[i]);
        }
    hashes = std::move(sharedHashes);
    return shared;
}

// Payments that look like one payment made twice: same service, amount, Prague day and
// variable symbol. The costly parts are made only for candidates whose cheaper parts hash
// like another candidate's: the day's text only where currency, amount and symbol are
// shared, the service key only where the day is too. Equal full keys need equal parts,
// so the groups come out the same, and the exact keys sort out hash collisions. Amounts
// hash as numbers: equal texts are equal numbers, and no text is made.
std::vector<Group> similarGroups(const std::vector<const VurTransaction *> &movements)
{
    std::unordered_map<QString, bool> genericCounterparts; // each distinct counterpart folded once
    QHash<double, QString> dayTexts;
    const auto dayText = [&dayTexts](const VurTransaction &movement) {
        const double seconds = movement.date.secondsSinceReference();
        auto found = dayTexts.constFind(seconds);
        if (found == dayTexts.constEnd())
            found = dayTexts.insert(seconds, VurDates::string(movement.date));
        return *found;
    };

    Group candidates;
    std::vector<size_t> hashes;
    candidates.reserve(movements.size());
    hashes.reserve(movements.size());
    for (const VurTransaction *movement : movements) {
        DerivedRun::giveUpIfSuperseded();
        const auto [known, inserted] =
            genericCounterparts.try_emplace(movement->counterpart.value_or(QString()), false);
        if (inserted)
            known->second = isGenericCounterpart(foldedText(known->first));
        if (known->second)
            continue;
        candidates.push_back(movement);
        hashes.push_back(qHashMulti(0, movement->currency, movement->amount,
                                    foldedText(movement->variableSymbol.value_or(QString()))));
    }
    Group shared = sharingHash(candidates, hashes);
    for (size_t i = 0; i < shared.size(); ++i) {
        DerivedRun::giveUpIfSuperseded();
        hashes[i] = qHashMulti(hashes[i], dayText(*shared[i]));
    }
    shared = sharingHash(shared, hashes);
    return groupsOf(shared, [&](const VurTransaction &movement) {
        return SubscriptionDetector::serviceKey(movement) + unitSeparator + movement.amount.toString() + unitSeparator
               + dayText(movement) + unitSeparator + foldedText(movement.variableSymbol.value_or(QString()));
    });
}

// A movement id with its hash made once. Ids are short digit strings: Qt's general
// string hash costs more than the rest of a lookup, and a hash mismatch settles most
// comparisons without reading the other id.
struct MovementIDKey {
    QStringView id;
    size_t hash = 0;

    explicit MovementIDKey(QStringView text) : id(text), hash(size_t(textHash64(text))) {}

    friend bool operator==(const MovementIDKey &a, const MovementIDKey &b)
    {
        return a.hash == b.hash && a.id == b.id;
    }
    friend size_t qHash(const MovementIDKey &key, size_t seed = 0) { return key.hash ^ seed; }
};

// The findings of an earlier run, by kind and first movement id.
class EarlierFindings {
public:
    explicit EarlierFindings(const QList<ReviewFinding> *previous)
    {
        if (!previous)
            return;
        m_byKind[size_t(ReviewFinding::Kind::uncategorized)].reserve(previous->size());
        for (const ReviewFinding &finding : *previous) {
            // As long as the run it serves: a superseded one stops sooner.
            DerivedRun::giveUpIfSuperseded();
            if (finding.kind != ReviewFinding::Kind::subscriptionPriceIncrease && !finding.rows.isEmpty())
                m_byKind[size_t(finding.kind)].insert(MovementIDKey(finding.rows.firstID()), &finding);
        }
    }

    // The earlier finding of `kind` made of exactly `rows`, in that order and as they are now.
    const ReviewFinding *find(ReviewFinding::Kind kind, const ReviewFindingRows &rows) const
    {
        const auto found = m_byKind[size_t(kind)].constFind(MovementIDKey(rows.firstID()));
        if (found == m_byKind[size_t(kind)].constEnd())
            return nullptr;
        return (*found)->rows == rows ? *found : nullptr;
    }

private:
    // Views into the earlier findings, which outlive this.
    std::array<QHash<MovementIDKey, const ReviewFinding *>, ReviewFinding::allKinds.size()> m_byKind;
};

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    return -1;
}

} // namespace

ReviewFindingID::ReviewFindingID(const QString &text)
{
    if (text.size() == 2 * qsizetype(std::tuple_size_v<Digest>)) {
        Digest digest;
        bool isHex = true;
        for (size_t i = 0; i < digest.size() && isHex; ++i) {
            const int high = hexDigit(text[qsizetype(2 * i)]);
            const int low = hexDigit(text[qsizetype(2 * i + 1)]);
            isHex = high >= 0 && low >= 0;
            digest[i] = quint8(high << 4 | low);
        }
        if (isHex) {
            m_value = digest;
            return;
        }
    }
    m_value = text;
}

ReviewFindingID ReviewFindingID::hashing(const QByteArray &bytes)
{
    const QByteArray hash = sha256(bytes);
    Digest digest;
    std::memcpy(digest.data(), hash.constData(), digest.size());
    return ReviewFindingID(digest);
}

QString ReviewFindingID::text() const
{
    if (!isDigest())
        return std::get<QString>(m_value);
    // As sha256Hex() writes a digest.
    const Digest &bytes = digest();
    return QString::fromLatin1(
        QByteArrayView(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size())).toByteArray().toHex());
}

bool operator<(const ReviewFindingID &a, const ReviewFindingID &b)
{
    // Lower-case hex digits sort as the bytes they write.
    if (a.isDigest() && b.isDigest())
        return a.digest() < b.digest();
    return compareByCodePoint(a.text(), b.text()) < 0;
}

size_t ReviewFindingID::hash(size_t seed) const
{
    if (!isDigest())
        return qHash(std::get<QString>(m_value), seed);
    // A digest's bytes are as good as any hash of them.
    size_t head;
    std::memcpy(&head, digest().data(), sizeof head);
    return head ^ seed;
}

ReviewFindingRows::ReviewFindingRows(const QList<VurTransaction> &rows)
{
    if (rows.size() > 1)
        m_more.reserve(rows.size() - 1);
    for (const VurTransaction &movement : rows)
        append(movement);
}

ReviewFindingRows::ReviewFindingRows(const std::vector<const VurTransaction *> &rows)
{
    if (rows.size() > 1)
        m_more.reserve(qsizetype(rows.size()) - 1);
    for (const VurTransaction *movement : rows)
        append(*movement);
}

void ReviewFindingRows::append(const VurTransaction &movement)
{
    if (isEmpty()) {
        m_firstID = movement.id;
        m_firstPrint = fingerprint(movement);
    } else {
        m_more.append({movement.id, fingerprint(movement)});
    }
}

QStringList ReviewFindingRows::ids() const
{
    QStringList list;
    list.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        list.append(id(i));
    return list;
}

namespace {

// A quick hash to tell a changed movement by, never stored: each step is a bijection of
// the state, so inputs that differ rarely meet.
quint64 mixed(quint64 h, quint64 value)
{
    h = (h ^ value) * 0x9e3779b97f4a7c15ull;
    return h ^ (h >> 32);
}

// The length goes in too, so that text moved from one part to the next tells.
quint64 mixedText(quint64 h, QStringView text)
{
    const char *bytes = reinterpret_cast<const char *>(text.data());
    size_t left = size_t(text.size()) * sizeof(QChar);
    h = mixed(h, left);
    for (; left >= 8; left -= 8, bytes += 8) {
        quint64 chunk;
        std::memcpy(&chunk, bytes, 8);
        h = mixed(h, chunk);
    }
    if (left > 0) {
        quint64 chunk = 0;
        std::memcpy(&chunk, bytes, left);
        h = mixed(h, chunk);
    }
    return h;
}

quint64 mixedOptionalText(quint64 h, const OptionalString &text)
{
    return mixedText(h, text ? QStringView(*text) : QStringView());
}

} // namespace

quint64 ReviewFindingRows::fingerprint(const VurTransaction &movement)
{
    // The parts of the id's text, as values: equal dates make equal texts, and so do equal
    // amounts, whose text carries no scale. A split's stored form (or its being invalid)
    // follows from its parts in the same way.
    quint64 h = mixedText(0x5a17, movement.id);
    const double seconds = movement.date.secondsSinceReference();
    quint64 bits;
    std::memcpy(&bits, &seconds, sizeof bits);
    h = mixed(h, bits);
    h = mixed(h, qHash(movement.amount));
    h = mixedText(h, movement.currency);
    for (const OptionalString *part : {&movement.counterpart, &movement.message, &movement.variableSymbol,
                                       &movement.categoryID, &movement.contraAccount, &movement.contraBankCode,
                                       &movement.kind})
        h = mixedOptionalText(h, *part);
    if (movement.split) {
        h = mixed(h, qHash(movement.split->originalAmount));
        h = mixedText(h, movement.split->currency);
        h = mixed(h, quint64(movement.split->parts.size()));
        for (const MovementSplit::Part &part : movement.split->parts)
            h = mixed(mixedText(h, part.categoryID), qHash(part.amount));
    }
    return h == 0 ? 1 : h;
}

bool operator==(const ReviewFindingRows &a, const ReviewFindingRows &b)
{
    return a.m_firstPrint == b.m_firstPrint && a.m_firstID == b.m_firstID && a.m_more == b.m_more;
}

bool operator==(const ReviewFinding &a, const ReviewFinding &b)
{
    const bool samePriceChange = a.priceChange == b.priceChange
                                 || (a.priceChange && b.priceChange && *a.priceChange == *b.priceChange);
    return a.id == b.id && a.kind == b.kind && samePriceChange && a.rows == b.rows;
}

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

namespace {

QByteArray identifierTextOf(const QString &scope, ReviewFinding::Kind kind, std::vector<const VurTransaction *> ordered)
{
    // The id must not depend on the order the rows are shown in.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const VurTransaction *a, const VurTransaction *b) { return idLess(a->id, b->id); });

    QByteArray text;
    text.reserve(qsizetype(64 + 192 * ordered.size()));
    appendLengthPrefixed(text, scope);
    appendLengthPrefixed(text, rawValue(kind));
    for (const VurTransaction *row : ordered) {
        appendLengthPrefixed(text, row->id);
        appendLengthPrefixed(text, shortestFixedText(row->date.secondsSinceReference()));
        appendLengthPrefixed(text, row->amount.toString());
        appendLengthPrefixed(text, row->currency);
        for (const OptionalString *part : {&row->counterpart, &row->message, &row->variableSymbol, &row->categoryID,
                                           &row->contraAccount, &row->contraBankCode, &row->kind})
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

} // namespace

QByteArray ReviewFinding::identifierText(const QString &scope, Kind kind, const QList<VurTransaction> &rows)
{
    std::vector<const VurTransaction *> ordered;
    ordered.reserve(size_t(rows.size()));
    for (const VurTransaction &row : rows)
        ordered.push_back(&row);
    return identifierTextOf(scope, kind, std::move(ordered));
}

QString ReviewFinding::identifier(const QString &scope, Kind kind, const QList<VurTransaction> &rows)
{
    return sha256Hex(identifierText(scope, kind, rows));
}

namespace {

QList<ReviewFinding> makeFindings(const QList<VurTransaction> &rows, const QList<CategoryValue> &categories,
                                  const TransferExclusionSet &exclusions, const QString &scope, Instant now,
                                  const QList<SubscriptionPriceChange> &priceChanges,
                                  const QList<ReviewFinding> *previous)
{
    using Kind = ReviewFinding::Kind;
    // Own transfers out, as financialRows(in:) leaves them, without copying the list. In
    // the history's own order: the findings are sorted at the end, so only the rows of
    // each similar payments finding need an order of their own.
    std::vector<const VurTransaction *> financial;
    financial.reserve(size_t(rows.size()));
    for (const VurTransaction &movement : rows) {
        DerivedRun::giveUpIfSuperseded();
        if (!exclusions.isTransfer(movement) && considered(movement, now))
            financial.push_back(&movement);
    }

    QList<ReviewFinding> findings;
    if (previous)
        findings.reserve(previous->size() + 16);
    const EarlierFindings earlier(previous);
    // Hashing is the costly part: a finding made of the same movements before, each as it
    // is now, is kept. Beside each finding, the date it sorts by.
    std::vector<double> dates;
    const auto finding = [&scope, &earlier](Kind kind, const Group &group) {
        ReviewFinding made;
        made.kind = kind;
        made.rows = ReviewFindingRows(group);
        if (const ReviewFinding *kept = earlier.find(kind, made.rows))
            made.id = kept->id;
        else
            made.id = ReviewFindingID::hashing(identifierTextOf(scope, kind, group));
        return made;
    };

    // One pass for both kinds of single movements; the stale splits follow the
    // uncategorised movements, as if each kind had its own pass.
    const CategoryKinds kindsByID = categoryKinds(categories);
    QList<ReviewFinding> staleSplits;
    std::vector<double> staleDates;
    for (const VurTransaction *movement : financial) {
        DerivedRun::giveUpIfSuperseded();
        if (isUncategorized(*movement, kindsByID)) {
            findings.append(finding(Kind::uncategorized, {movement}));
            dates.push_back(sortDate(*movement));
        }
        if (movement->split && !MovementAllocation::hasCurrentSplit(*movement)) {
            staleSplits.append(finding(Kind::staleSplit, {movement}));
            staleDates.push_back(sortDate(*movement));
        }
    }
    findings += std::move(staleSplits);
    dates.insert(dates.end(), staleDates.begin(), staleDates.end());

    for (const SubscriptionPriceChange &change : priceChanges) {
        ReviewFinding increase;
        increase.id = change.id;
        increase.kind = Kind::subscriptionPriceIncrease;
        increase.priceChange = std::make_shared<const SubscriptionPriceChange>(change);
        increase.rows = ReviewFindingRows(change.rows);
        findings.append(std::move(increase));
        dates.push_back(change.rows.isEmpty() ? -std::numeric_limits<double>::infinity()
                                              : sortDate(change.rows.first()));
    }

    for (Group &group : similarGroups(financial)) {
        DerivedRun::giveUpIfSuperseded();
        std::stable_sort(group.begin(), group.end(), newerFirst);
        findings.append(finding(Kind::similarPayments, group));
        dates.push_back(sortDate(*group.front()));
    }

    // Sorting positions, not the findings: moving tens of thousands of findings around
    // costs more than the comparisons.
    struct SortKey {
        int rank;
        double date;
        const ReviewFindingID *id;
    };
    std::vector<SortKey> keys;
    keys.reserve(size_t(findings.size()));
    DerivedRun::giveUpIfSuperseded();
    for (qsizetype i = 0; i < findings.size(); ++i)
        keys.push_back({rank(findings.at(i).kind), dates[size_t(i)], &findings.at(i).id});
    std::vector<qsizetype> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), DerivedRun::givingUp([&keys](qsizetype a, qsizetype b) {
                         const SortKey &x = keys[size_t(a)];
                         const SortKey &y = keys[size_t(b)];
                         if (x.rank != y.rank)
                             return x.rank < y.rank;
                         if (x.date != y.date)
                             return x.date > y.date;
                         return *x.id < *y.id;
                     }));
    // Put in place, one cycle of the order at a time, rather than into a second list: two
    // lists of every finding at once is what a change would hold at its highest.
    ReviewFinding *placed = findings.data();
    for (qsizetype start = 0; start < qsizetype(order.size()); ++start) {
        if (order[size_t(start)] == start)
            continue;
        ReviewFinding held = std::move(placed[start]);
        qsizetype at = start;
        for (;;) {
            const qsizetype from = std::exchange(order[size_t(at)], at);
            if (from == start) {
                placed[at] = std::move(held);
                break;
            }
            placed[at] = std::move(placed[from]);
            at = from;
        }
    }
    // The published list lives until the next change: no room kept for findings to come.
    if (findings.capacity() > findings.size() + findings.size() / 16 + 16)
        findings.squeeze();
    return findings;
}

} // namespace

QList<ReviewFinding> ReviewFinding::make(const QList<VurTransaction> &rows, const QList<CategoryValue> &categories,
                                         const TransferExclusionSet &exclusions, const QString &scope, Instant now,
                                         const QList<SubscriptionPriceChange> &priceChanges)
{
    return makeFindings(rows, categories, exclusions, scope, now, priceChanges, nullptr);
}

QList<ReviewFinding> ReviewFinding::make(const QList<VurTransaction> &rows, const QList<CategoryValue> &categories,
                                         const TransferExclusionSet &exclusions, const QString &scope, Instant now,
                                         const QList<SubscriptionPriceChange> &priceChanges,
                                         const QList<ReviewFinding> &previous)
{
    return makeFindings(rows, categories, exclusions, scope, now, priceChanges, &previous);
}

} // namespace zorvik
