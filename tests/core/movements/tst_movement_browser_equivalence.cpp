// The browser keeps an index between refreshes; here the rules are written out
// plainly, recomputing everything, and both must give the same lists for random
// movements, filters and sort orders, also after the sources change.
#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include "core/categories/movement_allocation.h"
#include "core/movements/counterparty_identity.h"
#include "core/movements/czech_sort_key.h"
#include "core/movements/movement_browser.h"
#include "core/movements/movement_filter.h"
#include "core/movements/movement_index.h"
#include "core/movements/movement_search_query.h"
#include "core/movements/movement_table_model.h"
#include "core/notes/movement_note.h"
#include "core/tax/manual_reserve_input.h"
#include "foundation/text_rules.h"
#include "movement_samples.h"
#include "support/worker_hold.h"

#include <algorithm>
#include <functional>
#include <numeric>

using namespace zorvik;
using namespace zorvik::samples;

namespace {

// Every filter in this test is built with this one fixed instant, so the generator, the tests and
// plainly all judge filters against the same "now".
const Instant browserEquivalenceNow = pragueTime(2025, 12, 1, 9);

// Everything one update is given besides the filter and the sort order.
using Sources = MovementIndex::Sources;

// The three lists the browser publishes and plainly rebuilds: matching transactions in source
// order, the totals over them, and the table rows in sort order; compare checks the browser
// against each in turn.
struct Lists {
    QList<VurTransaction> transactions;
    QList<MovementResultsSummary> totals;
    QList<MovementTableRow> rows;
};

// Aliases are keyed by counterparty identity, not by movement id, so every movement with the same
// identity gets the same alias. Gives nullopt only when no entry exists; an entry holding an empty
// text still comes back as a value.
std::optional<QString> aliasOf(const VurTransaction &m, const Sources &s)
{
    const auto alias = s.aliases.constFind(CounterpartyIdentity(m).id);
    return alias == s.aliases.constEnd() ? std::nullopt : std::optional<QString>(*alias);
}

// Returns a pointer into s.annotations, so it stays valid only while s is not modified. Gives
// nullptr when the movement has no note.
const MovementNote *noteOf(const VurTransaction &m, const Sources &s)
{
    const auto note = s.annotations.constFind(m.id);
    return note == s.annotations.constEnd() ? nullptr : &*note;
}

// The reference filter, written as a chain of independent checks in which the first failing one
// returns false. The browser's indexed filtering must accept exactly the movements this accepts.
bool plainlyPasses(const MovementFilter &f, const VurTransaction &m, const Sources &s)
{
    // These reject every movement at once: a filter reporting a validation message, a documents
    // filter when no document counts are known, and any movement whose amount is not a number. So
    // NaN amounts never reach the totals or the sort below.
    if (f.validationMessage() || (f.documents && !s.documentCounts) || m.amount.isNaN())
        return false;
    // The exact variable symbol must be 1 to 10 ASCII digits after trimming and must equal the
    // filter text character for character. So " 123 " matches "123", "0123" matches only "0123",
    // and "12A" or the 11-digit "12345678901" match nothing.
    if (f.exactVS) {
        const QString own = trimmedText(m.variableSymbol.value_or(QString()));
        const bool digits = !own.isEmpty() && own.size() <= 10
                            && std::all_of(own.begin(), own.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        if (!digits || own != *f.exactVS)
            return false;
    }
    // Both comparisons are exact QString equality. A currency filter "EUR" therefore misses a
    // movement in "eur", and an empty id set matches no movement.
    if ((f.transactionIDs && !f.transactionIDs->contains(m.id)) || (f.currency && m.currency != *f.currency))
        return false;
    // A missing count reads as 0. The attached value needs at least one document and any other
    // value needs none, so a note with documents but no recorded count still counts as having
    // none.
    if (f.documents) {
        const int n = s.documentCounts->value(m.id, 0);
        if (*f.documents == MovementFilter::Documents::attached ? n < 1 : n > 0)
            return false;
    }
    // Category checks look at every part the allocation yields, so a split movement matches a
    // category if any one of its parts carries it.
    const auto parts = MovementAllocation::categoryAmounts(m);
    if (const auto id = f.category.selectedID()) {
        if (std::none_of(parts.begin(), parts.end(), [&](const auto &p) { return p.categoryID == *id; }))
            return false;
    } else if (f.category.kind() == MovementFilter::Category::Kind::uncategorized) {
        const auto unusable = [&](const MovementAllocation::CategoryAmount &p) {
            const auto c = std::find_if(s.categories.begin(), s.categories.end(),
                                        [&](const CategoryValue &c) { return p.categoryID == c.id; });
            if (!p.categoryID || c == s.categories.end())
                return true;
            return c->kind == CategoryKind::expense ? !p.amount.isNegative()
                                                    : p.amount.isNegative() || p.amount.isZero();
        };
        if (std::none_of(parts.begin(), parts.end(), unusable))
            return false;
    }
    // Transfer status is worked out once from the exclusions. Income needs a positive non-transfer
    // and expense a negative non-transfer, so an amount of zero shows only under all; transfers
    // pass whatever their sign.
    const bool transfer = s.exclusions.isTransfer(m);
    switch (f.direction) {
    case MovementFilter::Direction::all: break;
    case MovementFilter::Direction::income:
        if (transfer || m.amount.isNegative() || m.amount.isZero())
            return false;
        break;
    case MovementFilter::Direction::expense:
        if (transfer || !m.amount.isNegative())
            return false;
        break;
    case MovementFilter::Direction::transfers:
        if (!transfer)
            return false;
        break;
    }
    // The window runs from the start of the from day up to, but not including, the start of the
    // day after through, so the whole of the through day counts. If through lies five days before
    // from, the end comes before the start and nothing passes.
    if (f.usesDates) {
        const Instant start = PragueCalendar::startOfDay(f.from);
        const Instant end = PragueCalendar::addingDays(PragueCalendar::startOfDay(f.through), 1);
        if (m.date < start || m.date >= end)
            return false;
    }
    // Both bounds compare the absolute amount, so −150 passes a minimum of "100". A bound that is
    // blank or only spaces is skipped rather than parsed.
    if (!trimmedText(f.minimumAmount).isEmpty() && m.amount.abs() < ManualReserveInput::parse(f.minimumAmount))
        return false;
    if (!trimmedText(f.maximumAmount).isEmpty() && m.amount.abs() > ManualReserveInput::parse(f.maximumAmount))
        return false;
    // Search runs last. It sees the alias and the note as well as the movement itself, and a
    // movement passes when the query yields its matching fields.
    return MovementSearchQuery(f.searchText).fields(m, aliasOf(m, s), noteOf(m, s)).has_value();
}

// Memoizes Czech sort keys in a static hash that lives for the whole test process and grows with
// every distinct text, because a sort compares each text many times. Text keys then compare as
// byte arrays following Czech collation, not as UTF-16 code units.
QByteArray collated(const QString &text)
{
    static QHash<QString, QByteArray> known;
    auto key = known.constFind(text);
    if (key == known.constEnd())
        key = known.insert(text, CzechSortKey::of(text));
    return *key;
}

// A three-way comparison built only from operator<, so two values where neither is less count as
// equal. Dates and amounts compare directly; every text key goes through collated. A key not
// listed in the switch compares equal.
int compareBy(const MovementTableRow &a, const MovementTableRow &b, MovementRowKey key)
{
    const auto order = [](const auto &l, const auto &r) { return l < r ? -1 : r < l ? 1 : 0; };
    switch (key) {
    case MovementRowKey::date: return order(a.date(), b.date());
    case MovementRowKey::amount: return order(a.amount(), b.amount());
    case MovementRowKey::title: return order(collated(a.title()), collated(b.title()));
    case MovementRowKey::categoryName: return order(collated(a.categoryName), collated(b.categoryName));
    case MovementRowKey::variableSymbol: return order(collated(a.variableSymbol()), collated(b.variableSymbol()));
    case MovementRowKey::tagsText: return order(collated(a.tagsText), collated(b.tagsText));
    case MovementRowKey::noteText: return order(collated(a.noteText), collated(b.noteText));
    }
    return 0;
}

// Keys are tried in order and the first non-zero result decides, flipped when descending. Ties
// fall back to id compared as a QString, so "10" sorts before "9". An empty order sorts by id
// alone, which gives a total order the browser can be held to row for row.
QList<MovementTableRow> plainlySorted(QList<MovementTableRow> rows, const MovementSortOrder &order)
{
    std::sort(rows.begin(), rows.end(), [&](const MovementTableRow &a, const MovementTableRow &b) {
        for (const MovementSortKey &key : order) {
            if (const int c = compareBy(a, b, key.key))
                return key.descending ? c > 0 : c < 0;
        }
        return a.id() < b.id();
    });
    return rows;
}

// Filters the movements in source order, computes totals over exactly those, builds one row per
// match and sorts the rows last. Transactions keep source order; only the rows follow the sort
// order.
Lists plainly(const Sources &s, const MovementFilter &f, const MovementSortOrder &order)
{
    Lists lists;
    for (const VurTransaction &m : s.movements) {
        if (plainlyPasses(f, m, s))
            lists.transactions.append(m);
    }
    lists.totals = MovementResultsSummary::make(lists.transactions, s.exclusions, f.category, s.categories);
    // Archived categories get the " (archiv)" suffix in this map, so category labels and sorting
    // by category name both see the suffixed name.
    QHash<QString, QString> names;
    for (const CategoryValue &c : s.categories)
        names.insert(c.id, c.isArchived ? c.name + QStringLiteral(" (archiv)") : c.name);
    // One query serves every row, since the search text is the same for all of them.
    const MovementSearchQuery query(f.searchText);
    for (const VurTransaction &m : lists.transactions) {
        MovementTableRow row;
        row.transaction = m;
        row.categoryName = MovementAllocation::categoryLabel(m, names);
        row.isTransfer = s.exclusions.isTransfer(m);
        row.alias = aliasOf(m, s);
        // The count is written only when counts are known at all; otherwise the row keeps its
        // default.
        if (s.documentCounts)
            row.documentCount = s.documentCounts->value(m.id, 0);
        if (const MovementNote *note = noteOf(m, s)) {
            row.noteText = note->text;
            row.tagsText = note->tags.join(QStringLiteral(", "));
        }
        // Each row stored here has passed the search, so the query normally yields fields. The
        // empty-list fallback only keeps the row well formed.
        row.searchFields = query.fields(m, row.alias, noteOf(m, s)).value_or(QList<MovementSearchQuery::Field>());
        lists.rows.append(row);
    }
    // Rows are sorted only after they are built, because the category name, note and tag texts
    // used as sort keys are filled in above.
    lists.rows = plainlySorted(lists.rows, order);
    return lists;
}

// A deterministic source of movements, notes, filters and orders driven by one seeded
// QRandomGenerator. Each test seeds its own, so a run repeats exactly; changing the order of any
// draws shifts every value drawn after it.
class Generator {
public:
    explicit Generator(quint32 seed) : m_random(seed) {}

    // Draws from 0 to 99, so chance(0) never holds and chance(100) always does.
    bool chance(int percent) { return int(m_random.bounded(100)) < percent; }
    // Picks uniformly by index, so a repeated entry weighs more: CZK is three of six currencies,
    // so about half of all draws. The list must not be empty.
    template <typename T>
    T pick(const QList<T> &list)
    {
        return list.at(qsizetype(m_random.bounded(quint32(list.size()))));
    }
    // Returns a value from 0 to bound − 1; bound must be positive.
    int upTo(int bound) { return int(m_random.bounded(quint32(bound))); }

    // The id is the decimal number passed in, so callers keep ids unique by passing numbers not
    // used before.
    VurTransaction movement(int number)
    {
        VurTransaction m;
        m.id = QString::number(number);
        // A day in the year at an hour drawn from 0, 0, 1, 2, 3, 12 or 23, so midnight is twice as
        // likely as the other hours. The early and late hours sit close to the day edges the date
        // filter cuts on.
        m.date = PragueCalendar::addingDays(*PragueCalendar::dayStart(2025, 1, 1), upTo(365))
                     .addingSeconds(pick<int>({0, 0, 1, 2, 3, 12, 23}) * 3600.0);
        // About 1% of amounts are not a number and about 4% of the rest are a default Decimal.
        // Otherwise the amount is a parsed text: negative 70% of the time, a whole part of 0–2999
        // and a fraction padded to two digits. One draw in ten takes a fraction of 0–999, so the
        // result can look like "-1234.05" or "17.512".
        m.amount = chance(1)   ? Decimal::nan()
                   : chance(4) ? Decimal()
                               : *Decimal::parse(QStringLiteral("%1%2.%3")
                                                     .arg(chance(70) ? "-" : "")
                                                     .arg(upTo(3000))
                                                     .arg(upTo(chance(10) ? 1000 : 100), 2, 10, QLatin1Char('0')));
        // Lower-case "eur" is a currency of its own, so exact currency matching is exercised.
        m.currency = pick<QString>({"CZK", "CZK", "CZK", "EUR", "USD", "eur"});
        if (chance(90))
            m.counterpart = pick<QString>({"Albert Česká republika", "Kavárna U Mostu", "Lidl Praha",
                                           "Hetzner Online GmbH", "Finanční úřad", "Lékárna Dr. Max", "Chata Ivan",
                                           "čajovna Hrad", "Cukrárna", "123456789/0800", "CZ6508000000192000145399",
                                           ""});
        if (chance(70))
            m.message = pick<QString>(
                {QStringLiteral("Platba číslo %1").arg(number), "Nákup potravin", "KÁVA s sebou", "faktura 2024"});
        // Most symbols are numbers below 99999. The rest are padded, zero-led, lettered, 11-digit
        // or empty texts that the exact-symbol rule treats differently.
        if (chance(60))
            m.variableSymbol = chance(80) ? QString::number(upTo(99999))
                                          : pick<QString>({" 123 ", "0123", "123", "12A", "12345678901", ""});
        if (chance(50))
            m.kind = pick<QString>({"Platba kartou", "Poplatek"});
        // 15% of movements get no category id at all, and those feed the uncategorized filter.
        if (chance(85))
            m.categoryID = pick<QString>({"food", "food", "rent", "salary", "gone"});
        // For a nonzero numeric amount, a two-part split over its magnitude is added 5% of the
        // time. In 80% of splits the parts sum exactly: an amount of −12.50 gives 12.49 + 0.01.
        // Otherwise the first part is 1, so the sum matches only by chance.
        if (chance(5) && !m.amount.isNaN() && !m.amount.isZero()) {
            // Valid when the parts add up to the amount, else it needs review.
            const Decimal magnitude = m.amount.abs();
            const Decimal part = chance(80) ? magnitude - *Decimal::parse(u"0.01") : *Decimal::parse(u"1");
            m.split = MovementSplit{m.amount, m.currency,
                                   {{pick<QString>({"food", "rent", "gone"}), part},
                                    {pick<QString>({"salary", "food"}), *Decimal::parse(u"0.01")}}};
        }
        // Some movements go through the samples' own-account helper and others get a fixed contra
        // account, so transfer detection sees both kinds.
        if (chance(10))
            toOwnAccount(m);
        else if (chance(10))
            m.contraAccount = QStringLiteral("123456789"), m.contraBankCode = QStringLiteral("0100");
        return m;
    }

    // Note text may be empty. Each tag is added independently at 30% in a fixed order, so tag
    // order is stable across runs, and 40% of notes carry one document.
    MovementNote note()
    {
        MovementNote note;
        note.text = pick<QString>({"Káva s kolegy", "daně 2024", "", "Oprava kola", "chata"});
        for (const char *tag : {"Daně 2024", "domácnost", "práce"}) {
            if (chance(30))
                note.tags.append(QString::fromUtf8(tag));
        }
        if (chance(40)) {
            MovementDocument document;
            document.id = QUuid();
            document.name = pick<QString>({"účtenka.pdf", "faktura-Albert.png"});
            note.documents.append(document);
        }
        return note;
    }

    // An alias is drawn for 4% of movements, but it is keyed by identity, so it reaches every
    // movement sharing that counterparty; a later draw for the same identity overwrites it. Only
    // 90% of notes record their document count, so some notes have documents that the counts miss.
    void annotate(Sources &s, const VurTransaction &m)
    {
        if (chance(4))
            s.aliases.insert(CounterpartyIdentity(m).id, pick<QString>({"Pekař", "", "Ranní káva", "Albert doma"}));
        if (chance(8)) {
            const MovementNote n = note();
            s.annotations.insert(m.id, n);
            if (s.documentCounts && chance(90))
                s.documentCounts->insert(m.id, int(n.documents.size()));
        }
    }

    // Document counts start as an empty hash rather than unset, so a documents filter applies
    // instead of rejecting everything. Each movement is annotated right after it is appended.
    Sources sources(int count)
    {
        Sources s;
        s.categories = categories();
        s.exclusions = ownAccounts();
        s.documentCounts = QHash<QString, int>();
        for (int i = 1; i <= count; ++i) {
            s.movements.append(movement(i));
            annotate(s, s.movements.last());
        }
        return s;
    }

    // Each facet is drawn independently, so a filter often combines several and sometimes matches
    // nothing at all.
    MovementFilter filter(const Sources &s)
    {
        MovementFilter f(browserEquivalenceNow);
        if (chance(50))
            f.searchText = pick<QString>({"a", "al", "albert", "kav", "KÁVA", "praha 12", "dane", "2024", "x",
                                          "0800", "platba 1", "cis", "pekar", "ucten", "domacnost", "  ", "ch",
                                          "faktura albert"});
        if (chance(50))
            f.category = chance(40)
                             ? MovementFilter::Category::uncategorized()
                             : MovementFilter::Category::selected(pick<QString>({"food", "rent", "salary", "gone"}));
        if (chance(50))
            f.direction = MovementFilter::allDirections[size_t(upTo(4))];
        if (chance(25))
            f.currency = pick<QString>({"CZK", "EUR", "eur"});
        if (chance(30)) {
            f.usesDates = true;
            f.from = PragueCalendar::addingDays(*PragueCalendar::dayStart(2025, 1, 1), upTo(365))
                         .addingSeconds(upTo(86400));
            // through falls 5 days before to 54 days after from. An offset below zero, 5 draws in
            // 60, leaves an empty window; an offset of 0 covers exactly one day.
            f.through = PragueCalendar::addingDays(f.from, upTo(60) - 5);
        }
        if (chance(25))
            f.minimumAmount = pick<QString>({"100", "0", "1 200,50", "x", "  "});
        if (chance(20))
            f.maximumAmount = pick<QString>({"500", "2000,5", "100"});
        // Half the time the symbol is taken from a real movement so that it can match. If that
        // movement's symbol is not all digits, the filter matches nothing.
        if (chance(5))
            f.exactVS = chance(50) ? pick<QString>({"123", "0123"})
                                   : trimmedText(pick(s.movements).variableSymbol.value_or(QStringLiteral("1")));
        // Up to 39 ids are drawn with repeats, so the set can be smaller than the draw count. When
        // n is 0 the set stays empty and, once assigned, matches no movement.
        if (chance(5)) {
            QSet<QString> ids;
            for (int n = upTo(40); n > 0; --n)
                ids.insert(pick(s.movements).id);
            f.transactionIDs = ids;
        }
        if (chance(10))
            f.documents = MovementFilter::allDocuments[size_t(upTo(2))];
        return f;
    }

    // Zero to three keys, which may repeat. An empty order means rows are ordered by id alone.
    MovementSortOrder sortOrder()
    {
        MovementSortOrder order;
        for (int n = upTo(4); n > 0; --n)
            order.append({allMovementRowKeys[size_t(upTo(int(allMovementRowKeys.size())))], chance(50)});
        return order;
    }

private:
    QRandomGenerator m_random;
};

// Replaces a NaN amount with −7, so the movement equals itself and an incremental sync can
// recognise it as unchanged.
VurTransaction withNumber(VurTransaction m)
{
    if (m.amount.isNaN())
        m.amount = Decimal::fromInt(-7);
    return m;
}

// The row ids in row order, for comparing a whole list in one readable QCOMPARE.
QStringList browserEquivalenceRowIDs(const QList<MovementTableRow> &rows)
{
    QStringList result;
    for (const auto &row : rows)
        result.append(row.id());
    return result;
}

using SourcesChange = std::function<void(Sources &, Generator &)>;
// A new filter or order, from the one shown.
using ViewChange = std::function<void(MovementFilter &, MovementSortOrder &)>;

} // namespace

// Registers the std::function aliases with the meta-type system so they can be test data columns
// and be read with QFETCH.
Q_DECLARE_METATYPE(SourcesChange)
Q_DECLARE_METATYPE(ViewChange)

class MovementBrowserEquivalenceTest : public QObject {
    Q_OBJECT

    static constexpr int movementCount = 2000;

    // Random movements, and unless `anyFilter`, no filter and the newest first.
    struct Setting {
        // Members initialise in declaration order, so g is constructed before s, f and order draw
        // from it. Reordering the fields would draw from an unconstructed generator.
        Setting(quint32 seed, bool anyFilter)
            : g(seed), s(g.sources(movementCount)), f(anyFilter ? g.filter(s) : MovementFilter(browserEquivalenceNow)),
              order(anyFilter ? g.sortOrder() : MovementSortOrder{{MovementRowKey::date, true}})
        {
        }
        Generator g;
        Sources s;
        // The filter and order are const, so a test that needs another order builds its own
        // instead of changing the setting.
        const MovementFilter f;
        const MovementSortOrder order;
    };

    // Also: the lists tell their observers exactly when they change.
    void update(MovementBrowser &browser, const Sources &s, const MovementFilter &f, const MovementSortOrder &order)
    {
        // The lists are snapshotted before the spies attach, and the spies attach before the
        // update. That way the spies count exactly the signals this update causes.
        const QList<VurTransaction> transactions = browser.transactions().toList();
        const QList<MovementResultsSummary> totals = browser.totals();
        QSignalSpy transactionsChanged(&browser, &MovementBrowser::transactionsChanged);
        QSignalSpy totalsChanged(&browser, &MovementBrowser::totalsChanged);
        browser.update(s.movements, s.categories, s.exclusions, f, order, s.aliases, s.documentCounts, s.annotations);
        // On a worker the lists arrive only after the run lands, so the counts are checked only
        // after waiting.
        waitUnlessOnMainThread(browser);
        // Each signal must fire exactly once when its list changed and never when it stayed the
        // same. QCOMPARE here returns only from this helper, so callers check currentTestFailed
        // themselves.
        QCOMPARE(transactionsChanged.size(), transactions == browser.transactions() ? 0 : 1);
        QCOMPARE(totalsChanged.size(), totals == browser.totals() ? 0 : 1);
    }

    // Ids are compared first, so a failure shows a readable list before the full comparisons. Each
    // row is then checked with its id as the failure message.
    void compare(const MovementBrowser &browser, const Lists &expected)
    {
        QCOMPARE(ids(browser.transactions().toList()), ids(expected.transactions));
        QVERIFY(browser.transactions() == expected.transactions);
        QCOMPARE(browser.totals(), expected.totals);
        QCOMPARE(browser.rows().ids(), browserEquivalenceRowIDs(expected.rows));
        for (qsizetype i = 0; i < expected.rows.size(); ++i)
            QVERIFY2(browser.rows()[i] == expected.rows[i], qPrintable(expected.rows[i].id()));
    }

    // Lists made below the worker threshold are there at once; above it, once the run lands.
    static void waitUnlessOnMainThread(const MovementBrowser &browser)
    {
        // A threshold above the history size means the update ran inline, so the browser must
        // already be idle when update returns.
        if (browser.workerThreshold() > movementCount) {
            QVERIFY(!browser.isIndexing());
            return;
        }
        // Runs land from the event loop: nothing is said before the spy listens.
        QSignalSpy indexingChanged(&browser, &MovementBrowser::indexingChanged);
        while (browser.isIndexing())
            QVERIFY(indexingChanged.wait(10000));
    }

    // Updates and waits for the lists a worker may make.
    void showAndWait(MovementBrowser &browser, const Sources &s, const MovementFilter &f,
                     const MovementSortOrder &order)
    {
        // QTRY_VERIFY spins the event loop until the run lands or its default timeout passes.
        browser.update(s.movements, s.categories, s.exclusions, f, order, s.aliases, s.documentCounts, s.annotations);
        QTRY_VERIFY(!browser.isIndexing());
    }

    // Random filters, some typed a letter at a time and erased again, some re-sorted
    // afterwards.
    void checkRandomFilters(MovementBrowser &browser, const Sources &s, Generator &g, int rounds)
    {
        // The loop stops after the first failure, because checks inside the helpers only leave the
        // helper and would otherwise repeat the same failure.
        for (int round = 0; round < rounds && !QTest::currentTestFailed(); ++round) {
            MovementFilter f = g.filter(s);
            MovementSortOrder order = g.sortOrder();
            if (g.chance(20)) {
                const QString word = g.pick<QString>({"albert", "kavarna", "dane 2024", "platba 12"});
                // Steps 1 to 2·len − 1 type the word and then erase it. For "albert" the texts are
                // a, al, alb, albe, alber, albert, alber, albe, alb, al, a, each one checked.
                for (qsizetype step = 1; step < 2 * word.size() && !QTest::currentTestFailed(); ++step) {
                    f.searchText = word.left(step <= word.size() ? step : 2 * word.size() - step);
                    update(browser, s, f, order);
                    compare(browser, plainly(s, f, order));
                }
                continue;
            }
            update(browser, s, f, order);
            compare(browser, plainly(s, f, order));
            // Re-sorting goes through sort() alone and keeps the filter, so the rows must re-sort
            // without filtering again.
            if (g.chance(20) && !QTest::currentTestFailed()) {
                order = g.sortOrder();
                browser.sort(order);
                waitUnlessOnMainThread(browser);
                compare(browser, plainly(s, f, order));
            }
        }
    }

private Q_SLOTS:
    // On a worker each run writes its rows into the lists of rows shown before it, of
    // whatever length they were.
    void randomFilters_data()
    {
        // Each row runs the same 150 random rounds, once inline and once with every run on a
        // worker.
        QTest::addColumn<bool>("onWorker");
        QTest::newRow("on the main thread") << false;
        QTest::newRow("on a worker") << true;
    }

    void randomFilters()
    {
        QFETCH(bool, onWorker);
        // A fixed seed, so both data rows see the same movements and the same sequence of filters.
        Generator g(20250315);
        const Sources s = g.sources(movementCount);
        MovementBrowser browser;
        if (onWorker)
            browser.setWorkerThreshold(0);
        checkRandomFilters(browser, s, g, 150);
    }

    // Each row changes the sources between two batches of random filters. Other tests reuse this
    // data, so a row's change has to hold for any history of movementCount movements.
    void afterChanges_data()
    {
        QTest::addColumn<SourcesChange>("change");
        // A fixed note goes to the first movement without one, then a random note goes to a random
        // movement, possibly replacing a note it already had.
        QTest::newRow("a note added") << SourcesChange([](Sources &s, Generator &g) {
            for (const VurTransaction &m : s.movements) {
                if (!s.annotations.contains(m.id)) {
                    s.annotations.insert(m.id,
                                         MovementNote{QStringLiteral("Albert a káva"), {QStringLiteral("nové")}, {}});
                    break;
                }
            }
            s.annotations.insert(g.pick(s.movements).id, g.note());
        });
        QTest::newRow("an alias renamed") << SourcesChange([](Sources &s, Generator &) {
            // Renames whichever alias the hash yields first, so the sources need at least one
            // alias. The first movement's identity is then set to "Albert", replacing any alias it
            // had.
            const QString identity = s.aliases.begin().key();
            s.aliases[identity] = QStringLiteral("Zcela jiný název");
            s.aliases.insert(CounterpartyIdentity(s.movements.first()).id, QStringLiteral("Albert"));
        });
        QTest::newRow("movements appended") << SourcesChange([](Sources &s, Generator &g) {
            // New ids continue after the current size; with the full history of movementCount
            // movements this starts at movementCount + 1, which no existing id uses.
            const int first = int(s.movements.size()) + 1;
            for (int i = first; i < first + 100; ++i) {
                s.movements.append(g.movement(i));
                g.annotate(s, s.movements.last());
            }
        });
        // Three movements change in place without being named, so the browser has to notice the
        // changes by comparing movements.
        QTest::newRow("movements changed in place") << SourcesChange([](Sources &s, Generator &) {
            s.movements[5].categoryID = QStringLiteral("salary");
            s.movements[6].counterpart = QStringLiteral("Albert");
            s.movements[7].amount = Decimal::fromInt(-999);
        });
        // Removes one movement, moves the first to position 40 and puts a new one in front, so
        // positions shift in both directions in one change.
        QTest::newRow("movements removed and moved") << SourcesChange([](Sources &s, Generator &g) {
            s.movements.removeAt(7);
            s.movements.move(0, 40);
            s.movements.prepend(g.movement(movementCount + 1));
        });
        QTest::newRow("movements prepended") << SourcesChange([](Sources &s, Generator &g) {
            for (int i = movementCount + 1; i <= movementCount + 100; ++i) {
                s.movements.prepend(g.movement(i));
                g.annotate(s, s.movements.first());
            }
        });
        // The removal index is drawn against the shrinking size each time, so all 60 removals stay
        // in range.
        QTest::newRow("movements removed") << SourcesChange([](Sources &s, Generator &g) {
            for (int n = 0; n < 60; ++n)
                s.movements.removeAt(g.upTo(int(s.movements.size())));
        });
        // Touches categories 0, 1 and 2, so the samples need at least three categories. Renaming,
        // archiving and a changed kind reach labels, sorting and the uncategorized rule.
        QTest::newRow("categories renamed and archived") << SourcesChange([](Sources &s, Generator &) {
            s.categories[0].name = QStringLiteral("Potraviny");
            s.categories[2].isArchived = true;
            s.categories[1].kind = CategoryKind::income;
        });
        // With no exclusions no movement is a transfer any more. With no counts, every documents
        // filter rejects everything.
        QTest::newRow("own accounts and counts") << SourcesChange([](Sources &s, Generator &) {
            s.exclusions = TransferExclusionSet();
            s.documentCounts.reset();
        });
    }

    // New movements at the front and removed ones are matched by id: only the new
    // ones are folded, the rest keep their entries.
    void indexFoldsByID_data()
    {
        // Each row states how many movements are put in front, removed and changed after the first
        // sync.
        QTest::addColumn<int>("prepended");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("changed");
        QTest::addColumn<bool>("named"); // the caller names what changed
        QTest::newRow("100 prepended") << 100 << 0 << 0 << false;
        QTest::newRow("50 removed") << 0 << 50 << 0 << false;
        QTest::newRow("prepended, removed and changed") << 100 << 50 << 3 << false;
        QTest::newRow("prepended, removed and changed, named") << 100 << 50 << 3 << true;
        QTest::newRow("changed in place, named") << 0 << 0 << 3 << true;
    }

    // The first sync plus order({}) builds an index with a kept id order. After that, the
    // movements are changed and the index is synced again.
    void indexFoldsByID()
    {
        QFETCH(int, prepended);
        QFETCH(int, removed);
        QFETCH(int, changed);
        QFETCH(bool, named);
        Generator g(4711);
        Sources s = g.sources(movementCount);
        MovementIndex index;
        index.sync(s);
        (void)index.order({});
        const QList<VurTransaction> before = s.movements;
        QSet<QString> names;
        // Positions are taken from the already shortened list, so each removal lands 37 further
        // into the current list. The 50th removal takes position 1814 of 1951.
        for (int n = 0; n < removed; ++n)
            names.insert(s.movements.takeAt(1 + 37 * n).id);
        for (int i = 1; i <= prepended; ++i) {
            s.movements.prepend(g.movement(movementCount + i));
            names.insert(s.movements.first().id);
        }
        // Positions 500 onward are counted after the prepends, so they refer to movements already
        // in the list before. Their amounts change in place.
        for (int n = 0; n < changed; ++n) {
            s.movements[500 + n].amount = Decimal::fromInt(-1000 - n);
            names.insert(s.movements[500 + n].id);
        }
        // Only the prepended movements are missing from the index: removed ones are not counted,
        // and changed ones keep their ids.
        QCOMPARE(index.unindexedCount(s.movements), qsizetype(prepended));
        // Named passes the names set; otherwise a null set makes the index compare every movement
        // itself.
        QVERIFY(index.sync(s, named ? &names : nullptr));
        // Built afresh: the new and changed movements, and unless named, those whose
        // amount is not a number (such a movement never equals itself).
        qsizetype expected = 0;
        // Counts the entries expected to be rebuilt: the front block, the changed block and,
        // without names, every NaN movement. With 100 prepended, 3 changed and names given, that
        // is 103.
        for (qsizetype i = 0; i < s.movements.size(); ++i)
            expected += i < prepended || (i >= 500 && i < 500 + changed) || (!named && s.movements.at(i).amount.isNaN());
        const auto &previous = index.previousNumbers();
        // previousNumbers holds −1 for every rebuilt entry, so the count of −1 values equals the
        // number of rebuilt entries.
        QCOMPARE(std::count(previous.begin(), previous.end(), -1), expected);
        QCOMPARE(index.entries().size(), size_t(s.movements.size()));
        // Every movement, rebuilt or not, is matched to its number before by id.
        const std::vector<int> &matched = index.matchedNumbers();
        QCOMPARE(matched.size(), size_t(s.movements.size()));
        // Every kept movement, changed ones included, must map to the position of the same id in
        // the list before; only the new ones map to −1.
        for (qsizetype i = 0; i < s.movements.size(); ++i) {
            const int was = matched[size_t(i)];
            QCOMPARE(was >= 0 ? before.at(was).id : QString(), i < prepended ? QString() : s.movements.at(i).id);
        }

        // The index after the change shows what one built afresh shows.
        MovementIndex fresh;
        fresh.sync(s);
        const MovementSortOrder byDate{{MovementRowKey::date, true}};
        const std::vector<int> order = index.order(byDate);
        QCOMPARE(order, fresh.order(byDate));
        // Every 97th row is compared rather than all of them, sampling across the whole history.
        for (size_t i = 0; i < index.entries().size(); i += 97)
            QVERIFY(index.row(i, {}) == fresh.row(i, {}));
    }

    // Syncs adding movements at the front, again and again: the index kept up to date
    // holds no more than one built afresh over the same movements, its kept orders
    // included, so that a long-running application does not grow with every sync.
    void indexKeptThroughSyncsHoldsNoMore_data()
    {
        // Each row sets how many syncs run and how many movements each brings; newest makes each
        // batch later than all before it.
        QTest::addColumn<int>("syncs");
        QTest::addColumn<int>("added");
        QTest::addColumn<bool>("newest"); // each sync's movements the newest, first by date
        QTest::newRow("one sync of one") << 1 << 1 << false;
        QTest::newRow("twenty syncs of a hundred") << 20 << 100 << false;
        QTest::newRow("twenty syncs of a hundred, the newest") << 20 << 100 << true;
    }

    void indexKeptThroughSyncsHoldsNoMore()
    {
        QFETCH(int, syncs);
        QFETCH(int, added);
        QFETCH(bool, newest);
        Generator g(1717);
        Instant latest = *PragueCalendar::dayStart(2026, 1, 1);
        Sources s = g.sources(movementCount);
        const MovementSortOrder byDate{{MovementRowKey::date, true}};
        const MovementSortOrder byAmount{{MovementRowKey::amount, false}};
        MovementIndex index;
        // Both orders are built once before the syncs, so every sync has to keep two orders up to
        // date.
        index.sync(s);
        (void)index.order(byDate);
        (void)index.order(byAmount);
        int next = movementCount;
        for (int round = 0; round < syncs; ++round) {
            QSet<QString> names;
            for (int i = 0; i < added; ++i) {
                VurTransaction m = g.movement(++next);
                // Each new movement is a minute later than the one before, so every batch comes
                // first in the newest-first order.
                if (newest)
                    m.date = latest = latest.addingSeconds(60);
                s.movements.prepend(m);
                names.insert(m.id);
            }
            QVERIFY(index.sync(s, &names));
            // shiftedBy equal to the batch size shows the sync saw a pure insertion at the front.
            QCOMPARE(index.shiftedBy(), size_t(added));
        }
        MovementIndex fresh;
        fresh.sync(s);
        QCOMPARE(index.order(byDate), fresh.order(byDate));
        QCOMPARE(index.order(byAmount), fresh.order(byAmount));
        // Texts rebuilt in place may round their room differently: far less than one
        // more list of numbers, which each order growing twofold would keep.
        const qsizetype spareNumbers = (index.bytes() - fresh.bytes()) / qsizetype(sizeof(int));
        QVERIFY2(spareNumbers < s.movements.size() / 4, QByteArray::number(spareNumbers).constData());
    }

    // An index built at once, in chunks on several threads, holds exactly what one
    // grown a movement at a time holds: every text, part and field position.
    void builtAtOnceEqualsGrown_data()
    {
        // "a few" stays below one chunk; 3·movementCount + 17 forces several chunks of the
        // parallel build.
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("count");
        QTest::newRow("a few") << 7u << 5;
        QTest::newRow("several chunks") << 2024u << 3 * movementCount + 17;
    }

    // Amounts a double cannot tell apart, equal amounts written with more digits, and
    // amounts that are not a number, in a history long enough to be sorted by keys.
    void amountsBeyondDoubles_data()
    {
        // Each row sorts on amount alone or with a title tiebreak, so equal and nearly equal
        // amounts have to come out in plainly's order.
        QTest::addColumn<MovementSortOrder>("order");
        QTest::newRow("by amount") << MovementSortOrder{{MovementRowKey::amount, false}};
        QTest::newRow("by amount, descending") << MovementSortOrder{{MovementRowKey::amount, true}};
        QTest::newRow("by amount, then title")
            << MovementSortOrder{{MovementRowKey::amount, true}, {MovementRowKey::title, false}};
    }

    // Every other movement gets one of the close amounts: "0.1" and "0.10000000000000000001" are
    // the same double but differ as decimals, while "0.1" and "0.100" are equal amounts. In
    // plainly, equal amounts fall back to title or id.
    void amountsBeyondDoubles()
    {
        QFETCH(MovementSortOrder, order);
        Generator g(4242);
        Sources s = g.sources(3000);
        const QStringList close = {"0.1", "0.10000000000000000001", "0.09999999999999999999", "0.100",
                                   "-0.1", "-0.10000000000000000001", "0", "-0", "0.00"};
        for (qsizetype i = 0; i < s.movements.size(); i += 2)
            s.movements[i].amount = *Decimal::parse(close.at(g.upTo(int(close.size()))));
        MovementBrowser browser;
        // Runs with the default threshold, so update may wait for a worker before comparing.
        update(browser, s, MovementFilter(browserEquivalenceNow), order);
        compare(browser, plainly(s, MovementFilter(browserEquivalenceNow), order));
    }

    // atOnce indexes everything in one sync. grown starts from the first movement alone and then
    // has the rest appended by a second sync.
    void builtAtOnceEqualsGrown()
    {
        QFETCH(quint32, seed);
        QFETCH(int, count);
        Generator g(seed);
        const Sources s = g.sources(count);
        MovementIndex atOnce;
        atOnce.sync(s);
        MovementIndex grown;
        Sources first = s;
        // first(1) keeps only the head, so the second sync adds every later movement after the one
        // already indexed.
        first.movements = s.movements.first(1);
        grown.sync(first);
        grown.sync(s);
        QCOMPARE(atOnce.entries().size(), size_t(count));
        QCOMPARE(grown.entries().size(), size_t(count));
        for (size_t i = 0; i < size_t(count); ++i) {
            const MovementIndex::Entry &a = atOnce.entries()[i];
            const MovementIndex::Entry &b = grown.entries()[i];
            const QByteArray at = s.movements.at(qsizetype(i)).id.toUtf8();
            // A movement whose amount is not a number has parts that equal nothing.
            const bool nan = s.movements.at(qsizetype(i)).amount.isNaN();
            QVERIFY2(a.identityID == b.identityID && a.hasUnusablePart == b.hasUnusablePart
                         && a.isTransfer == b.isTransfer,
                     at.constData());
            QVERIFY2(nan || (a.parts == b.parts && a.unusableAmount == b.unusableAmount), at.constData());
            QVERIFY2(!nan || a.parts.size() == b.parts.size(), at.constData());
            QVERIFY2(a.categoryName == b.categoryName && a.alias == b.alias && a.documentCount == b.documentCount
                         && a.noteText == b.noteText && a.tagsText == b.tagsText,
                     at.constData());
            QVERIFY2(a.searchText == b.searchText && a.bankLength == b.bankLength && a.fieldStarts == b.fieldStarts
                         && a.filledFields == b.filledFields,
                     at.constData());
        }
        // The same texts reach the rows, searched and sorted.
        const MovementSortOrder byTitle{{MovementRowKey::title, false}, {MovementRowKey::date, true}};
        // Both indexes must sort by title the same way and find the same matching fields, not
        // merely hold equal entries.
        QCOMPARE(atOnce.order(byTitle), grown.order(byTitle));
        const QStringList terms{QStringLiteral("kav"), QStringLiteral("a")};
        for (size_t i = 0; i < size_t(count); ++i)
            QCOMPARE(atOnce.entries()[i].matchingFields(terms), grown.entries()[i].matchingFields(terms));
    }

    // Movements changed, added at the front and removed, named by the caller: the browser
    // shows what it shows when it compares every movement.
    void namedChanges()
    {
        // A random filter stays fixed for ten rounds at a time, under newest-first order.
        Generator g(48);
        Sources s = g.sources(movementCount);
        MovementBrowser browser;
        const MovementSortOrder byDate{{MovementRowKey::date, true}};
        MovementFilter f = g.filter(s);
        update(browser, s, f, byDate);
        int next = movementCount;
        for (int round = 0; round < 40 && !QTest::currentTestFailed(); ++round) {
            QSet<QString> names;
            // Rounds cycle through four cases: five new movements in front, one random removal,
            // or, in two of every four rounds, a random kept movement changed.
            switch (round % 4) {
            case 0:
                for (int n = 0; n < 5; ++n) {
                    s.movements.prepend(g.movement(++next));
                    names.insert(s.movements.first().id);
                }
                break;
            case 1:
                names.insert(s.movements.takeAt(g.upTo(int(s.movements.size()))).id);
                break;
            default: {
                VurTransaction &m = s.movements[g.upTo(int(s.movements.size()))];
                m.categoryID = g.pick(s.categories).id;
                // Negative amounts become −7 and others stay as they are, so a change can move a
                // movement across amount bounds.
                m.amount = m.amount.isNegative() ? Decimal::fromInt(-7) : m.amount;
                names.insert(m.id);
                break;
            }
            }
            // Rounds 9, 19, 29 and 39 draw a new filter, so a filter change and named changes
            // arrive in the same update.
            if (round % 10 == 9)
                f = g.filter(s);
            browser.update(s.movements, s.categories, s.exclusions, f, byDate, s.aliases, s.documentCounts,
                           s.annotations, names);
            // Named changes have to land before update returns, with no run left pending.
            QVERIFY(!browser.isIndexing());
            compare(browser, plainly(s, f, byDate));
        }
    }

    // Movements changed where they stand, named by the caller: the index keeps every
    // number, its orders equal a fresh build's, and it writes no number unless a changed
    // key moved its movement in the order kept.
    void indexChangedInPlace_data()
    {
        // canMove says whether the change can reorder the movement; a category change cannot move
        // it under date order.
        QTest::addColumn<QString>("change");
        QTest::addColumn<MovementSortOrder>("order");
        QTest::addColumn<bool>("canMove"); // the change can move the movement in that order
        const MovementSortOrder byDate{{MovementRowKey::date, true}};
        const MovementSortOrder byCategory{{MovementRowKey::categoryName, false}, {MovementRowKey::date, true}};
        QTest::newRow("category, by date") << "category" << byDate << false;
        QTest::newRow("category, by category") << "category" << byCategory << true;
        QTest::newRow("amount, by amount") << "amount" << MovementSortOrder{{MovementRowKey::amount, true}} << true;
        QTest::newRow("note, by note") << "note" << MovementSortOrder{{MovementRowKey::noteText, false}} << true;
        QTest::newRow("note, by category") << "note" << byCategory << false;
        QTest::newRow("note, by id") << "note" << MovementSortOrder{} << false;
    }

    // One movement per round is changed in place and named. The index must rebuild only that entry
    // and keep every other number where it was.
    void indexChangedInPlace()
    {
        QFETCH(QString, change);
        QFETCH(MovementSortOrder, order);
        QFETCH(bool, canMove);
        Generator g(77);
        Sources s = g.sources(3000);
        MovementIndex index;
        index.sync(s);
        (void)index.order(order);
        int moved = 0;
        for (int round = 0; round < 30 && !QTest::currentTestFailed(); ++round) {
            const int at = g.upTo(int(s.movements.size()));
            VurTransaction &m = s.movements[at]; // a list of its own: the index holds the one before
            // A note, an amount or a category changes, matching the data row; the category pick
            // may be the empty id.
            if (change == u"note")
                s.annotations.insert(m.id, g.note());
            else if (change == u"amount")
                m.amount = Decimal::fromInt(g.upTo(5000) - 2500);
            else
                m.categoryID = g.pick<QString>({"food", "rent", "salary", "gone", ""});
            const QSet<QString> names{m.id};
            const std::vector<int> before = index.order(order);
            const size_t written = index.numbersWritten();
            index.sync(s, &names);
            QVERIFY(index.keptNumbers());
            // Exactly the changed movement's position is rebuilt, and its position in the list
            // does not change.
            QCOMPARE(index.rebuilt(), std::vector<int>{at});
            MovementIndex fresh;
            fresh.sync(s);
            QCOMPARE(index.order({}), fresh.order({}));
            const std::vector<int> &now = index.order(order);
            QCOMPARE(now, fresh.order(order));
            // When the kept order comes out unchanged, the sync must not have written a single
            // number into it.
            if (now == before)
                QCOMPARE(index.numbersWritten(), written);
            else
                ++moved;
            const MovementIndex::Entry &entry = index.entries()[size_t(at)];
            QCOMPARE(entry.categoryName, fresh.entries()[size_t(at)].categoryName);
            QCOMPARE(entry.noteText, fresh.entries()[size_t(at)].noteText);
            const std::vector<int> &previous = index.previousNumbers();
            const std::vector<int> &matched = index.matchedNumbers();
            QCOMPARE(previous.size(), s.movements.size());
            QCOMPARE(matched.size(), s.movements.size());
            // Nothing moved position, so each movement matches its own old number, and only the
            // changed one is marked −1 as rebuilt.
            for (size_t i = 0; i < previous.size(); ++i) {
                QCOMPARE(matched[i], int(i));
                QCOMPARE(previous[i], i == size_t(at) ? -1 : int(i));
            }
        }
        // Thirty random changes must reorder the kept order at least once exactly when the data
        // row says they can.
        QCOMPARE(moved > 0, canMove);
    }

    // Movements a sync brings at the front, named by the caller, now and then with a
    // movement before them changed: the index keeps every entry, its orders equal a fresh
    // build's, and it makes no list of numbers before anyone asks for one. New ones alone
    // write only their own numbers into the orders kept, however long the history.
    void indexSyncedAtFront_data()
    {
        // Each row keeps one order beside the id order, so new movements have to be written into
        // it.
        QTest::addColumn<MovementSortOrder>("order");
        QTest::newRow("by id") << MovementSortOrder{};
        QTest::newRow("by date") << MovementSortOrder{{MovementRowKey::date, true}};
        QTest::newRow("by title") << MovementSortOrder{{MovementRowKey::title, false}};
        QTest::newRow("by category") << MovementSortOrder{{MovementRowKey::categoryName, true},
                                                          {MovementRowKey::date, false}};
        QTest::newRow("by amount") << MovementSortOrder{{MovementRowKey::amount, false}};
        QTest::newRow("by note") << MovementSortOrder{{MovementRowKey::noteText, true}};
    }

    // Each round puts new movements in front and names them. Every third round also changes one
    // older movement, and the result must always equal a fresh build.
    void indexSyncedAtFront()
    {
        QFETCH(MovementSortOrder, order);
        Generator g(78);
        Sources s = g.sources(2000);
        MovementIndex index;
        index.sync(s);
        (void)index.order(order);
        int next = 2000;
        Instant latest = *PragueCalendar::dayStart(2026, 1, 1);
        for (int round = 0; round < 12 && !QTest::currentTestFailed(); ++round) {
            // Even rounds bring 1 to 120 movements and odd rounds 1 to 3, so both large and small
            // batches are checked.
            const int front = 1 + g.upTo(round % 2 ? 3 : 120);
            QSet<QString> names;
            for (int n = 0; n < front; ++n) {
                VurTransaction m = g.movement(++next);
                // Half the syncs bring the newest movements, first by date.
                if (round % 4 < 2)
                    m.date = latest = latest.addingSeconds(60);
                s.movements.prepend(m);
                names.insert(m.id);
            }
            // A movement kept, changed by the same sync.
            const int changed = round % 3 == 2 ? front + g.upTo(int(s.movements.size()) - front) : -1;
            if (changed >= 0) {
                s.movements[changed].categoryID = g.pick<QString>({"food", "rent", "salary", "gone", ""});
                names.insert(s.movements.at(changed).id);
            }
            (void)index.order({});
            // The comma expression makes sure the tested order is kept before counting. Only the
            // id order is kept when the order is empty, otherwise two orders are.
            const size_t ordersKept = order.isEmpty() ? 1 : ((void)index.order(order), 2);
            const size_t written = index.numbersWritten();
            index.sync(s, &names);
            // A changed kept movement means the sync is no longer a pure shift, so shiftedBy must
            // read 0 then.
            QCOMPARE(index.shiftedBy(), changed < 0 ? size_t(front) : size_t(0));
            QVERIFY(!index.keptNumbers());
            // A pure front insertion may write at most one number per new movement into each kept
            // order.
            if (changed < 0)
                QVERIFY(index.numbersWritten() - written <= size_t(front) * ordersKept);
            // The rebuilt list is the front positions 0 to front − 1, followed by the changed
            // position when there is one.
            std::vector<int> rebuilt(static_cast<size_t>(front));
            std::iota(rebuilt.begin(), rebuilt.end(), 0);
            if (changed >= 0)
                rebuilt.push_back(changed);
            QCOMPARE(index.rebuilt(), rebuilt);
            MovementIndex fresh;
            fresh.sync(s);
            QCOMPARE(index.order({}), fresh.order({}));
            QCOMPARE(index.order(order), fresh.order(order));
            for (const int number : rebuilt)
                QCOMPARE(index.entries()[size_t(number)].categoryName, fresh.entries()[size_t(number)].categoryName);
            const std::vector<int> &previous = index.previousNumbers();
            const std::vector<int> &matched = index.matchedNumbers();
            QCOMPARE(matched.size(), s.movements.size());
            for (size_t i = 0; i < matched.size(); ++i) {
                // Kept movements sit front places later than before; with a front of 3, position 3
                // matches old number 0.
                const int was = i < size_t(front) ? -1 : int(i) - front;
                QCOMPARE(matched[i], was);
                QCOMPARE(previous[i], int(i) == changed ? -1 : was);
            }
        }
    }

    // Syncs bringing movements at the front, named by the caller: the rows shown stay, the
    // new ones come in as inserted rows, the lists equal those made afresh, and the lists
    // shown take the new ones' numbers alone instead of every number rewritten. A search,
    // its clearing and a sort afterwards read the numbers as they are then.
    void syncedAtFrontWritesTheNewAlone_data()
    {
        // Each row fixes a seed, whether a random filter applies, and the order the rows are shown
        // in.
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("anyFilter");
        QTest::addColumn<MovementSortOrder>("order");
        // The new movements are the newest, as a sync mostly brings them, but every third
        // sync brings older ones too.
        QTest::addColumn<bool>("newest");
        const MovementSortOrder newestFirst{{MovementRowKey::date, true}};
        const MovementSortOrder oldestFirst{{MovementRowKey::date, false}};
        QTest::newRow("no filter, newest first") << 31u << false << newestFirst << false;
        QTest::newRow("no filter, oldest first") << 32u << false << oldestFirst << false;
        QTest::newRow("random filter, by amount")
            << 33u << true << MovementSortOrder{{MovementRowKey::amount, false}} << false;
        QTest::newRow("random filter, by title")
            << 34u << true << MovementSortOrder{{MovementRowKey::title, false}, {MovementRowKey::date, true}} << false;
        QTest::newRow("no filter, by id") << 35u << false << MovementSortOrder{} << false;
        QTest::newRow("newest, no filter, newest first") << 36u << false << newestFirst << true;
        QTest::newRow("newest, random filter, newest first") << 37u << true << newestFirst << true;
        QTest::newRow("newest, no filter, oldest first") << 38u << false << oldestFirst << true;
    }

    // Keeps a browser through twelve front syncs and checks each one reaches the table as inserted
    // rows only. Afterwards it checks that a search, its clearing and a re-sort still read the
    // right numbers.
    void syncedAtFrontWritesTheNewAlone()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, anyFilter);
        QFETCH(MovementSortOrder, order);
        QFETCH(bool, newest);
        Setting setting(seed, anyFilter);
        // The setting's own order is unused; this test sorts by the order from its data row.
        auto &[g, s, f, unused] = setting;
        Q_UNUSED(unused);
        MovementBrowser browser;
        browser.update(s.movements, s.categories, s.exclusions, f, order, s.aliases, s.documentCounts, s.annotations);
        int next = movementCount;
        Instant latest = *PragueCalendar::dayStart(2026, 1, 1);
        for (int round = 0; round < 12 && !QTest::currentTestFailed(); ++round) {
            // Even rounds bring 1 to 60 movements and odd rounds 1 to 3.
            const int front = 1 + g.upTo(round % 2 ? 3 : 60);
            QSet<QString> names;
            for (int n = 0; n < front; ++n) {
                VurTransaction m = g.movement(++next);
                // In every third round the new movements keep their random dates even when newest
                // is set, so they land among the older rows.
                if (newest && round % 3 != 2) {
                    latest = latest.addingSeconds(60);
                    m.date = latest;
                }
                s.movements.prepend(m);
                names.insert(m.id);
            }
            const qsizetype rowsBefore = browser.rows().size();
            const size_t written = browser.numbersWritten();
            browser.update(s.movements, s.categories, s.exclusions, f, order, s.aliases, s.documentCounts,
                           s.annotations, names);
            QVERIFY(!browser.isIndexing());
            // The browser may write at most two numbers per new movement, however long the history
            // is.
            QVERIFY(browser.numbersWritten() - written <= 2 * size_t(front));
            // Only insertions are reported, and their count equals the growth of the table.
            QVERIFY(browser.rowChanges().has_value());
            QVERIFY(browser.rowChanges()->removed.isEmpty());
            QCOMPARE(browser.rowChanges()->inserted.size(), browser.rows().size() - rowsBefore);
            compare(browser, plainly(s, f, order));
        }
        // After the syncs, a search of "al", its clearing and a sort by amount must all read the
        // numbers as they stand now.
        MovementFilter searched = f;
        searched.searchText = QStringLiteral("al");
        update(browser, s, searched, order);
        compare(browser, plainly(s, searched, order));
        update(browser, s, f, order);
        compare(browser, plainly(s, f, order));
        const MovementSortOrder byAmount{{MovementRowKey::amount, true}};
        browser.sort(byAmount);
        compare(browser, plainly(s, f, byAmount));
    }

    // Movements and notes changed in place under one filter and order: the browser
    // changes rows where they stay, and says so only when every other row is as it was.
    void changesInPlace_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("anyFilter"); // else no filter and, by date, every change stays in place
        QTest::addColumn<bool>("byCategory"); // rows ordered by their category: a change moves its row
        QTest::newRow("no filter, by date") << 11u << false << false;
        QTest::newRow("random filter and order") << 12u << true << false;
        QTest::newRow("another random filter and order") << 13u << true << false;
        QTest::newRow("a third random filter and order") << 14u << true << false;
        QTest::newRow("no filter, by category") << 15u << false << true;
        QTest::newRow("another random filter, by category descending") << 16u << true << true;
    }

    // Random in-place changes per round, some named and some note-only. The browser reports
    // changed rows only when every other row stayed where it was.
    void changesInPlace()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, anyFilter);
        QFETCH(bool, byCategory);
        Setting setting(seed, anyFilter);
        auto &[g, s, f, randomOrder] = setting;
        // Seed 16 sorts categories descending and seed 15 ascending; without byCategory the
        // setting's order is used.
        const MovementSortOrder order = byCategory
            ? MovementSortOrder{{MovementRowKey::categoryName, seed % 2 == 0}, {MovementRowKey::date, true}}
            : randomOrder;
        MovementBrowser browser;
        browser.update(s.movements, s.categories, s.exclusions, f, order, s.aliases, s.documentCounts, s.annotations);
        int moved = 0;
        for (int round = 0; round < 60 && !QTest::currentTestFailed(); ++round) {
            QSet<QString> names;
            // One to three movements are touched per round. A note change skips the names, so the
            // browser must catch it from the annotations it is given.
            for (int n = 1 + g.upTo(3); n > 0; --n) {
                VurTransaction &m = s.movements[g.upTo(int(s.movements.size()))];
                if (g.chance(30)) {
                    s.annotations.insert(m.id, g.note());
                    continue;
                }
                m.categoryID = g.pick<QString>({"food", "rent", "salary", "gone"});
                // Under a random filter some amounts become ±7, so a change can drop a row from
                // the list or bring one in.
                if (anyFilter && g.chance(30))
                    m.amount = m.amount.isNegative() ? Decimal::fromInt(-7) : Decimal::fromInt(7);
                names.insert(m.id);
            }
            const QList<MovementTableRow> before = browser.rows().toList();
            const QList<VurTransaction> transactions = browser.transactions().toList();
            const QList<MovementResultsSummary> totals = browser.totals();
            QSignalSpy transactionsChanged(&browser, &MovementBrowser::transactionsChanged);
            QSignalSpy totalsChanged(&browser, &MovementBrowser::totalsChanged);
            browser.update(s.movements, s.categories, s.exclusions, f, order, s.aliases, s.documentCounts,
                           s.annotations, names);
            QVERIFY(!browser.isIndexing());
            compare(browser, plainly(s, f, order));
            QCOMPARE(transactionsChanged.size(), transactions == browser.transactions() ? 0 : 1);
            QCOMPARE(totalsChanged.size(), totals == browser.totals() ? 0 : 1);
            // With no filter and date order a category change can neither hide nor move a row, so
            // changed rows must be reported.
            QVERIFY(anyFilter || byCategory || browser.changedRows());
            if (const auto &changed = browser.changedRows()) {
                QCOMPARE(browser.rows().size(), before.size());
                // A changed-rows report keeps the row count and lists ascending positions; every
                // position it does not list must hold the same row as before.
                QVERIFY(std::is_sorted(changed->begin(), changed->end()));
                for (qsizetype r = 0; r < before.size(); ++r)
                    QVERIFY2(changed->contains(int(r)) || browser.rows()[r] == before[r], qPrintable(before[r].id()));
            } else {
                // The same rows in another order: a changed row moved.
                const QStringList now = browser.rows().ids();
                const QStringList was = browserEquivalenceRowIDs(before);
                // Only a reordering of the same ids counts as a move, not a change in which rows
                // are shown.
                if (now != was && QSet<QString>(now.begin(), now.end()) == QSet<QString>(was.begin(), was.end()))
                    ++moved;
            }
        }
        // Rows did move, and were shown where a fresh build puts them.
        if (byCategory)
            QVERIFY(moved > 0);
    }

    // Movements that come at the front or go reach the table as rows inserted and
    // removed: its rows equal those made afresh after each change, it is never reset,
    // and a selection keeps the rows that stay.
    void rowsComeAndGo_data()
    {
        // Each row fixes a seed, whether a random filter applies, whether changes are named, and
        // how many movements may go per round.
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("anyFilter"); // else no filter, by date
        QTest::addColumn<bool>("named");     // the caller names what changed
        QTest::addColumn<int>("removals");   // at most this many go in a round
        QTest::newRow("no filter, by date, named") << 21u << false << true << 12;
        QTest::newRow("no filter, by date, compared") << 22u << false << false << 12;
        QTest::newRow("random filter and order, named") << 23u << true << true << 12;
        QTest::newRow("another random filter and order, compared") << 24u << true << false << 12;
        QTest::newRow("a third random filter and order, named") << 25u << true << true << 12;
        // As a sync brings them: new ones in front, none going.
        QTest::newRow("only new in front, no filter, by date, named") << 26u << false << true << 0;
        QTest::newRow("only new in front, random filter and order, named") << 27u << true << true << 0;
        QTest::newRow("only new in front, another random filter and order, compared") << 28u << true << false << 0;
    }

    // Drives a table model over the browser through rounds of arrivals and removals. The model
    // tester checks each signal, and the table must never be reset.
    void rowsComeAndGo()
    {
        QFETCH(quint32, seed);
        QFETCH(bool, anyFilter);
        QFETCH(bool, named);
        QFETCH(int, removals);
        Setting setting(seed, anyFilter);
        auto &[g, s, f, order] = setting;
        MovementBrowser browser;
        MovementTableModel model(&browser);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QItemSelectionModel selection(&model);
        browser.update(s.movements, s.categories, s.exclusions, f, order, s.aliases, s.documentCounts, s.annotations);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        int next = movementCount;
        for (int round = 0; round < 40 && !QTest::currentTestFailed(); ++round) {
            QSet<QString> names;
            // Without removals every round brings at least one.
            for (int n = g.upTo(30) + (removals > 0 ? 0 : 1); n > 0; --n) {
                s.movements.prepend(g.movement(++next));
                names.insert(s.movements.first().id);
            }
            for (int n = removals > 0 ? g.upTo(removals) : 0; n > 0; --n)
                names.insert(s.movements.takeAt(g.upTo(int(s.movements.size()))).id);
            selection.clearSelection();
            QSet<QString> selected;
            // Up to six random rows are selected before the update. Their ids are recorded, so a
            // row selected twice counts once.
            for (int n = 0; n < 6 && model.rowCount() > 0; ++n) {
                const QModelIndex at = model.index(g.upTo(model.rowCount()), 0);
                selection.select(at, QItemSelectionModel::Select | QItemSelectionModel::Rows);
                selected.insert(at.data(MovementTableModel::IdRole).toString());
            }
            // A view reads the selection's ids while its rows go: they are ids it selected.
            QSet<QString> readMeanwhile;
            // While rows are removed the selection shrinks, and the ids it reads at that moment
            // must be ones that were selected.
            const auto reader = connect(&selection, &QItemSelectionModel::selectionChanged, this, [&] {
                QList<std::pair<int, int>> ranges;
                for (const QItemSelectionRange &range : selection.selection())
                    ranges.append({range.top(), range.bottom()});
                readMeanwhile.unite(model.ids(ranges));
            });
            browser.update(s.movements, s.categories, s.exclusions, f, order, s.aliases, s.documentCounts,
                           s.annotations, named ? std::optional<QSet<QString>>(names) : std::nullopt);
            disconnect(reader);
            QVERIFY(!browser.isIndexing());
            compare(browser, plainly(s, f, order));
            QCOMPARE(resets.size(), 0);
            QVERIFY((readMeanwhile - selected).isEmpty());
            QCOMPARE(model.rowCount(), int(browser.rows().size()));
            QStringList shown;
            for (int r = 0; r < model.rowCount(); ++r)
                shown.append(model.index(r, 0).data(MovementTableModel::IdRole).toString());
            QCOMPARE(shown, browser.rows().ids());
            QSet<QString> stillSelected;
            for (const QModelIndex &at : selection.selectedRows())
                stillSelected.insert(at.data(MovementTableModel::IdRole).toString());
            // Names hold both new and removed ids. Dropping them from the selected set leaves
            // exactly the selected rows that stayed.
            for (const QString &id : names)
                selected.remove(id);
            QCOMPARE(stillSelected, selected);
        }
    }

    // Filters, searches and sorts of a large history run on a worker: until the run
    // lands the previous lists stay, then they equal what the rules give.
    void workerRuns_data()
    {
        // Each row changes the filter, the order or both; sortOnly rows apply the change through
        // sort() alone.
        QTest::addColumn<ViewChange>("change");
        QTest::addColumn<bool>("sortOnly");
        QTest::newRow("search typed") << ViewChange([](MovementFilter &f, MovementSortOrder &) {
            f.searchText = QStringLiteral("albert");
        }) << false;
        QTest::newRow("search narrowed") << ViewChange([](MovementFilter &f, MovementSortOrder &) {
            f.searchText = QStringLiteral("kav");
        }) << false;
        QTest::newRow("search cleared") << ViewChange([](MovementFilter &f, MovementSortOrder &) {
            f.searchText.clear();
        }) << false;
        QTest::newRow("category") << ViewChange([](MovementFilter &f, MovementSortOrder &) {
            f.category = MovementFilter::Category::selected(QStringLiteral("food"));
        }) << false;
        QTest::newRow("uncategorized") << ViewChange([](MovementFilter &f, MovementSortOrder &) {
            f.category = MovementFilter::Category::uncategorized();
        }) << false;
        QTest::newRow("direction") << ViewChange([](MovementFilter &f, MovementSortOrder &) {
            f.direction = MovementFilter::Direction::expense;
        }) << false;
        QTest::newRow("amount") << ViewChange([](MovementFilter &f, MovementSortOrder &) {
            f.minimumAmount = QStringLiteral("100");
            f.maximumAmount = QStringLiteral("2000,5");
        }) << false;
        QTest::newRow("filter and order at once") << ViewChange([](MovementFilter &f, MovementSortOrder &order) {
            f.currency = QStringLiteral("CZK");
            order = {{MovementRowKey::categoryName, false}};
        }) << false;
        QTest::newRow("sorted by title") << ViewChange([](MovementFilter &, MovementSortOrder &order) {
            order = {{MovementRowKey::title, false}};
        }) << true;
        QTest::newRow("sorted by amount, then note") << ViewChange([](MovementFilter &, MovementSortOrder &order) {
            order = {{MovementRowKey::amount, true}, {MovementRowKey::noteText, false}};
        }) << true;
    }

    void workerRuns()
    {
        QFETCH(ViewChange, change);
        QFETCH(bool, sortOnly);
        Generator g(8086);
        const Sources s = g.sources(movementCount);
        MovementFilter f(browserEquivalenceNow);
        // The starting lists already hold a search, so the changes narrow it, widen it or clear
        // it.
        f.searchText = QStringLiteral("ka");
        MovementSortOrder order{{MovementRowKey::date, true}};
        MovementBrowser browser;
        browser.setWorkerThreshold(0);
        showAndWait(browser, s, f, order);
        compare(browser, plainly(s, f, order));
        const Lists before = plainly(s, f, order);

        change(f, order);
        QSignalSpy rowsChanged(&browser, &MovementBrowser::rowsChanged);
        {
            // While the hold is in scope the run must not land: the browser reports indexing,
            // sends no rowsChanged and keeps the previous lists.
            PoolHold hold;
            if (sortOnly)
                browser.sort(order);
            else
                browser.update(s.movements, s.categories, s.exclusions, f, order, s.aliases, s.documentCounts,
                               s.annotations, QSet<QString>());
            QVERIFY(browser.isIndexing());
            QCOMPARE(rowsChanged.size(), 0);
            compare(browser, before);
        }
        QTRY_VERIFY(!browser.isIndexing());
        // Once the run lands, the rows are announced exactly once.
        QCOMPARE(rowsChanged.size(), 1);
        compare(browser, plainly(s, f, order));
    }

    // A search typed on a worker adds up what it keeps from facts laid beside the entries:
    // after a change to the movements they are laid again, never read stale.
    void searchTypedOnAWorkerAcrossChanges_data() { afterChanges_data(); }

    void searchTypedOnAWorkerAcrossChanges()
    {
        QFETCH(SourcesChange, change);
        Generator g(2718);
        Sources s = g.sources(movementCount);
        MovementFilter f(browserEquivalenceNow);
        const MovementSortOrder order{{MovementRowKey::date, true}};
        MovementBrowser browser;
        browser.setWorkerThreshold(0);
        // Each keystroke waits for its run and is checked before the next one is typed.
        const auto type = [&](const QString &text) {
            f.searchText = text;
            showAndWait(browser, s, f, order);
            compare(browser, plainly(s, f, order));
        };
        type(QStringLiteral("a"));
        type(QStringLiteral("al"));
        // The change comes between two runs of "al", so the second "al" has to use the facts laid
        // after the change, not the stale ones.
        change(s, g);
        type(QStringLiteral("al"));
        type(QStringLiteral("alb"));
        type(QString());
        type(QStringLiteral("e"));
    }

    // A change published while a run is held waits for it: every list shown is whole,
    // for the movements before the change or after it, never a mix.
    void changeWhileRunHeld_data() { afterChanges_data(); }

    void changeWhileRunHeld()
    {
        QFETCH(SourcesChange, change);
        Generator g(1989);
        Sources s = g.sources(movementCount);
        MovementFilter f(browserEquivalenceNow);
        const MovementSortOrder order{{MovementRowKey::date, true}};
        MovementBrowser browser;
        browser.setWorkerThreshold(0);
        showAndWait(browser, s, f, order);
        // A copy of the sources before the change, so both the old and the new lists can be built.
        const Sources old = s;
        f.direction = MovementFilter::Direction::expense;
        change(s, g);
        const std::array<Lists, 2> whole{plainly(old, f, order), plainly(s, f, order)};
        bool mixed = false;
        // Every time rows are announced, both the shown ids and the totals must match one of the
        // two whole results.
        connect(&browser, &MovementBrowser::rowsChanged, this, [&] {
            const QStringList shown = browser.rows().ids();
            mixed = mixed
                    || std::none_of(whole.begin(), whole.end(), [&](const Lists &lists) {
                           return shown == browserEquivalenceRowIDs(lists.rows)
                                  && browser.totals() == lists.totals;
                       });
        });
        {
            PoolHold hold;
            // Two updates are queued while the run is held, the first for the old movements and
            // the second for the changed ones.
            browser.update(old.movements, old.categories, old.exclusions, f, order, old.aliases, old.documentCounts,
                           old.annotations);
            QVERIFY(browser.isIndexing());
            browser.update(s.movements, s.categories, s.exclusions, f, order, s.aliases, s.documentCounts,
                           s.annotations);
            QVERIFY(browser.isIndexing());
        }
        QTRY_VERIFY(!browser.isIndexing());
        QVERIFY(!mixed);
        // After the hold ends, the newer sources are the ones left shown.
        compare(browser, whole[1]);
    }

    // A newer filter or order supersedes a run not landed yet: only the newest lands.
    void newerRequestSupersedes_data()
    {
        QTest::addColumn<bool>("sortLast");
        QTest::newRow("a newer filter") << false;
        QTest::newRow("a newer order") << true;
    }

    void newerRequestSupersedes()
    {
        QFETCH(bool, sortLast);
        Generator g(314);
        const Sources s = g.sources(movementCount);
        const MovementFilter all(browserEquivalenceNow);
        const MovementSortOrder byDate{{MovementRowKey::date, true}};
        MovementBrowser browser;
        browser.setWorkerThreshold(0);
        // The browser starts from the unfiltered newest-first lists, which stay shown while the
        // later runs are held.
        showAndWait(browser, s, all, byDate);
        MovementFilter older = all;
        older.searchText = QStringLiteral("albert");
        MovementFilter newer = all;
        newer.direction = MovementFilter::Direction::income;
        const MovementSortOrder byTitle{{MovementRowKey::title, false}};
        QSignalSpy rowsChanged(&browser, &MovementBrowser::rowsChanged);
        {
            PoolHold hold;
            browser.update(s.movements, s.categories, s.exclusions, older, byDate, s.aliases, s.documentCounts,
                           s.annotations, QSet<QString>());
            if (sortLast)
                browser.sort(byTitle);
            else
                browser.update(s.movements, s.categories, s.exclusions, newer, byDate, s.aliases, s.documentCounts,
                               s.annotations, QSet<QString>());
            // While both requests are held the browser still shows the starting lists.
            compare(browser, plainly(s, all, byDate));
        }
        QTRY_VERIFY(!browser.isIndexing());
        // The older run's rows never showed.
        QCOMPARE(rowsChanged.size(), 1);
        // A sort joins the pending filter, so the older search shows sorted by title; a newer
        // filter replaces the search entirely.
        compare(browser, sortLast ? plainly(s, older, byTitle) : plainly(s, newer, byDate));
    }

    // A browser going away, or handing its index over, while its run waits for a thread
    // stops the run first: the run never reads an index that has gone.
    void leavingWhileRunHeld_data()
    {
        QTest::addColumn<bool>("handsOver");
        QTest::newRow("destroyed") << false;
        QTest::newRow("index handed over") << true;
    }

    // Destroys the browser, or takes its index, while a run waits behind the hold. Releasing the
    // hold afterwards must not run against anything gone.
    void leavingWhileRunHeld()
    {
        QFETCH(bool, handsOver);
        Generator g(2718);
        const Sources s = g.sources(movementCount);
        MovementFilter f(browserEquivalenceNow);
        const MovementSortOrder order{{MovementRowKey::date, true}};
        auto browser = std::make_unique<MovementBrowser>();
        browser->setWorkerThreshold(0);
        showAndWait(*browser, s, f, order);
        std::unique_ptr<MovementIndex> index;
        {
            PoolHold hold;
            f.searchText = QStringLiteral("platba");
            browser->update(s.movements, s.categories, s.exclusions, f, order, s.aliases, s.documentCounts,
                            s.annotations, QSet<QString>());
            QVERIFY(browser->isIndexing());
            if (handsOver) {
                // Taking the index ends the pending run at once, so the browser stops reporting
                // indexing.
                index = browser->takeIndex();
                QVERIFY(index);
                QVERIFY(!browser->isIndexing());
            }
            browser.reset();
        }
        if (handsOver) {
            // The index is whole: it serves the next browser for the same movements.
            MovementBrowser next;
            // The adopted index must serve a new browser over the same movements as if it had been
            // built there.
            next.adoptIndex(std::move(index));
            showAndWait(next, s, f, order);
            compare(next, plainly(s, f, order));
        }
    }

    // Text typed a key at a time, some keys narrowing the last result and some widening
    // it, the history changing between some keys: each result as the rules give it, in
    // the browser's own pass and on a worker.
    void typedSearches_data()
    {
        // Each row gives the texts typed, the key before which the history changes (−1 for never)
        // and the change itself.
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<int>("changedBefore"); // the key before which the history changes; -1: never
        QTest::addColumn<SourcesChange>("change");
        const SourcesChange none = [](Sources &, Generator &) {};
        // Texts beyond Latin-1 in a few notes and an alias, all in the second thousand of
        // movements: their block is searched as wide text, the others as bytes.
        const SourcesChange wide = [](Sources &s, Generator &) {
            // The changes reach movements 1500 to 1502, so they need a history of at least 1503
            // movements.
            s.annotations.insert(s.movements.at(1500).id, MovementNote{QStringLiteral("Výlet do Москвы €"), {}, {}});
            s.annotations.insert(s.movements.at(1501).id,
                                 MovementNote{QStringLiteral("Pizza 🍕 a káva"), {QStringLiteral("Ωmega")}, {}});
            s.aliases.insert(CounterpartyIdentity(s.movements.at(1502)).id, QStringLiteral("Москва káva"));
        };
        const SourcesChange inPlace = [](Sources &s, Generator &) {
            s.movements[5].counterpart = QStringLiteral("Albert");
            s.movements[1200].message = QStringLiteral("Kavárna Albert");
            s.annotations.insert(s.movements.at(7).id, MovementNote{QStringLiteral("albert a káva"), {}, {}});
        };
        // As a sync brings them: nothing else changes.
        const SourcesChange prepended = [](Sources &s, Generator &g) {
            for (int i = movementCount + 1; i <= movementCount + 50; ++i)
                s.movements.prepend(withNumber(g.movement(i)));
        };
        const SourcesChange removed = [](Sources &s, Generator &g) {
            for (int n = 0; n < 30; ++n)
                s.movements.removeAt(g.upTo(int(s.movements.size())));
        };
        const QStringList kava{"k", "ka", "kav", "kava", "kava ", "kava s"};
        QTest::newRow("extended") << kava << -1 << none;
        QTest::newRow("shortened") << QStringList{"kava s", "kava", "kav", "ka", "k", ""} << -1 << none;
        QTest::newRow("changed in the middle") << QStringList{"albert", "alxbert", "albert", "alert", "lidl"} << -1
                                               << none;
        QTest::newRow("a second word") << QStringList{"platba", "platba 1", "platba 12", "12 platba", "platba 1"}
                                       << -1 << none;
        QTest::newRow("accents and case") << QStringList{"KÁ", "Káv", "kávA", "KAVA", "káva"} << -1 << none;
        QTest::newRow("cleared and typed again") << QStringList{"al", "alb", "", "al", "", "ka"} << -1 << none;
        QTest::newRow("beyond Latin-1") << QStringList{"м", "москв", "москвы €", "€", "🍕", "ωmega", "kava"} << 0
                                        << wide;
        QTest::newRow("beyond Latin-1 arriving meanwhile") << QStringList{"mo", "мо", "москва", "ka", "kava"} << 2
                                                           << wide;
        QTest::newRow("movements changed in place between keys") << QStringList{"al", "alb", "albe", "albert"} << 2
                                                                 << inPlace;
        QTest::newRow("movements changed, then cleared") << QStringList{"ka", "kav", "", "ka"} << 2 << inPlace;
        QTest::newRow("movements prepended between keys") << kava << 3 << prepended;
        QTest::newRow("movements removed between keys") << kava << 1 << removed;
        QTest::newRow("movements prepended, then cleared") << QStringList{"al", "alb", ""} << 2 << prepended;
    }

    // Each row runs twice, inline and on a worker. Each pass uses a new generator with the same
    // seed, so both see the same history.
    void typedSearches()
    {
        QFETCH(QStringList, typed);
        QFETCH(int, changedBefore);
        QFETCH(SourcesChange, change);
        for (const bool onWorker : {false, true}) {
            Generator g(4711);
            Sources s = g.sources(movementCount);
            // A movement whose amount is not a number equals nothing, itself included: every
            // sync would rebuild it, and movements put in front would never be told apart.
            for (VurTransaction &m : s.movements)
                m = withNumber(m);
            MovementFilter f(browserEquivalenceNow);
            f.direction = MovementFilter::Direction::expense;
            const MovementSortOrder order{{MovementRowKey::date, true}};
            MovementBrowser browser;
            if (onWorker)
                browser.setWorkerThreshold(0);
            showAndWait(browser, s, f, order);
            for (qsizetype key = 0; key < typed.size(); ++key) {
                // A changedBefore of 0 changes the history before the first key; −1 never matches
                // a key.
                if (key == changedBefore)
                    change(s, g);
                f.searchText = typed.at(key);
                showAndWait(browser, s, f, order);
                compare(browser, plainly(s, f, order));
                // The failing pass and text are logged before returning, since both passes share
                // the same check messages.
                if (QTest::currentTestFailed()) {
                    qWarning() << "on a worker:" << onWorker << "typed:" << typed.at(key);
                    return;
                }
            }
        }
    }

    // A search that narrows the last one tries only the movements it showed and keeps their
    // rows in their order: the whole order is not read again, also after a re-sort.
    void narrowedSearchReadsOnlyItsRows_data()
    {
        QTest::addColumn<bool>("onWorker");
        QTest::addColumn<bool>("sortedBetween");
        QTest::newRow("in place") << false << false;
        QTest::newRow("on a worker") << true << false;
        QTest::newRow("re-sorted between keys") << false << true;
        QTest::newRow("re-sorted between keys, on a worker") << true << true;
    }

    // Each narrowing keystroke may read no more rows than the previous result showed, whether or
    // not the rows were re-sorted in between.
    void narrowedSearchReadsOnlyItsRows()
    {
        QFETCH(bool, onWorker);
        QFETCH(bool, sortedBetween);
        Generator g(5150);
        const Sources s = g.sources(movementCount);
        MovementFilter f(browserEquivalenceNow);
        MovementSortOrder order{{MovementRowKey::date, true}};
        MovementBrowser browser;
        if (onWorker)
            browser.setWorkerThreshold(0);
        showAndWait(browser, s, f, order);
        for (const char *typed : {"a", "al", "alb", "albe"}) {
            if (sortedBetween) {
                // The random order may be empty, in which case the rows sort by id.
                order = g.sortOrder();
                browser.sort(order);
                QTRY_VERIFY(!browser.isIndexing());
            }
            const size_t before = browser.rowsRead();
            const size_t shown = size_t(browser.rows().size());
            f.searchText = QString::fromUtf8(typed);
            showAndWait(browser, s, f, order);
            compare(browser, plainly(s, f, order));
            // The first key, "a", narrows an empty search, so its bound is the whole table.
            QVERIFY2(browser.rowsRead() - before <= shown, typed);
            if (QTest::currentTestFailed())
                return;
        }
        // The typed prefixes must still match something; otherwise the bound above would hold
        // trivially.
        QVERIFY(!browser.rows().isEmpty());
    }

    // Clearing a search shows the lists it was typed over at once, without a run over every
    // movement, unless the history changed meanwhile.
    void clearedSearch_data()
    {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("sorted");
        QTest::newRow("nothing changed") << false << false;
        QTest::newRow("history changed") << true << false;
        QTest::newRow("sorted meanwhile") << false << true;
    }

    // Types three keys, optionally changes the history or re-sorts, then clears the search under a
    // hold.
    void clearedSearch()
    {
        QFETCH(bool, changed);
        QFETCH(bool, sorted);
        Generator g(2718);
        Sources s = g.sources(movementCount);
        MovementFilter f(browserEquivalenceNow);
        MovementSortOrder order{{MovementRowKey::date, true}};
        MovementBrowser browser;
        browser.setWorkerThreshold(0);
        showAndWait(browser, s, f, order);
        for (const char *typed : {"k", "ka", "kav"}) {
            f.searchText = QString::fromUtf8(typed);
            showAndWait(browser, s, f, order);
        }
        if (changed) {
            // The change is not named, so the browser can only find it by comparing.
            s.movements[3].amount = Decimal::fromInt(-12345);
            showAndWait(browser, s, f, order);
        }
        if (sorted) {
            order = {{MovementRowKey::amount, false}};
            browser.sort(order);
            QTRY_VERIFY(!browser.isIndexing());
        }
        f.searchText.clear();
        {
            PoolHold hold;
            browser.update(s.movements, s.categories, s.exclusions, f, order, s.aliases, s.documentCounts,
                           s.annotations);
            // With nothing changed and no re-sort, clearing restores the lists saved before the
            // search, so no run is started; otherwise a run over every movement is pending.
            QCOMPARE(browser.isIndexing(), changed || sorted);
        }
        QTRY_VERIFY(!browser.isIndexing());
        compare(browser, plainly(s, f, order));
    }

    // Runs random filters, applies one change to the sources, then runs more random filters on the
    // same browser, which has to keep its index correct across the change.
    void afterChanges()
    {
        QFETCH(SourcesChange, change);
        Generator g(1234);
        Sources s = g.sources(movementCount);
        MovementBrowser browser;
        checkRandomFilters(browser, s, g, 15);
        change(s, g);
        checkRandomFilters(browser, s, g, 30);
    }
};

// QTEST_GUILESS_MAIN starts a QCoreApplication, enough for the signals and event loop these tests
// use and the item model without widgets.
QTEST_GUILESS_MAIN(MovementBrowserEquivalenceTest)
#include "tst_movement_browser_equivalence.moc"
