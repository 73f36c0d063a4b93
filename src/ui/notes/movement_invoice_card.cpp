/*
 * Builds a card where the user types an exact invoice number and opens it in the invoicing
 * application through the environment's ecosystem links. Edits flow into m_draft, whose own rules
 * decide whether the warning shows and whether the open button is enabled, and refresh mirrors
 * that together with the result of the last open. refreshStatus shows either that the link is
 * switched off or the application's presence, and reruns when presence or preferences change;
 * showEvent asks for a fresh presence check each time the card appears. The variable-symbol button
 * exists only when the movement has one and fills the field only after a confirmation.
 */
#include "ui/notes/movement_invoice_card.h"

#include "core/integrations/ecosystem_link_preferences.h"
#include "core/integrations/ecosystem_links.h"
#include "core/integrations/ecosystem_links_model.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/confirmation.h"
#include "ui/notes/notes_widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace zorvik {

namespace {

QLabel *cardNote(const QString &text, VessaTheme::Token color = VessaTheme::Token::SecondaryText)
{
    QLabel *label = notesText(text, notesHelpSize, color);
    label->setWordWrap(true);
    return label;
}

} // namespace

MovementInvoiceCard::MovementInvoiceCard(const ViewEnvironment &environment, const VurTransaction &transaction,
                                         QWidget *parent)
    : VessaCard(parent), m_environment(environment), m_draft(MovementInvoiceDraft::make(transaction.variableSymbol))
{
    setObjectName(QStringLiteral("movement-invoice-card"));
    setTitle(QStringLiteral("Faktura v Billowdesk"));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_field = new QLineEdit(body);
    m_field->setPlaceholderText(QStringLiteral("Přesné číslo faktury"));
    vessaSetIdentifier(m_field, QStringLiteral("movement-invoice-number"), m_field->placeholderText());
    VessaTextPreferences::bindFont(m_field, notesSheetBodySize);
    column->addWidget(m_field);
    column->addWidget(cardNote(QStringLiteral("Zadej číslo faktury, například 2026001 nebo FV/001. VS není číslo "
                                              "faktury. Písmena, lomítka a počáteční nuly zachovám.")));
    // Without a variable symbol m_useVS stays null, so useVSButton() returns nullptr and no
    // confirmation can be opened.
    if (m_draft.variableSymbol) {
        m_useVS = new VessaSecondaryButton(QStringLiteral("Použít VS jako číslo faktury…"), body);
        vessaSetIdentifier(m_useVS, QStringLiteral("movement-use-vs"), m_useVS->text());
        column->addWidget(m_useVS, 0, Qt::AlignLeft);
        connect(m_useVS, &QAbstractButton::clicked, this, &MovementInvoiceCard::confirmVS);
    }
    m_status = cardNote(QString());
    m_status->setObjectName(QStringLiteral("movement-invoice-status"));
    column->addWidget(m_status);
    m_warning = cardNote(warningText, VessaTheme::Token::Warning);
    m_warning->setObjectName(QStringLiteral("movement-invoice-warning"));
    column->addWidget(m_warning);
    m_open = new VessaButton(QStringLiteral("Otevřít fakturu v Billowdesk"), VessaButton::Kind::Primary, body);
    vessaSetIdentifier(m_open, QStringLiteral("movement-open-invoice"), m_open->text());
    column->addWidget(m_open, 0, Qt::AlignLeft);
    m_result = cardNote(QString());
    vessaSetIdentifier(m_result, QStringLiteral("movement-invoice-result"), QString());
    column->addWidget(m_result);
    column->addWidget(cardNote(QStringLiteral("Odkaz jen otevře fakturu. Nemění pohyb, nic nepáruje ani neoznačí jako "
                                              "uhrazené. Úspěšné předání odkazu není potvrzení, že faktura existuje.")));
    setContent(body);

    connect(m_field, &QLineEdit::textEdited, this, &MovementInvoiceCard::numberEdited);
    // Return in the field and the button both reach openInvoice, so a Return press while the
    // button is disabled is still stopped by the number check there.
    connect(m_field, &QLineEdit::returnPressed, this, &MovementInvoiceCard::openInvoice);
    connect(m_open, &QAbstractButton::clicked, this, &MovementInvoiceCard::openInvoice);
    // With no links model these connections are skipped, and refreshStatus then reports the
    // not-found presence.
    if (EcosystemLinksModel *links = m_environment.ecosystemLinks) {
        connect(links, &EcosystemLinksModel::presenceChanged, this, &MovementInvoiceCard::refreshStatus);
        connect(&links->preferences(), &EcosystemLinkPreferences::enabledChanged, this,
                &MovementInvoiceCard::refreshStatus);
    }
    // Both run once so the status, warning, button state and result line are correct before the
    // card is first shown.
    refreshStatus();
    refresh();
}

void MovementInvoiceCard::openInvoice()
{
    // The typed number is run through the links' invoice-number check; an empty result, or a
    // missing links model, ends the call without touching the result line.
    const std::optional<QString> number = EcosystemLinks::billowdeskNumber(m_draft.number);
    if (!number || !m_environment.ecosystemLinks)
        return;
    // open returns an optional message: an empty result counts as success and shows
    // successMessage, while any returned text is shown as it is.
    m_openMessage = m_environment.ecosystemLinks->open(EcosystemApp::billowdesk, number).value_or(successMessage);
    refresh();
}

void MovementInvoiceCard::showEvent(QShowEvent *event)
{
    VessaCard::showEvent(event);
    if (m_environment.ecosystemLinks)
        m_environment.ecosystemLinks->refreshPresence();
}

void MovementInvoiceCard::confirmVS()
{
    // While a confirmation is open a second click does nothing; m_confirmation is a QPointer, so
    // it reads null once that box is destroyed.
    if (m_confirmation)
        return;
    Confirmation confirmation;
    confirmation.identifier = QStringLiteral("movement-use-vs-confirmation");
    confirmation.title = QStringLiteral("Opravdu se VS tohoto pohybu shoduje s přesným číslem faktury?");
    confirmation.message = QStringLiteral("Číslo jen vložím do pole. Fakturu otevřeš až samostatným tlačítkem.");
    confirmation.action = QStringLiteral("Ano, použít VS");
    confirmation.actionIdentifier = QStringLiteral("movement-use-vs-confirm");
    confirmation.cancelIdentifier = QStringLiteral("movement-use-vs-cancel");
    confirmation.icon = QMessageBox::Question;
    confirmation.destructive = false;
    m_confirmation = confirmDestructive(this, confirmation, [this](bool confirmed) {
        // A cancelled answer leaves the field and the draft unchanged.
        if (!confirmed || !m_draft.variableSymbol)
            return;
        // Only copied into the field; opening stays a separate step.
        m_field->setText(*m_draft.variableSymbol);
        // QLineEdit::setText does not emit textEdited, so the draft and the result line are
        // updated by calling numberEdited directly.
        numberEdited(m_field->text());
    });
}

void MovementInvoiceCard::numberEdited(const QString &text)
{
    m_draft.number = text;
    // Any edit clears the previous open result, since it described a different number.
    m_openMessage.reset();
    refresh();
}

void MovementInvoiceCard::refreshStatus()
{
    const EcosystemLinksModel *links = m_environment.ecosystemLinks;
    // A switched-off link wins over presence; only an enabled link, or no links model at all,
    // falls through to the presence label.
    if (links && !links->preferences().isEnabled(EcosystemApp::billowdesk))
        m_status->setText(switchedOffStatus);
    else
        m_status->setText(EcosystemPresences::statusLabel(
            links ? links->presence(EcosystemApp::billowdesk) : EcosystemPresence::notFound));
}

void MovementInvoiceCard::refresh()
{
    m_warning->setVisible(m_draft.showsWarning());
    m_open->setEnabled(m_draft.canOpen());
    m_result->setVisible(m_openMessage.has_value());
    m_result->setText(m_openMessage.value_or(QString()));
    // The accessible name follows the text so assistive tools read the current result.
    m_result->setAccessibleName(m_result->text());
}

} // namespace zorvik
