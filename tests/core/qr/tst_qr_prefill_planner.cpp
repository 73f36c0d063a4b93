/*
 * Table-driven checks of QRPrefillPlanner: plan takes a prefill request, the saved templates, the
 * active account and whether templates could be read, and returns a Plan. The test compares that
 * Plan's kind and its carried id, amount or name hint with the expected Plan. Rows show which
 * outcome wins when several apply, how a name hint is matched against template names, and which
 * template currencies a tax request accepts. amountText is checked separately for the amounts it
 * renders as text.
 */
#include "core/qr/qr_prefill_planner.h"

#include <QTest>

using namespace zorvik;
using Plan = QRPrefillPlanner::Plan;
using Source = QRPrefillRequest::Source;

// Registering these types lets them serve as QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(QRPrefillRequest)
Q_DECLARE_METATYPE(QList<QRPayeeTemplateValue>)
Q_DECLARE_METATYPE(Plan)
Q_DECLARE_METATYPE(std::optional<QUuid>)
Q_DECLARE_METATYPE(std::optional<Decimal>)

namespace {

// Account A is the default account of every request and the active account of most rows; B serves
// only as a mismatching account.
const QUuid plannerAccountA = QUuid(QStringLiteral("{0a0a0a0a-0000-4000-8000-00000000000a}"));
const QUuid plannerAccountB = QUuid(QStringLiteral("{0b0b0b0b-0000-4000-8000-00000000000b}"));
const QString idRent = QStringLiteral("AAAAAAAA-0000-4000-8000-00000000000A");
const QString idEuro = QStringLiteral("22222222-0000-4000-8000-000000000000");
// No template in the shared list carries this id, so requests naming it stand for a template that
// is not there.
const QString idOther = QStringLiteral("33333333-0000-4000-8000-000000000000");
// Every request carries this amount, so applyTemplate and amountOnly plans expect it unless a row
// clears it.
const Decimal amount = *Decimal::parse(u"1500");

// Builds a saved template with a fixed IBAN; the currency defaults to blank, which tax requests
// accept.
QRPayeeTemplateValue templ(const QString &id, const QString &name, const QString &currency = {})
{
    QRPayeeTemplateValue v;
    v.id = id;
    v.draft.name = name;
    v.draft.iban = QStringLiteral("CZ4308000000190000123456");
    v.draft.currency = currency;
    return v;
}

// Each request gets a fresh random id that no expected plan mentions, so comparisons rest only on
// the other fields.
QRPrefillRequest request(Source source, std::optional<QString> templateID, std::optional<QString> nameHint,
                         std::optional<QUuid> account = plannerAccountA)
{
    QRPrefillRequest r;
    r.id = QUuid::createUuid();
    r.templateID = std::move(templateID);
    r.nameHint = std::move(nameHint);
    r.amount = amount;
    r.source = source;
    r.accountID = account;
    return r;
}

// Shared list: a template with a blank currency and one with the lower-case currency eur, which
// tax requests reject.
const QList<QRPayeeTemplateValue> saved = {templ(idRent, QStringLiteral("Nájem")),
                                           templ(idEuro, QStringLiteral("Euro"), QStringLiteral("eur"))};

} // namespace

class TestQRPrefillPlanner : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The leading number of a row tag groups rows that expect the same outcome; rows within a
    // group vary the case being checked.
    void plan_data()
    {
        QTest::addColumn<QRPrefillRequest>("request");
        QTest::addColumn<QList<QRPayeeTemplateValue>>("templates");
        QTest::addColumn<std::optional<QUuid>>("active");
        QTest::addColumn<bool>("available");
        QTest::addColumn<Plan>("expected");
        using K = Plan::Kind;
        const std::optional<QUuid> a = plannerAccountA;
        // These helpers fix the request account to A, the same as the active account, so the
        // account check passes.
        const auto inbound = [](std::optional<QString> id, std::optional<QString> hint) {
            return request(Source::Inbound, id, hint);
        };
        const auto taxes = [](std::optional<QString> id, std::optional<QString> hint) {
            return request(Source::Taxes, id, hint);
        };

        // With neither an active account nor a request account the plan is unavailable, although
        // templates are readable.
        QTest::newRow("1 no active account, request without account")
            << request(Source::Inbound, std::nullopt, QStringLiteral("Nájem"), std::nullopt) << saved
            << std::optional<QUuid>() << true << Plan::only(K::unavailable);
        QTest::newRow("2 templates unreadable, no template named")
            << inbound(std::nullopt, std::nullopt) << saved << a << false << Plan::only(K::unavailable);
        // A request for account B, or one with no account, while A is active yields accountChanged
        // even though the named template exists.
        QTest::newRow("3 another account") << request(Source::Inbound, idRent, std::nullopt, plannerAccountB) << saved << a
                                           << true << Plan::only(K::accountChanged);
        QTest::newRow("3 request without account")
            << request(Source::Inbound, idRent, std::nullopt, std::nullopt) << saved << a << true
            << Plan::only(K::accountChanged);
        // The currency check depends on the source: the eur template is rejected for a tax request
        // but applied for an inbound one.
        QTest::newRow("4 tax request, euro template by id")
            << taxes(idEuro, std::nullopt) << saved << a << true << Plan::only(K::incompatibleCurrency);
        QTest::newRow("5 by id, inbound euro") << inbound(idEuro, std::nullopt) << saved << a << true
                                               << Plan::applyTemplate(idEuro, amount);
        QTest::newRow("5 tax request, blank currency") << taxes(idRent, std::nullopt) << saved << a << true
                                                       << Plan::applyTemplate(idRent, amount);
        // A czk currency written in lower case still passes for a tax request.
        QTest::newRow("5 tax request, czk") << taxes(idOther, std::nullopt)
                                            << QList{templ(idOther, QStringLiteral("X"), QStringLiteral("czk"))} << a
                                            << true << Plan::applyTemplate(idOther, amount);
        // A tax request naming a template when none exist yields noTemplates rather than
        // missingTemplate.
        QTest::newRow("6 tax request by id, no templates")
            << taxes(idRent, std::nullopt) << QList<QRPayeeTemplateValue>() << a << true << Plan::only(K::noTemplates);
        QTest::newRow("7 tax request, id missing") << taxes(idOther, std::nullopt) << saved << a << true
                                                   << Plan::missingTemplate(std::nullopt);
        // With both an id and a hint, the id is looked up first and its miss is reported with the
        // hint carried along, without falling back to the name, although a template named by the
        // hint exists.
        QTest::newRow("7 id before hint") << inbound(idOther, QStringLiteral("Nájem")) << saved << a << true
                                          << Plan::missingTemplate(QStringLiteral("Nájem"));
        // Ids must match exactly: the lower-cased form of an existing id finds nothing.
        QTest::newRow("7 id compared exactly") << inbound(idRent.toLower(), std::nullopt) << saved << a << true
                                               << Plan::missingTemplate(std::nullopt);
        // The hint is trimmed and compared ignoring case and accents, so it matches both names;
        // two matches give ambiguousTemplate carrying the untrimmed hint.
        QTest::newRow("8 two folded names")
            << inbound(std::nullopt, QStringLiteral(" Nájem ")) << QList{templ(idRent, QStringLiteral("najem")),
                                                                         templ(idOther, QStringLiteral("NÁJEM"))}
            << a << true << Plan::ambiguousTemplate(QStringLiteral(" Nájem "));
        // Name matching ignores case here too, and the matched template still fails the currency
        // check for a tax request.
        QTest::newRow("9 tax request by name, euro")
            << taxes(std::nullopt, QStringLiteral("euro")) << saved << a << true << Plan::only(K::incompatibleCurrency);
        QTest::newRow("10 trimmed, folded lower case")
            << inbound(std::nullopt, QStringLiteral(" Nájem\n")) << QList{templ(idRent, QStringLiteral("najem"))} << a
            << true << Plan::applyTemplate(idRent, amount);
        // A leading no-break space is trimmed like an ordinary one.
        QTest::newRow("10 folded upper case")
            << inbound(std::nullopt, QStringLiteral("\u00a0Nájem ")) << QList{templ(idRent, QStringLiteral("NÁJEM"))}
            << a << true << Plan::applyTemplate(idRent, amount);
        QTest::newRow("11 tax request by name, no templates")
            << taxes(std::nullopt, QStringLiteral("Nájem")) << QList<QRPayeeTemplateValue>() << a << true
            << Plan::only(K::noTemplates);
        // Trimming touches only the ends: inner runs of spaces are kept, and a prefix of a name
        // does not count as a match.
        QTest::newRow("12 two inner spaces")
            << inbound(std::nullopt, QStringLiteral("Nájem  byt")) << QList{templ(idRent, QStringLiteral("Nájem byt"))}
            << a << true << Plan::missingTemplate(QStringLiteral("Nájem  byt"));
        QTest::newRow("12 no partial match")
            << inbound(std::nullopt, QStringLiteral("Nájem")) << QList{templ(idRent, QStringLiteral("Nájem byt"))} << a
            << true << Plan::missingTemplate(QStringLiteral("Nájem"));
        // An inbound request naming neither id nor hint only prefills the amount, whatever
        // templates exist.
        QTest::newRow("13 amount only") << inbound(std::nullopt, std::nullopt) << saved << a << true
                                        << Plan::amountOnly(amount);
        // Clearing the amount shows that amountOnly passes an absent amount through unchanged.
        QRPrefillRequest noAmount = inbound(std::nullopt, std::nullopt);
        noAmount.amount.reset();
        QTest::newRow("13 without amount") << noAmount << QList<QRPayeeTemplateValue>() << a << true
                                           << Plan::amountOnly(std::nullopt);
        // A tax request that names nothing yields noTemplates even with templates saved, so no tax
        // row here ends in amountOnly.
        QTest::newRow("14 tax request naming nothing")
            << taxes(std::nullopt, std::nullopt) << saved << a << true << Plan::only(K::noTemplates);
    }

    void plan()
    {
        QFETCH(QRPrefillRequest, request);
        QFETCH(QList<QRPayeeTemplateValue>, templates);
        QFETCH(std::optional<QUuid>, active);
        QFETCH(bool, available);
        QFETCH(Plan, expected);
        // Kinds are compared as integers first so a mismatch prints both kinds; the equality check
        // then also covers the carried id, amount or hint.
        const Plan result = QRPrefillPlanner::plan(request, templates, active, available);
        QCOMPARE(int(result.kind), int(expected.kind));
        QVERIFY(result == expected);
    }

    // Only amounts above zero with at most two decimals and no larger than 9999999.99 get text,
    // with trailing zeros dropped; zero, negatives, three decimals, ten million and NaN give no
    // text.
    void amountText_data()
    {
        QTest::addColumn<Decimal>("amount");
        QTest::addColumn<std::optional<QString>>("text");
        QTest::newRow("whole") << *Decimal::parse(u"1500") << std::optional<QString>(QStringLiteral("1500"));
        QTest::newRow("trailing zero dropped") << *Decimal::parse(u"1234.50")
                                               << std::optional<QString>(QStringLiteral("1234.5"));
        QTest::newRow("highest") << *Decimal::parse(u"9999999.99")
                                 << std::optional<QString>(QStringLiteral("9999999.99"));
        QTest::newRow("zero") << Decimal() << std::optional<QString>();
        QTest::newRow("negative") << *Decimal::parse(u"-5") << std::optional<QString>();
        QTest::newRow("three decimals") << *Decimal::parse(u"12.345") << std::optional<QString>();
        QTest::newRow("ten million") << *Decimal::parse(u"10000000") << std::optional<QString>();
        QTest::newRow("NaN") << Decimal::nan() << std::optional<QString>();
    }

    void amountText()
    {
        QFETCH(Decimal, amount);
        QFETCH(std::optional<QString>, text);
        QCOMPARE(QRPrefillPlanner::amountText(amount), text);
    }
};

// QTEST_APPLESS_MAIN runs these tests without creating any application object.
QTEST_APPLESS_MAIN(TestQRPrefillPlanner)
#include "tst_qr_prefill_planner.moc"
