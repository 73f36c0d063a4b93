/*
 * Turns a month's SetAsideSummary, the stored reserves and the QR template state into the texts
 * and states of the tax screen. These cover the figures, the progress tile, the QR payment area
 * and the settings summary. hasData decides whether amounts are shown and whether a QR amount is
 * offered. amountLine and qrRequest both take their amount from prefillAmount, so the shown amount
 * and the requested one follow one rule.
 */
#include "core/tax/tax_views.h"

#include "core/qr/qr_prefill_planner.h"
#include "foundation/money_format.h"
#include "foundation/reminder_dates.h"

namespace zorvik::TaxViews {

namespace {

QString crowns(const Decimal &amount)
{
    // Every crown amount on these screens goes through this one format.
    return formatMoney(amount, QStringLiteral("CZK"), 2, 2);
}

Decimal storedReserve(const ReserveMonth &month, const QMap<QString, Decimal> &reserves)
{
    // A month with no stored reserve reads as zero.
    return reserves.value(month.id(), Decimal());
}

} // namespace

bool hasData(const SetAsideSummary &summary)
{
    // Own transfers count as data but other currencies do not: a month with only EUR movements has
    // no data.
    return summary.transactionCount + summary.excludedTransferCount > 0;
}

QString monthTitle(const ReserveMonth &month)
{
    return ReminderDates::text(month.start(), QStringLiteral("LLLL yyyy"));
}

QString basisTitle(SetAsideBasis basis)
{
    return basis == SetAsideBasis::income ? QStringLiteral("Jen příjmy") : QStringLiteral("Čistý měsíční pohyb");
}

QString percentLabel(int percent)
{
    return QStringLiteral("Procento odkladu: %1 %").arg(percent);
}

Figures figures(const SetAsideSummary &summary, SetAsideBasis basis)
{
    const bool data = hasData(summary);
    // Without data, every amount shows as noDataAmount rather than as a zero sum.
    const auto amount = [data](const Decimal &value) { return data ? crowns(value) : noDataAmount; };
    Figures f;
    f.heading = QStringLiteral("Pohyby za ") + monthTitle(summary.month);
    f.income = amount(summary.income);
    f.expenses = amount(summary.expenses);
    f.baseLabel = basisTitle(basis);
    f.base = amount(summary.base);
    f.count = QStringLiteral("Uložené korunové pohyby: %1 · včetně nezařazených").arg(summary.transactionCount);
    if (summary.excludedTransferCount > 0)
        f.transfers = QStringLiteral("Převody mimo výpočet: %1 · podle nastavených účtů, orientační")
                          .arg(summary.excludedTransferCount);
    if (summary.excludedCurrencyCount > 0)
        f.currencies = QStringLiteral("Jiné měny nezapočítáváme. Převod měn zatím není.");
    // Only a net-flow base can be negative, since income alone is a sum of positive amounts.
    if (data && summary.base < Decimal())
        f.negativeBase = QStringLiteral("Čistý pohyb je záporný, proto je cíl 0 Kč.");
    return f;
}

ProgressTile progressTile(const SetAsideSummary &summary)
{
    using State = ProgressTile::State;
    ProgressTile tile;
    tile.title = QStringLiteral("Odklad na daň · ") + monthTitle(summary.month);
    // States are decided in this order: no data first, split by whether foreign movements exist;
    // then a ratio from progress(); then the target, with or without a saved amount.
    if (!hasData(summary)) {
        tile.center = QStringLiteral("—");
        if (summary.excludedCurrencyCount > 0) {
            tile.state = State::otherCurrencies;
            tile.detail = QStringLiteral("V tomhle měsíci nemáš korunové pohyby. Měny nepřevádíme.");
        } else {
            tile.state = State::noMovements;
            tile.detail = QStringLiteral("Pro tenhle měsíc nemáš uložené pohyby. Nejdřív je synchronizuj.");
        }
        return tile;
    }
    if (const std::optional<Decimal> ratio = summary.progress()) {
        // A ratio of exactly 1, including a capped one, is targetReached.
        tile.state = *ratio < Decimal::fromInt(1) ? State::partlySaved : State::targetReached;
        tile.center = formatDecimalNumber(summary.manualSaved, 0, 2);
        // The ratio is converted to the ring's double through its text.
        tile.share = ratio->toString().toDouble();
        // Half-even, unlike the target's rounding.
        const Decimal percent = (*ratio * Decimal::fromInt(100)).rounded(0, RoundingMode::HalfEven);
        // Saving 1 200 of 3 000 gives a ratio of 0.4 and the headline "40 %". A ratio of 0.125
        // gives 12.5, which is rounded to 12.
        tile.headline = formatDecimalNumber(percent, 0, 0) + QStringLiteral(" %");
        tile.detail = QStringLiteral("Ručně ") + crowns(summary.manualSaved) + QStringLiteral(" z cíle ") +
                      crowns(summary.target);
        return tile;
    }
    // Data exists here but progress() gave nothing, so either nothing is saved or the target is 0.
    tile.center = formatDecimalNumber(summary.target, 0, 2);
    tile.headline = QStringLiteral("Cíl ") + crowns(summary.target);
    // A positive saved amount with no ratio means the target is 0, since a target is never
    // negative.
    if (summary.manualSaved > Decimal()) {
        tile.state = State::zeroTarget;
        tile.detail = QStringLiteral("Ručně odloženo ") + crowns(summary.manualSaved) + QStringLiteral(". Cíl je nulový.");
    } else {
        tile.state = State::nothingSaved;
        tile.detail = QStringLiteral("Skutečně odloženou částku doplň ručně v Daních.");
    }
    return tile;
}

QString reserveDraft(const ReserveMonth &month, const QMap<QString, Decimal> &reserves)
{
    return formatDecimalNumber(storedReserve(month, reserves), 0, 2);
}

TemplateArea templateArea(bool hasActiveAccount, bool templatesAvailable, bool hasTemplates)
{
    // A missing account or unavailable templates hide the choice whatever the template count.
    if (!hasActiveAccount || !templatesAvailable)
        return TemplateArea::unavailable;
    return hasTemplates ? TemplateArea::choose : TemplateArea::empty;
}

QList<TemplateRow> templateRows(const QList<QRPayeeTemplateValue> &templates)
{
    // The first row has an empty id, which qrRequest treats as no template chosen.
    QList<TemplateRow> rows{{QString(), chooseTemplateTitle, true}};
    for (const QRPayeeTemplateValue &value : templates) {
        const bool crowns = value.draft.currency == QLatin1String("CZK");
        rows.append({value.id, crowns ? value.draft.name : value.draft.name + QStringLiteral(" · jiná měna"), crowns});
    }
    return rows;
}

std::optional<Decimal> prefillAmount(const SetAsideSummary &summary)
{
    // No amount without data, nor when QRPrefillPlanner::amountText gives nothing for the target.
    if (!hasData(summary) || !QRPrefillPlanner::amountText(summary.target))
        return std::nullopt;
    return summary.target;
}

AmountLine amountLine(const SetAsideSummary &summary)
{
    if (const std::optional<Decimal> amount = prefillAmount(summary))
        return {QStringLiteral("Orientační částka: ") + crowns(*amount), true};
    // The target is positive but the planner refused it, so the message names the QR limit. A zero
    // target or no data falls through to the last message.
    if (hasData(summary) && summary.target > Decimal())
        return {QStringLiteral("Odhad překračuje limit QR. Částku doplň sám."), false};
    return {QStringLiteral("Pro tenhle měsíc nemáš odhad odkladu, částku doplň sám."), false};
}

std::optional<QRPrefillRequest> qrRequest(const SetAsideSummary &summary, const QString &selectedID,
                                          const std::optional<QUuid> &activeAccountID)
{
    if (!activeAccountID || selectedID.isEmpty())
        return std::nullopt;
    QRPrefillRequest request;
    // Each call gets a fresh UUID. The amount stays empty when prefillAmount gives none.
    request.id = QUuid::createUuid();
    request.templateID = selectedID;
    request.amount = prefillAmount(summary);
    request.source = QRPrefillRequest::Source::Taxes;
    request.accountID = activeAccountID;
    return request;
}

bool canPrepare(const std::optional<QRPrefillRequest> &request, const QList<QRPayeeTemplateValue> &templates,
                const std::optional<QUuid> &activeAccountID, bool templatesAvailable)
{
    if (!request)
        return false;
    // Preparing is allowed only when the plan applies the template; any other plan kind counts as
    // not ready.
    return QRPrefillPlanner::plan(*request, templates, activeAccountID, templatesAvailable).kind ==
           QRPrefillPlanner::Plan::Kind::applyTemplate;
}

QString settingsLine(int percent, SetAsideBasis basis)
{
    return QString::number(percent) + QStringLiteral(" % · ") + basisTitle(basis);
}

QString settingsMonthLine(const ReserveMonth &month, const QMap<QString, Decimal> &reserves)
{
    return monthTitle(month) + QStringLiteral(" · už odloženo ") + crowns(storedReserve(month, reserves));
}

} // namespace zorvik::TaxViews
