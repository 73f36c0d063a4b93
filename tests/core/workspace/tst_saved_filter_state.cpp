/*
 * Covers the pure rules of SavedFilterState: which saved filter matches the current one, which
 * filter to load for an id, how a new saved filter starts, and when saving is allowed for a given
 * account scope. base() gives a date-limited filter and id(n) a fixed UUID, so every row compares
 * predictably.
 */
#include <QTest>

#include "core/workspace/saved_filter_state.h"
#include "foundation/prague_calendar.h"

using namespace zorvik;

namespace {

// The last UUID group is n padded to 12 decimal digits, so 1 gives …-000000000001 and distinct n
// give distinct, valid UUIDs.
QUuid id(int n) { return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))); }

MovementFilter base()
{
    // dayStart yields an optional that is dereferenced here, so this fixed day is expected to hold
    // a value.
    MovementFilter filter(*PragueCalendar::dayStart(2025, 3, 15));
    filter.usesDates = true;
    return filter;
}

} // namespace

class SavedFilterStateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Ids 2 and 3 hold identical filters, and the earlier one in the list wins. Moving `through`
    // by a single second is enough to break equality.
    void theFirstEqualFilterIsChosen()
    {
        MovementFilter other = base();
        other.exactVS = QStringLiteral("42");
        const QList<SavedMovementFilter> filters{{id(1), QStringLiteral("VS"), other},
                                                 {id(2), QStringLiteral("Březen"), base()},
                                                 {id(3), QStringLiteral("Březen znovu"), base()}};
        QCOMPARE(SavedFilterState::chosen(filters, base()), std::optional(id(2)));
        QCOMPARE(SavedFilterState::chosen(filters, other), std::optional(id(1)));
        MovementFilter later = base();
        later.through = later.through.addingSeconds(1);
        QCOMPARE(SavedFilterState::chosen(filters, later), std::nullopt);
        QCOMPARE(SavedFilterState::chosen({}, base()), std::nullopt);

        // Only a known id loads. A null id or an id not in the list gives nothing.
        QCOMPARE(SavedFilterState::toLoad(filters, id(1)), std::optional(other));
        QCOMPARE(SavedFilterState::toLoad(filters, std::nullopt), std::nullopt);
        QCOMPARE(SavedFilterState::toLoad(filters, id(9)), std::nullopt);
    }

    // Every call makes a fresh non-null id and an empty name, and keeps the conditions unchanged,
    // including transaction ids.
    void aNewSavedFilterKeepsTheConditions()
    {
        MovementFilter filter = base();
        filter.transactionIDs = QSet<QString>{QStringLiteral("7")};
        const auto first = SavedFilterState::newFilter(filter);
        const auto second = SavedFilterState::newFilter(filter);
        QVERIFY(!first.id.isNull());
        QVERIFY(first.id != second.id);
        QVERIFY(first.name.isEmpty());
        QCOMPARE(first.filter, filter);
    }

    void scopesCompare_data()
    {
        // 0 stands for no account; the `account` lambda turns it into nullopt.
        QTest::addColumn<int>("scope"); // 0 none
        QTest::addColumn<int>("active");
        QTest::addColumn<bool>("canSave");
        QTest::addColumn<bool>("scopeIsActive");
        QTest::newRow("same account") << 1 << 1 << true << true;
        QTest::newRow("another account") << 1 << 2 << false << false;
        QTest::newRow("account gone") << 1 << 0 << false << false;
        // With no scope and no active account, saving is allowed, but the scope does not count as
        // active.
        QTest::newRow("both missing") << 0 << 0 << true << false;
    }

    void scopesCompare()
    {
        QFETCH(int, scope);
        QFETCH(int, active);
        QFETCH(bool, canSave);
        QFETCH(bool, scopeIsActive);
        const auto account = [](int n) { return n ? std::optional(id(n)) : std::nullopt; };
        QCOMPARE(SavedFilterState::canSave(true, account(scope), account(active)), canSave);
        // When the first flag is false, saving is refused for every scope pair.
        QVERIFY(!SavedFilterState::canSave(false, account(scope), account(active)));
        QCOMPARE(SavedFilterState::scopeIsActive(account(scope), account(active)), scopeIsActive);
    }

    void savingStartsOnlyFromAValidFilter()
    {
        // Both the flag and a filter whose fields parse are required; a non-numeric maximum amount
        // makes the filter invalid.
        QVERIFY(SavedFilterState::canStartSaving(true, base()));
        QVERIFY(!SavedFilterState::canStartSaving(false, base()));
        MovementFilter broken = base();
        broken.maximumAmount = QStringLiteral("x");
        QVERIFY(!SavedFilterState::canStartSaving(true, broken));
    }
};

QTEST_MAIN(SavedFilterStateTest)
#include "tst_saved_filter_state.moc"
