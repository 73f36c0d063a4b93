#pragma once

#include "core/qr/qr_prefill_planner.h"
#include "core/qr/qr_prefill_request.h"
#include "core/qr/qr_template_editor_request.h"
#include "core/qr/spd_error.h"
#include "core/qr/spd_payment_input.h"
#include "foundation/instant.h"

#include <QObject>
#include <QPointer>
#include <QUuid>
#include <functional>
#include <optional>

namespace zorvik {

class Clock;
class QRPayeeTemplates;

// The state of one "QR platba" screen: the typed payment order, its due date, the open
// details, the last outcome sentence and an outside request waiting for the user. The
// window builds a new screen (and model) each time the section is shown or the account
// changes, so a waiting request lives no longer than that. Main thread only.
class QRPaymentScreenModel : public QObject {
    Q_OBJECT

public:
    // The descriptor of the form, or the first problem with it.
    struct Result {
        std::optional<QString> descriptor;
        SPDError::Kind error = SPDError::Kind::invalidText;
        bool isSuccess() const { return descriptor.has_value(); }
    };
    enum class PreviewSlot { qrCard, placeholder, error, nothing };

    static inline const QString readyStatus = QStringLiteral("QR i SPD máš připravené ke kontrole.");
    static inline const QString incompleteStatus = QStringLiteral("Vyplň platný IBAN a zkontroluj další údaje.");
    static inline const QString copiedNotice = QStringLiteral("SPD je ve schránce. Platba se neodeslala.");
    static inline const QString imageSavedNotice = QStringLiteral("QR obrázek je uložený. Platba se neodeslala.");
    static inline const QString imageFailedNotice = QStringLiteral("Obrázek se nepodařilo uložit. Zkus jiné místo.");
    static inline const QString imageUnpreparedNotice = QStringLiteral("QR se nepodařilo připravit.");
    static inline const QString templateNotice =
        QStringLiteral("Šablona je vyplněná. Zkontroluj si účet i částku; platba se neodeslala.");
    static inline const QString filledNotice =
        QStringLiteral("Návrh je vyplněný. Částku můžeš upravit; ověř si účet i symboly. Platba se neodeslala.");
    static inline const QString noAmountNotice =
        QStringLiteral("Částka není předvyplněná. Doplň ji sám podle svého přehledu.");

    // `templates` may be null (no templates at all); `now` is read for the due date.
    QRPaymentScreenModel(QRPayeeTemplates *templates, Clock &clock, std::optional<QUuid> activeAccountID,
                         QObject *parent = nullptr);

    const SPDPaymentInput &input() const { return m_input; }
    bool includeDueDate() const { return m_includeDueDate; }
    Instant dueDate() const { return m_dueDate; }
    bool detailsExpanded() const { return m_detailsExpanded; }
    const std::optional<QString> &notice() const { return m_notice; }
    const std::optional<QRPrefillRequest> &prefillRequest() const { return m_prefillRequest; }
    bool showsEstimateDisclaimer() const { return m_showsEstimateDisclaimer; }
    const std::optional<QUuid> &activeAccountID() const { return m_activeAccountID; }

    // The form's bindings: exactly what was typed, never normalised.
    void editInput(const std::function<void(SPDPaymentInput &)> &change);
    void setIncludeDueDate(bool include);
    void setDueDate(Instant date);
    void setDetailsExpanded(bool expanded);
    void setActiveAccountID(const std::optional<QUuid> &id);

    // Recomputed on every use: the due date goes in only while its toggle is on.
    Result result() const;
    QString statusText() const;
    // The sentence of the form's problem; none while it yields a descriptor.
    std::optional<QString> errorText() const;
    // `imageAvailable`: the descriptor could be drawn as a QR code.
    PreviewSlot previewSlot(bool imageAvailable) const;
    // An account, an open template store and a storable template (a template has no BIC).
    bool canSaveAsTemplate() const;
    bool templatesAvailable() const;

    // The text for the clipboard, and the copy sentence; none while the form fails.
    std::optional<QString> copyDescriptor();
    // The outcome of a save panel that was not cancelled.
    void imageSaved(bool written);
    void imageNotPrepared();
    QRTemplateEditorRequest saveAsTemplateRequest() const;

    void applyInput(const SPDPaymentInput &input, bool resetDetails);
    void applyTemplate(const QRPayeeTemplateValue &value);

    // `taken` is what the navigation held; the caller clears the navigation's copy.
    void consumePrefill(const std::optional<QRPrefillRequest> &taken);
    QRPrefillPlanner::Plan prefillPlan(const QRPrefillRequest &request) const;
    void applyPrefill(const QRPrefillRequest &request, bool userConfirmed, bool amountOnly);

    // The confirmation card's actions on the waiting request.
    void confirmApply();
    void confirmAmountOnly();
    QRTemplateEditorRequest createTemplateRequest() const;
    // Drops the request; the caller then opens the accounts settings.
    void manageAccounts();
    void discard();

Q_SIGNALS:
    void inputChanged();
    void dueDateChanged();
    void detailsExpandedChanged();
    void noticeChanged();
    void prefillRequestChanged();
    void showsEstimateDisclaimerChanged();
    // Templates, their error or the active account changed: the plan and the save button follow.
    void templatesStateChanged();

private:
    std::optional<SPDPaymentInput> amountOnlyForm(const QRPrefillRequest &request, bool userConfirmed) const;
    std::optional<SPDPaymentInput> prefilledForm(const QRPrefillRequest &request, bool userConfirmed,
                                                 bool amountOnly) const;
    void setInput(const SPDPaymentInput &input);
    void setNotice(const QString &notice);
    void setPrefillRequest(const std::optional<QRPrefillRequest> &request);
    void setShowsEstimateDisclaimer(bool shows);

    QPointer<QRPayeeTemplates> m_templates;
    Clock &m_clock;
    std::optional<QUuid> m_activeAccountID;
    SPDPaymentInput m_input;
    bool m_includeDueDate = false;
    Instant m_dueDate;
    bool m_detailsExpanded = false;
    std::optional<QString> m_notice;
    std::optional<QRPrefillRequest> m_prefillRequest;
    bool m_showsEstimateDisclaimer = false;
};

} // namespace zorvik
