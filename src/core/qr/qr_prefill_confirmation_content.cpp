/*
 * Builds the confirmation card's text and buttons for one prefill request from the planner's
 * verdict. The title depends only on the request's source. The amount line and estimate note
 * depend on the request. The explanation and actions depend on the plan kind, and within some
 * kinds also on the source.
 */
#include "core/qr/qr_prefill_confirmation_content.h"

namespace zorvik {

QRPrefillConfirmationContent QRPrefillConfirmationContent::make(const QRPrefillRequest &request,
                                                                const QRPrefillPlanner::Plan &plan)
{
    using Kind = QRPrefillPlanner::Plan::Kind;
    const bool inbound = request.source == QRPrefillRequest::Source::Inbound;
    QRPrefillConfirmationContent content;
    content.title = inbound ? inboundTitle : taxesTitle;
    if (request.amount) {
        // An amount that amountText rejects gives no amount line, yet showsEstimateNote still
        // follows the raw amount.
        if (const std::optional<QString> text = QRPrefillPlanner::amountText(*request.amount))
            content.amountLine = QStringLiteral("Částka: ") + *text + QStringLiteral(" · měna podle šablony nebo formuláře");
    }
    // A tax request always shows the estimate note; an inbound one shows it only with an amount.
    content.showsEstimateNote = request.amount.has_value() || !inbound;

    switch (plan.kind) {
    case Kind::applyTemplate:
        // Without a name hint, a generic phrase takes the template's name in the sentence.
        content.explanation = QStringLiteral("Odkaz z jiné appky chce vyplnit šablonu „")
                              + request.nameHint.value_or(QStringLiteral("vybraná šablona")) + QStringLiteral("“")
                              + (request.amount ? QStringLiteral(" a částku uvedenou níže") : QString())
                              + QStringLiteral(". Použít?");
        content.actions = {Action::apply};
        break;
    case Kind::missingTemplate:
    case Kind::ambiguousTemplate:
    case Kind::noTemplates:
        // These three failures share one set of actions and differ only in wording;
        // missingTemplate is split further by source.
        if (plan.kind == Kind::ambiguousTemplate)
            content.explanation = QStringLiteral("Tenhle název má víc šablon. Vyber si šablonu ručně v seznamu níže, "
                                                 "nebo potvrď jen částku.");
        else if (plan.kind == Kind::noTemplates)
            content.explanation = QStringLiteral("Nemáš uloženou QR šablonu. Vytvoř si ji podle vlastního přehledu; "
                                                 "účet ani symboly za tebe nedoplňuji.");
        else if (inbound)
            content.explanation = QStringLiteral("Šablonu s tímto názvem nemáš. Vytvoř si ji podle vlastních údajů, "
                                                 "nebo potvrď jen částku pro současný formulář.");
        else
            content.explanation = QStringLiteral("Vybranou šablonu už nemáš. Vytvoř si ji podle vlastních údajů, "
                                                 "nebo se vrať k výběru v Daních.");
        content.actions = {Action::createTemplate};
        // Only an inbound request with an amount can fall back to filling just the amount; a tax
        // request is offered only template creation.
        if (inbound && request.amount)
            content.actions << Action::applyAmountOnly;
        break;
    case Kind::amountOnly:
        // With no amount there is nothing to apply, so no button is added and only the dismissal
        // remains.
        if (plan.amount) {
            content.explanation = QStringLiteral("Odkaz z jiné appky chce vyplnit jen částku do současného "
                                                 "formuláře. Účet příjemce ani měnu nezměním. Použít?");
            content.actions = {Action::apply};
        } else {
            content.explanation = QStringLiteral("Odkaz neobsahuje šablonu ani částku. Formulář zůstává beze změny.");
        }
        break;
    case Kind::unavailable:
        content.explanation = QStringLiteral("Pro vyplnění si nejdřív vyber účet s dostupným úložištěm šablon. "
                                             "Formulář zůstává beze změny.");
        content.actions = {Action::manageAccounts};
        break;
    // No action is added for this kind or the next: the request cannot be used, so the card only
    // explains why.
    case Kind::accountChanged:
        content.explanation = QStringLiteral("Mezitím jsi změnil účet. Tenhle návrh nepoužiji; připrav si ho znovu pro "
                                             "aktuální účet.");
        break;
    case Kind::incompatibleCurrency:
        content.explanation = QStringLiteral("Odklad je v Kč a šablona má jinou měnu. Vyber si korunovou šablonu; "
                                             "částku nepřevádím.");
        break;
    }
    return content;
}

QString QRPrefillConfirmationContent::actionTitle(Action action)
{
    switch (action) {
    case Action::apply:
        return QStringLiteral("Použít");
    case Action::applyAmountOnly:
        return QStringLiteral("Použít jen částku");
    case Action::createTemplate:
        return QStringLiteral("Vytvořit šablonu…");
    case Action::manageAccounts:
        // manageAccounts falls out of the switch, so the function returns a title on every path,
        // including a value outside the enum.
        break;
    }
    return QStringLiteral("Spravovat účty…");
}

} // namespace zorvik
