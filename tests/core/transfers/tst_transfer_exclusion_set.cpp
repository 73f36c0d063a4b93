/*
 * Tests TransferExclusionSet, which decides whether a transaction's counter-account matches an
 * identity built from a list of IBAN texts and an optional synced account. The table-driven
 * isTransfer test checks each row both through isTransfer and through financialRows, so the two
 * must agree: a matching movement yields zero rows and any other movement yields one. The other
 * tests check that financialRows keeps input order and leaves its argument unchanged, and that
 * equivalent IBAN spellings collapse into one identity.
 */
#include "core/bank/vur_account.h"
#include "core/bank/vur_transaction.h"
#include "core/transfers/transfer_exclusion_set.h"

#include <QTest>

using namespace zorvik;

namespace {

using OptText = std::optional<QString>;
const OptText none;
const QString setCzechIBAN = QStringLiteral("CZ43 0800 0000 1900 0012 3456"); // 19-123456/0800
const QString setGermanIBAN = QStringLiteral("DE89 3704 0044 0532 0130 00");

// Builds an account with only number, bank code and CZK currency set, which is all these tests
// need for the set's synced account.
VurAccount synced(const QString &number, const QString &bank)
{
    VurAccount account;
    account.accountID = number;
    account.bankID = bank;
    account.currency = QStringLiteral("CZK");
    return account;
}

// Builds a CZK transaction whose counter-account and bank code may each be absent, because these
// are the two fields the set matches on.
VurTransaction movement(const QString &id, const OptText &account, const OptText &bankCode)
{
    VurTransaction t;
    t.id = id;
    t.currency = QStringLiteral("CZK");
    t.contraAccount = account;
    t.contraBankCode = bankCode;
    return t;
}

} // namespace

// Lets QTest data columns hold an optional synced account.
Q_DECLARE_METATYPE(std::optional<zorvik::VurAccount>)

class TransferExclusionSetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void isTransfer_data();
    void isTransfer();
    void financialRowsKeepOrderAndLeaveTheInput();
    void identitiesCollapse();
};

void TransferExclusionSetTest::isTransfer_data()
{
    QTest::addColumn<QStringList>("ibans");
    QTest::addColumn<std::optional<VurAccount>>("account");
    QTest::addColumn<OptText>("contraAccount");
    QTest::addColumn<OptText>("contraBankCode");
    QTest::addColumn<bool>("transfer");

    const std::optional<VurAccount> noAccount;
    const std::optional<VurAccount> syncedAccount = synced(QStringLiteral("123456"), QStringLiteral("2010"));
    const QStringList noList;
    const QStringList czech{setCzechIBAN};

    // With neither a list nor an account there is no identity, so even a fully specified
    // counter-account is not a transfer.
    QTest::newRow("empty set") << noList << noAccount << OptText("123456") << OptText("2010") << false;
    QTest::newRow("synced account, domestic number")
        << noList << syncedAccount << OptText("123456") << OptText("2010") << true;
    // An IBAN-shaped counter-account with no separate bank code still matches the synced domestic
    // account 123456 at bank 2010.
    QTest::newRow("synced account, its czech IBAN")
        << noList << syncedAccount << OptText("CZ00 2010 0000 0000 0012 3456") << none << true;
    // The same number at another bank code is a different account.
    QTest::newRow("synced account, other bank")
        << noList << syncedAccount << OptText("123456") << OptText("0800") << false;
    QTest::newRow("listed czech IBAN, domestic number")
        << czech << noAccount << OptText("19-123456") << OptText("0800") << true;
    // Leading zeros in both the prefix and the number are ignored when comparing.
    QTest::newRow("listed czech IBAN, prefix zeros")
        << czech << noAccount << OptText("000019-0000123456") << OptText("0800") << true;
    // A bank code written after a slash in the account text serves when the bank code field is
    // absent.
    QTest::newRow("listed czech IBAN, bank code in the text")
        << czech << noAccount << OptText("19-123456/0800") << none << true;
    // The prefix is part of the identity, so 123456 without 19- does not match the listed IBAN.
    QTest::newRow("listed czech IBAN, no prefix is another account")
        << czech << noAccount << OptText("123456") << OptText("0800") << false;
    // A foreign IBAN matches only as IBAN text, here compared with spaces removed and case
    // ignored.
    QTest::newRow("listed foreign IBAN, by IBAN in lower case")
        << QStringList{setGermanIBAN} << noAccount << OptText("de89370400440532013000") << none << true;
    // A foreign IBAN is not matched through a domestic number and bank code, even when they look
    // like pieces of it.
    QTest::newRow("listed foreign IBAN, not by a domestic-looking number")
        << QStringList{setGermanIBAN} << noAccount << OptText("532013000") << OptText("3704") << false;
    // A domestic number with no bank code in either field cannot be matched, not even to the
    // synced account's own number.
    QTest::newRow("no bank code anywhere")
        << czech << syncedAccount << OptText("123456") << none << false;
    QTest::newRow("no counter-account") << czech << syncedAccount << none << OptText("0800") << false;
    // The 64 trailing x characters make the text unreadable as an account, so it is not a transfer
    // even though it starts with a matching number and bank.
    QTest::newRow("token-shaped counter-account")
        << czech << noAccount << OptText("19-123456/0800" + QString(64, QLatin1Char('x'))) << none << false;
    // Unreadable entries and a truncated IBAN are skipped one by one, and the valid Czech IBAN in
    // the same list still matches.
    QTest::newRow("invalid list text ignored, the others apply")
        << QStringList{QStringLiteral("not an IBAN"), QStringLiteral("DE89 3704"), setCzechIBAN} << noAccount
        << OptText("19-123456") << OptText("0800") << true;
}

void TransferExclusionSetTest::isTransfer()
{
    QFETCH(QStringList, ibans);
    QFETCH(std::optional<VurAccount>, account);
    QFETCH(OptText, contraAccount);
    QFETCH(OptText, contraBankCode);
    QFETCH(bool, transfer);

    const TransferExclusionSet set(ibans, account);
    const VurTransaction t = movement(QStringLiteral("1"), contraAccount, contraBankCode);
    // Checks the single-movement answer and the filtering path on the same movement, so any
    // disagreement between them fails the row.
    QCOMPARE(set.isTransfer(t), transfer);
    QCOMPARE(set.financialRows({t}).size(), transfer ? 0 : 1);
}

void TransferExclusionSetTest::financialRowsKeepOrderAndLeaveTheInput()
{
    const QList<VurTransaction> movements{
        movement(QStringLiteral("1"), OptText("777/0100"), none),
        movement(QStringLiteral("2"), OptText("19-123456"), OptText("0800")),
        movement(QStringLiteral("3"), none, none),
        movement(QStringLiteral("4"), OptText("123456"), OptText("2010")),
        movement(QStringLiteral("5"), OptText(setGermanIBAN), none),
    };
    // Copy kept to prove afterwards that financialRows did not modify its input.
    const QList<VurTransaction> before = movements;

    // A default-constructed set and one built from empty inputs both pass every movement through
    // unchanged.
    QCOMPARE(TransferExclusionSet().financialRows(movements), movements);
    QCOMPARE(TransferExclusionSet({}, std::nullopt).financialRows(movements), movements);

    // Movement 2 matches the listed IBAN and movement 4 matches the synced account, so both are
    // dropped; 1 is another account, 3 has no counter-account and 5 is an unlisted German IBAN,
    // leaving 1, 3, 5 in input order.
    const TransferExclusionSet set({setCzechIBAN}, synced(QStringLiteral("123456"), QStringLiteral("2010")));
    QStringList kept;
    for (const VurTransaction &t : set.financialRows(movements))
        kept.append(t.id);
    QCOMPARE(kept, (QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("5")}));
    QCOMPARE(movements, before);
}

void TransferExclusionSetTest::identitiesCollapse()
{
    // The second text differs from setCzechIBAN in case, spacing and its two check digits, yet
    // yields the same single identity, so identities are keyed by the account rather than by the
    // raw text.
    const TransferExclusionSet set({setCzechIBAN, QStringLiteral("cz99080000001900 00123456")}, std::nullopt);
    QCOMPARE(set.identities().size(), 1);
    // The synced account's own number is one more identity, even with an empty list.
    QCOMPARE(TransferExclusionSet({}, synced(QStringLiteral("19-123456"), QStringLiteral("0800"))),
             TransferExclusionSet({setCzechIBAN}, std::nullopt));
    // A synced account with an empty bank code contributes no identity at all.
    QCOMPARE(TransferExclusionSet({}, synced(QStringLiteral("123456"), QStringLiteral(""))).identities().size(), 0);
}

// QTEST_APPLESS_MAIN runs the tests without creating any application object.
QTEST_APPLESS_MAIN(TransferExclusionSetTest)
#include "tst_transfer_exclusion_set.moc"
