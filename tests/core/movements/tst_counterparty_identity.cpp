/*
 * Checks how a movement is reduced to a counterparty key and identity. A usable counter-account
 * comes first, then a folded counterparty name, and otherwise the movement's own id. The identity
 * id is the SHA-256 hex of the key, and each rule has its own basis text and a flag saying whether
 * related payments group. Table rows pin exact keys, pairs of movements must share an id, and a
 * cache of identities must agree with fresh ones.
 */
#include "core/bank/vur_transaction.h"
#include "core/movements/counterparty_identity.h"
#include "foundation/text_rules.h"

#include <QRegularExpression>
#include <QTest>

using namespace zorvik;

namespace {

// Every field has a default, so an aggregate initialiser can stop after any field; for example,
// Party{"6"} has only an id.
struct Party {
    QString id = QStringLiteral("1");
    std::optional<QString> counterpart{};
    std::optional<QString> contraAccount{};
    std::optional<QString> contraBankCode{};
};

VurTransaction partyMovement(const Party &p)
{
    VurTransaction t;
    t.id = p.id;
    // Amount and currency are fixed, so between rows only the four counterparty fields vary.
    t.amount = Decimal::fromInt(-100);
    t.currency = QStringLiteral("CZK");
    t.counterpart = p.counterpart;
    t.contraAccount = p.contraAccount;
    t.contraBankCode = p.contraBankCode;
    return t;
}

// Expected basis texts, one for each rule: account, name and movement.
const QString accountBasis = QStringLiteral("Pohyby se stejným protiúčtem. Název z banky se může lišit.");
const QString nameBasis =
    QStringLiteral("Pohyby se shodným názvem protistrany z banky. Stejný název nemusí znamenat stejného obchodníka.");
const QString movementBasis = QStringLiteral("Chybí jednoznačný protiúčet nebo název. Zobrazuji pouze tento pohyb.");

} // namespace

Q_DECLARE_METATYPE(Party)

class CounterpartyIdentityTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rules_data();
    void rules();
    void sharedIdentities_data();
    void sharedIdentities();
    void movementIdentitiesStandAlone();
    void manyAtOnce();
};

void CounterpartyIdentityTest::rules_data()
{
    QTest::addColumn<Party>("party");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("basis");
    QTest::addColumn<bool>("groups");

    // The key packs bank code 0800, the prefix 19 padded to 000019 and the number 2000145399 into
    // one run of digits. That is why the same account written as a spaced Czech IBAN reaches the
    // same key.
    QTest::newRow("domestic counter-account wins over the name")
        << Party{"1", "Alza.cz", "19-2000145399", "0800"} << "account:CZ:0800000019" "2000145399" << accountBasis
        << true;
    // Runs of spaces and tabs collapse to one space, case folds, diacritics drop, and leading and
    // trailing blanks go.
    QTest::newRow("name folded and collapsed")
        << Party{"2", "  KAUFLAND  Česká\trepublika "} << "name:kaufland ceska republika" << nameBasis << true;
    // A name that only starts with a generic phrase still counts as a name.
    QTest::newRow("only begins with a generic name")
        << Party{"3", "Platba kartou Albert"} << "name:platba kartou albert" << nameBasis << true;
    // Sixty-four letters are no account number, so the account rule yields and the folded name
    // decides.
    QTest::newRow("counter-account refused falls through to the name")
        << Party{"4", "Nájem", QString(64, QLatin1Char('a')), "0800"} << "name:najem" << nameBasis << true;
    // Generic names, whatever their case or spacing, fall to the movement rule. They all use id
    // 77, so each row expects the key movement:77 and no grouping.
    for (const char *generic : {"Platba kartou", "POHYB NA ÚČTU", "Bezhotovostní  převod", "Stripe", "převod",
                                "PLATBA"}) {
        QTest::addRow("generic %s", generic)
            << Party{"77", QString::fromUtf8(generic)} << "movement:77" << movementBasis << false;
    }
    // A counterpart that is itself an account number is not taken as a name.
    QTest::newRow("account-number counterpart is masked, no name")
        << Party{"5", "19-2000145399/0800"} << "movement:5" << movementBasis << false;
    QTest::newRow("missing counterpart") << Party{"6"} << "movement:6" << movementBasis << false;
    // Text that is only blanks counts as a missing counterpart.
    QTest::newRow("white-space counterpart") << Party{"7", " \n "} << "movement:7" << movementBasis << false;
}

void CounterpartyIdentityTest::rules()
{
    QFETCH(Party, party);
    QFETCH(QString, key);
    QFETCH(QString, basis);
    QFETCH(bool, groups);

    const VurTransaction t = partyMovement(party);
    QCOMPARE(CounterpartyIdentity::key(t), key);
    const CounterpartyIdentity identity(t);
    // The expected id is computed from the expected key, so key and id cannot drift apart. The
    // regex then requires exactly 64 lowercase hex digits.
    QCOMPARE(identity.id, sha256Hex(key.toUtf8()));
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(identity.id).hasMatch());
    QCOMPARE(identity.basis, basis);
    QCOMPARE(identity.groupsRelatedPayments, groups);
    // A second identity built from the same movement compares equal, so the result depends on the
    // movement alone.
    QCOMPARE(CounterpartyIdentity(t), identity);
}

void CounterpartyIdentityTest::sharedIdentities_data()
{
    QTest::addColumn<Party>("a");
    QTest::addColumn<Party>("b");
    // The same counter-account under two different names must give one id, because the account
    // rule ignores the name.
    QTest::newRow("one counter-account under two names")
        << Party{"1", "ALZA.CZ a.s.", "2000145399", "0800"} << Party{"2", "Alza", "2000145399", "0800"};
    // The domestic form and the spaced IBAN of one account must give one id.
    QTest::newRow("domestic number and its Czech IBAN")
        << Party{"1", "Nájem", "19-2000145399", "0800"} << Party{"2", "Nájem", "CZ65 0800 0000 1920 0014 5399"};
    QTest::newRow("name in other case and spacing") << Party{"1", "Alza.cz"} << Party{"2", " alza.cz "};
    QTest::newRow("name without diacritics")
        << Party{"1", "Kaufland Česká republika"} << Party{"2", "KAUFLAND  CESKA REPUBLIKA"};
}

void CounterpartyIdentityTest::sharedIdentities()
{
    QFETCH(Party, a);
    QFETCH(Party, b);
    QCOMPARE(CounterpartyIdentity(partyMovement(a)).id, CounterpartyIdentity(partyMovement(b)).id);
}

void CounterpartyIdentityTest::movementIdentitiesStandAlone()
{
    // The same generic name under two movement ids gives two ids, because the movement rule keeps
    // each movement apart.
    const CounterpartyIdentity first(partyMovement({"10", "Platba"}));
    const CounterpartyIdentity second(partyMovement({"11", "Platba"}));
    QVERIFY(first.id != second.id);
    // A stored format: a known key gives a known digest.
    QCOMPARE(CounterpartyIdentity(partyMovement({"1", "Alza.cz"})).id,
             QStringLiteral("42461c343ff64a5e3c4c975a19ae6f84148571bfc99932c95fd796cc3e1f67dd"));
}

void CounterpartyIdentityTest::manyAtOnce()
{
    // Each party twice under other movement ids: only the movement rule tells them apart.
    const QList<Party> parties{{"1", "Alza.cz", "19-2000145399", "0800"}, {"2", "Alza.cz"}, {"3", " ALZA.CZ "},
                               {"4", "Platba kartou"}, {"5", "19-2000145399/0800"}, {"6"}, {"7", ""},
                               {"8", "Nájem", QString(64, QLatin1Char('a')), "0800"}, {"9", "Alza.cz", "", ""}};
    // The cache is queried 18 times, once per party in each round. In round two the ids become 10,
    // 20 … 90, so a result remembered under an old id or key would differ for the movement-rule
    // parties. Party 9's empty account strings must fall through to its name.
    CounterpartyIdentities identities;
    for (const QString &suffix : {QString(), QStringLiteral("0")}) {
        // The party is taken by value, so the suffix changes only this copy.
        for (Party party : parties) {
            party.id += suffix;
            const VurTransaction t = partyMovement(party);
            QCOMPARE(identities.id(t), CounterpartyIdentity(t).id);
        }
    }
}

QTEST_APPLESS_MAIN(CounterpartyIdentityTest)
#include "tst_counterparty_identity.moc"
