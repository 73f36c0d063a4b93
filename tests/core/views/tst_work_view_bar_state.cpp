/*
 * Tests the static helpers of MovementViewBarState, which derive the view bar from a list of saved
 * MovementViewProfiles: the picker's entries, the chosen and pinned views, whether pinned views
 * show as a strip or a menu, the wide or narrow arrangement, and whether a view may be saved. All
 * profiles share one built-in snapshot, so only id, name and the pin flag vary between them.
 */
#include <QTest>

#include "core/views/movement_view_bar_state.h"
#include "core/views/movement_view_configuration.h"
#include "foundation/prague_calendar.h"

using namespace zorvik;

namespace {

using State = MovementViewBarState;
using Choice = MovementViewProfile::Choice;
using Arrangement = State::Arrangement;

// The last 12 digits are n in decimal, zero-padded; for example id(2) ends in 000000000002.
QUuid id(int n) { return QUuid(QStringLiteral("00000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'))); }

MovementViewProfile view(int n, const QString &name, bool pinned)
{
    MovementViewProfile p;
    p.id = id(n);
    p.name = name;
    p.isPinned = pinned;
    // dayStart's result is dereferenced, and the fixed date keeps the snapshot independent of the
    // current day.
    p.snapshot = MovementViewConfiguration::builtin(MovementViewProfile::Builtin::everyday,
                                                    *PragueCalendar::dayStart(2025, 3, 15));
    return p;
}

// Two of the three are pinned, with the unpinned one in the middle, so the order of pinned views
// can be checked.
const QList<MovementViewProfile> three{view(1, QStringLiteral("Kontrola"), true), view(2, QStringLiteral("Archiv"), false),
                                       view(3, QStringLiteral("Služby"), true)};

} // namespace

class WorkViewBarStateTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pickerListsManualBuiltinsThenStoredOrder()
    {
        const auto entries = State::pickerEntries(three);
        QStringList titles;
        for (const auto &entry : entries)
            titles.append(entry.title);
        // The picker shows the manual entry, then the three built-ins, then custom views in stored
        // order; Archiv after Kontrola shows they are not sorted by name.
        QCOMPARE(titles, (QStringList{QStringLiteral("Ruční nastavení"), QStringLiteral("Běžný přehled"),
                                      QStringLiteral("Účetní kontrola"), QStringLiteral("Předplatná"),
                                      QStringLiteral("Kontrola"), QStringLiteral("Archiv"), QStringLiteral("Služby")}));
        // The manual entry carries no choice.
        QCOMPARE(entries.at(0).choice, std::nullopt);
        // Index 3 is the third built-in.
        QCOMPARE(entries.at(3).choice, std::optional(Choice::builtin(MovementViewProfile::Builtin::subscriptions)));
        // Index 5 is the second custom view, the one with id 2.
        QCOMPARE(entries.at(5).choice, std::optional(Choice::custom(id(2))));
    }

    void chosenViewNeedsAStoredCustomChoice()
    {
        // Only a custom choice whose id is in the list resolves; an unknown id, a built-in or no
        // choice all give nullopt.
        QCOMPARE(State::chosenView(Choice::custom(id(2)), three), std::optional(three.at(1)));
        QCOMPARE(State::chosenView(Choice::custom(id(9)), three), std::nullopt);
        QCOMPARE(State::chosenView(Choice::builtin(MovementViewProfile::Builtin::everyday), three), std::nullopt);
        QCOMPARE(State::chosenView(std::nullopt, three), std::nullopt);
        // pinnedViews keeps stored order, so views 1 and 3 remain, in that order.
        const auto pinned = State::pinnedViews(three);
        QCOMPARE(pinned.size(), 2);
        QCOMPARE(pinned.at(1).id, id(3));
    }

    void pinnedPlacesFollowTextSizeAndArrangement_data()
    {
        QTest::addColumn<bool>("standard");
        QTest::addColumn<int>("arrangement");
        QTest::addColumn<bool>("anyPinned");
        QTest::addColumn<bool>("strip");
        QTest::addColumn<bool>("menu");
        // With standard text size the strip shows in either arrangement; with larger text the menu
        // shows only when wide; nothing shows in either place when no view is pinned.
        QTest::newRow("standard, wide") << true << int(Arrangement::wide) << true << true << false;
        QTest::newRow("standard, narrow") << true << int(Arrangement::narrow) << true << true << false;
        QTest::newRow("larger, wide") << false << int(Arrangement::wide) << true << false << true;
        QTest::newRow("larger, narrow") << false << int(Arrangement::narrow) << true << false << false;
        QTest::newRow("nothing pinned") << false << int(Arrangement::wide) << false << false << false;
    }

    void pinnedPlacesFollowTextSizeAndArrangement()
    {
        QFETCH(bool, standard);
        QFETCH(int, arrangement);
        QFETCH(bool, anyPinned);
        QFETCH(bool, strip);
        QFETCH(bool, menu);
        // Without pinned views the list holds only the unpinned Archiv.
        const QList<MovementViewProfile> views = anyPinned ? three : QList{three.at(1)};
        QCOMPARE(State::showsPinnedStrip(standard, views), strip);
        QCOMPARE(State::showsPinnedMenu(standard, Arrangement(arrangement), views), menu);
    }

    void theWideRowIsUsedWhenItFits()
    {
        // Equal values already count as wide; one less turns the arrangement narrow.
        QCOMPARE(State::arrangement(400, 400), Arrangement::wide);
        QCOMPARE(State::arrangement(399, 400), Arrangement::narrow);
    }

    void savingNeedsANameAndTheScopesAccount_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("available");
        QTest::addColumn<int>("active"); // 0 none, else the account number
        QTest::addColumn<bool>("allowed");
        // Saving needs a name that is not blank after trimming, an available store, and an active
        // account equal to the scope's account id(101).
        QTest::newRow("named") << QStringLiteral(" Kontrola ") << true << 1 << true;
        QTest::newRow("blank") << QStringLiteral(" \n\t ") << true << 1 << false;
        QTest::newRow("unavailable") << QStringLiteral("Kontrola") << false << 1 << false;
        QTest::newRow("no account") << QStringLiteral("Kontrola") << true << 0 << false;
        QTest::newRow("another account") << QStringLiteral("Kontrola") << true << 2 << false;
    }

    void savingNeedsANameAndTheScopesAccount()
    {
        QFETCH(QString, name);
        QFETCH(bool, available);
        QFETCH(int, active);
        QFETCH(bool, allowed);
        // Active number n maps to id(100 + n), so 1 matches the scope id(101) and 2 does not.
        const std::optional<QUuid> account = active ? std::optional(id(100 + active)) : std::nullopt;
        QCOMPARE(State::canSaveView(name, available, account, id(101)), allowed);
    }
};

QTEST_MAIN(WorkViewBarStateTest)
#include "tst_work_view_bar_state.moc"
