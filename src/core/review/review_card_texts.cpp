/*
 * Turns review finding values into the Czech texts of the review screen's cards and filters. It
 * covers kind labels and explanations, price-change lines built with formatMoney, and titles for
 * the card's actions. The functions hold no state; badgeTitle builds on kindLabel, and
 * checkboxAccessibleName builds on checkboxTitle.
 */
#include "core/review/review_card_texts.h"

#include "foundation/money_format.h"

namespace zorvik::ReviewCardTexts {

QString kindLabel(ReviewFinding::Kind kind)
{
    // The price increase case breaks out, so its label is the return after the switch, as is any
    // value outside the listed cases.
    switch (kind) {
    case ReviewFinding::Kind::uncategorized:
        return QStringLiteral("Nezařazené pohyby");
    case ReviewFinding::Kind::similarPayments:
        return QStringLiteral("Podobné platby");
    case ReviewFinding::Kind::staleSplit:
        return QStringLiteral("Rozdělení ke kontrole");
    case ReviewFinding::Kind::subscriptionPriceIncrease:
        break;
    }
    return QStringLiteral("Možné zdražení");
}

QString kindLabel(const std::optional<ReviewFinding::Kind> &kind)
{
    return kind ? kindLabel(*kind) : QStringLiteral("Všechny typy");
}

QString explanation(ReviewFinding::Kind kind)
{
    switch (kind) {
    case ReviewFinding::Kind::uncategorized:
        return QStringLiteral("Chybí platná kategorie pro tuto částku.");
    case ReviewFinding::Kind::similarPayments:
        return QStringLiteral("Shodná částka, měna, den, protistrana nebo rozpoznaná služba a VS. Ověř ve výpisu, "
                              "zda jde o dvě různé platby.");
    case ReviewFinding::Kind::staleSplit:
        return QStringLiteral("Bankovní částka nebo měna se změnila. Uložené rozdělení se do výpočtů nepoužívá; "
                              "uprav ho v detailu pohybu.");
    case ReviewFinding::Kind::subscriptionPriceIncrease:
        break;
    }
    return QStringLiteral("Poslední platba vzrostla alespoň o 3 % po dvou podobných platbách ve stejném intervalu "
                          "a měně. Ověř tarif, množství i případný kurzový vliv u poskytovatele.");
}

QString badgeTitle(ReviewFinding::Kind kind, bool resolved)
{
    // For example, a resolved uncategorised finding reads "Vyřešeno · Nezařazené pohyby".
    return (resolved ? QStringLiteral("Vyřešeno · ") : QString()) + kindLabel(kind);
}

QString priceLine(const SubscriptionPriceChange &change)
{
    return formatMoney(change.previous, change.currency) + QStringLiteral(" → ") +
           formatMoney(change.current, change.currency);
}

Decimal yearlyExtra(const SubscriptionPriceChange &change)
{
    // For example, a monthly price going from 100 to 110 gives an increase of 10 and a yearly
    // extra of 120.
    const Decimal increase = change.current - change.previous;
    switch (change.cadence) {
    case SubscriptionCadence::Monthly:
        return increase * Decimal::fromInt(12);
    case SubscriptionCadence::Yearly:
        return increase;
    case SubscriptionCadence::Unknown:
        break;
    }
    return Decimal::fromInt(0);
}

QString increaseLine(const SubscriptionPriceChange &change)
{
    // The percent is relative to the previous price: 100 → 110 gives 10, written with one fraction
    // digit as "10,0".
    const Decimal percent = (change.current - change.previous) / change.previous * Decimal::fromInt(100);
    return QStringLiteral("Nárůst ") + formatDecimalNumber(percent, 1, 1) + QStringLiteral(" % · odhad navíc ") +
           formatMoney(yearlyExtra(change), change.currency) +
           QStringLiteral(" za rok při zachování této ceny a intervalu.");
}

QString moreRowsLine(qsizetype rowCount)
{
    // For example, 7 rows give "A dalších 2 pohybů"; five rows or fewer give an empty string.
    if (rowCount <= shownRows)
        return {};
    return QStringLiteral("A dalších %1 pohybů. Zobraz je v Pohybech.").arg(rowCount - shownRows);
}

QString splitTitle(const VurTransaction &movement)
{
    // The split still fits only while its original amount and currency equal the movement's and it
    // passes validate(). A fitting split is offered for editing, and any other one for fixing.
    bool fits = movement.split && movement.split->originalAmount == movement.amount &&
                movement.split->currency == movement.currency;
    if (fits) {
        try {
            // Any std::exception from validation counts as not fitting.
            movement.split->validate();
        } catch (const std::exception &) {
            fits = false;
        }
    }
    return fits ? QStringLiteral("Upravit rozdělení…") : QStringLiteral("Opravit rozdělení…");
}

QString documentsTitle(std::optional<int> documentCount)
{
    if (!documentCount)
        return QStringLiteral("Doklady…");
    return QStringLiteral("Doklady (%1)…").arg(*documentCount);
}

QString checkboxTitle(const ReviewFinding &finding)
{
    // Price-change findings are confirmed as checked rather than marked resolved.
    return finding.priceChange ? QStringLiteral("Změnu jsem ověřil") : QStringLiteral("Vyřešeno");
}

QString checkboxAccessibleName(const ReviewFinding &finding, const VurTransaction *firstRow)
{
    // The checkbox title, a colon and the finding's title, then the first movement's title when it
    // still exists.
    QString name = checkboxTitle(finding) + QStringLiteral(": ") + finding.title();
    if (firstRow)
        name += QStringLiteral(", ") + firstRow->title();
    return name;
}

} // namespace zorvik::ReviewCardTexts
