/*
 * Tests the monthly tax set-aside in three parts. TaxSetAsideEngine::calculate turns a list of
 * movements, a month, a percent, a basis and an amount already saved into a summary of sums,
 * counts, progress and caption. A group of functions converts the basis to and from raw text and
 * JSON. TaxSetAsideSettings reads, migrates and writes the percent and basis per account, and
 * keeps the selected month. The settings tests share RecordingSettingsStore, which keeps values in
 * memory, logs every write attempt, can refuse writes and can mark keys as holding unreadable
 * rows. activate(scope, legacyOwner) chooses the keys in use and may copy the unscoped legacy
 * values to the owner's scoped keys.
 */
#include "core/bank/vur_account.h"
#include "core/bank/vur_transaction.h"
#include "core/tax/set_aside_basis.h"
#include "core/tax/tax_set_aside_engine.h"
#include "core/tax/tax_set_aside_settings.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/json/json_value.h"
#include "platform/clock.h"
#include "support/decimal_text.h"
#include "support/prague_times.h"
#include "support/transaction_builder.h"

#include <QSet>
#include <QSignalSpy>
#include <QTest>

using namespace zorvik;

namespace {

using Stored = QMap<QString, SettingsValue>;
using Movements = QList<VurTransaction>;
using OptUuid = std::optional<QUuid>;

const QString ownIBAN = QStringLiteral("CZ43 0800 0000 1900 0012 3456"); // 19-123456/0800
const QUuid accountA = QUuid::fromString(QStringLiteral("{6f1c2b7e-3a4d-4e5f-9a0b-1c2d3e4f5a6b}"));
const QUuid accountB = QUuid::fromString(QStringLiteral("{0a9b8c7d-6e5f-4a3b-8c2d-1e0f9a8b7c6d}"));
const QString percentKey = QStringLiteral("zorvik.taxSetAside.percent");
const QString basisKey = QStringLiteral("zorvik.taxSetAside.basis");
// A scoped key is the base key, a dot and the account's upper-case UUID without braces. The
// lower-case form is tested below as a different key.
const QString percentA = percentKey + QStringLiteral(".6F1C2B7E-3A4D-4E5F-9A0B-1C2D3E4F5A6B");
const QString basisA = basisKey + QStringLiteral(".6F1C2B7E-3A4D-4E5F-9A0B-1C2D3E4F5A6B");
const QString percentB = percentKey + QStringLiteral(".0A9B8C7D-6E5F-4A3B-8C2D-1E0F9A8B7C6D");
const QString basisB = basisKey + QStringLiteral(".0A9B8C7D-6E5F-4A3B-8C2D-1E0F9A8B7C6D");

// A movement at a Prague local time with a decimal amount given as text, in CZK unless another
// currency is given.
VurTransaction movement(const QString &when, const char *amount, const QString &currency = QStringLiteral("CZK"))
{
    return TransactionBuilder().date(pragueAt(when)).amount(amount).currency(currency);
}

// The contra account and bank code match the own IBAN held by the exclusion set in the tests, so
// the engine treats this movement as an own transfer.
VurTransaction ownTransfer(const QString &when, const char *amount)
{
    VurTransaction t = movement(when, amount);
    t.contraAccount = QStringLiteral("19-123456");
    t.contraBankCode = QStringLiteral("0800");
    return t;
}

// A movement whose amount is not a number, used to test how such rows are counted.
VurTransaction withoutAmount(const QString &when, const QString &currency)
{
    return TransactionBuilder().date(pragueAt(when)).amount(Decimal::nan()).currency(currency);
}

using zorvik::testdata::dec;

SettingsValue number(double v)
{
    return SettingsValue{v};
}

SettingsValue text(const char *v)
{
    return SettingsValue{QString::fromUtf8(v)};
}

// User defaults that remember every write, and can refuse them.
class RecordingSettingsStore final : public SettingsStore {
public:
    // Starts from the given stored values, with no unreadable keys, no writes and writes allowed.
    explicit RecordingSettingsStore(Stored values = {}) : values(std::move(values)) {}

    SettingsValue value(const QString &key) const override { return values.value(key); }
    // Logs every attempt, refused ones included. Only a successful write stores the value and
    // clears the key's unreadable mark.
    bool setValue(const QString &key, const SettingsValue &value) override
    {
        writes.append({key, value});
        if (refuse)
            return false;
        values.insert(key, value);
        unreadable.remove(key);
        return true;
    }
    // These write paths always report failure and change nothing; only setValue writes.
    bool remove(const QString &) override { return false; }
    bool removeWithPrefix(const QString &) override { return false; }
    bool setValues(const QMap<QString, SettingsValue> &) override { return false; }
    QStringList keys() const override { return values.keys(); }
    // Reports only the keys marked in unreadable, whether or not values holds them.
    bool holdsUnreadable(const QString &key) const override { return unreadable.contains(key); }

    Stored values;
    // Rows kept under these keys that cannot be read (a newer version's).
    QSet<QString> unreadable;
    // Each setValue call in order, as key and value.
    QList<std::pair<QString, SettingsValue>> writes;
    // When true, setValue logs the attempt but stores nothing and returns false.
    bool refuse = false;
};

} // namespace

Q_DECLARE_METATYPE(zorvik::SetAsideBasis)
Q_DECLARE_METATYPE(Stored)
Q_DECLARE_METATYPE(OptUuid)
Q_DECLARE_METATYPE(zorvik::SettingsValue)

class TaxSetAsideTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void calculate_data();
    void calculate();
    void sliceOfTheMonthGivesTheSameSummary();
    void basisRawValues();
    void readingRules_data();
    void readingRules();
    void activation_data();
    void activation();
    void migrationLeavesUnreadableRows_data();
    void migrationLeavesUnreadableRows();
    void writes();
    void notifications();
    void monthFollowsEveryActivation();
};

void TaxSetAsideTest::calculate_data()
{
    QTest::addColumn<Movements>("movements");
    QTest::addColumn<int>("percent");
    QTest::addColumn<SetAsideBasis>("basis");
    QTest::addColumn<Decimal>("manualSaved");
    // income, expenses, base, target, manualSaved
    QTest::addColumn<QStringList>("sums");
    // percent used, counted, other currency, own transfers
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<QString>("progress"); // empty: none

    const SetAsideBasis net = SetAsideBasis::netFlow;
    const SetAsideBasis income = SetAsideBasis::income;
    const Decimal none;

    // With no movements everything is 0 except the saved amount, which passes through, and there
    // is no progress.
    QTest::newRow("no movements") << Movements{} << 15 << net << dec("300") << QStringList{"0", "0", "0", "0", "300"}
                                  << QList<int>{15, 0, 0, 0} << "";
    // March 2026 changes to summer time on the 29th: it still ends at local midnight.
    QTest::newRow("the month's bounds")
        << Movements{movement("2026-02-28 23:59", "9999"), movement("2026-03-01 00:00", "1000"),
                     movement("2026-03-31 23:59", "500"), movement("2026-04-01 00:00", "9999")}
        << 15 << net << none << QStringList{"1500", "0", "1500", "225", "0"} << QList<int>{15, 2, 0, 0} << "";
    // The EUR movement and the lower-case "czk" one are both counted apart, so the currency must
    // match exactly. 15% of the remaining 1000 is 150.
    QTest::newRow("another currency counted apart")
        << Movements{movement("2026-03-05", "1000"), movement("2026-03-06", "500", "EUR"),
                     movement("2026-03-07", "-80", "czk")}
        << 15 << net << none << QStringList{"1000", "0", "1000", "150", "0"} << QList<int>{15, 1, 2, 0} << "";
    // The transfer to the own account is neither summed nor counted as a movement; it is counted
    // apart.
    QTest::newRow("own transfer counted apart")
        << Movements{movement("2026-03-05", "1000"), ownTransfer("2026-03-06", "5000")} << 15 << net << none
        << QStringList{"1000", "0", "1000", "150", "0"} << QList<int>{15, 1, 0, 1} << "";
    // With only transfers nothing is counted and the target is 0, so the 100 saved shows no
    // progress.
    QTest::newRow("only own transfers")
        << Movements{ownTransfer("2026-03-05", "5000"), ownTransfer("2026-03-06", "-200")} << 15 << net
        << dec("100") << QStringList{"0", "0", "0", "0", "100"} << QList<int>{15, 0, 0, 2} << "";
    // A zero amount adds to the movement count but to neither sum.
    QTest::newRow("zero amount counted, not summed")
        << Movements{movement("2026-03-05", "0")} << 15 << net << none << QStringList{"0", "0", "0", "0", "0"}
        << QList<int>{15, 1, 0, 0} << "";
    // Rows without an amount are dropped before the currency check, so even the EUR one is not
    // counted as another currency.
    QTest::newRow("no amount: left out of every count")
        << Movements{withoutAmount("2026-03-05", "CZK"), withoutAmount("2026-03-05", "EUR"),
                     movement("2026-03-06", "100")}
        << 15 << net << none << QStringList{"100", "0", "100", "15", "0"} << QList<int>{15, 1, 0, 0} << "";
    // Expenses are reported as a positive sum. A net flow of 10000 − 12000 = −2000 gives a target
    // of 0, never a negative one.
    QTest::newRow("negative net flow")
        << Movements{movement("2026-03-05", "10000"), movement("2026-03-06", "-12000")} << 15 << net << none
        << QStringList{"10000", "12000", "-2000", "0", "0"} << QList<int>{15, 2, 0, 0} << "";
    // The income basis ignores expenses: 15% of 10000 is 1500.
    QTest::newRow("income basis")
        << Movements{movement("2026-03-05", "10000"), movement("2026-03-06", "-12000")} << 15 << income << none
        << QStringList{"10000", "12000", "10000", "1500", "0"} << QList<int>{15, 2, 0, 0} << "";
    // The percent is clamped to 0 to 60 before use, and the clamped value is reported as the
    // percent used: 60% of 1000 is 600.
    QTest::newRow("percent above 60") << Movements{movement("2026-03-05", "1000")} << 75 << net << none
                                      << QStringList{"1000", "0", "1000", "600", "0"} << QList<int>{60, 1, 0, 0} << "";
    QTest::newRow("percent below 0") << Movements{movement("2026-03-05", "1000")} << -5 << net << none
                                     << QStringList{"1000", "0", "1000", "0", "0"} << QList<int>{0, 1, 0, 0} << "";
    // The target is rounded to whole units: 15% of 10 is 1.5, which becomes 2.
    QTest::newRow("1.5 rounds up") << Movements{movement("2026-03-05", "10")} << 15 << net << none
                                   << QStringList{"10", "0", "10", "2", "0"} << QList<int>{15, 1, 0, 0} << "";
    QTest::newRow("185.184 rounds down") << Movements{movement("2026-03-05", "1234.56")} << 15 << net << none
                                         << QStringList{"1234.56", "0", "1234.56", "185", "0"}
                                         << QList<int>{15, 1, 0, 0} << "";
    QTest::newRow("half of 3") << Movements{movement("2026-03-05", "3")} << 50 << net << none
                               << QStringList{"3", "0", "3", "2", "0"} << QList<int>{50, 1, 0, 0} << "";
    // Halves round away from zero rather than to the even neighbour.
    QTest::newRow("half of 5: 2.5 is 3, not the even 2")
        << Movements{movement("2026-03-05", "5")} << 50 << net << none << QStringList{"5", "0", "5", "3", "0"}
        << QList<int>{50, 1, 0, 0} << "";
    // A saved amount that is not a number, or a negative one, counts as 0.
    QTest::newRow("saved amount not a number") << Movements{} << 15 << net << Decimal::nan()
                                               << QStringList{"0", "0", "0", "0", "0"} << QList<int>{15, 0, 0, 0}
                                               << "";
    QTest::newRow("negative saved amount") << Movements{} << 15 << net << dec("-100")
                                           << QStringList{"0", "0", "0", "0", "0"} << QList<int>{15, 0, 0, 0} << "";
    // Progress is saved divided by target: 250 / 1000 = 0.25.
    QTest::newRow("a quarter saved") << Movements{movement("2026-03-05", "10000")} << 10 << net << dec("250")
                                     << QStringList{"10000", "0", "10000", "1000", "250"}
                                     << QList<int>{10, 1, 0, 0} << "0.25";
    // Saving more than the target caps progress at 1.
    QTest::newRow("more than the target saved")
        << Movements{movement("2026-03-05", "10000")} << 10 << net << dec("1500")
        << QStringList{"10000", "0", "10000", "1000", "1500"} << QList<int>{10, 1, 0, 0} << "1";
    // Nothing saved gives no progress at all rather than 0.
    QTest::newRow("nothing saved") << Movements{movement("2026-03-05", "10000")} << 10 << net << dec("0")
                                   << QStringList{"10000", "0", "10000", "1000", "0"} << QList<int>{10, 1, 0, 0}
                                   << "";
    // With a target of 0 there is no progress even when something was saved.
    QTest::newRow("saved without a target")
        << Movements{movement("2026-03-05", "-500")} << 10 << net << dec("250")
        << QStringList{"0", "500", "-500", "0", "250"} << QList<int>{10, 1, 0, 0} << "";
    QTest::newRow("saved with only a transfer, target 0")
        << Movements{ownTransfer("2026-03-05", "10000")} << 20 << income << dec("250")
        << QStringList{"0", "0", "0", "0", "250"} << QList<int>{20, 0, 0, 1} << "";
}

void TaxSetAsideTest::calculate()
{
    QFETCH(Movements, movements);
    QFETCH(int, percent);
    QFETCH(SetAsideBasis, basis);
    QFETCH(Decimal, manualSaved);
    QFETCH(QStringList, sums);
    QFETCH(QList<int>, counts);
    QFETCH(QString, progress);

    // Any day of March stands for the whole month.
    const ReserveMonth march(pragueDay(QStringLiteral("2026-03-10")));
    const TransferExclusionSet own({ownIBAN}, std::nullopt);
    const SetAsideSummary s =
        TaxSetAsideEngine::calculate(movements, march, percent, basis, manualSaved, own);

    QCOMPARE(s.month, march);
    QCOMPARE(s.basis, basis);
    QCOMPARE((QStringList{s.income.toString(), s.expenses.toString(), s.base.toString(), s.target.toString(),
                          s.manualSaved.toString()}),
             sums);
    QCOMPARE((QList<int>{s.percent, s.transactionCount, s.excludedCurrencyCount, s.excludedTransferCount}), counts);
    QCOMPARE(s.progress() ? s.progress()->toString() : QString(), progress);

    // The caption shows the clamped percent, so the row with 75 reads 60.
    const QString caption = basis == SetAsideBasis::income ? QStringLiteral("%1 % z příjmů · orientační")
                                                           : QStringLiteral("%1 % z čistého pohybu · orientační");
    QCOMPARE(s.caption(), caption.arg(counts[0]));
}

void TaxSetAsideTest::sliceOfTheMonthGivesTheSameSummary()
{
    // A movement outside the month changes nothing, in any order.
    const ReserveMonth march(pragueDay(QStringLiteral("2026-03-10")));
    const Movements month{movement("2026-03-02", "2000"), movement("2026-03-20", "-300")};
    const Movements all{movement("2026-04-02", "7000"), month[1], movement("2026-01-02", "-9000"), month[0]};
    const TransferExclusionSet own({ownIBAN}, std::nullopt);
    // The whole summaries are compared, including the counts.
    QCOMPARE(TaxSetAsideEngine::calculate(all, march, 15, SetAsideBasis::netFlow, dec("10"), own),
             TaxSetAsideEngine::calculate(month, march, 15, SetAsideBasis::netFlow, dec("10"), own));
}

void TaxSetAsideTest::basisRawValues()
{
    // Raw values match exactly, so a different capitalisation is refused.
    QCOMPARE(setAsideBasisFromRawValue(QStringLiteral("netFlow")), SetAsideBasis::netFlow);
    QCOMPARE(setAsideBasisFromRawValue(QStringLiteral("income")), SetAsideBasis::income);
    QCOMPARE(setAsideBasisFromRawValue(QStringLiteral("Income")), std::nullopt);
    QCOMPARE(setAsideBasisToJson(SetAsideBasis::income), JsonValue(QStringLiteral("income")));
    QCOMPARE(setAsideBasisFromJson(JsonValue(QStringLiteral("netFlow"))), SetAsideBasis::netFlow);
    QCOMPARE(setAsideBasisFromJson(JsonValue(QStringLiteral("netflow"))), std::nullopt);
    // A JSON number is not a basis.
    QCOMPARE(setAsideBasisFromJson(JsonValue::fromInt(0)), std::nullopt);
}

void TaxSetAsideTest::readingRules_data()
{
    QTest::addColumn<SettingsValue>("stored");
    QTest::addColumn<int>("percent");
    QTest::addColumn<SetAsideBasis>("basis");
    const SetAsideBasis net = SetAsideBasis::netFlow;
    // Each row feeds the same stored value to both readers. An empty value gives the defaults, 15
    // and netFlow.
    QTest::newRow("nothing") << SettingsValue{} << 15 << net;
    QTest::newRow("20") << number(20) << 20 << net;
    QTest::newRow("0") << number(0) << 0 << net;
    QTest::newRow("60") << number(60) << 60 << net;
    // A percent out of range falls back to 15 rather than being clamped, unlike setPercent.
    QTest::newRow("61") << number(61) << 15 << net;
    QTest::newRow("-3") << number(-3) << 15 << net;
    // Only a whole stored number counts; a fraction, digits in text or a truth value falls back to
    // 15.
    QTest::newRow("20.5") << number(20.5) << 15 << net;
    QTest::newRow("text of digits") << text("20") << 15 << net;
    QTest::newRow("a truth value") << SettingsValue{true} << 15 << net;
    // Only the exact text "income" gives the income basis; anything else reads as netFlow.
    QTest::newRow("income") << text("income") << 15 << SetAsideBasis::income;
    QTest::newRow("Income") << text("Income") << 15 << net;
    QTest::newRow("netFlow") << text("netFlow") << 15 << net;
    QTest::newRow("income with a space") << text("income ") << 15 << net;
}

void TaxSetAsideTest::readingRules()
{
    QFETCH(SettingsValue, stored);
    QFETCH(int, percent);
    QFETCH(SetAsideBasis, basis);
    QCOMPARE(TaxSetAsideSettings::readPercent(stored), percent);
    QCOMPARE(TaxSetAsideSettings::readBasis(stored), basis);
}

void TaxSetAsideTest::activation_data()
{
    QTest::addColumn<Stored>("before");
    QTest::addColumn<OptUuid>("scope");
    QTest::addColumn<OptUuid>("legacyOwner");
    QTest::addColumn<int>("percent");
    QTest::addColumn<SetAsideBasis>("basis");
    QTest::addColumn<Stored>("after");

    const OptUuid noAccount;
    const SetAsideBasis net = SetAsideBasis::netFlow;
    const SetAsideBasis income = SetAsideBasis::income;
    const Stored legacy{{percentKey, number(25)}, {basisKey, text("income")}};

    // Nothing stored and nothing to migrate leaves the store untouched.
    QTest::newRow("fresh account") << Stored{} << OptUuid(accountA) << noAccount << 15 << net << Stored{};
    // When the scope is the legacy owner and has no values of its own, the unscoped values are
    // copied to its keys. The unscoped keys stay.
    QTest::newRow("legacy owner takes the unscoped values")
        << legacy << OptUuid(accountA) << OptUuid(accountA) << 25 << income
        << Stored{{percentKey, number(25)}, {basisKey, text("income")}, {percentA, number(25)},
                  {basisA, text("income")}};
    const Stored ownValues{{percentKey, number(25)}, {basisKey, text("income")}, {percentA, number(10)},
                           {basisA, text("netFlow")}};
    // Scoped values already present win, and nothing is copied over them.
    QTest::newRow("the owner's own values stay")
        << ownValues << OptUuid(accountA) << OptUuid(accountA) << 10 << net << ownValues;
    // A whole-number legacy percent is copied as it stands even though it reads as 15. The missing
    // basis is written as the text "netFlow".
    QTest::newRow("80 is copied and reads as 15")
        << Stored{{percentKey, number(80)}} << OptUuid(accountA) << OptUuid(accountA) << 15 << net
        << Stored{{percentKey, number(80)}, {percentA, number(80)}, {basisA, text("netFlow")}};
    QTest::newRow("basis text copied as it is")
        << Stored{{basisKey, text("Income")}} << OptUuid(accountA) << OptUuid(accountA) << 15 << net
        << Stored{{basisKey, text("Income")}, {percentA, number(15)}, {basisA, text("Income")}};
    // A fractional percent is not copied, and 15 is written instead. A basis that is not text is
    // replaced by "netFlow".
    QTest::newRow("a fraction is not copied")
        << Stored{{percentKey, number(20.5)}, {basisKey, number(1)}} << OptUuid(accountA) << OptUuid(accountA)
        << 15 << net
        << Stored{{percentKey, number(20.5)}, {basisKey, number(1)}, {percentA, number(15)},
                  {basisA, text("netFlow")}};
    const Stored wrongType{{percentKey, number(25)}, {percentA, text("20")}, {basisA, number(3)}};
    // Scoped keys holding values of the wrong type block the copy; they read as the defaults and
    // stay as they are.
    QTest::newRow("a value of the wrong type counts as present")
        << wrongType << OptUuid(accountA) << OptUuid(accountA) << 15 << net << wrongType;
    const Stored withB{{percentKey, number(25)}, {basisKey, text("income")}, {percentB, number(30)}};
    // For an account other than the owner only its own keys are read: 30 from B, and netFlow
    // because B has no basis, not the legacy income.
    QTest::newRow("another account than the owner")
        << withB << OptUuid(accountB) << OptUuid(accountA) << 30 << net << withB;
    // Without a scope the unscoped keys are read directly and nothing is written.
    QTest::newRow("no account") << legacy << noAccount << OptUuid(accountA) << 25 << income << legacy;
    const Stored lowerCase{{percentKey + QLatin1Char('.') + accountA.toString(QUuid::WithoutBraces), number(40)},
                           {basisKey + QLatin1Char('.') + accountA.toString(QUuid::WithoutBraces), text("income")}};
    // The scoped keys are stored with a lower-case UUID, so they are not read. Without an owner
    // nothing is migrated either.
    QTest::newRow("a lower-case key is another key")
        << lowerCase << OptUuid(accountA) << noAccount << 15 << net << lowerCase;
}

void TaxSetAsideTest::activation()
{
    QFETCH(Stored, before);
    QFETCH(OptUuid, scope);
    QFETCH(OptUuid, legacyOwner);
    QFETCH(int, percent);
    QFETCH(SetAsideBasis, basis);
    QFETCH(Stored, after);

    RecordingSettingsStore store(before);
    ManualClock clock(pragueDay(QStringLiteral("2026-03-10")));
    TaxSetAsideSettings settings(store, clock);
    // Activation both picks the keys to read and may write the migrated values.
    settings.activate(scope, legacyOwner);
    QCOMPARE(settings.percent(), percent);
    QCOMPARE(settings.basis(), basis);
    QCOMPARE(store.values, after);
    // The scope is reported as the upper-case UUID without braces, or nullopt without an account.
    QCOMPARE(settings.scope(), scope ? std::optional(scope->toString(QUuid::WithoutBraces).toUpper()) : std::nullopt);
}

void TaxSetAsideTest::migrationLeavesUnreadableRows_data()
{
    QTest::addColumn<QStringList>("unreadable");
    QTest::addColumn<Stored>("after");

    const Stored legacy{{percentKey, number(25)}, {basisKey, text("income")}};
    // An unreadable scoped row is neither read nor overwritten. The other scoped key is still
    // copied from the legacy values.
    QTest::newRow("the owner's percent") << QStringList{percentA}
                                         << Stored{{percentKey, number(25)}, {basisKey, text("income")},
                                                   {basisA, text("income")}};
    QTest::newRow("the owner's basis") << QStringList{basisA}
                                       << Stored{{percentKey, number(25)}, {basisKey, text("income")},
                                                 {percentA, number(25)}};
    QTest::newRow("both of the owner's") << QStringList{percentA, basisA} << legacy;
    // Not taken for nothing either: it is not copied as the default.
    QTest::newRow("the legacy percent") << QStringList{percentKey}
                                        << Stored{{basisKey, text("income")}, {basisA, text("income")}};
    QTest::newRow("the legacy basis") << QStringList{basisKey}
                                      << Stored{{percentKey, number(25)}, {percentA, number(25)}};
}

void TaxSetAsideTest::migrationLeavesUnreadableRows()
{
    QFETCH(QStringList, unreadable);
    QFETCH(Stored, after);

    // The unreadable keys are absent from the values, but the store still reports them as holding
    // rows.
    Stored before{{percentKey, number(25)}, {basisKey, text("income")}};
    for (const QString &key : unreadable)
        before.remove(key);
    RecordingSettingsStore store(before);
    // The keys are passed as the owner's, so activation must treat them as occupied.
    store.unreadable = QSet<QString>(unreadable.begin(), unreadable.end());
    ManualClock clock(pragueDay(QStringLiteral("2026-03-10")));
    TaxSetAsideSettings settings(store, clock);
    // Every start activates again; the rows stay through all of them.
    settings.activate(accountA, accountA);
    settings.activate(accountA, accountA);
    QCOMPARE(store.values, after);
    // Since a successful setValue clears the mark, the unchanged set also shows no write reached
    // those keys.
    QCOMPARE(store.unreadable, QSet<QString>(unreadable.begin(), unreadable.end()));
}

void TaxSetAsideTest::writes()
{
    RecordingSettingsStore store;
    ManualClock clock(pragueDay(QStringLiteral("2026-03-10")));
    TaxSetAsideSettings settings(store, clock);
    // A fresh account with no legacy owner writes nothing on activation.
    settings.activate(accountA, std::nullopt);
    QVERIFY(store.writes.isEmpty());

    using Write = std::pair<QString, SettingsValue>;
    // The value is clamped first and the clamped value is written: 75 is stored as 60.
    settings.setPercent(75);
    QCOMPARE(settings.percent(), 60);
    settings.setPercent(-1);
    QCOMPARE(settings.percent(), 0);
    settings.setPercent(15);
    // Setting the same value again still writes it.
    settings.setPercent(15);
    settings.setBasis(SetAsideBasis::income);
    settings.setBasis(SetAsideBasis::income);
    QCOMPARE(store.writes, (QList<Write>{{percentA, number(60)}, {percentA, number(0)}, {percentA, number(15)},
                                         {percentA, number(15)}, {basisA, text("income")},
                                         {basisA, text("income")}}));

    // In memory only.
    store.writes.clear();
    // The assign calls change only the values in memory and log no write.
    settings.assignPercent(33);
    settings.assignBasis(SetAsideBasis::netFlow);
    QCOMPARE(settings.percent(), 33);
    QVERIFY(store.writes.isEmpty());

    // Without an account the unscoped keys are the current ones.
    settings.activate(std::nullopt, accountA);
    settings.setPercent(20);
    // The activation itself wrote nothing; only setPercent reached the unscoped key.
    QCOMPARE(store.writes, (QList<Write>{{percentKey, number(20)}}));

    // A refused write keeps the value in memory and says nothing.
    store.refuse = true;
    settings.setPercent(40);
    settings.setBasis(SetAsideBasis::income);
    QCOMPARE(settings.percent(), 40);
    QCOMPARE(settings.basis(), SetAsideBasis::income);
    // The stored value is still the 20 written before refusal began.
    QCOMPARE(store.values.value(percentKey), number(20));
}

void TaxSetAsideTest::notifications()
{
    RecordingSettingsStore store(Stored{{percentA, number(30)}, {basisA, text("income")}, {percentB, number(30)}});
    ManualClock clock(pragueDay(QStringLiteral("2026-03-10")));
    TaxSetAsideSettings settings(store, clock);
    QSignalSpy scope(&settings, &TaxSetAsideSettings::scopeChanged);
    QSignalSpy percent(&settings, &TaxSetAsideSettings::percentChanged);
    QSignalSpy basis(&settings, &TaxSetAsideSettings::basisChanged);
    QSignalSpy month(&settings, &TaxSetAsideSettings::monthChanged);

    // The first activation changes scope, percent and basis, one signal each. The clock month is
    // unchanged, so there is no month signal.
    settings.activate(accountA, std::nullopt);
    QCOMPARE((QList<int>{int(scope.count()), int(percent.count()), int(basis.count()), int(month.count())}),
             (QList<int>{1, 1, 1, 0}));
    // Repeating the same activation and the same values emits nothing, so signals come only on
    // change.
    settings.activate(accountA, std::nullopt);
    settings.setPercent(30);
    settings.setBasis(SetAsideBasis::income);
    settings.assignPercent(30);
    QCOMPARE((QList<int>{int(scope.count()), int(percent.count()), int(basis.count()), int(month.count())}),
             (QList<int>{1, 1, 1, 0}));
    // Same percent, another basis.
    settings.activate(accountB, std::nullopt);
    // Both accounts hold 30, so only scope and basis signal: B has no basis and falls back to
    // netFlow.
    QCOMPARE((QList<int>{int(scope.count()), int(percent.count()), int(basis.count()), int(month.count())}),
             (QList<int>{2, 1, 2, 0}));
    // Setting the month already selected emits no signal.
    settings.setMonth(settings.month());
    settings.setPercent(31);
    QCOMPARE((QList<int>{int(percent.count()), int(month.count())}), (QList<int>{2, 0}));
}

void TaxSetAsideTest::monthFollowsEveryActivation()
{
    RecordingSettingsStore store;
    // Half an hour before April in Prague; still the afternoon of 31 March on this machine.
    ManualClock clock(pragueAt(QStringLiteral("2026-03-31 23:30")));
    TaxSetAsideSettings settings(store, clock);
    // The month is taken from the clock in Prague time, not on the machine's own zone.
    QCOMPARE(settings.month().id(), QStringLiteral("2026-03"));
    QSignalSpy month(&settings, &TaxSetAsideSettings::monthChanged);

    settings.setMonth(settings.month().shifted(-2));
    QCOMPARE(month.count(), 1);
    // Activation resets the selected month to the clock's month and signals because it changed.
    settings.activate(accountA, std::nullopt);
    QCOMPARE(settings.month().id(), QStringLiteral("2026-03"));
    QCOMPARE(month.count(), 2);

    settings.setMonth(settings.month().shifted(-1));
    // One hour later it is 00:30 on 1 April in Prague.
    clock.advance(3600);
    settings.activate(accountA, std::nullopt); // the same account again
    QCOMPARE(settings.month().id(), QStringLiteral("2026-04"));
    // Selecting February and then the reset to April on reactivating the same account give two
    // more signals.
    QCOMPARE(month.count(), 4);
}

QTEST_GUILESS_MAIN(TaxSetAsideTest)
#include "tst_tax_set_aside.moc"
