/*
 * Static helpers for the foreign-spending card. make builds a transfer exclusion set from the own
 * accounts and the active account, runs ForeignCurrencySpending::make, and takes the month choices
 * from the same inputs. The other functions turn the resulting spending into the card's Czech
 * texts, the largest payments per currency and the table heights, and none of them keeps state.
 */
#include "core/reports/foreign_spending_card_view.h"

#include "core/fx/cnb_dates.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/money_format.h"
#include "foundation/reminder_dates.h"

#include <algorithm>

namespace zorvik {

ForeignSpendingCardView::Figures ForeignSpendingCardView::make(const Inputs &inputs)
{
    // The exclusion set lives only for this call and is passed to ForeignCurrencySpending::make by
    // reference.
    const TransferExclusionSet exclusions(inputs.ownAccounts, inputs.account);
    return {ForeignCurrencySpending::make(inputs.month, inputs.transactions, inputs.entries, exclusions, inputs.packet,
                                          inputs.now),
            monthChoices(inputs.transactions, inputs.month, inputs.now)};
}

QList<ReserveMonth> ForeignSpendingCardView::monthChoices(const QList<VurTransaction> &transactions,
                                                          const ReserveMonth &selected, Instant now)
{
    // Months are compared by their start instant. Any month that starts after the current month is
    // removed, even when the selection or the transactions offered it.
    const Instant current = ReserveMonth(now).start();
    QList<ReserveMonth> months = ReserveMonth::choices(transactions, selected, now);
    months.removeIf([current](const ReserveMonth &month) { return month.start() > current; });
    return months;
}

QString ForeignSpendingCardView::monthTitle(const ReserveMonth &month)
{
    return ReminderDates::text(month.start(), QStringLiteral("LLLL yyyy"));
}

std::optional<QString> ForeignSpendingCardView::rateLine(const std::optional<CNBDailyRates> &packet)
{
    if (!packet)
        return std::nullopt;
    // A date that does not parse as yyyy-MM-dd is shown as the packet stores it, not dropped.
    const std::optional<Instant> day = CNBDates::parse(packet->rateDate, QStringLiteral("yyyy-MM-dd"));
    return QStringLiteral("Kurz z ")
           + (day ? ReminderDates::text(*day, QStringLiteral("dd.MM.yyyy")) : packet->rateDate);
}

QString ForeignSpendingCardView::monthlyText(const ForeignCurrencySpending::Estimate &estimate)
{
    return estimate.monthly ? formatMoney(*estimate.monthly, estimate.currency) : QStringLiteral("Chybí interval");
}

QString ForeignSpendingCardView::czkText(const ForeignCurrencySpending::Estimate &estimate)
{
    if (estimate.amountCZK)
        return formatMoney(*estimate.amountCZK, QStringLiteral("CZK"));
    // Without a CZK amount, the note names the missing rate when a monthly cost exists and the
    // missing cadence otherwise, matching monthlyText.
    return estimate.monthly ? QStringLiteral("Chybí kurz") : QStringLiteral("Chybí interval");
}

std::optional<QString> ForeignSpendingCardView::totalLine(const ForeignCurrencySpending &spending)
{
    const bool anyConverted = std::any_of(spending.estimates.begin(), spending.estimates.end(),
                                          [](const ForeignCurrencySpending::Estimate &e) { return bool(e.amountCZK); });
    // When nothing converted there is no line, so a sum of zero is never shown as an estimate.
    if (!anyConverted)
        return std::nullopt;
    // When some estimates lack a CZK amount, the sum covers only the known part, and the lead says
    // so.
    const QString lead = spending.missingEstimateCount() == 0 ? QStringLiteral("Měsíční odhad: ")
                                                              : QStringLiteral("Známá část měsíčního odhadu: ");
    return lead + formatMoney(spending.estimatedCZK(), QStringLiteral("CZK"));
}

std::optional<QString> ForeignSpendingCardView::missingLine(const ForeignCurrencySpending &spending)
{
    const qsizetype missing = spending.missingEstimateCount();
    if (missing < 1)
        return std::nullopt;
    return QStringLiteral("Bez přepočtu: ") + QString::number(missing)
           + QStringLiteral(" služeb. Doplň interval v Předplatném nebo načti chybějící kurz.");
}

QList<VurTransaction> ForeignSpendingCardView::largestPayments(const ForeignCurrencySpending &spending,
                                                               const QString &currency)
{
    QList<VurTransaction> largest;
    for (const VurTransaction &payment : spending.payments) {
        // The payments are already largest first, so the first matches of the currency are its
        // largest. The loop stops at largestPaymentCount, which is 3.
        if (payment.currency != currency)
            continue;
        largest.append(payment);
        if (largest.size() == largestPaymentCount)
            break;
    }
    return largest;
}

bool ForeignSpendingCardView::namesTotal(const ForeignCurrencySpending &spending,
                                         const std::optional<QString> &currency)
{
    // An absent selection, or a currency without a total, gives false.
    return currency && std::any_of(spending.totals.begin(), spending.totals.end(),
                                   [&](const ForeignCurrencySpending::Total &t) { return t.currency == *currency; });
}

QString ForeignSpendingCardView::paymentDate(const VurTransaction &payment)
{
    return ReminderDates::text(payment.date, QStringLiteral("d. M. yyyy"));
}

QString ForeignSpendingCardView::paymentAmount(const VurTransaction &payment)
{
    return formatMoney(payment.amount.abs(), payment.currency);
}

QString ForeignSpendingCardView::paymentAccessibleName(const VurTransaction &payment)
{
    return QStringLiteral("Zobrazit platbu ") + payment.title() + QStringLiteral(", ") + paymentAmount(payment);
}

QString ForeignSpendingCardView::totalAmount(const ForeignCurrencySpending::Total &total)
{
    return formatMoney(total.amount, total.currency);
}

qreal ForeignSpendingCardView::tableHeight(qsizetype rows, qreal textFactor)
{
    // Rows are 38 points each above a 44-point header, capped at 260 before scaling. Four rows
    // give 196, and six give 272, capped to 260. A text factor of 1.5 turns 196 into 294.
    return std::min<qreal>(qreal(rows) * 38 + 44, 260) * textFactor;
}

} // namespace zorvik
