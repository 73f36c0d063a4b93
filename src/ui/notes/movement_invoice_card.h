#pragma once

#include "core/bank/vur_transaction.h"
#include "core/integrations/movement_invoice_draft.h"
#include "ui/design/vessa_card.h"
#include "ui/kit/view_environment.h"

#include <QMessageBox>
#include <QPointer>

class QLabel;
class QLineEdit;

namespace zorvik {

class VessaButton;

// Hands an exact invoice number of the movement to the invoicing application. It never
// changes the movement: it only opens a URL. The movement's variable symbol may be copied
// into the field, after a confirmation, since a variable symbol is not an invoice number.
class MovementInvoiceCard final : public VessaCard {
    Q_OBJECT

public:
    static inline const QString successMessage =
        QStringLiteral("Odkaz byl předaný Billowdesk. Zkontroluj v ní číslo otevřené faktury.");
    static inline const QString switchedOffStatus =
        QStringLiteral("Propojení s Billowdesk máš vypnuté v Nastavení → Propojení.");
    static inline const QString warningText =
        QStringLiteral("Zadej neprázdné číslo do 128 znaků bez řídicích znaků a přihlašovacích údajů.");

    // Only the movement's variable symbol is read, once.
    MovementInvoiceCard(const ViewEnvironment &environment, const VurTransaction &transaction,
                        QWidget *parent = nullptr);

    const MovementInvoiceDraft &draft() const { return m_draft; }
    std::optional<QString> openMessage() const { return m_openMessage; }
    // Does nothing unless the number passes the invoice-number rules.
    void openInvoice();

    QLineEdit *numberField() const { return m_field; }
    VessaButton *useVSButton() const { return m_useVS; }
    QLabel *statusLine() const { return m_status; }
    QLabel *warningLine() const { return m_warning; }
    VessaButton *openButton() const { return m_open; }
    QLabel *resultLine() const { return m_result; }
    QMessageBox *vsConfirmation() const { return m_confirmation; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void confirmVS();
    void numberEdited(const QString &text);
    void refreshStatus();
    void refresh();

    ViewEnvironment m_environment;
    MovementInvoiceDraft m_draft;
    std::optional<QString> m_openMessage;
    QLineEdit *m_field;
    VessaButton *m_useVS = nullptr;
    QLabel *m_status;
    QLabel *m_warning;
    VessaButton *m_open;
    QLabel *m_result;
    QPointer<QMessageBox> m_confirmation;
};

} // namespace zorvik
