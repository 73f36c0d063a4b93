#pragma once

#include "core/qr/qr_prefill_confirmation_content.h"
#include "ui/design/vessa_card.h"

class QHBoxLayout;
class QLabel;

namespace zorvik {

class VessaButton;

// The card of an outside request waiting for the user: what it asks, why it can or cannot
// be used, and the buttons its plan allows, then always "Zahodit". It keeps no state.
class QRPrefillConfirmation : public VessaCard {
    Q_OBJECT

public:
    explicit QRPrefillConfirmation(QWidget *parent = nullptr);

    void setContent(const QRPrefillConfirmationContent &content);
    const QRPrefillConfirmationContent &shownContent() const { return m_content; }
    VessaButton *discardButton() const { return m_discard; }

Q_SIGNALS:
    void actionChosen(zorvik::QRPrefillConfirmationContent::Action action);
    void discarded();

private:
    QRPrefillConfirmationContent m_content;
    QLabel *m_explanation;
    QLabel *m_amount;
    QLabel *m_estimate;
    QHBoxLayout *m_buttons;
    VessaButton *m_discard;
};

} // namespace zorvik
