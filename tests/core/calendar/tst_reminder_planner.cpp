// Runs in a time zone far from Prague: years and days must be Prague's.
#include "core/bank/vur_transaction.h"
#include "core/calendar/reminder_planner.h"
#include "core/subscriptions/subscription_detector.h"
#include "support/prague_times.h"
#include "support/transaction_builder.h"

#include <QTest>

using namespace zorvik;

using Kind = CalendarReminder::Kind;
using Origin = CalendarReminder::Origin;
using Lifecycle = SubscriptionDetails::Lifecycle;
// Registering these types lets them be stored in QTest data columns and read back with QFETCH in
// the data-driven cases below.
Q_DECLARE_METATYPE(SubscriptionDecision)
Q_DECLARE_METATYPE(SubscriptionCadence)
Q_DECLARE_METATYPE(SubscriptionDetails::Lifecycle)
Q_DECLARE_METATYPE(MerchantBrand)

namespace {

// Every planning call and every service id in these tests uses this scope; ids computed by
// serviceOf match the planner's only because both use it.
const QString scope = QStringLiteral("account-1");
// A fixed "now" of 10 December 2025 in Prague, so estimates and year boundaries do not depend on
// the clock or time zone of the machine running the tests.
const Instant now = pragueDay("2025-12-10");
// Expected detail of an estimate that rests on detected payments; reminders are compared exactly,
// so this must match the planner's wording character for character.
const QString detectedDetail = QStringLiteral(
    "Odhad podle nejméně dvou podobných odchozích plateb s odstupem 25–35 dní. Ověř si obnovu u služby; "
    "nejde o potvrzený termín ani platební pokyn.");
// Exact detail every demonstration renewal is expected to carry.
const QString demoDetail =
    QStringLiteral("Ukázková měsíční obnova. Nejde o potvrzené předplatné ani skutečný termín platby.");

// Monthly payments of one amount to a counterparty, on the given Prague days.
QList<VurTransaction> payments(const QString &counterpart, const QStringList &days, int firstID = 1)
{
    // Each transaction gets its own consecutive ID starting at firstID, so lists for several
    // counterparties can be joined without clashing IDs when callers pass different starting
    // values, as candidatesOverloadEqualsDetection does with 1, 10, 20 and 30.
    QList<VurTransaction> out;
    for (const QString &day : days)
        out.append(TransactionBuilder(QString::number(firstID++)).amount("-20.00").counterpart(counterpart)
                       .date(pragueDay(day)));
    return out;
}

QString serviceOf(const QList<VurTransaction> &movements)
{
    // The id depends only on the first movement's key and the scope, so a one-payment list for a
    // counterparty gives the same id as the full list; the entries in
    // candidatesOverloadEqualsDetection rely on this.
    return SubscriptionDetector::serviceID(SubscriptionDetector::serviceKey(movements.first()), scope);
}

// The title starts as the brand's display name; a test that needs statement text as the title
// overwrites it afterwards.
SubscriptionEntry entry(const QString &id, MerchantBrand brand, SubscriptionDecision decision,
                        SubscriptionCadence cadence, Lifecycle lifecycle, Instant lastCharge)
{
    SubscriptionEntry e;
    e.id = id;
    e.title = merchantBrandDisplayName(brand);
    e.brand = brand;
    e.lastCharge = lastCharge;
    e.decision = decision;
    e.cadence = cadence;
    e.details.lifecycle = lifecycle;
    return e;
}

QList<CalendarReminder> plan(int year, const QList<VurTransaction> &movements, bool demo = false,
                             const QList<SubscriptionEntry> &entries = {}, const QList<ReminderTemplate> &templates = {})
{
    // A new planner is built from the given templates on every call; movements are judged against
    // the fixed now and scope, and demo renewals are added only when demo is true.
    return ReminderPlanner{templates}.reminders(year, movements, now, demo, scope, entries);
}

QList<CalendarReminder> ofOrigin(const QList<CalendarReminder> &reminders, Origin origin)
{
    QList<CalendarReminder> out;
    for (const CalendarReminder &r : reminders)
        if (r.origin == origin)
            out.append(r);
    return out;
}

// Keeps the planner's order, which is what the sorting checks compare.
QStringList reminderPlannerIds(const QList<CalendarReminder> &reminders)
{
    QStringList out;
    for (const CalendarReminder &r : reminders)
        out.append(r.id);
    return out;
}

} // namespace

class TestReminderPlanner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nothingGivesNothing()
    {
        // With no movements, entries, templates or demo, the planner gives an empty list rather
        // than placeholders.
        QCOMPARE(plan(2026, {}), QList<CalendarReminder>());
    }

    void demoRenewalsFillEveryMonth()
    {
        const QList<CalendarReminder> reminders = plan(2026, {}, true);
        // Three demo brands renewing once a month: 3 × 12 = 36 reminders.
        QCOMPARE(reminders.size(), 36);
        const QList<std::pair<MerchantBrand, int>> rows{
            {MerchantBrand::ChatGPT, 8}, {MerchantBrand::Cursor, 14}, {MerchantBrand::ElevenLabs, 22}};
        // Reminders run month by month and, within a month, in row order by day 8, 14, 22, so
        // month m and row r sit at index (m − 1) × 3 + r; March's third row, for example, is at 2
        // × 3 + 2 = 8.
        for (int month = 1; month <= 12; ++month)
            for (int row = 0; row < 3; ++row) {
                const auto [brand, day] = rows[row];
                // A demo reminder starts at the Prague start of its day, keeps its brand and has
                // no export title, which is the trailing empty optional.
                const CalendarReminder expected{
                    QStringLiteral("demo-%1-2026-%2").arg(merchantBrandRawValue(brand)).arg(month),
                    "Obnova: " + merchantBrandDisplayName(brand),
                    *PragueCalendar::dayStart(2026, month, day),
                    Kind::Subscription,
                    Origin::Demo,
                    brand,
                    demoDetail,
                    std::nullopt};
                QCOMPARE(reminders[(month - 1) * 3 + row], expected);
            }
        QCOMPARE(reminders.first().title, QStringLiteral("Obnova: ChatGPT / OpenAI"));
        // Ids use the brand's raw value and the month number without zero padding.
        QCOMPARE(reminders.last().id, QStringLiteral("demo-MerchantElevenLabs-2026-12"));
    }

    void detectedPaymentsGiveOneEstimate()
    {
        const QList<VurTransaction> chatGPT = payments("OpenAI", {"2025-10-05", "2025-11-05"});
        const QList<CalendarReminder> reminders = plan(2025, chatGPT);
        // Payments on 5 October and 5 November give one estimate a month after the last, on
        // 2025-12-05; for a recognised brand the title and the export title are the same text.
        const CalendarReminder expected{"estimate-" + serviceOf(chatGPT),
                                        "Ověř obnovu: ChatGPT / OpenAI",
                                        pragueDay("2025-12-05"),
                                        Kind::Subscription,
                                        Origin::Estimate,
                                        MerchantBrand::ChatGPT,
                                        detectedDetail,
                                        QStringLiteral("Ověř obnovu: ChatGPT / OpenAI")};
        QCOMPARE(reminders, QList{expected});
        // The single estimate falls in 2025, so planning 2026 from the same payments yields
        // nothing.
        QCOMPARE(plan(2026, chatGPT), QList<CalendarReminder>());
    }

    void aPlannedBrandLosesItsDemoRenewals()
    {
        const QList<VurTransaction> chatGPT = payments("OpenAI", {"2025-10-05", "2025-11-05"});
        // The estimate on 2025-12-05 removes all twelve demo renewals of its brand in that year:
        // 36 − 12 = 24 remain.
        const QList<CalendarReminder> reminders = plan(2025, chatGPT, true);
        QCOMPARE(ofOrigin(reminders, Origin::Estimate).size(), 1);
        const QList<CalendarReminder> demos = ofOrigin(reminders, Origin::Demo);
        QCOMPARE(demos.size(), 24);
        for (const CalendarReminder &r : demos)
            QVERIFY(r.merchant != MerchantBrand::ChatGPT);
        // The estimate lies in another year: every ChatGPT demonstration of this one stays.
        QCOMPARE(ofOrigin(plan(2026, chatGPT, true), Origin::Demo).size(), 36);
    }

    // Each row pairs the user's decision, chosen cadence and lifecycle for the detected service
    // with the planned year and the expected estimate day and detail.
    void decisionsChooseTheEstimate_data()
    {
        QTest::addColumn<SubscriptionDecision>("decision");
        QTest::addColumn<SubscriptionCadence>("cadence");
        QTest::addColumn<Lifecycle>("lifecycle");
        QTest::addColumn<int>("year");
        // Empty: no reminder at all.
        QTest::addColumn<QString>("expectedDay");
        QTest::addColumn<QString>("expectedDetail");
        // %1 takes the cadence word, as the monthly and yearly rows show.
        const QString chosen = QStringLiteral("Odhad podle tebou zvoleného intervalu %1 a poslední uložené platby. "
                                              "Termín si ověř u služby. Nejde o potvrzení platby.");
        using D = SubscriptionDecision;
        using C = SubscriptionCadence;
        // An automatic decision uses the detected estimate and its detail; the second row shows
        // that a chosen cadence is ignored for it.
        QTest::newRow("automatic") << D::Automatic << C::Unknown << Lifecycle::Active << 2025 << "2025-12-05"
                                   << detectedDetail;
        QTest::newRow("automatic, cadence ignored") << D::Automatic << C::Yearly << Lifecycle::Active << 2025
                                                    << "2025-12-05" << detectedDetail;
        // Confirming without a cadence also falls back to the detected estimate and its text.
        QTest::newRow("confirmed, unknown cadence") << D::Confirmed << C::Unknown << Lifecycle::Active << 2025
                                                    << "2025-12-05" << detectedDetail;
        // Confirmed monthly: the last charge, 2025-11-05, plus one month gives 2025-12-05, with
        // the chosen-interval text.
        QTest::newRow("confirmed monthly") << D::Confirmed << C::Monthly << Lifecycle::Active << 2025 << "2025-12-05"
                                           << chosen.arg("měsíčně");
        // That one monthly estimate lies in 2025, so 2026 gets nothing.
        QTest::newRow("confirmed monthly, next year") << D::Confirmed << C::Monthly << Lifecycle::Active << 2026
                                                      << "" << "";
        // Confirmed yearly: 2025-11-05 plus one year gives 2026-11-05, so 2026 holds it and 2025
        // is empty.
        QTest::newRow("confirmed yearly") << D::Confirmed << C::Yearly << Lifecycle::Active << 2026 << "2026-11-05"
                                          << chosen.arg("ročně");
        QTest::newRow("confirmed yearly, this year") << D::Confirmed << C::Yearly << Lifecycle::Active << 2025 << ""
                                                     << "";
        // Excluded services give nothing, even with a cadence, although the payments are still
        // detected.
        QTest::newRow("excluded") << D::Excluded << C::Unknown << Lifecycle::Active << 2025 << "" << "";
        QTest::newRow("excluded monthly") << D::Excluded << C::Monthly << Lifecycle::Active << 2025 << "" << "";
        // Paused and ended lifecycles suppress the estimate for automatic and confirmed decisions
        // alike.
        QTest::newRow("automatic paused") << D::Automatic << C::Unknown << Lifecycle::Paused << 2025 << "" << "";
        QTest::newRow("confirmed paused") << D::Confirmed << C::Monthly << Lifecycle::Paused << 2025 << "" << "";
        QTest::newRow("automatic ended") << D::Automatic << C::Unknown << Lifecycle::Ended << 2025 << "" << "";
        QTest::newRow("confirmed ended") << D::Confirmed << C::Yearly << Lifecycle::Ended << 2026 << "" << "";
    }

    void decisionsChooseTheEstimate()
    {
        QFETCH(SubscriptionDecision, decision);
        QFETCH(SubscriptionCadence, cadence);
        QFETCH(Lifecycle, lifecycle);
        QFETCH(int, year);
        QFETCH(QString, expectedDay);
        QFETCH(QString, expectedDetail);
        // The detector still sees the payments, whatever the user decided.
        const QList<VurTransaction> chatGPT = payments("OpenAI", {"2025-10-05", "2025-11-05"});
        // The entry id is the detected service id; that shared id is what ties the user's decision
        // to the detection.
        const SubscriptionEntry e = entry(serviceOf(chatGPT), MerchantBrand::ChatGPT, decision, cadence, lifecycle,
                                          pragueDay("2025-11-05"));
        const QList<CalendarReminder> reminders = plan(year, chatGPT, false, {e});
        // An empty expected day marks the rows where planning must give nothing.
        if (expectedDay.isEmpty()) {
            QCOMPARE(reminders, QList<CalendarReminder>());
            return;
        }
        QCOMPARE(reminders.size(), 1);
        const CalendarReminder &r = reminders.first();
        // Estimate ids are "estimate-" plus the service id whatever the decision.
        QCOMPARE(r.id, "estimate-" + e.id);
        QCOMPARE(r.date, pragueDay(expectedDay));
        QCOMPARE(r.detail, expectedDetail);
        QCOMPARE(r.origin, Origin::Estimate);
        QCOMPARE(r.merchant, std::optional(MerchantBrand::ChatGPT));
        QCOMPARE(r.exportTitle, std::optional<QString>("Ověř obnovu: ChatGPT / OpenAI"));
    }

    void chosenIntervalNeedsNoDetection()
    {
        // Paid once long ago: nothing is detected, the confirmed cadence still plans it.
        SubscriptionEntry e = entry("service-a", MerchantBrand::Netflix, SubscriptionDecision::Confirmed,
                                    SubscriptionCadence::Monthly, Lifecycle::Active, pragueAt("2025-06-30 18:00"));
        // With statement text as the entry title, the visible title uses that text while the
        // export title uses the brand's display name.
        e.title = QStringLiteral("NETFLIX.COM");
        const QList<CalendarReminder> reminders = plan(2025, {}, false, {e});
        QCOMPARE(reminders.size(), 1);
        QCOMPARE(reminders.first().title, QStringLiteral("Ověř obnovu: NETFLIX.COM"));
        // 2025-06-30 18:00 plus one month lands on 2025-07-30 at the Prague start of day: the time
        // of day is dropped, and the estimate is not moved past now although now is in December.
        QCOMPARE(reminders.first().date, pragueDay("2025-07-30"));
        QCOMPARE(reminders.first().exportTitle, std::optional<QString>("Ověř obnovu: Netflix"));
    }

    void renewalOnNewYearsDayBelongsToTheNewYear()
    {
        // Midnight of 1 January in Prague is still 31 December here.
        const QList<VurTransaction> chatGPT = payments("OpenAI", {"2025-11-01", "2025-12-01"});
        // Payments on 1 November and 1 December give 2026-01-01; because the year is judged by the
        // Prague day, this reminder belongs to 2026 only.
        QCOMPARE(plan(2025, chatGPT), QList<CalendarReminder>());
        const QList<CalendarReminder> next = plan(2026, chatGPT);
        QCOMPARE(next.size(), 1);
        QCOMPARE(next.first().date, pragueDay("2026-01-01"));
    }

    void exportTitleNeverCarriesStatementText_data()
    {
        QTest::addColumn<QString>("counterpart");
        QTest::addColumn<MerchantBrand>("brand");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("exportTitle");
        // Stripe-routed and unrecognised counterparties keep their statement text in the visible
        // title, but the export title falls back to a fixed generic phrase.
        QTest::newRow("stripe") << "Stripe *Posilovna Vltava" << MerchantBrand::Stripe
                                << "Ověř obnovu: Stripe *Posilovna Vltava" << "Ověř obnovu předplatného";
        QTest::newRow("generic") << "Kavárna Štěpán" << MerchantBrand::Generic << "Ověř obnovu: Kavárna Štěpán"
                                 << "Ověř obnovu předplatného";
        // A recognised brand puts its display name in both titles instead of the counterparty
        // text.
        QTest::newRow("known brand") << "Cursor AI" << MerchantBrand::Cursor << "Ověř obnovu: Cursor"
                                     << "Ověř obnovu: Cursor";
    }

    void exportTitleNeverCarriesStatementText()
    {
        QFETCH(QString, counterpart);
        QFETCH(MerchantBrand, brand);
        QFETCH(QString, title);
        QFETCH(QString, exportTitle);
        // Payments on the 5th of October and November put exactly one estimate in December 2025.
        const QList<CalendarReminder> reminders = plan(2025, payments(counterpart, {"2025-10-05", "2025-11-05"}));
        QCOMPARE(reminders.size(), 1);
        QCOMPARE(reminders.first().merchant, std::optional(brand));
        QCOMPARE(reminders.first().title, title);
        QCOMPARE(reminders.first().exportTitle, std::optional(exportTitle));
    }

    void templatesGiveOneReminderPerMonth()
    {
        // "vat" fires on the 25th of months 3 and 9; listing them as {9, 3} shows the output
        // follows dates, not the template's month order.
        const QList<ReminderTemplate> templates{{"vat", "DPH", {9, 3}, 25, "Zkontroluj přiznání."},
                                                {"quiet", "Bez popisu", {1}, 1, ""}};
        const QList<CalendarReminder> reminders = plan(2026, {}, false, {}, templates);
        // Template reminders are of the tax kind with no merchant and no export title; the detail
        // is the template's detail, a space and a fixed sentence, so an empty detail leaves a
        // leading space.
        const QList<CalendarReminder> expected{
            {"template-quiet-2026-1", "Bez popisu", pragueDay("2026-01-01"), Kind::Tax, Origin::Template,
             std::nullopt, " Částku si doplníš sám.", std::nullopt},
            {"template-vat-2026-3", "DPH", pragueDay("2026-03-25"), Kind::Tax, Origin::Template, std::nullopt,
             "Zkontroluj přiznání. Částku si doplníš sám.", std::nullopt},
            {"template-vat-2026-9", "DPH", pragueDay("2026-09-25"), Kind::Tax, Origin::Template, std::nullopt,
             "Zkontroluj přiznání. Částku si doplníš sám.", std::nullopt},
        };
        QCOMPARE(reminders, expected);
    }

    void sameDayOrdersByCodePoints()
    {
        // A Cursor demonstration, a Cursor-less estimate and a template, all on 14 December.
        const QList<VurTransaction> cafe = payments("Kavárna Štěpán", {"2025-10-14", "2025-11-14"});
        // Template "b" comes before "a" so that the result shows ordering by id, not by input
        // order.
        const QList<ReminderTemplate> templates{{"b", "B", {12}, 14, ""}, {"a", "A", {12}, 14, ""}};
        const QList<CalendarReminder> onDay = [&] {
            QList<CalendarReminder> out;
            for (const CalendarReminder &r : plan(2025, cafe, true, {}, templates))
                if (r.date == pragueDay("2025-12-14"))
                    out.append(r);
            return out;
        }();
        // On one day the ids sort as "demo-…" before "estimate-…" before "template-a…" before
        // "template-b…"; the cafe's estimate falls on 14 December, one month after 14 November.
        QCOMPARE(reminderPlannerIds(onDay), (QStringList{"demo-MerchantCursor-2025-12", "estimate-" + serviceOf(cafe),
                                          "template-a-2025-12", "template-b-2025-12"}));

        // U+FF61 is one UTF-16 unit above the surrogates that write U+1F600, yet the smaller code point.
        const QString high = QStringLiteral("x") + QString::fromUcs4(U"\U0001F600");
        const QString low = QStringLiteral("x") + QChar(0xFF61);
        // Both templates fall on 3 May, so only their ids decide the order; low comes first, which
        // a plain UTF-16 comparison would reverse.
        const QList<ReminderTemplate> pair{{high, "A", {5}, 3, ""}, {low, "B", {5}, 3, ""}};
        QCOMPARE(reminderPlannerIds(plan(2025, {}, false, {}, pair)),
                 (QStringList{"template-" + low + "-2025-5", "template-" + high + "-2025-5"}));
    }

    // Each row compares the two planner overloads for one year and demo setting.
    void candidatesOverloadEqualsDetection_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("demo");
        QTest::newRow("2025") << 2025 << true;
        QTest::newRow("2026") << 2026 << true;
        QTest::newRow("2026 without demo") << 2026 << false;
    }

    void candidatesOverloadEqualsDetection()
    {
        QFETCH(int, year);
        QFETCH(bool, demo);
        // The last counterparty pays only once, so detection finds no subscription for it.
        QList<VurTransaction> movements = payments("OpenAI", {"2025-10-05", "2025-11-05"}, 1)
                                          + payments("Cursor", {"2025-11-01", "2025-12-01"}, 10)
                                          + payments("Stripe *Posilovna", {"2025-09-20", "2025-10-20"}, 20)
                                          + payments("Kavárna Štěpán", {"2025-11-30"}, 30);
        // The Stripe-routed service is confirmed yearly from 2025-10-20, which puts its estimate
        // on 2026-10-20; the Cursor service is excluded, so its detected estimate is dropped.
        const QList<SubscriptionEntry> entries{
            entry(serviceOf(payments("Stripe *Posilovna", {"2025-09-20"})), MerchantBrand::Stripe,
                  SubscriptionDecision::Confirmed, SubscriptionCadence::Yearly, Lifecycle::Active,
                  pragueDay("2025-10-20")),
            entry(serviceOf(payments("Cursor", {"2025-11-01"})), MerchantBrand::Cursor, SubscriptionDecision::Excluded,
                  SubscriptionCadence::Unknown, Lifecycle::Active, pragueDay("2025-12-01")),
        };
        // One template in January and December adds template reminders to both years.
        const ReminderPlanner planner{{{"vat", "DPH", {1, 12}, 5, ""}}};
        const QList<CalendarReminder> detected = planner.reminders(year, movements, now, demo, scope, entries);
        // The second overload takes detector candidates computed beforehand from the same
        // movements, scope and now, and must give exactly what detection inside the planner gives.
        const QList<CalendarReminder> given =
            planner.reminders(year, SubscriptionDetector::candidates(movements, scope, now), demo, entries);
        QCOMPARE(given, detected);
        // Guards against both lists being empty, which would make the equality prove nothing.
        QVERIFY(!detected.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestReminderPlanner)
#include "tst_reminder_planner.moc"
