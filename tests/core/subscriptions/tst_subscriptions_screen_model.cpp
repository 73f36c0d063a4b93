/*
 * Checks SubscriptionsScreenModel from the outside, through the inputs set on it and the section,
 * search and reviewed marks a screen would set. The shared inputs() fixture holds three entries,
 * two price changes and one missing cadence. Each test feeds that fixture, or a variant of it,
 * through setInputs and then reads what the model derives from it: visible rows, picker titles,
 * summary, content state, missing-cadence title and price notice. The tests also show which state
 * survives a new setInputs call (the search and the reviewed marks) and which calls reset it.
 */
#include "core/subscriptions/subscriptions_screen_model.h"

#include <QTest>

using namespace zorvik;

namespace {

using F = SubscriptionListFilter;
using Content = SubscriptionsScreenModel::Content;

// Builds an entry in which only id, title, decision and cadence vary. The currency is fixed to
// CZK, so a search word "czk" matches every entry until a test changes its currency.
SubscriptionEntry screenModelEntry(const QString &id, const QString &title, SubscriptionDecision decision,
                        SubscriptionCadence cadence = SubscriptionCadence::Unknown)
{
    SubscriptionEntry e;
    e.id = id;
    e.title = title;
    e.currency = QStringLiteral("CZK");
    e.decision = decision;
    e.cadence = cadence;
    return e;
}

SubscriptionPriceChange change(const QString &id)
{
    SubscriptionPriceChange c;
    c.id = id;
    return c;
}

// Entry b is confirmed with an unknown cadence, a is automatic and c is excluded. They are listed
// out of title order, so the visible order a, b seen in the tests comes from the model. The costs
// claim one missing cadence regardless of the entries.
SubscriptionsScreenModel::Inputs inputs()
{
    SubscriptionsScreenModel::Inputs in;
    in.entries = {screenModelEntry("b", "Spotify", SubscriptionDecision::Confirmed),
                  screenModelEntry("a", "Netflix", SubscriptionDecision::Automatic),
                  screenModelEntry("c", "Kino", SubscriptionDecision::Excluded)};
    in.priceChanges = {change("p1"), change("p2")};
    in.costs.missingCadenceCount = 1;
    in.hasAccount = true;
    return in;
}

// Reduces entries to their ids, so one comparison checks both membership and order.
QStringList screenModelIds(const QList<SubscriptionEntry> &entries)
{
    QStringList out;
    for (const SubscriptionEntry &e : entries)
        out.append(e.id);
    return out;
}

} // namespace

class SubscriptionsScreenModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void countsIgnoreTheSearch()
    {
        SubscriptionsScreenModel model;
        model.setInputs(inputs());
        model.setSearch(QStringLiteral("netf"));
        // The search narrows only the visible rows. The picker counts below still count every
        // entry of each section: a and b are active, and c is excluded.
        QCOMPARE(screenModelIds(model.visible()), QStringList{"a"});
        // Both proposals and confirmed services without cadence wait for review.
        QCOMPARE(model.pickerTitle(F::Active), QStringLiteral("Aktivní (2)"));
        QCOMPARE(model.pickerTitle(F::NeedsReview), QStringLiteral("K doplnění (2)"));
        QCOMPARE(model.pickerTitle(F::Inactive), QStringLiteral("Pozastavené a ukončené (0)"));
        QCOMPARE(model.pickerTitle(F::Excluded), QStringLiteral("Vyřazené (1)"));
        // The summary count follows the visible rows, which the search has cut to one.
        QCOMPARE(model.summaryCount(), 1);
        QVERIFY(model.summary().startsWith(QStringLiteral("Zobrazeno 1 · částky v řádcích")));
    }

    // Each publication is searched as it stands, whatever of the previous one is kept.
    void searchFollowsEachPublication()
    {
        SubscriptionsScreenModel model;
        SubscriptionsScreenModel::Inputs in = inputs();
        model.setInputs(in);
        // The search is lower-case and has no diacritics, yet it matches the note's capital letter
        // and accented letter below. The search text stays set across each later setInputs call.
        model.setSearch(QStringLiteral("rodinny"));
        QCOMPARE(screenModelIds(model.visible()), QStringList{});

        in.entries[1].details.note = QStringLiteral("Rodinný tarif");
        model.setInputs(in);
        // Only the note of entry a holds the word, so notes are searched as well as titles.
        QCOMPARE(screenModelIds(model.visible()), QStringList{"a"});

        // A new title moves the entry; the texts stay with their entries.
        in.entries[1].title = QStringLiteral("Voyo");
        model.setInputs(in);
        QCOMPARE(screenModelIds(model.visible()), QStringList{"a"});
        // Each word must match some text of the same entry: here the new title, the currency and
        // the note.
        model.setSearch(QStringLiteral("voyo czk rodinny"));
        QCOMPARE(screenModelIds(model.visible()), QStringList{"a"});
        model.setSearch(QStringLiteral("netflix"));
        // Nothing of the previous title is kept for searching.
        QCOMPARE(screenModelIds(model.visible()), QStringList{});

        // An entry sorted first shifts every other one.
        in.entries.append(screenModelEntry("d", "Apple Music", SubscriptionDecision::Confirmed));
        model.setInputs(in);
        model.setSearch(QStringLiteral("spot"));
        QCOMPARE(screenModelIds(model.visible()), QStringList{"b"});
        model.setSearch(QStringLiteral("music czk"));
        // Entry d is found through its title and its CZK currency. Once its currency becomes EUR,
        // the same two words find nothing.
        QCOMPARE(screenModelIds(model.visible()), QStringList{"d"});

        // Index 3 is the appended entry d.
        in.entries[3].currency = QStringLiteral("EUR");
        model.setInputs(in);
        QCOMPARE(screenModelIds(model.visible()), QStringList{});
    }

    void contentStates()
    {
        SubscriptionsScreenModel model;
        // A model that was never given inputs shows the sync empty state, hides the costs and
        // counts nothing.
        QCOMPARE(model.content(), Content::syncEmptyState);
        QVERIFY(!model.showsCosts());
        QCOMPARE(model.summaryCount(), 0);

        SubscriptionsScreenModel::Inputs none;
        none.hasAccount = true;
        model.setInputs(none);
        // An account with no entries gives noEntries rather than the sync empty state. With a
        // missing-cadence count of 0 there is no title for the missing-cadence action.
        QCOMPARE(model.content(), Content::noEntries);
        QVERIFY(!model.missingCadenceTitle());

        model.setInputs(inputs());
        QCOMPARE(model.content(), Content::rows);
        // The default section is Active: a and b in title order, with the excluded c left out.
        QCOMPARE(screenModelIds(model.visible()), (QStringList{"a", "b"}));
        model.setSection(F::Inactive);
        // An empty section gives emptyPart, not noEntries. Costs stay shown because the inputs do
        // hold entries.
        QCOMPARE(model.content(), Content::emptyPart);
        QVERIFY(model.showsCosts());
        QCOMPARE(model.summaryCount(), 0);
        model.setSection(F::Active);
        model.setSearch(QStringLiteral("nic takového"));
        // A search with no hits in a non-empty section also gives emptyPart.
        QCOMPARE(model.content(), Content::emptyPart);
    }

    void missingCadencesClearTheSearch()
    {
        SubscriptionsScreenModel model;
        model.setInputs(inputs());
        // The count in the title is costs.missingCadenceCount, not a count over the entries.
        QCOMPARE(model.missingCadenceTitle(), QStringLiteral("Doplnit intervaly (1)"));
        model.setSearch(QStringLiteral("spot"));
        // Switches to NeedsReview and clears the search, so both entries waiting for review show
        // even though "spot" was set.
        model.showMissingCadences();
        QCOMPARE(model.section(), F::NeedsReview);
        QCOMPARE(model.search(), QString());
        QCOMPARE(screenModelIds(model.visible()), (QStringList{"a", "b"}));

        model.setSearch(QStringLiteral("spot"));
        // Resetting for an account returns to the Active section and also clears the search.
        model.resetForAccount();
        QCOMPARE(model.section(), F::Active);
        QCOMPARE(model.search(), QString());
    }

    // A change marked in the review queue no longer counts; another brings the notice back.
    void priceNoticeFollowsTheMarks()
    {
        SubscriptionsScreenModel model;
        model.setInputs(inputs());
        QCOMPARE(model.priceNotice(), QStringLiteral("Možné zdražení · 2"));
        // The notice counts the price changes whose ids are not marked: two changes minus p1
        // leaves 1.
        model.setReviewed({QStringLiteral("p1")});
        QCOMPARE(model.priceNotice(), QStringLiteral("Možné zdražení · 1"));
        model.setReviewed({QStringLiteral("p1"), QStringLiteral("p2")});
        // With every change marked there is no notice at all, rather than a count of 0.
        QCOMPARE(model.priceNotice(), std::nullopt);
        auto more = inputs();
        more.priceChanges.append(change("p3"));
        // The marks survive setInputs, so of p1, p2 and p3 only the new p3 counts.
        model.setInputs(more);
        QCOMPARE(model.priceNotice(), QStringLiteral("Možné zdražení · 1"));
    }
};

QTEST_GUILESS_MAIN(SubscriptionsScreenModelTest)
#include "tst_subscriptions_screen_model.moc"
