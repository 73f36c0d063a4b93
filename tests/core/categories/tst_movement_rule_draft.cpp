/*
 * Tests MovementRuleDraft::make, which proposes a sorting rule from one movement: the field to
 * match, the pattern text, the amount sign and the target category. Movements come from
 * movement(), which sets amount, counterpart, message and category. The pattern cases show when
 * the counterpart is used, when the message takes over, how a known brand is picked out, and how
 * text is trimmed and cut. The category cases show when the movement's own category carries over.
 */
#include "core/bank/vur_transaction.h"
#include "core/categories/movement_rule_draft.h"
#include "support/transaction_builder.h"

#include <QTest>
#include <QUuid>

using namespace zorvik;

namespace {

const QList<CategoryValue> draftCategories = {
    {QStringLiteral("software"), QStringLiteral("Software"), CategoryKind::expense, false, 0},
    {QStringLiteral("old"), QStringLiteral("Staré"), CategoryKind::expense, true, 1},
    {QStringLiteral("client"), QStringLiteral("Klient"), CategoryKind::income, false, 2},
};

VurTransaction movement(const char *amount, std::optional<QString> counterpart, std::optional<QString> message,
                        std::optional<QString> category = std::nullopt)
{
    // The builder sets counterpart and category; the message is assigned on the result.
    VurTransaction t = TransactionBuilder().amount(amount).counterpart(std::move(counterpart)).category(std::move(category));
    t.message = std::move(message);
    return t;
}

} // namespace

// Lets RuleField values be stored in QTest data columns and read with QFETCH.
Q_DECLARE_METATYPE(RuleField)

class MovementRuleDraftTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pattern_data()
    {
        QTest::addColumn<VurTransaction>("transaction");
        QTest::addColumn<RuleField>("field");
        QTest::addColumn<QString>("pattern");

        const auto merchant = RuleField::merchant;
        const auto message = RuleField::message;
        // 10 characters of prefix plus 190 x characters gives 200 in all.
        const QString long200 = QStringLiteral("Dodavatel ") + QString(190, QLatin1Char('x'));
        // A brand inside the counterparty is taken alone, spelled as in the counterparty, and the
        // surrounding text is dropped.
        QTest::newRow("brand in the counterparty, spelled as there")
            << movement("-500", "  OpenAI *ChatGPT Subscr ", "karta 1234") << merchant << "ChatGPT";
        // A card-payment counterparty sends the search to the message, where the brand is found.
        QTest::newRow("brand in the message behind a card payment")
            << movement("-300", "Platba kartou", "FIGMA.COM monthly") << message << "FIGMA";
        QTest::newRow("card payment without a brand uses the message")
            << movement("-300", "Platba kartou", "  Kavárna U Rohu ") << message << "Kavárna U Rohu";
        // A generic counterparty, even with odd spacing and case, gives way to the message.
        QTest::newRow("generic text folded") << movement("-1", "POHYB NA  ÚČTU", "poplatek") << message << "poplatek";
        // Newlines, tabs and spaces around the counterparty are trimmed.
        QTest::newRow("plain counterparty trimmed")
            << movement("-1", "\n Hetzner Online GmbH \t", "faktura") << merchant << "Hetzner Online GmbH";
        // An IBAN counterparty, with or without spaces, is never used as the pattern.
        QTest::newRow("IBAN counterparty uses the message")
            << movement("2000", "CZ65 0800 0000 1920 0014 5399", "Faktura 2026-04") << message << "Faktura 2026-04";
        QTest::newRow("IBAN without message gives an empty merchant")
            << movement("2000", "CZ6508000000192000145399", std::nullopt) << merchant << "";
        // A blank message still selects the message field, with an empty pattern.
        QTest::newRow("blank message may stay empty") << movement("-1", "Platba", "   ") << message << "";
        QTest::newRow("nothing at all") << movement("-1", std::nullopt, std::nullopt) << merchant << "";
        // Patterns are cut to their first 120 characters.
        QTest::newRow("200 characters cut to 120") << movement("-1", long200, std::nullopt) << merchant
                                                   << long200.left(120);
        // 119 plain letters and then "é" written with a combining accent: the cut keeps it whole.
        QTest::newRow("cut never splits a character")
            << movement("-1", QString(119, 'a') + QStringLiteral("e\u0301zzz"), std::nullopt) << merchant
            << QString(119, 'a') + QStringLiteral("e\u0301");
        // A counterparty that contains no known brand is used whole.
        QTest::newRow("stripe is no brand pattern")
            << movement("5000", "Stripe Payments Europe", std::nullopt) << merchant << "Stripe Payments Europe";
    }
    void pattern()
    {
        QFETCH(VurTransaction, transaction);
        QFETCH(RuleField, field);
        QFETCH(QString, pattern);
        const RuleValue draft = MovementRuleDraft::make(transaction, draftCategories);
        QCOMPARE(draft.field, field);
        QCOMPARE(draft.pattern, pattern);
    }

    void categoryAndSign_data()
    {
        QTest::addColumn<VurTransaction>("transaction");
        QTest::addColumn<QString>("category");
        QTest::addColumn<RuleAmountSign>("sign");
        // The sign follows the amount: negative gives expense, positive gives income and zero
        // gives any.
        QTest::newRow("own live category") << movement("-10", "A", {}, "software") << "software" << RuleAmountSign::expense;
        // The category is kept only if it exists, is not archived and fits the kind implied by the
        // amount.
        QTest::newRow("archived category dropped") << movement("-10", "A", {}, "old") << "" << RuleAmountSign::expense;
        QTest::newRow("unknown category dropped") << movement("-10", "A", {}, "gone") << "" << RuleAmountSign::expense;
        QTest::newRow("category of the other kind dropped")
            << movement("10", "A", {}, "software") << "" << RuleAmountSign::income;
        // A zero amount keeps no category, even one that is active.
        QTest::newRow("amount 0") << movement("0", "A", {}, "software") << "" << RuleAmountSign::any;
        // Any positive amount, here 0.01, counts as income.
        QTest::newRow("income") << movement("0.01", "A", {}, "client") << "client" << RuleAmountSign::income;
    }
    void categoryAndSign()
    {
        QFETCH(VurTransaction, transaction);
        QFETCH(QString, category);
        QFETCH(RuleAmountSign, sign);
        const RuleValue draft = MovementRuleDraft::make(transaction, draftCategories);
        QCOMPARE(draft.categoryID, category);
        QCOMPARE(draft.sign, sign);
        QCOMPARE(draft.priority, 0);
        QVERIFY(draft.isEnabled);
        QVERIFY(!QUuid::fromString(draft.id).isNull());
        // Two drafts from the same movement get different ids.
        QVERIFY(draft.id != MovementRuleDraft::make(transaction, draftCategories).id);
    }
};

QTEST_GUILESS_MAIN(MovementRuleDraftTest)
#include "tst_movement_rule_draft.moc"
