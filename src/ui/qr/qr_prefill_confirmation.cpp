/*
 * Shows an outside request waiting for the user: a title, an explanation, an optional amount line,
 * the estimate note, and one button per planned action followed by the fixed "Zahodit" button.
 * setContent stores the last content and rebuilds the button row from it. Action buttons emit
 * actionChosen with their action and "Zahodit" emits discarded; the screen decides visibility and
 * what each signal does.
 */
#include "ui/qr/qr_prefill_confirmation.h"

#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zorvik {

// m_buttons starts without a parent and is owned once added to the column; m_discard is made once
// and moved back to the end on every rebuild.
QRPrefillConfirmation::QRPrefillConfirmation(QWidget *parent)
    : VessaCard(parent)
    , m_explanation(vessaLabel({}, 14, VessaTheme::Token::Text))
    , m_amount(vessaLabel({}, 14, VessaTheme::Token::SecondaryText))
    , m_estimate(vessaLabel(QRPrefillConfirmationContent::estimateNote, 12, VessaTheme::Token::SecondaryText))
    , m_buttons(new QHBoxLayout)
    , m_discard(new VessaSecondaryButton(QStringLiteral("Zahodit")))
{
    vessaSetIdentifier(this, QStringLiteral("inbound-qr-confirmation"));
    // Left empty until setContent supplies the request's title.
    setTitle(QString());
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(VessaCard::spacing);
    column->addWidget(m_explanation);
    column->addWidget(m_amount);
    column->addWidget(m_estimate);
    m_buttons->setSpacing(12);
    column->addLayout(m_buttons);
    VessaCard::setContent(content);
    vessaSetIdentifier(m_discard, QStringLiteral("discard-inbound-qr"), m_discard->text());
    connect(m_discard, &QAbstractButton::clicked, this, &QRPrefillConfirmation::discarded);
}

void QRPrefillConfirmation::setContent(const QRPrefillConfirmationContent &content)
{
    using Action = QRPrefillConfirmationContent::Action;
    // The count check makes the first call build the row even when the content equals the default
    // m_content; after that the row always holds at least the discard button.
    if (content == m_content && m_buttons->count() > 0)
        return;
    m_content = content;
    setTitle(content.title);
    m_explanation->setText(content.explanation);
    m_amount->setText(content.amountLine.value_or(QString()));
    m_amount->setVisible(content.amountLine.has_value());
    m_estimate->setVisible(content.showsEstimateNote);

    // The plan's buttons change with it; "Zahodit" stays.
    m_buttons->removeWidget(m_discard);
    while (QLayoutItem *item = m_buttons->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (Action action : content.actions) {
        // Only the two apply actions are primary buttons, and only they get accessibility
        // identifiers.
        const bool primary = action == Action::apply || action == Action::applyAmountOnly;
        auto *button = new VessaButton(QRPrefillConfirmationContent::actionTitle(action),
                                       primary ? VessaButton::Kind::Primary : VessaButton::Kind::Secondary);
        if (action == Action::apply)
            vessaSetIdentifier(button, QStringLiteral("confirm-inbound-qr"), button->text());
        else if (action == Action::applyAmountOnly)
            vessaSetIdentifier(button, QStringLiteral("confirm-inbound-amount-only"), button->text());
        connect(button, &QAbstractButton::clicked, this, [this, action] { Q_EMIT actionChosen(action); });
        m_buttons->addWidget(button);
    }
    // Spacing and stretch push "Zahodit" to the right end of the row, after every action button.
    m_buttons->addSpacing(8);
    m_buttons->addStretch(1);
    m_buttons->addWidget(m_discard);
}

} // namespace zorvik
