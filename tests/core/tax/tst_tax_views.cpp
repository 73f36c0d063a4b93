/*
 * Data-driven QtTest cases check the text and numbers that TaxViews derives from a SetAsideSummary
 * for March 2026. The areas covered are the figures block, the progress tile, the QR amount line,
 * the QR prefill request, the payee template menu and area, and the settings lines. Rows come from
 * the summary() helper, which fixes the month, a 15 % rate and the net-flow basis, so each row
 * varies only counts and amounts. Expected strings write "_" for non-breaking spaces, and cs()
 * turns these into U+00A0 before comparing. The amountLine test also runs prefillAmount and
 * qrRequest on the same row, so the displayed estimate and the request amount must agree.
 */
#include "core/qr/qr_prefill_planner.h"
#include "core/tax/tax_views.h"
#include "support/decimal_text.h"
#include "support/prague_times.h"

#include <QTest>

using namespace zorvik;
using TileState = TaxViews::ProgressTile::State;

namespace {

// Fixed active account for every request built here; its value only matters for the accountID
// equality check.
const QUuid account = QUuid::fromString(QStringLiteral("{6f1c2b7e-3a4d-4e5f-9a0b-1c2d3e4f5a6b}"));

// "_" stands for the non-breaking spaces of the cs_CZ number format.
QString cs(QString text)
{
    // replace edits the by-value copy and returns it, so "1_000,00_Kč" becomes "1 000,00 Kč" with
    // U+00A0 in both gaps.
    return text.replace(QLatin1Char('_'), QChar(0x00A0));
}

// Noon on 10 March 2026 in Prague time; the "březen 2026" heading and tile title rely on it, and
// shifted(-1) reaches February.
ReserveMonth march()
{
    return ReserveMonth(pragueAt(QStringLiteral("2026-03-10 12:00")));
}

using zorvik::testdata::dec;

// Brace order is counted, transfers, currencies, so {0, 0, 3} means three excluded other-currency
// movements only, and {} means no movements at all.
struct Counts {
    int counted = 0;
    int transfers = 0;
    int currencies = 0;
};

// Arguments run target, saved, income, expenses, base, which is not the field order; e.g.
// summary({4}, "0", "0", "1000", "2500.5", "-1500.5") has target 0 and base -1500.5.
SetAsideSummary summary(Counts counts, const char *target, const char *saved = "0", const char *income = "0",
                        const char *expenses = "0", const char *base = "0")
{
    // The empty braces are overwritten below; only the month, the 15 % rate and the netFlow basis
    // stay fixed for every row.
    SetAsideSummary s{march(), 15, SetAsideBasis::netFlow, {}, {}, {}, {}, {}};
    s.income = dec(income);
    s.expenses = dec(expenses);
    s.base = dec(base);
    s.target = dec(target);
    s.manualSaved = dec(saved);
    s.transactionCount = counts.counted;
    s.excludedTransferCount = counts.transfers;
    s.excludedCurrencyCount = counts.currencies;
    return s;
}

// Every payee shares one IBAN; only id, name and currency differ, which is what templateRows and
// canPrepare read.
QRPayeeTemplateValue payee(const QString &id, const QString &name, const QString &currency)
{
    QRPayeeTemplateValue value;
    value.id = id;
    value.draft.name = name;
    value.draft.iban = QStringLiteral("CZ6508000000192000145399");
    value.draft.currency = currency;
    return value;
}

using Templates = QList<QRPayeeTemplateValue>;
using OptText = std::optional<QString>;

} // namespace

class TestTaxViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void figures_data();
    void figures();
    void baseLabelFollowsTheSettings();
    void progressTile_data();
    void progressTile();
    void amountLine_data();
    void amountLine();
    void requestCarriesTheWholeTarget();
    void canPrepare_data();
    void canPrepare();
    void templateMenu();
    void templateArea();
    void settingsSummary();
    void reserveDraftReadsBack();
};

void TestTaxViews::figures_data()
{
    QTest::addColumn<SetAsideSummary>("summary");
    QTest::addColumn<QString>("income");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("count");
    QTest::addColumn<OptText>("transfers");
    QTest::addColumn<bool>("currencies");
    QTest::addColumn<bool>("negative");

    // noDataAmount is expected for income and base whenever no CZK movement was counted.
    const QString none = TaxViews::noDataAmount;
    const QString zero = cs(QStringLiteral("0,00_Kč"));
    QTest::newRow("no movements") << summary({}, "0") << none << none
                                  << QStringLiteral("Uložené korunové pohyby: 0 · včetně nezařazených") << OptText()
                                  << false << false;
    // A negative base without data stays quiet: there is nothing to explain.
    QTest::newRow("only EUR") << summary({0, 0, 3}, "0", "0", "0", "0", "-5") << none << none
                              << QStringLiteral("Uložené korunové pohyby: 0 · včetně nezařazených") << OptText()
                              << true << false;
    // Zero counted movements but two excluded transfers shows 0,00 Kč instead of the no-data mark
    // and adds the transfer note.
    QTest::newRow("only own transfers")
        << summary({0, 2, 0}, "0") << zero << zero
        << QStringLiteral("Uložené korunové pohyby: 0 · včetně nezařazených")
        << OptText(QStringLiteral("Převody mimo výpočet: 2 · podle nastavených účtů, orientační")) << false << false;
    // Income 1000 minus expenses 2500.5 gives base -1500.5, which sets the negative flag so the
    // zero-target explanation appears.
    QTest::newRow("expenses above income")
        << summary({4, 0, 0}, "0", "0", "1000", "2500.5", "-1500.5") << cs(QStringLiteral("1_000,00_Kč"))
        << cs(QStringLiteral("-1_500,50_Kč")) << QStringLiteral("Uložené korunové pohyby: 4 · včetně nezařazených")
        << OptText() << false << true;
}

void TestTaxViews::figures()
{
    QFETCH(SetAsideSummary, summary);
    const TaxViews::Figures f = TaxViews::figures(summary, SetAsideBasis::netFlow);
    QCOMPARE(f.heading, QStringLiteral("Pohyby za březen 2026"));
    QTEST(f.income, "income");
    QTEST(f.base, "base");
    QTEST(f.count, "count");
    QTEST(f.transfers, "transfers");
    QFETCH(bool, currencies);
    QCOMPARE(f.currencies.has_value(), currencies);
    if (currencies)
        QCOMPARE(*f.currencies, QStringLiteral("Jiné měny nezapočítáváme. Převod měn zatím není."));
    QFETCH(bool, negative);
    // Rows without the negative flag must have no negativeBase text at all.
    QCOMPARE(f.negativeBase, negative ? OptText(QStringLiteral("Čistý pohyb je záporný, proto je cíl 0 Kč.")) : OptText());
}

// The summary itself uses netFlow, yet the label follows the basis passed to figures(), not the
// one stored in the summary.
void TestTaxViews::baseLabelFollowsTheSettings()
{
    const SetAsideSummary s = summary({1}, "150", "0", "1000", "0", "1000");
    QCOMPARE(TaxViews::figures(s, SetAsideBasis::netFlow).baseLabel, QStringLiteral("Čistý měsíční pohyb"));
    QCOMPARE(TaxViews::figures(s, SetAsideBasis::income).baseLabel, QStringLiteral("Jen příjmy"));
}

void TestTaxViews::progressTile_data()
{
    QTest::addColumn<SetAsideSummary>("summary");
    QTest::addColumn<TileState>("state");
    QTest::addColumn<QString>("center");
    QTest::addColumn<double>("share");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("detail");

    QTest::newRow("only EUR") << summary({0, 0, 2}, "0") << TileState::otherCurrencies << QStringLiteral("—") << 0.0
                              << QString() << QStringLiteral("V tomhle měsíci nemáš korunové pohyby. Měny nepřevádíme.");
    // A stored reserve does not count without movements.
    QTest::newRow("no movements, reserve stored")
        << summary({}, "0", "800") << TileState::noMovements << QStringLiteral("—") << 0.0 << QString()
        << QStringLiteral("Pro tenhle měsíc nemáš uložené pohyby. Nejdřív je synchronizuj.");
    // With nothing saved, the center shows the target "3 000" with no decimals, and the headline
    // names the target instead of a percentage.
    QTest::newRow("nothing put aside") << summary({3}, "3000") << TileState::nothingSaved << cs(QStringLiteral("3_000"))
                                       << 0.0 << cs(QStringLiteral("Cíl 3_000,00_Kč"))
                                       << QStringLiteral("Skutečně odloženou částku doplň ručně v Daních.");
    // A zero target gives share 0 and center "0" instead of dividing 500 by 0.
    QTest::newRow("percent 0 with 500 saved")
        << summary({3}, "0", "500") << TileState::zeroTarget << QStringLiteral("0") << 0.0
        << cs(QStringLiteral("Cíl 0,00_Kč")) << cs(QStringLiteral("Ručně odloženo 500,00_Kč. Cíl je nulový."));
    // share = saved / target = 1200 / 3000 = 0.4, shown as "40 %".
    QTest::newRow("3 000 / 1 200") << summary({3}, "3000", "1200") << TileState::partlySaved
                                   << cs(QStringLiteral("1_200")) << 0.4 << cs(QStringLiteral("40 %"))
                                   << cs(QStringLiteral("Ručně 1_200,00_Kč z cíle 3_000,00_Kč"));
    // 5000 / 3000 is capped to share 1.0 and "100 %", while the center and detail still show the
    // real 5 000.
    QTest::newRow("3 000 / 5 000") << summary({3}, "3000", "5000") << TileState::targetReached
                                   << cs(QStringLiteral("5_000")) << 1.0 << cs(QStringLiteral("100 %"))
                                   << cs(QStringLiteral("Ručně 5_000,00_Kč z cíle 3_000,00_Kč"));
    // 12.5 % and 13.5 %: ties go to the even neighbour.
    QTest::newRow("tie rounds down to even") << summary({1}, "1000", "125") << TileState::partlySaved
                                             << QStringLiteral("125") << 0.125 << QStringLiteral("12 %")
                                             << cs(QStringLiteral("Ručně 125,00_Kč z cíle 1_000,00_Kč"));
    // 135 / 1000 = 13.5 %, rounded to the even 14 %; the previous row rounds 12.5 % down to 12 %.
    QTest::newRow("tie rounds up to even") << summary({1}, "1000", "135") << TileState::partlySaved
                                           << QStringLiteral("135") << 0.135 << QStringLiteral("14 %")
                                           << cs(QStringLiteral("Ručně 135,00_Kč z cíle 1_000,00_Kč"));
    // The center keeps the entered precision "1 500,5" while the detail uses two decimals; 1500.5
    // / 3000 ≈ 0.5002 shows as "50 %".
    QTest::newRow("saved with decimals") << summary({1}, "3000", "1500.5") << TileState::partlySaved
                                         << cs(QStringLiteral("1_500,5")) << 1500.5 / 3000 << QStringLiteral("50 %")
                                         << cs(QStringLiteral("Ručně 1_500,50_Kč z cíle 3_000,00_Kč"));
}

void TestTaxViews::progressTile()
{
    QFETCH(SetAsideSummary, summary);
    const TaxViews::ProgressTile tile = TaxViews::progressTile(summary);
    QCOMPARE(tile.title, QStringLiteral("Odklad na daň · březen 2026"));
    QTEST(tile.state, "state");
    QTEST(tile.center, "center");
    QFETCH(double, share);
    // share is a double, so it is compared with a 1e-9 tolerance, and the actual value is printed
    // on failure.
    QVERIFY2(qAbs(tile.share - share) < 1e-9, qPrintable(QString::number(tile.share)));
    QTEST(tile.headline, "headline");
    QTEST(tile.detail, "detail");
}

void TestTaxViews::amountLine_data()
{
    QTest::addColumn<SetAsideSummary>("summary");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<Decimal>>("amount");

    const QString noEstimate = QStringLiteral("Pro tenhle měsíc nemáš odhad odkladu, částku doplň sám.");
    // The estimate is the whole target, 4 500, not the 1 500 left after the 3 000 already saved.
    QTest::newRow("4 500 with 3 000 saved") << summary({5}, "4500", "3000")
                                            << cs(QStringLiteral("Orientační částka: 4_500,00_Kč"))
                                            << std::optional(dec("4500"));
    QTest::newRow("9 999 999") << summary({5}, "9999999") << cs(QStringLiteral("Orientační částka: 9_999_999,00_Kč"))
                               << std::optional(dec("9999999"));
    // 9 999 999 is still shown, but 10 000 000 exceeds the QR limit, so there is no amount and the
    // user must fill it in.
    QTest::newRow("10 000 000") << summary({5}, "10000000")
                                << QStringLiteral("Odhad překračuje limit QR. Částku doplň sám.")
                                << std::optional<Decimal>();
    QTest::newRow("no movements") << summary({}, "0") << noEstimate << std::optional<Decimal>();
    QTest::newRow("only EUR") << summary({0, 0, 4}, "0") << noEstimate << std::optional<Decimal>();
    QTest::newRow("target 0") << summary({5}, "0", "300") << noEstimate << std::optional<Decimal>();
    QTest::newRow("only own transfers, target 0") << summary({0, 2}, "0") << noEstimate << std::optional<Decimal>();
}

// The line text, the estimate flag, prefillAmount and the request amount must agree for every row.
void TestTaxViews::amountLine()
{
    QFETCH(SetAsideSummary, summary);
    QFETCH(std::optional<Decimal>, amount);
    const TaxViews::AmountLine line = TaxViews::amountLine(summary);
    QTEST(line.text, "text");
    QCOMPARE(line.estimate, amount.has_value());
    QCOMPARE(TaxViews::prefillAmount(summary), amount);
    const std::optional<QRPrefillRequest> request = TaxViews::qrRequest(summary, QStringLiteral("t1"), account);
    // A template id and an account always yield a request here, even when the amount is empty.
    QVERIFY(request);
    QCOMPARE(request->amount, amount);
}

void TestTaxViews::requestCarriesTheWholeTarget()
{
    const SetAsideSummary s = summary({5}, "4500", "3000");
    // An empty template id or a missing account yields no request.
    QCOMPARE(TaxViews::qrRequest(s, QString(), account), std::nullopt);
    QCOMPARE(TaxViews::qrRequest(s, QStringLiteral("t1"), std::nullopt), std::nullopt);

    const std::optional<QRPrefillRequest> first = TaxViews::qrRequest(s, QStringLiteral("t1"), account);
    const std::optional<QRPrefillRequest> second = TaxViews::qrRequest(s, QStringLiteral("t1"), account);
    QVERIFY(first && second);
    QCOMPARE(first->templateID, OptText(QStringLiteral("t1")));
    QCOMPARE(first->nameHint, OptText());
    QCOMPARE(first->source, QRPrefillRequest::Source::Taxes);
    QCOMPARE(first->accountID, std::optional(account));
    QCOMPARE(first->amount, std::optional(dec("4500")));
    QVERIFY(!first->id.isNull());
    // Two calls with equal inputs get different non-null ids, so each call mints its own id.
    QVERIFY(first->id != second->id);
}

void TestTaxViews::canPrepare_data()
{
    QTest::addColumn<Templates>("templates");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<bool>("account");
    QTest::addColumn<bool>("available");
    QTest::addColumn<SetAsideSummary>("summary");
    QTest::addColumn<bool>("expected");

    // Only the currency separates these two lists; canPrepare rejects the EUR payee.
    const Templates one{payee(QStringLiteral("cz"), QStringLiteral("Finanční úřad"), QStringLiteral("CZK"))};
    const Templates euro{payee(QStringLiteral("eu"), QStringLiteral("Pojišťovna"), QStringLiteral("EUR"))};
    const SetAsideSummary estimate = summary({5}, "4500");
    const SetAsideSummary noEstimate = summary({}, "0");
    // An empty selection cannot be prepared, even with an estimate.
    QTest::newRow("one CZK template, none chosen") << one << QString() << true << true << estimate << false;
    QTest::newRow("one CZK template chosen") << one << QStringLiteral("cz") << true << true << estimate << true;
    // Whether an amount is present plays no part.
    QTest::newRow("chosen, no estimate") << one << QStringLiteral("cz") << true << true << noEstimate << true;
    // Exceeding the QR limit only drops the amount; preparation is still allowed.
    QTest::newRow("chosen, above the QR limit")
        << one << QStringLiteral("cz") << true << true << summary({5}, "10000000") << true;
    QTest::newRow("EUR template chosen") << euro << QStringLiteral("eu") << true << true << estimate << false;
    // A selected id missing from the template list blocks preparation.
    QTest::newRow("template gone") << one << QStringLiteral("deleted") << true << true << estimate << false;
    // Without an account qrRequest returns nullopt, and canPrepare also receives no active
    // account.
    QTest::newRow("no account") << one << QStringLiteral("cz") << false << true << estimate << false;
    QTest::newRow("templates unavailable") << one << QStringLiteral("cz") << true << false << estimate << false;
}

void TestTaxViews::canPrepare()
{
    QFETCH(Templates, templates);
    QFETCH(QString, selected);
    QFETCH(bool, account);
    QFETCH(bool, available);
    QFETCH(SetAsideSummary, summary);
    // The local bool named account hides the namespace constant, so ::account is needed to reach
    // the QUuid.
    const std::optional<QUuid> active = account ? std::optional(::account) : std::nullopt;
    const std::optional<QRPrefillRequest> request = TaxViews::qrRequest(summary, selected, active);
    QTEST(TaxViews::canPrepare(request, templates, active, available), "expected");
}

void TestTaxViews::templateMenu()
{
    const Templates templates{payee(QStringLiteral("a"), QStringLiteral("ČSSZ"), QStringLiteral("CZK")),
                              payee(QStringLiteral("b"), QStringLiteral("Pojišťovna"), QStringLiteral("EUR")),
                              payee(QStringLiteral("c"), QStringLiteral("Lowercase"), QStringLiteral("czk"))};
    // The placeholder row with an empty id comes first; non-CZK payees get "· jiná měna" and a
    // false flag, and the lowercase "czk" counts as another currency too.
    const QList<TaxViews::TemplateRow> expected{
        {QString(), QStringLiteral("Vyber šablonu…"), true},
        {QStringLiteral("a"), QStringLiteral("ČSSZ"), true},
        {QStringLiteral("b"), QStringLiteral("Pojišťovna · jiná měna"), false},
        {QStringLiteral("c"), QStringLiteral("Lowercase · jiná měna"), false},
    };
    QCOMPARE(TaxViews::templateRows(templates), expected);
    // An empty template list still yields the placeholder row.
    QCOMPARE(TaxViews::templateRows({}).size(), 1);
}

void TestTaxViews::templateArea()
{
    using Area = TaxViews::TemplateArea;
    // A false first or second argument gives unavailable whatever the third is; only when both are
    // true does the third choose between empty and choose.
    QCOMPARE(TaxViews::templateArea(false, true, true), Area::unavailable);
    QCOMPARE(TaxViews::templateArea(true, false, true), Area::unavailable);
    QCOMPARE(TaxViews::templateArea(true, true, false), Area::empty);
    QCOMPARE(TaxViews::templateArea(true, true, true), Area::choose);
}

void TestTaxViews::settingsSummary()
{
    QCOMPARE(TaxViews::settingsLine(15, SetAsideBasis::netFlow), QStringLiteral("15 % · Čistý měsíční pohyb"));
    QCOMPARE(TaxViews::settingsLine(30, SetAsideBasis::income), QStringLiteral("30 % · Jen příjmy"));
    // Reserves are keyed "yyyy-MM"; March has no entry, so its line shows 0,00 Kč, while February
    // finds 1 200,00 Kč.
    const QMap<QString, Decimal> reserves{{QStringLiteral("2026-02"), dec("1200")}};
    QCOMPARE(TaxViews::settingsMonthLine(march(), reserves), cs(QStringLiteral("březen 2026 · už odloženo 0,00_Kč")));
    QCOMPARE(TaxViews::settingsMonthLine(march().shifted(-1), reserves),
             cs(QStringLiteral("únor 2026 · už odloženo 1_200,00_Kč")));
}

void TestTaxViews::reserveDraftReadsBack()
{
    const QMap<QString, Decimal> reserves{{QStringLiteral("2026-03"), dec("1500.5")},
                                          {QStringLiteral("2026-02"), dec("1500")}};
    // The draft drops trailing zeros ("1 500,5", "1 500") and is a plain "0" for a month with no
    // stored reserve.
    QCOMPARE(TaxViews::reserveDraft(march(), reserves), cs(QStringLiteral("1_500,5")));
    QCOMPARE(TaxViews::reserveDraft(march().shifted(-1), reserves), cs(QStringLiteral("1_500")));
    QCOMPARE(TaxViews::reserveDraft(march().shifted(-2), reserves), QStringLiteral("0"));
}

// Creates a QCoreApplication without any GUI for the test run.
QTEST_GUILESS_MAIN(TestTaxViews)
#include "tst_tax_views.moc"
