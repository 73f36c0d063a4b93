/*
 * Drives CurrencyAlertsModel through its store, notification and clock seams to check how alert
 * rules are saved, evaluated against ČNB daily records, logged as events and delivered. A harness
 * wires a manual clock, an in-memory settings store and scripted notifications to a fresh model;
 * receiveOn moves the clock to 15:00 in Prague and feeds a record for that day. Notification
 * answers are held until the clock advances, so each test can act while a delivery or permission
 * request is still in flight. The stored JSON document is read back by new model instances to
 * prove what was persisted and what was left untouched.
 */
#include "core/fx/cnb_error.h"
#include "core/fx/cnb_fetching.h"
#include "core/fx/cnb_rate_cache.h"
#include "core/fx/currency_alert_notifications.h"
#include "core/fx/currency_alerts_model.h"
#include "foundation/json/json_writer.h"
#include "foundation/prague_calendar.h"
#include "platform/clock.h"
#include "platform/memory_notifier.h"
#include "platform/memory_settings_store.h"
#include "support/caught.h"
#include "support/decimal_text.h"
#include "support/fake_cnb_sources.h"

#include <QSignalSpy>
#include <QTest>

using namespace zorvik;
using Condition = CurrencyAlertRule::Condition;
using Delivery = CurrencyAlertEvent::Delivery;
using Permission = CurrencyNotificationPermission;

namespace {

using zorvik::testdata::dec;

// 15:00 in Prague on the day.
Instant afternoon(const QString &key)
{
    return PragueCalendar::parseDayKey(key)->addingSeconds(15 * 3600);
}

// Daily record with EUR at the given rate and JPY per 100 at 15.5, fetched one minute before 15:00
// on the requested day; the rate day defaults to the requested day.
CNBDailyRates currencyAlertsTicket(const QString &requested, const char *eurRate, const QString &rateDate = {})
{
    return CNBDailyRates{requested, rateDate.isEmpty() ? requested : rateDate,
                         {CNBRate{QStringLiteral("EUR"), 1, dec(eurRate)}, CNBRate{QStringLiteral("JPY"), 100, dec("15.5")}},
                         afternoon(requested).addingSeconds(-60)};
}

// A new enabled rule with a fresh id that has never been evaluated: no lastRateDate, not yet
// satisfied. By default EUR below 25.
CurrencyAlertRule rule(const char *currency = "EUR", Condition condition = Condition::below, const char *threshold = "25")
{
    return CurrencyAlertRule{QUuid::createUuid(), QString::fromLatin1(currency), condition, dec(threshold), true, false, std::nullopt};
}

// A sent event with fresh ids; createdAt carries half a second so round trips must keep fractions.
CurrencyAlertEvent alertEvent(const char *rate = "24.9", const char *rateDate = "2026-03-10")
{
    return CurrencyAlertEvent{QUuid::createUuid(), QUuid::createUuid(), QStringLiteral("EUR"), Condition::below,
                              dec("25"), dec(rate), QString::fromLatin1(rateDate), Instant(800'000'000.5),
                              Delivery::sent};
}

// Writes a full stored document by hand from rules and events, with systemNotifications on, so
// cases can break it on purpose.
QString documentText(const QList<CurrencyAlertRule> &rules, const QList<CurrencyAlertEvent> &events)
{
    QStringList r, e;
    for (const auto &x : rules)
        r.append(QString::fromUtf8(writeJson(x.toJson())));
    for (const auto &x : events)
        e.append(QString::fromUtf8(writeJson(x.toJson())));
    return QStringLiteral("{\"rules\":[%1],\"events\":[%2],\"systemNotifications\":true}")
        .arg(r.join(QLatin1Char(',')), e.join(QLatin1Char(',')));
}

// One model wired to a manual clock, in-memory store and scripted notifications; open() can be
// called again to reread the store.
struct CurrencyAlertsHarness {
    // The clock starts at 15:00 in Prague on 2026-03-09, the first day most tests receive.
    ManualClock clock{afternoon(QStringLiteral("2026-03-09"))};
    MemorySettingsStore store;
    ScriptedNotifications notifications{clock};
    // Held by pointer so open() can replace the model and tests can destroy it.
    std::unique_ptr<CurrencyAlertsModel> model;

    CurrencyAlertsModel &open()
    {
        model = std::make_unique<CurrencyAlertsModel>(store, notifications, clock);
        return *model;
    }
    // Moves the clock to 15:00 of that day before receiving, so the record counts as today's and
    // freshly fetched.
    void receiveOn(const QString &key, const char *eurRate)
    {
        clock.setNow(afternoon(key));
        model->receive(currencyAlertsTicket(key, eurRate), clock.now());
    }
    // The raw text under the model's key, used to prove whether anything was written.
    QString stored() const { return store.text(CurrencyAlertsModel::documentKey).value; }
};

} // namespace

class CurrencyAlertsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Rows give a currency, a threshold, an optional last rate day ("-" for none) and whether
    // validate() must pass.
    void ruleValidation_data()
    {
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("threshold");
        QTest::addColumn<QString>("lastRateDate"); // "-": none
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "EUR" << "24.5" << "-" << true;
        // The threshold may reach 1000000000 but no further; it must be above zero.
        QTest::newRow("top threshold") << "EUR" << "1000000000" << "2026-03-12" << true;
        // CZK is refused even though it has the form of a code, as are codes not made of exactly
        // three upper-case letters.
        QTest::newRow("CZK") << "CZK" << "1" << "-" << false;
        QTest::newRow("lower case") << "czk" << "1" << "-" << false;
        QTest::newRow("two letters") << "EU" << "1" << "-" << false;
        QTest::newRow("four letters") << "EURO" << "1" << "-" << false;
        QTest::newRow("empty") << "" << "1" << "-" << false;
        QTest::newRow("above top") << "EUR" << "1000000000.01" << "-" << false;
        QTest::newRow("zero") << "EUR" << "0" << "-" << false;
        QTest::newRow("negative") << "EUR" << "-1" << "-" << false;
        // lastRateDate must be a real day in yyyy-MM-dd form.
        QTest::newRow("impossible day") << "EUR" << "1" << "2026-02-30" << false;
        QTest::newRow("Czech date") << "EUR" << "1" << "12.03.2026" << false;
    }
    // Checks validate() against the row; failures must be invalidData, and a NaN threshold must
    // always make isValid() false.
    void ruleValidation()
    {
        QFETCH(QString, currency);
        QFETCH(QString, threshold);
        QFETCH(QString, lastRateDate);
        QFETCH(bool, valid);
        CurrencyAlertRule r{QUuid::createUuid(), currency, Condition::above, *Decimal::parse(threshold), true, false, std::nullopt};
        if (lastRateDate != QLatin1String("-"))
            r.lastRateDate = lastRateDate;
        const auto error = caught<CNBError>([&] { r.validate(); });
        QCOMPARE(!error, valid);
        if (error)
            QCOMPARE(error->kind(), CNBError::Kind::invalidData);
        r.threshold = Decimal::nan();
        QVERIFY(!r.isValid());
    }

    // Titles show the threshold with a comma and two decimals, e.g. 24.5 as "24,50 Kč"; messages
    // show the rate with its own digits and the day as dd.MM.yyyy.
    void texts()
    {
        CurrencyAlertRule r = rule("EUR", Condition::below, "24.5");
        QCOMPARE(r.title(), QStringLiteral("EUR · klesne pod 24,50 Kč"));
        r.condition = Condition::above;
        QCOMPARE(r.title(), QStringLiteral("EUR · stoupne nad 24,50 Kč"));
        CurrencyAlertEvent e = alertEvent("24.315", "2026-03-12");
        e.threshold = dec("24.5");
        QCOMPARE(e.message(), QStringLiteral("1 EUR = 24,315 Kč · klesne pod 24,50 Kč · kurz z 12.03.2026"));
        // An impossible rate day is shown as stored rather than reformatted.
        e.rateDate = QStringLiteral("2026-13-01");
        QVERIFY(e.message().endsWith(QStringLiteral(" · kurz z 2026-13-01")));
    }

    // Rules and events must survive toJson/fromJson; equality includes wasSatisfied.
    void recordsRoundTrip()
    {
        CurrencyAlertRule r = rule();
        r.lastRateDate = QStringLiteral("2026-03-10");
        r.wasSatisfied = true;
        QCOMPARE(CurrencyAlertRule::fromJson(r.toJson()), std::optional(r));
        CurrencyAlertRule other = r;
        other.wasSatisfied = false;
        QVERIFY(!(other == r));
        const CurrencyAlertEvent e = alertEvent();
        QCOMPARE(CurrencyAlertEvent::fromJson(e.toJson()), std::optional(e));
        const QString text = QString::fromUtf8(writeJson(e.toJson()));
        // Ids are written upper case without braces, so a lower-case form must not appear.
        QVERIFY(text.contains(e.id.toString(QUuid::WithoutBraces).toUpper()));
        QVERIFY(!text.contains(e.id.toString(QUuid::WithoutBraces)));
    }

    // Rows give the stored document text and whether the model can read it.
    void document_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        const QString plain = documentText({rule()}, {alertEvent()});
        QTest::newRow("plain") << plain << true;
        // JSON allows trailing white space: pad to the byte limit.
        QTest::newRow("one byte under the limit")
            << plain + QString(CurrencyAlertsModel::maxDocumentBytes - 1 - plain.toUtf8().size(), QLatin1Char(' '))
            << true;
        // The document limit is exclusive: maxDocumentBytes - 1 bytes read, exactly
        // maxDocumentBytes do not.
        QTest::newRow("at the limit")
            << plain + QString(CurrencyAlertsModel::maxDocumentBytes - plain.toUtf8().size(), QLatin1Char(' ')) << false;
        QList<CurrencyAlertRule> rules25, rules26;
        for (int i = 0; i < 26; ++i)
            (i < 25 ? rules25 : rules26).append(rule());
        // rules26 is the 25 rules plus one more; 25 rules and 50 events are the most a readable
        // document may hold.
        rules26 = rules25 + rules26;
        QTest::newRow("25 rules") << documentText(rules25, {}) << true;
        QTest::newRow("26 rules") << documentText(rules26, {}) << false;
        QList<CurrencyAlertEvent> events51;
        for (int i = 0; i < 51; ++i)
            events51.append(alertEvent());
        QTest::newRow("50 events") << documentText({}, events51.mid(0, 50)) << true;
        QTest::newRow("51 events") << documentText({}, events51) << false;
        const CurrencyAlertRule twin = rule();
        // Duplicate ids, invalid rules or events, unknown enum names and a missing wasSatisfied or
        // systemNotifications each make the whole document unreadable.
        QTest::newRow("duplicate rule ids") << documentText({twin, twin}, {}) << false;
        const CurrencyAlertEvent twinEvent = alertEvent();
        QTest::newRow("duplicate event ids") << documentText({}, {twinEvent, twinEvent}) << false;
        QTest::newRow("event rate 0") << documentText({}, {alertEvent("0")}) << false;
        QTest::newRow("event on 30 February") << documentText({}, {alertEvent("24.9", "2026-02-30")}) << false;
        CurrencyAlertRule invalid = rule("CZK");
        QTest::newRow("invalid rule") << documentText({invalid}, {}) << false;
        QTest::newRow("unknown delivery") << QString(plain).replace(QStringLiteral("\"sent\""), QStringLiteral("\"queued\"")) << false;
        QTest::newRow("unknown condition") << QString(plain).replace(QStringLiteral("\"below\""), QStringLiteral("\"under\"")) << false;
        QTest::newRow("no wasSatisfied") << QString(plain).replace(QStringLiteral("\"wasSatisfied\":false"), QStringLiteral("\"x\":false")) << false;
        // An explicit null lastRateDate reads the same as leaving it out.
        QTest::newRow("null lastRateDate")
            << QString(plain).replace(QStringLiteral("\"wasSatisfied\":false"), QStringLiteral("\"wasSatisfied\":false,\"lastRateDate\":null")) << true;
        QTest::newRow("no systemNotifications") << QString(plain).remove(QStringLiteral(",\"systemNotifications\":true")) << false;
        QTest::newRow("not JSON") << QStringLiteral("{") << false;
    }
    // Stores the row's text, opens a model over it, and checks what readable and unreadable
    // documents allow.
    void document()
    {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        CurrencyAlertsHarness h;
        QVERIFY(h.store.setText(CurrencyAlertsModel::documentKey, text));
        CurrencyAlertsModel &m = h.open();
        QCOMPARE(m.isAvailable(), readable);
        // systemNotifications follows readability because every readable row stores it as true.
        QCOMPARE(m.systemNotifications(), readable);
        if (readable) {
            QVERIFY(!m.message());
            return;
        }
        // Unreadable: the model shows unreadableMessage and starts with no rules or events.
        QCOMPARE(m.message(), std::optional(CurrencyAlertsModel::unreadableMessage));
        QVERIFY(m.rules().isEmpty() && m.events().isEmpty());
        // Unavailable: refuses quietly and never overwrites the stored text.
        QVERIFY(!m.save(rule()));
        QCOMPARE(m.message(), std::optional(CurrencyAlertsModel::unreadableMessage));
        // remove with an unknown id and a receive both leave the stored text as it was.
        m.remove(QUuid::createUuid());
        h.receiveOn(QStringLiteral("2026-03-09"), "24");
        QCOMPARE(h.stored(), text);
        // reset() discards the unreadable text and makes the model usable again; a later save is
        // what a new model reads back.
        m.reset();
        QVERIFY(m.isAvailable());
        QVERIFY(!m.message());
        QVERIFY(m.save(rule()));
        QCOMPARE(CurrencyAlertsModel(h.store, h.notifications, h.clock).rules(), m.rules());
    }

    // With no document and no rules, receiving writes no key; a stored value of the wrong type
    // makes the model unavailable.
    void noDocumentWritesNothing()
    {
        CurrencyAlertsHarness h;
        CurrencyAlertsModel &m = h.open();
        QVERIFY(m.isAvailable());
        h.receiveOn(QStringLiteral("2026-03-09"), "24");
        QVERIFY(h.store.keys().isEmpty());
        QVERIFY(h.store.setNumber(CurrencyAlertsModel::documentKey, 1));
        QVERIFY(!h.open().isAvailable());
    }

    // A saved document read by a second model gives the same rules and events, written as compact
    // JSON starting with the rules.
    void documentRoundTrip()
    {
        CurrencyAlertsHarness h;
        CurrencyAlertsModel &m = h.open();
        QVERIFY(m.save(rule()));
        QVERIFY(m.save(rule("USD", Condition::above, "23.123456789")));
        // EUR at 24.5 is below 25, so one event; the USD rule has no row in the record and stays
        // quiet.
        h.receiveOn(QStringLiteral("2026-03-09"), "24.5");
        QCOMPARE(m.events().size(), 1);
        CurrencyAlertsModel again(h.store, h.notifications, h.clock);
        QCOMPARE(again.rules(), m.rules());
        QCOMPARE(again.events(), m.events());
        QVERIFY(h.stored().startsWith(QStringLiteral("{\"rules\":[{\"id\":\"")));
        QVERIFY(!h.stored().contains(QLatin1Char('\n')));
    }

    // Covers save as update, the save refusals, setEnabled and remove.
    void edits()
    {
        CurrencyAlertsHarness h;
        CurrencyAlertsModel &m = h.open();
        const CurrencyAlertRule r = rule();
        QVERIFY(m.save(r));
        h.receiveOn(QStringLiteral("2026-03-09"), "24.5");
        // Pausing the rule keeps the state its evaluation left: satisfied, last evaluated on
        // 2026-03-09.
        m.setEnabled(false, r.id);
        const CurrencyAlertRule evaluated = m.rules().first();
        QVERIFY(evaluated.wasSatisfied);
        QCOMPARE(evaluated.lastRateDate, std::optional(QStringLiteral("2026-03-09")));

        CurrencyAlertRule same = r; // the editor's copy: enabled, never evaluated
        same.threshold = dec("25.000");
        // 25.000 equals the stored threshold, so the save changes nothing: the evaluation state
        // and the paused flag all stay.
        QVERIFY(m.save(same));
        QCOMPARE(m.rules().first(), evaluated);

        CurrencyAlertRule changed = r;
        changed.threshold = dec("24");
        // A changed threshold clears wasSatisfied and lastRateDate; the stored paused flag is kept
        // even though the copy says enabled.
        QVERIFY(m.save(changed));
        QVERIFY(!m.rules().first().wasSatisfied);
        QVERIFY(!m.rules().first().lastRateDate);
        QVERIFY(!m.rules().first().isEnabled);

        // An invalid rule is refused with invalidRuleMessage and the list stays as it was.
        QVERIFY(!m.save(rule("CZK")));
        QCOMPARE(m.message(), std::optional(CurrencyAlertsModel::invalidRuleMessage));
        QCOMPARE(m.rules().size(), 1);
        for (int i = 1; i < 25; ++i)
            QVERIFY(m.save(rule()));
        // The 26th new rule is refused with tooManyRulesMessage.
        QVERIFY(!m.save(rule()));
        QCOMPARE(m.message(), std::optional(CurrencyAlertsModel::tooManyRulesMessage));
        changed.currency = QStringLiteral("USD");
        // Updating an existing rule still works at the cap and clears the message.
        QVERIFY(m.save(changed));
        QVERIFY(!m.message());
        QCOMPARE(m.rules().first().currency, QStringLiteral("USD"));

        const QString before = h.stored();
        // setEnabled with an unknown id writes nothing.
        m.setEnabled(true, QUuid::createUuid());
        QCOMPARE(h.stored(), before);
        m.remove(r.id);
        QCOMPARE(m.rules().size(), 24);
        const CurrencyAlertsModel reread(h.store, h.notifications, h.clock);
        QCOMPARE(reread.rules().size(), 24);
        QVERIFY(std::none_of(reread.rules().cbegin(), reread.rules().cend(), [&](const auto &x) { return x.id == r.id; }));
        // Removing a rule keeps the events it produced.
        QCOMPARE(reread.events().size(), 1); // the removed rule's event stays
    }

    // EUR below 25 fires only on days where the condition starts to hold after a day where it did
    // not.
    void firesOnlyWhenTheConditionStartsToHold()
    {
        CurrencyAlertsHarness h;
        CurrencyAlertsModel &m = h.open();
        QVERIFY(m.save(rule()));
        const QStringList days{"2026-03-09", "2026-03-10", "2026-03-11", "2026-03-12", "2026-03-13"};
        // 25.10 no; 24.90 fires; 24.80 still holds, no new event; 25.00 is not below 25; 24.95
        // fires again. Two events.
        const char *rates[] = {"25.10", "24.90", "24.80", "25.00", "24.95"};
        for (int i = 0; i < days.size(); ++i)
            h.receiveOn(days[i], rates[i]);
        // Events are listed newest first.
        QCOMPARE(m.events().size(), 2);
        QCOMPARE(m.events()[0].rateDate, QStringLiteral("2026-03-13"));
        QCOMPARE(m.events()[0].rate, dec("24.95"));
        QCOMPARE(m.events()[1].rateDate, QStringLiteral("2026-03-10"));
        // System notifications are off by default, so events are kept in the app only.
        QCOMPARE(m.events()[1].delivery, Delivery::inApp);
        QCOMPARE(m.events()[1].ruleID, m.rules().first().id);
        // createdAt is the clock time when the record was received.
        QCOMPARE(m.events()[1].createdAt, afternoon(QStringLiteral("2026-03-10")));
    }

    // Each rate day is evaluated once per rule, however many records carry it.
    void eachTicketDateOnce()
    {
        CurrencyAlertsHarness h;
        CurrencyAlertsModel &m = h.open();
        QVERIFY(m.save(rule()));
        // EUR at 26 does not fire, but marks Friday as evaluated for the EUR rule.
        h.receiveOn(QStringLiteral("2026-03-13"), "26"); // Friday
        QVERIFY(m.save(rule("JPY", Condition::below, "1")));
        QSignalSpy rulesSpy(&m, &CurrencyAlertsModel::rulesChanged);
        // Friday again later, and Saturday's ticket carrying Friday's date and other rates.
        h.clock.setNow(afternoon(QStringLiteral("2026-03-13")).addingSeconds(3600));
        CNBDailyRates again = currencyAlertsTicket(QStringLiteral("2026-03-13"), "24");
        // Dropping the last rate removes JPY, so EUR at 24 is the only rate in both later records.
        again.rates.removeLast();
        m.receive(again, h.clock.now());
        h.clock.setNow(afternoon(QStringLiteral("2026-03-14")));
        CNBDailyRates saturday = currencyAlertsTicket(QStringLiteral("2026-03-14"), "24", QStringLiteral("2026-03-13"));
        saturday.rates.removeLast();
        // Saturday's record carries Friday's rate day, already evaluated, so EUR at 24 does not
        // fire.
        m.receive(saturday, h.clock.now());
        QVERIFY(m.events().isEmpty());
        QCOMPARE(rulesSpy.count(), 0); // JPY has no row in either: left alone
        // A rule with no rate in the record is not marked evaluated.
        QVERIFY(!m.rules().last().lastRateDate);
    }

    // Each row is a record the model must ignore when the time is 15:00 on 2026-03-10.
    void ignoresTicketsNotOfToday_data()
    {
        QTest::addColumn<CNBDailyRates>("rates");
        const QString today = QStringLiteral("2026-03-10");
        CNBDailyRates yesterday = currencyAlertsTicket(QStringLiteral("2026-03-09"), "24");
        // Requested for another day than today, even though fetched today.
        yesterday.fetchedAt = afternoon(today).addingSeconds(-60);
        QTest::newRow("asked for yesterday") << yesterday;
        CNBDailyRates old = currencyAlertsTicket(today, "24");
        // Fetched on an earlier day.
        old.fetchedAt = afternoon(QStringLiteral("2026-03-09"));
        QTest::newRow("fetched yesterday") << old;
        CNBDailyRates future = currencyAlertsTicket(today, "24");
        // fetchedAt a minute after now.
        future.fetchedAt = afternoon(today).addingSeconds(60);
        QTest::newRow("fetched in the future") << future;
        // A rate day after the requested day, or one not in canonical yyyy-MM-dd form.
        QTest::newRow("later rate date") << currencyAlertsTicket(today, "24", QStringLiteral("2026-03-11"));
        QTest::newRow("sloppy rate date") << currencyAlertsTicket(today, "24", QStringLiteral("2026-3-10"));
    }
    // Ignored records leave the store and the rule's lastRateDate untouched.
    void ignoresTicketsNotOfToday()
    {
        QFETCH(CNBDailyRates, rates);
        CurrencyAlertsHarness h;
        CurrencyAlertsModel &m = h.open();
        QVERIFY(m.save(rule()));
        const QString before = h.stored();
        m.receive(rates, afternoon(QStringLiteral("2026-03-10")));
        QCOMPARE(h.stored(), before);
        QVERIFY(!m.rules().first().lastRateDate);
    }

    // Checks the order of events that fire together and the cap of maxEvents.
    void newestEventsFirstAndCapped()
    {
        CurrencyAlertsHarness h;
        CurrencyAlertsModel &m = h.open();
        const CurrencyAlertRule first = rule("EUR", Condition::below, "30");
        const CurrencyAlertRule second = rule("JPY", Condition::above, "0.1");
        QVERIFY(m.save(first));
        QVERIFY(m.save(second));
        h.receiveOn(QStringLiteral("2026-03-09"), "24");
        QCOMPARE(m.events().size(), 2);
        // Both fire from one record; the later-saved rule's event is listed first.
        QCOMPARE(m.events()[0].ruleID, second.id);
        // JPY is quoted per 100, so 15.5 is compared and stored as 0.155 for one yen.
        QCOMPARE(m.events()[0].rate, dec("0.155"));
        QCOMPARE(m.events()[1].ruleID, first.id);

        // Alternate so the EUR rule fires every second day, up to well past the cap.
        const Instant start = afternoon(QStringLiteral("2026-03-10"));
        for (int i = 0; i < 110; ++i) {
            const Instant when = PragueCalendar::addingDays(start, i);
            const QString key = PragueCalendar::dayKey(when);
            // Even i gives 31, odd i gives 24, so EUR below 30 fires on every odd day: 55 more
            // events over 110 days, past the cap.
            h.receiveOn(key, i % 2 ? "24" : "31");
        }
        // The oldest events are dropped: the JPY rule, above 0.1 every day, never fires again, so
        // its early event is pushed out.
        QCOMPARE(m.events().size(), CurrencyAlertsModel::maxEvents);
        QVERIFY(m.events()[0].rateDate > m.events()[49].rateDate);
        QVERIFY(std::none_of(m.events().cbegin(), m.events().cend(),
                             [&](const auto &e) { return e.ruleID == second.id; }));
    }

    // Rows give the permission answer, whether posting fails, what happens while delivery is
    // pending, and the delivery expected in the end.
    void delivery_data()
    {
        QTest::addColumn<Permission>("permission");
        QTest::addColumn<bool>("postFails");
        QTest::addColumn<int>("meanwhile"); // 0 nothing, 1 switch off, 2 remove rule, 3 pause rule, 4 reset
        QTest::addColumn<Delivery>("expected");
        QTest::newRow("sent") << Permission::allowed << false << 0 << Delivery::sent;
        QTest::newRow("denied") << Permission::denied << false << 0 << Delivery::blocked;
        QTest::newRow("post error") << Permission::allowed << true << 0 << Delivery::failed;
        QTest::newRow("switched off") << Permission::allowed << false << 1 << Delivery::inApp;
        QTest::newRow("rule removed") << Permission::allowed << false << 2 << Delivery::inApp;
        QTest::newRow("rule paused") << Permission::allowed << false << 3 << Delivery::inApp;
    }
    // Delivery starts pending and settles once the clock runs; the result must also reach the
    // store.
    void delivery()
    {
        QFETCH(Permission, permission);
        QFETCH(bool, postFails);
        QFETCH(int, meanwhile);
        QFETCH(Delivery, expected);
        CurrencyAlertsHarness h;
        CurrencyAlertsModel &m = h.open();
        const CurrencyAlertRule r = rule();
        QVERIFY(m.save(r));
        m.setSystemNotifications(true);
        QVERIFY(m.systemNotifications());
        h.notifications.answer = permission;
        h.notifications.postFails = postFails;
        // With hold set, scripted answers wait for the clock, so the event is still pending right
        // after receive.
        h.notifications.hold = 1;
        h.receiveOn(QStringLiteral("2026-03-09"), "24");
        QCOMPARE(m.events().first().delivery, Delivery::pending);
        // Switching notifications off, removing the rule or pausing it while pending turns the
        // delivery into inApp, and nothing is posted.
        if (meanwhile == 1)
            m.setSystemNotifications(false);
        else if (meanwhile == 2)
            m.remove(r.id);
        else if (meanwhile == 3)
            m.setEnabled(false, r.id);
        // Two separate clock steps let the held answers arrive before the delivery is checked.
        h.clock.advance(1);
        h.clock.advance(1);
        QCOMPARE(m.events().first().delivery, expected);
        QCOMPARE(h.notifications.posted.size(), expected == Delivery::sent ? 1 : 0);
        // A fresh model reads the final delivery from the store.
        QCOMPARE(CurrencyAlertsModel(h.store, h.notifications, h.clock).events().first().delivery, expected);
    }

    // A reset while a delivery is pending must keep the late answer from writing events or posting
    // anything.
    void deliveryAfterResetWritesNothing()
    {
        CurrencyAlertsHarness h;
        CurrencyAlertsModel &m = h.open();
        QVERIFY(m.save(rule()));
        m.setSystemNotifications(true);
        h.notifications.hold = 1;
        h.receiveOn(QStringLiteral("2026-03-09"), "24");
        m.reset();
        const QString afterReset = h.stored();
        h.clock.advance(1);
        h.clock.advance(1);
        QVERIFY(m.events().isEmpty());
        QCOMPARE(h.stored(), afterReset);
        QVERIFY(h.notifications.posted.isEmpty());
    }

    // Rows give the permission state, the answer to a request, whether asking fails, and the
    // expected switch and message.
    void switching_data()
    {
        QTest::addColumn<Permission>("permission");
        QTest::addColumn<bool>("grant");
        QTest::addColumn<bool>("requestFails");
        QTest::addColumn<bool>("expectedOn");
        QTest::addColumn<QString>("expectedMessage");
        QTest::newRow("allowed") << Permission::allowed << false << false << true << QString();
        QTest::newRow("denied") << Permission::denied << true << false << false << CurrencyAlertsModel::deniedMessage;
        QTest::newRow("asked, granted") << Permission::notDetermined << true << false << true << QString();
        QTest::newRow("asked, refused") << Permission::notDetermined << false << false << false
                                        << CurrencyAlertsModel::deniedMessage;
        QTest::newRow("asking fails") << Permission::notDetermined << true << true << false
                                      << CurrencyAlertsModel::requestFailedMessage;
    }
    // Turns system notifications on and checks the outcome, the message, and the store.
    void switching()
    {
        QFETCH(Permission, permission);
        QFETCH(bool, grant);
        QFETCH(bool, requestFails);
        QFETCH(bool, expectedOn);
        QFETCH(QString, expectedMessage);
        CurrencyAlertsHarness h;
        CurrencyAlertsModel &m = h.open();
        h.notifications.answer = permission;
        h.notifications.grant = grant;
        h.notifications.requestFails = requestFails;
        m.setSystemNotifications(true);
        QCOMPARE(m.systemNotifications(), expectedOn);
        QCOMPARE(m.message().value_or(QString()), expectedMessage);
        QVERIFY(!m.changingPermission());
        // A failed request writes nothing to the store; every other outcome, refusals included,
        // does write.
        QCOMPARE(h.store.keys().isEmpty(), requestFails);
        // Only a not-yet-decided permission triggers a request, exactly once.
        QCOMPARE(h.notifications.requestCalls, permission == Permission::notDetermined ? 1 : 0);
    }

    // While a permission change is in flight, further switch calls are ignored.
    void doubleSwitchRunsTheFirstOnly()
    {
        CurrencyAlertsHarness h;
        CurrencyAlertsModel &m = h.open();
        h.notifications.hold = 1;
        m.setSystemNotifications(true);
        QVERIFY(m.changingPermission());
        // These two calls arrive while the first change is pending and have no effect.
        m.setSystemNotifications(true);
        m.setSystemNotifications(false);
        QCOMPARE(h.notifications.permissionCalls, 1);
        // Once the held answer arrives the switch is on; turning it off then works at once.
        h.clock.advance(1);
        QVERIFY(m.systemNotifications());
        QVERIFY(!m.changingPermission());
        m.setSystemNotifications(false);
        QVERIFY(!m.systemNotifications());
    }

    // Uses the real notification bridge over an in-memory desktop notifier.
    void desktopNotificationAndOpen()
    {
        ManualClock clock(afternoon(QStringLiteral("2026-03-09")));
        MemorySettingsStore store;
        MemoryNotifier desktop;
        CurrencyAlertNotifications notifications(desktop);
        CurrencyAlertsModel m(store, notifications, clock);
        QVERIFY(m.save(rule()));
        m.setSystemNotifications(true);
        m.receive(currencyAlertsTicket(QStringLiteral("2026-03-09"), "24.315"), clock.now());
        // With permission allowed, the event is sent at once and its message is the notification
        // body.
        QCOMPARE(m.events().first().delivery, Delivery::sent);
        QCOMPARE(desktop.posted.size(), 1);
        QCOMPARE(desktop.posted.first().summary, QStringLiteral("Zorvik · kurzové upozornění"));
        QCOMPARE(desktop.posted.first().body, m.events().first().message());

        int opened = 0;
        m.onOpen = [&] { ++opened; };
        QSignalSpy pending(&m, &CurrencyAlertsModel::openPendingChanged);
        // Opening the notification sets openPending and calls onOpen once.
        desktop.open();
        QVERIFY(m.openPending());
        QCOMPARE(opened, 1);
        m.setOpenPending(false);

        // With no notifier available, switching on is refused and deniedMessage is shown.
        desktop.available = false;
        m.setSystemNotifications(true);
        QVERIFY(!m.systemNotifications());
        QCOMPARE(m.message(), std::optional(CurrencyAlertsModel::deniedMessage));
        QVERIFY(CurrencyAlertsModel::deniedMessage.contains(QStringLiteral("nastavení oznámení svého pracovního prostředí")));
    }

    // Checks the periodic monitor started on a rate cache: when it fetches, how it sleeps, and
    // that it stops with the model.
    void monitor()
    {
        CurrencyAlertsHarness h;
        struct Fetching final : CNBFetching {
            CurrencyAlertsHarness *h;
            int calls = 0;
            QCoro::Task<CNBDailyRates> fetch(Instant date, CancellationToken) override
            {
                ++calls;
                CNBDailyRates t = currencyAlertsTicket(PragueCalendar::dayKey(date), "24");
                // fetchedAt is the clock's time, so the record counts as fresh today.
                t.fetchedAt = h->clock.now();
                co_return t;
            }
        } fetching;
        fetching.h = &h;
        CNBRateCache cache(fetching, std::nullopt, h.clock);
        CurrencyAlertsModel &m = h.open();
        // With no enabled rule the monitor does not fetch, but it leaves one sleep pending on the
        // clock.
        m.start(cache);
        QCOMPARE(fetching.calls, 0); // no enabled rule: no network
        QCOMPARE(h.clock.pendingSleepCount(), 1);
        QVERIFY(m.save(rule()));
        // After a rule is saved, one monitor interval brings exactly one fetch.
        h.clock.advance(CurrencyAlertsModel::monitorInterval);
        QCOMPARE(fetching.calls, 1);
        // The model gets the result through the cache's refresh hook, not from the fetch directly.
        QCOMPARE(m.events().size(), 1); // through the cache's hook
        // Starting again does not add a second sleep.
        m.start(cache);
        QCOMPARE(h.clock.pendingSleepCount(), 1);
        // Destroying the model ends its pending sleep.
        h.model.reset();
        QCOMPARE(h.clock.pendingSleepCount(), 0);
        cache.didRefresh()(currencyAlertsTicket(QStringLiteral("2026-03-09"), "24")); // the model is gone: nothing happens
    }
};

QTEST_GUILESS_MAIN(CurrencyAlertsTest)
#include "tst_currency_alerts.moc"
