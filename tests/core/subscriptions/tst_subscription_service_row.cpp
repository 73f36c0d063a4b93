// Runs in a time zone far from Prague: only Prague days may decide what is past.
#include "core/subscriptions/subscription_service_row_content.h"
#include "foundation/prague_calendar.h"

#include <QTest>

using namespace zorvik;

namespace {

using Item = SubscriptionServiceRowContent::Item;
using Tone = SubscriptionServiceRowContent::Tone;
using Lifecycle = SubscriptionDetails::Lifecycle;
using Decision = SubscriptionDecision;
using Cadence = SubscriptionCadence;

// 00:30 in Prague on 20 March 2025: still 19 March in Los Angeles.
const Instant subscriptionServiceRowNow = PragueCalendar::dayStart(2025, 3, 20)->addingSeconds(30 * 60);

// Start of the given Prague calendar day. The optional is dereferenced without a check, so callers
// must pass a valid date.
Instant subscriptionServiceRowDay(int year, int month, int d)
{
    return *PragueCalendar::dayStart(year, month, d);
}

// The formatter's non-breaking spaces as plain ones, so the tables stay readable.
QString serviceRowPlain(QString text)
{
    // Turns both no-break space and narrow no-break space into ordinary spaces, so expected
    // strings can be written with plain spaces.
    return text.replace(QChar(0x00A0), QLatin1Char(' ')).replace(QChar(0x202F), QLatin1Char(' '));
}

std::optional<QString> serviceRowPlain(const std::optional<QString> &text)
{
    // An absent line stays absent, so a missing line still compares unequal to any present text.
    return text ? std::optional<QString>(serviceRowPlain(*text)) : std::nullopt;
}

// Row input reduced to the fields that change the row. The defaults describe an automatic, active,
// unknown-cadence entry paid 199 on 5 March 2025, with 14 payments and no estimate.
struct Shape {
    Decision decision = Decision::Automatic;
    Cadence cadence = Cadence::Unknown;
    Lifecycle lifecycle = Lifecycle::Active;
    // Kept as Latin-1 text, because it is parsed into the Decimal and the test body also picks the
    // expected amount by comparing against this text.
    const char *amount = "199";
    Instant lastCharge = subscriptionServiceRowDay(2025, 3, 5);
    int payments = 14;
    std::optional<Instant> estimate;
    std::optional<Instant> endedAt;
    QString note;
};

SubscriptionEntry subscriptionServiceRowEntry(const Shape &shape)
{
    SubscriptionEntry e;
    e.id = QStringLiteral("service-1");
    e.title = QStringLiteral("Netflix");
    e.brand = MerchantBrand::Netflix;
    // The parse result is dereferenced without a check, so the amount text must be a valid
    // decimal.
    e.lastAmount = *Decimal::parse(QString::fromLatin1(shape.amount));
    e.currency = QStringLiteral("CZK");
    e.lastCharge = shape.lastCharge;
    e.paymentCount = shape.payments;
    // A candidate is attached only when the shape has an estimate, and it carries just the id and
    // the next date.
    if (shape.estimate) {
        SubscriptionCandidate candidate;
        candidate.id = e.id;
        candidate.nextEstimate = *shape.estimate;
        e.estimate = candidate;
    }
    e.decision = shape.decision;
    e.cadence = shape.cadence;
    e.details.lifecycle = shape.lifecycle;
    e.details.endedAt = shape.endedAt;
    e.details.note = shape.note;
    return e;
}

} // namespace

class SubscriptionServiceRowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowFollowsTheEntry_data()
    {
        QTest::addColumn<Shape>("shape");
        QTest::addColumn<QList<Item>>("items");
        QTest::addColumn<QString>("status");
        QTest::addColumn<Tone>("statusTone");
        QTest::addColumn<std::optional<QString>>("renewal");
        QTest::addColumn<std::optional<QString>>("cost");
        QTest::addColumn<QStringList>("actions");

        // Expected renewal line for an automatic entry with one payment and no estimate. The test
        // body expects it in secondary-text tone, unlike date lines.
        const QString hint = SubscriptionServiceRowContent::renewalHint;
        const QStringList proposal{"Potvrdit předplatné", "Není předplatné"};
        const QStringList confirmed{"Zrušit potvrzení", "Není předplatné"};

        Shape single;
        single.payments = 1;
        // One payment and no estimate give a waiting status, the renewal hint, and neither a cost
        // line nor a cadence item.
        QTest::newRow("automatic, one payment") << single
            << QList<Item>{Item::header, Item::payment, Item::renewal, Item::actions, Item::manage}
            << "Čeká na další platbu" << Tone::info << std::optional<QString>(hint) << std::optional<QString>()
            << proposal;

        Shape estimated;
        estimated.estimate = subscriptionServiceRowDay(2025, 4, 5);
        // An automatic entry with an estimate shows the estimated date, but no cadence item and no
        // cost line.
        QTest::newRow("automatic with an estimate") << estimated
            << QList<Item>{Item::header, Item::payment, Item::renewal, Item::actions, Item::manage}
            << "Rozpoznáno opakování · odhad" << Tone::info
            << std::optional<QString>("Odhad další obnovy: 5. dubna 2025") << std::optional<QString>() << proposal;

        Shape unknown;
        unknown.decision = Decision::Confirmed;
        unknown.estimate = subscriptionServiceRowDay(2025, 4, 5);
        // Confirming adds the cadence item, but with an Unknown cadence there is still no cost
        // line, and the renewal date comes from the candidate's estimate.
        QTest::newRow("confirmed without a cadence") << unknown
            << QList<Item>{Item::header, Item::payment, Item::renewal, Item::cadence, Item::actions, Item::manage}
            << "Potvrzeno tebou" << Tone::income << std::optional<QString>("Odhad další obnovy: 5. dubna 2025")
            << std::optional<QString>() << confirmed;

        Shape monthly;
        monthly.decision = Decision::Confirmed;
        monthly.cadence = Cadence::Monthly;
        // With a Monthly cadence the renewal is the last charge plus one month, 5 March to 5
        // April, marked as based on the chosen interval. The cost is 199 a month and 199 × 12 = 2
        // 388 a year.
        QTest::newRow("confirmed monthly 199") << monthly
            << QList<Item>{Item::header, Item::payment, Item::renewal, Item::cadence, Item::cost, Item::actions,
                           Item::manage}
            << "Potvrzeno tebou" << Tone::income
            << std::optional<QString>("Odhad další obnovy: 5. dubna 2025 · podle zvoleného intervalu")
            << std::optional<QString>("Odhad nákladů: 199,00 Kč / měsíc · 2 388,00 Kč / rok") << confirmed;

        Shape yearly = monthly;
        yearly.cadence = Cadence::Yearly;
        yearly.amount = "1200";
        // With a Yearly cadence, 1 200 becomes 1 200 / 12 = 100 a month, and the renewal is 5
        // March 2026, one year after the last charge.
        QTest::newRow("confirmed yearly 1 200") << yearly
            << QList<Item>{Item::header, Item::payment, Item::renewal, Item::cadence, Item::cost, Item::actions,
                           Item::manage}
            << "Potvrzeno tebou" << Tone::income
            << std::optional<QString>("Odhad další obnovy: 5. března 2026 · podle zvoleného intervalu")
            << std::optional<QString>("Odhad nákladů: 100,00 Kč / měsíc · 1 200,00 Kč / rok") << confirmed;

        // The renewal fell on the Prague day before today; in Los Angeles it is that day still.
        Shape yesterday;
        // 19 March is before today's Prague day, so the line gains the suffix asking the user to
        // check a past date, even though the machine's local date is still 19 March.
        yesterday.estimate = subscriptionServiceRowDay(2025, 3, 19);
        QTest::newRow("renewal yesterday") << yesterday
            << QList<Item>{Item::header, Item::payment, Item::renewal, Item::actions, Item::manage}
            << "Rozpoznáno opakování · odhad" << Tone::info
            << std::optional<QString>("Odhad další obnovy: 19. března 2025 · ověř si uplynulý termín")
            << std::optional<QString>() << proposal;

        Shape today;
        // An estimate on today's Prague day is not treated as past, so no suffix is added.
        today.estimate = subscriptionServiceRowDay(2025, 3, 20);
        QTest::newRow("renewal today") << today
            << QList<Item>{Item::header, Item::payment, Item::renewal, Item::actions, Item::manage}
            << "Rozpoznáno opakování · odhad" << Tone::info
            << std::optional<QString>("Odhad další obnovy: 20. března 2025") << std::optional<QString>() << proposal;

        Shape paused = monthly;
        paused.lifecycle = Lifecycle::Paused;
        // Pausing removes the renewal, cadence and cost items, but keeps the confirmed tone and
        // the confirmed actions.
        QTest::newRow("paused but confirmed") << paused
            << QList<Item>{Item::header, Item::payment, Item::actions, Item::manage} << "Pozastavené" << Tone::income
            << std::optional<QString>() << std::optional<QString>() << confirmed;

        Shape ended = monthly;
        ended.lifecycle = Lifecycle::Ended;
        ended.endedAt = subscriptionServiceRowDay(2025, 2, 1);
        // Ended with a date shows an end item where the renewal item would otherwise be.
        QTest::newRow("ended with a date") << ended
            << QList<Item>{Item::header, Item::payment, Item::end, Item::actions, Item::manage} << "Ukončené"
            << Tone::income << std::optional<QString>() << std::optional<QString>() << confirmed;

        Shape endedUndated = ended;
        endedUndated.endedAt.reset();
        endedUndated.decision = Decision::Automatic;
        // Without an end date there is no end item. The Automatic decision switches the tone to
        // info and the actions back to the proposal pair.
        QTest::newRow("ended without a date") << endedUndated
            << QList<Item>{Item::header, Item::payment, Item::actions, Item::manage} << "Ukončené" << Tone::info
            << std::optional<QString>() << std::optional<QString>() << proposal;

        Shape excluded = ended;
        excluded.decision = Decision::Excluded;
        excluded.note = QStringLiteral("Rodinný tarif");
        // Excluding drops the manage item and leaves a single action. The note item follows the
        // end item.
        QTest::newRow("excluded with note and end line") << excluded
            << QList<Item>{Item::header, Item::payment, Item::end, Item::note, Item::actions} << "Není předplatné"
            << Tone::info << std::optional<QString>() << std::optional<QString>()
            << QStringList{"Vrátit do návrhů"};

        Shape spaces = estimated;
        spaces.note = QStringLiteral("   ");
        // A note of only spaces still produces a note item before the renewal item, and it is
        // passed through unchanged.
        QTest::newRow("note of spaces") << spaces
            << QList<Item>{Item::header, Item::payment, Item::note, Item::renewal, Item::actions, Item::manage}
            << "Rozpoznáno opakování · odhad" << Tone::info
            << std::optional<QString>("Odhad další obnovy: 5. dubna 2025") << std::optional<QString>() << proposal;
    }

    void rowFollowsTheEntry()
    {
        QFETCH(Shape, shape);
        QFETCH(QList<Item>, items);
        QFETCH(QString, status);
        QFETCH(Tone, statusTone);
        QFETCH(std::optional<QString>, renewal);
        QFETCH(std::optional<QString>, cost);
        QFETCH(QStringList, actions);

        // Every row is built at the same instant, 00:30 Prague time on 20 March 2025.
        const auto row = SubscriptionServiceRowContent::make(subscriptionServiceRowEntry(shape), subscriptionServiceRowNow);
        QCOMPARE(row.items, items);
        QCOMPARE(row.title, QStringLiteral("Netflix"));
        QCOMPARE(row.status, status);
        QCOMPARE(row.statusTone, statusTone);
        // The amount uses a decimal comma, and a grouping space for thousands once the spaces are
        // made plain.
        QCOMPARE(serviceRowPlain(row.amount), serviceRowPlain(QString::fromLatin1(shape.amount) == QLatin1String("1200")
                                              ? QStringLiteral("1 200,00 Kč")
                                              : QStringLiteral("199,00 Kč")));
        QCOMPARE(row.paymentLine, QStringLiteral("Zaplaceno 5. března 2025 · počet plateb v historii: %1")
                                      .arg(shape.payments));
        QCOMPARE(row.renewalLine, renewal);
        // The hint line must be secondary text, and any line with an actual date must be info.
        if (renewal)
            QCOMPARE(row.renewalTone, *renewal == SubscriptionServiceRowContent::renewalHint ? Tone::secondaryText
                                                                                            : Tone::info);
        QCOMPARE(serviceRowPlain(row.costLine), cost);
        QStringList titles;
        for (const auto &action : row.actions)
            titles.append(action.title);
        QCOMPARE(titles, actions);
        // An end line exists exactly when the expected items include end, and every ended shape
        // uses 1 February 2025.
        QCOMPARE(row.endLine.has_value(), items.contains(Item::end));
        if (row.endLine)
            QCOMPARE(*row.endLine, QStringLiteral("Ukončeno 1. února 2025"));
        // A missing note compares as empty text, which matches the shapes that set no note.
        QCOMPARE(row.note.value_or(QString()), shape.note);
    }

    // Each button leads back to the proposal, and names the service for assistive tools.
    void decisionsAndLabels()
    {
        Shape shape;
        using Action = SubscriptionServiceRowContent::Action;
        auto row = SubscriptionServiceRowContent::make(subscriptionServiceRowEntry(shape), subscriptionServiceRowNow);
        // Each proposal action carries the decision it sets and an accessibility label naming the
        // service.
        QCOMPARE(row.actions, (QList<Action>{{"Potvrdit předplatné", Decision::Confirmed, "Potvrdit předplatné Netflix"},
                                             {"Není předplatné", Decision::Excluded, "Netflix není předplatné"}}));
        QCOMPARE(row.manageLabel, QStringLiteral("Stav a poznámka služby Netflix"));
        // The identifier is built from the brand value, not from the entry id "service-1".
        QCOMPARE(row.identifier, QStringLiteral("subscription-service-MerchantNetflix"));

        shape.decision = Decision::Confirmed;
        shape.cadence = Cadence::Yearly;
        row = SubscriptionServiceRowContent::make(subscriptionServiceRowEntry(shape), subscriptionServiceRowNow);
        // Undoing a confirmation sets the decision back to Automatic, not to Excluded.
        QCOMPARE(row.actions.first(),
                 (Action{"Zrušit potvrzení", Decision::Automatic, "Zrušit potvrzení předplatného Netflix"}));
        QCOMPARE(row.cadence, Cadence::Yearly);
        QCOMPARE(row.cadenceLabel, QStringLiteral("Interval předplatného Netflix"));
        QCOMPARE(row.cadenceIdentifier, QStringLiteral("subscription-cadence-MerchantNetflix"));

        shape.decision = Decision::Excluded;
        row = SubscriptionServiceRowContent::make(subscriptionServiceRowEntry(shape), subscriptionServiceRowNow);
        // An excluded entry goes back to the proposals by setting Automatic, and this is its only
        // action.
        QCOMPARE(row.actions, (QList<Action>{{"Vrátit do návrhů", Decision::Automatic, "Vrátit Netflix do návrhů"}}));
    }
};

QTEST_GUILESS_MAIN(SubscriptionServiceRowTest)
#include "tst_subscription_service_row.moc"
