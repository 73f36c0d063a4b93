/*
 * Tests ReviewCardTexts, the static functions that build the Czech user-facing strings of review
 * cards from subscription price changes, movement splits, row counts and review findings. Each
 * case builds its input value directly and compares the returned QString exactly, including
 * non-breaking spaces, comma decimals and Kč for CZK. The data-driven cases pass cadences and
 * optional splits through QTest columns, which is why those types are declared as metatypes.
 */
#include <QTest>

#include "core/review/review_card_texts.h"
#include "support/decimal_text.h"

using namespace zorvik;

namespace {

using zorvik::testdata::dec;

// Builds a split of the original amount in the given currency into a food part and a home part,
// with all amounts parsed from text by dec.
MovementSplit split(const char *original, const QString &currency, const char *first, const char *second)
{
    MovementSplit s;
    s.originalAmount = dec(original);
    s.currency = currency;
    s.parts = {{QStringLiteral("food"), dec(first)}, {QStringLiteral("home"), dec(second)}};
    return s;
}

} // namespace

// QTest columns and QFETCH need these types registered as metatypes.
Q_DECLARE_METATYPE(SubscriptionCadence)
Q_DECLARE_METATYPE(std::optional<MovementSplit>)

class ReviewCardTextsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void priceIncrease_data()
    {
        QTest::addColumn<SubscriptionCadence>("cadence");
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("prices");
        QTest::addColumn<QString>("increase");
        // Amounts use a non-breaking space as the thousands separator and before Kč, so the
        // expected strings are assembled from it.
        const QString nb = QStringLiteral("\u00a0");
        // Monthly: 10 Kč more each month times 12 months gives 120,00 Kč a year. The yearly row's
        // 1000 → 1100 gives 100,00 Kč.
        QTest::newRow("monthly") << SubscriptionCadence::Monthly << "100" << "110"
                                 << "100,00" + nb + "Kč → 110,00" + nb + "Kč"
                                 << "Nárůst 10,0 % · odhad navíc 120,00" + nb +
                                        "Kč za rok při zachování této ceny a intervalu.";
        QTest::newRow("yearly") << SubscriptionCadence::Yearly << "1000" << "1100"
                                << "1" + nb + "000,00" + nb + "Kč → 1" + nb + "100,00" + nb + "Kč"
                                << "Nárůst 10,0 % · odhad navíc 100,00" + nb +
                                       "Kč za rok při zachování této ceny a intervalu.";
        // A rise of 10 on 300 is 3.33 %, shown rounded to one decimal as 3,3 %. With an unknown
        // cadence the yearly extra is 0,00 Kč, yet the sentence keeps the same wording.
        QTest::newRow("unknown cadence, a third") << SubscriptionCadence::Unknown << "300" << "310"
                                                  << "300,00" + nb + "Kč → 310,00" + nb + "Kč"
                                                  << "Nárůst 3,3 % · odhad navíc 0,00" + nb +
                                                         "Kč za rok při zachování této ceny a intervalu.";
    }
    void priceIncrease()
    {
        QFETCH(SubscriptionCadence, cadence);
        QFETCH(QString, previous);
        QFETCH(QString, current);
        SubscriptionPriceChange change;
        change.currency = QStringLiteral("CZK");
        change.cadence = cadence;
        change.previous = *Decimal::parse(previous);
        change.current = *Decimal::parse(current);
        // QTEST compares the result with the column of that name in the current row.
        QTEST(ReviewCardTexts::priceLine(change), "prices");
        QTEST(ReviewCardTexts::increaseLine(change), "increase");
    }

    void splitTitle_data()
    {
        QTest::addColumn<std::optional<MovementSplit>>("split");
        QTest::addColumn<QString>("title");
        const QString edit = QStringLiteral("Upravit rozdělení…");
        const QString repair = QStringLiteral("Opravit rozdělení…");
        // The movement is −300 CZK. A split fits when its original amount and currency match the
        // movement and its positive parts sum to 300; then the title offers editing, and every
        // other row expects the repair title.
        QTest::newRow("fits") << std::optional(split("-300", "CZK", "100", "200")) << edit;
        QTest::newRow("another amount") << std::optional(split("-250", "CZK", "100", "150")) << repair;
        QTest::newRow("another currency") << std::optional(split("-300", "EUR", "100", "200")) << repair;
        QTest::newRow("parts do not add up") << std::optional(split("-300", "CZK", "100", "150")) << repair;
    }
    void splitTitle()
    {
        QFETCH(std::optional<MovementSplit>, split);
        VurTransaction movement;
        movement.amount = dec("-300");
        movement.currency = QStringLiteral("CZK");
        movement.split = split;
        QTEST(ReviewCardTexts::splitTitle(movement), "title");
    }

    void rowsBeyondFive()
    {
        // The line states the count minus five, so 6 gives 1 and 1205 gives 1200, and it is empty
        // at five.
        QCOMPARE(ReviewCardTexts::moreRowsLine(5), QString());
        QCOMPARE(ReviewCardTexts::moreRowsLine(6), QStringLiteral("A dalších 1 pohybů. Zobraz je v Pohybech."));
        QCOMPARE(ReviewCardTexts::moreRowsLine(1205),
                 QStringLiteral("A dalších 1200 pohybů. Zobraz je v Pohybech."));
    }

    void documentsAndCheckbox()
    {
        QCOMPARE(ReviewCardTexts::documentsTitle(3), QStringLiteral("Doklady (3)…"));
        // With no known count, the parentheses are left out.
        QCOMPARE(ReviewCardTexts::documentsTitle(std::nullopt), QStringLiteral("Doklady…"));
        ReviewFinding finding;
        finding.kind = ReviewFinding::Kind::subscriptionPriceIncrease;
        VurTransaction row;
        row.counterpart = QStringLiteral("Streamio");
        finding.rows = {row};
        // Without priceChange the finding gets the generic title even though its kind is a price
        // increase, and attaching a change switches the title.
        QCOMPARE(ReviewCardTexts::checkboxTitle(finding), QStringLiteral("Vyřešeno"));
        SubscriptionPriceChange change;
        change.title = QStringLiteral("Streamio");
        finding.priceChange = std::make_shared<const SubscriptionPriceChange>(change);
        QCOMPARE(ReviewCardTexts::checkboxTitle(finding), QStringLiteral("Změnu jsem ověřil"));
        // The accessible name joins the checkbox title, the finding label with the change title,
        // and the row's own title.
        QCOMPARE(ReviewCardTexts::checkboxAccessibleName(finding, &row),
                 QStringLiteral("Změnu jsem ověřil: Možné zdražení: Streamio, ") + row.title());
        // A movement no longer there is not named.
        QCOMPARE(ReviewCardTexts::checkboxAccessibleName(finding, nullptr),
                 QStringLiteral("Změnu jsem ověřil: Možné zdražení: Streamio"));
    }
};

QTEST_GUILESS_MAIN(ReviewCardTextsTest)
#include "tst_review_card_texts.moc"
