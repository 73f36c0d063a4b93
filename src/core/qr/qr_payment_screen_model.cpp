/*
 * Holds one screen's QR payment form and derives the SPD descriptor, status, error and preview
 * choice from it, recomputing them on each call rather than caching. Setters emit their signal
 * only on a real difference. The constructor relays changes in the shared templates as
 * templatesStateChanged. An outside request enters through consumePrefill, waits in
 * m_prefillRequest for confirmApply or confirmAmountOnly, and is turned by prefilledForm into a
 * form that applyPrefill installs. The planner's plan decides whether a whole template, only an
 * amount or nothing is used.
 */
#include "core/qr/qr_payment_screen_model.h"

#include "core/qr/qr_payee_template_error.h"
#include "core/qr/qr_payee_templates.h"
#include "core/qr/spd_payment_string.h"
#include "platform/clock.h"

namespace zorvik {

namespace {

// A named empty list lets the conditional in prefillPlan yield a reference to either list without
// copying the templates.
const QList<QRPayeeTemplateValue> noTemplates;

// A draft counts as storable exactly when validated() does not throw; the validated result itself
// is discarded.
bool storable(const QRPayeeTemplateDraft &draft)
{
    try {
        (void)draft.validated();
    } catch (...) {
        return false;
    }
    return true;
}

} // namespace

QRPaymentScreenModel::QRPaymentScreenModel(QRPayeeTemplates *templates, Clock &clock,
                                           std::optional<QUuid> activeAccountID, QObject *parent)
    : QObject(parent), m_templates(templates), m_clock(clock), m_activeAccountID(std::move(activeAccountID)),
      m_dueDate(clock.now())
{
    // A new form starts in CZK; every other field keeps its default.
    m_input.currency = QStringLiteral("CZK");
    // With null templates nothing is connected, and the model works as if there were no templates.
    if (templates) {
        connect(templates, &QRPayeeTemplates::valuesChanged, this, &QRPaymentScreenModel::templatesStateChanged);
        connect(templates, &QRPayeeTemplates::errorMessageChanged, this, &QRPaymentScreenModel::templatesStateChanged);
    }
}

void QRPaymentScreenModel::editInput(const std::function<void(SPDPaymentInput &)> &change)
{
    // Edits a copy so that setInput can compare it with the current input and skip the signal when
    // the change did nothing.
    SPDPaymentInput next = m_input;
    change(next);
    setInput(next);
}

void QRPaymentScreenModel::setIncludeDueDate(bool include)
{
    if (m_includeDueDate == include)
        return;
    m_includeDueDate = include;
    Q_EMIT dueDateChanged();
}

void QRPaymentScreenModel::setDueDate(Instant date)
{
    if (m_dueDate == date)
        return;
    m_dueDate = date;
    Q_EMIT dueDateChanged();
}

void QRPaymentScreenModel::setDetailsExpanded(bool expanded)
{
    if (m_detailsExpanded == expanded)
        return;
    m_detailsExpanded = expanded;
    Q_EMIT detailsExpandedChanged();
}

void QRPaymentScreenModel::setActiveAccountID(const std::optional<QUuid> &id)
{
    if (m_activeAccountID == id)
        return;
    m_activeAccountID = id;
    // The active account feeds the prefill plan and canSaveAsTemplate, so it is reported through
    // the templates signal rather than a signal of its own.
    Q_EMIT templatesStateChanged();
}

QRPaymentScreenModel::Result QRPaymentScreenModel::result() const
{
    SPDPaymentInput copy = m_input;
    // Only this copy carries the due date; m_input never holds it, so turning the toggle off needs
    // no clearing.
    copy.dueDate = m_includeDueDate ? std::optional<Instant>(m_dueDate) : std::nullopt;
    Result result;
    try {
        result.descriptor = SPDPaymentString::build(copy);
    } catch (const SPDError &error) {
        result.error = error.kind();
    } catch (...) {
        // A failure that is not an SPDError still yields a failed result, reported as invalidText.
        result.error = SPDError::Kind::invalidText;
    }
    return result;
}

QString QRPaymentScreenModel::statusText() const
{
    return result().isSuccess() ? readyStatus : incompleteStatus;
}

std::optional<QString> QRPaymentScreenModel::errorText() const
{
    const Result r = result();
    if (r.isSuccess())
        return std::nullopt;
    // Rebuilds an SPDError from the kind so the form's problem uses the shared error wording.
    return QRPayeeTemplateError::text(std::make_exception_ptr(SPDError(r.error)));
}

QRPaymentScreenModel::PreviewSlot QRPaymentScreenModel::previewSlot(bool imageAvailable) const
{
    const bool success = result().isSuccess();
    // Order matters. A drawable success shows the card. Otherwise a blank IBAN shows the
    // placeholder even if building failed: an IBAN of "   " gives the placeholder, not the error.
    // Past that, a success that could not be drawn shows nothing.
    if (success && imageAvailable)
        return PreviewSlot::qrCard;
    if (m_input.iban.trimmed().isEmpty())
        return PreviewSlot::placeholder;
    return success ? PreviewSlot::nothing : PreviewSlot::error;
}

bool QRPaymentScreenModel::templatesAvailable() const
{
    // A read error makes templates unavailable, even while an older list is still loaded.
    return m_templates && m_templates->hasStore() && !m_templates->errorMessage();
}

bool QRPaymentScreenModel::canSaveAsTemplate() const
{
    // Unlike templatesAvailable, a read error does not block saving; only the account, the store
    // and a draft that validates count.
    return m_activeAccountID && m_templates && m_templates->hasStore() && storable(QRPayeeTemplateDraft(m_input));
}

std::optional<QString> QRPaymentScreenModel::copyDescriptor()
{
    const Result r = result();
    if (!r.isSuccess())
        return std::nullopt;
    // The notice is set only on success, before the text is handed to the caller.
    setNotice(copiedNotice);
    return r.descriptor;
}

void QRPaymentScreenModel::imageSaved(bool written)
{
    setNotice(written ? imageSavedNotice : imageFailedNotice);
}

void QRPaymentScreenModel::imageNotPrepared()
{
    setNotice(imageUnpreparedNotice);
}

QRTemplateEditorRequest QRPaymentScreenModel::saveAsTemplateRequest() const
{
    return QRTemplateEditorRequest::fromDraft(QRPayeeTemplateDraft(m_input));
}

void QRPaymentScreenModel::applyInput(const SPDPaymentInput &input, bool resetDetails)
{
    setInput(input);
    // Without resetDetails the due date, its toggle and the open details are kept.
    if (!resetDetails)
        return;
    setIncludeDueDate(false);
    // A reset restarts the due date at the current time and opens the details only when a draft of
    // the new input reports additional fields.
    setDueDate(m_clock.now());
    setDetailsExpanded(QRPayeeTemplateDraft(input).hasAdditionalFields());
}

void QRPaymentScreenModel::applyTemplate(const QRPayeeTemplateValue &value)
{
    applyInput(value.draft.toSPDPaymentInput(), true);
    // A chosen template supersedes any waiting request and hides the estimate disclaimer.
    setPrefillRequest(std::nullopt);
    setShowsEstimateDisclaimer(false);
    setNotice(templateNotice);
}

void QRPaymentScreenModel::consumePrefill(const std::optional<QRPrefillRequest> &taken)
{
    if (!taken)
        return;
    setPrefillRequest(taken);
    // A tax request is applied at once without confirmation; any other request only waits. If the
    // tax fill yields no form, the request stays waiting for the card.
    if (taken->source == QRPrefillRequest::Source::Taxes)
        applyPrefill(*taken, false, false);
}

QRPrefillPlanner::Plan QRPaymentScreenModel::prefillPlan(const QRPrefillRequest &request) const
{
    return QRPrefillPlanner::plan(request, m_templates ? m_templates->values() : noTemplates, m_activeAccountID,
                                  templatesAvailable());
}

std::optional<SPDPaymentInput> QRPaymentScreenModel::amountOnlyForm(const QRPrefillRequest &request,
                                                                    bool userConfirmed) const
{
    // Every condition must hold: the request is inbound, the user confirmed it, it is for the
    // active account, templates are available and it carries an amount.
    if (request.source != QRPrefillRequest::Source::Inbound || !userConfirmed || !m_activeAccountID
        || !request.accountID || *request.accountID != *m_activeAccountID || !templatesAvailable() || !request.amount)
        return std::nullopt;
    const std::optional<QString> text = QRPrefillPlanner::amountText(*request.amount);
    // An amount that does not round-trip as text is refused rather than altered.
    if (!text)
        return std::nullopt;
    // The rest of the current form is kept; only the amount changes.
    SPDPaymentInput form = m_input;
    form.amount = *text;
    return form;
}

std::optional<SPDPaymentInput> QRPaymentScreenModel::prefilledForm(const QRPrefillRequest &request,
                                                                   bool userConfirmed, bool amountOnly) const
{
    using Kind = QRPrefillPlanner::Plan::Kind;
    const bool taxes = request.source == QRPrefillRequest::Source::Taxes;
    // An amount-only fill skips the plan entirely.
    if (amountOnly)
        return amountOnlyForm(request, userConfirmed);
    // An inbound request needs the user's confirmation; a tax request does not.
    if (!taxes && !userConfirmed)
        return std::nullopt;
    const QRPrefillPlanner::Plan plan = prefillPlan(request);
    // A tax request never gets an amount-only fill.
    if (plan.kind == Kind::amountOnly)
        return taxes ? std::nullopt : amountOnlyForm(request, userConfirmed);
    if (plan.kind != Kind::applyTemplate || !m_templates)
        return std::nullopt;
    const QList<QRPayeeTemplateValue> &values = m_templates->values();
    // Looks up the plan's id in the current list to get the template's draft.
    const auto found = std::find_if(values.begin(), values.end(),
                                    [&plan](const QRPayeeTemplateValue &value) { return value.id == plan.id; });
    if (found == values.end())
        return std::nullopt;
    SPDPaymentInput form = found->draft.toSPDPaymentInput();
    const std::optional<QString> text =
        request.amount ? QRPrefillPlanner::amountText(*request.amount) : std::optional<QString>();
    // With a tax request and no usable amount, the amount is set to empty.
    if (taxes) {
        // A tax fill never keeps the template's own amount.
        form.amount = text.value_or(QString());
    } else if (request.amount) {
        // An inbound amount that cannot be written as text cancels the whole fill instead of
        // keeping the template's amount.
        if (!text)
            return std::nullopt;
        form.amount = *text;
    }
    return form;
}

void QRPaymentScreenModel::applyPrefill(const QRPrefillRequest &request, bool userConfirmed, bool amountOnly)
{
    const std::optional<SPDPaymentInput> form = prefilledForm(request, userConfirmed, amountOnly);
    if (!form)
        return;
    // Only a whole template resets the due date and details. The plan is computed again here
    // because prefilledForm does not return it.
    const bool wholeTemplate = !amountOnly && prefillPlan(request).kind == QRPrefillPlanner::Plan::Kind::applyTemplate;
    const bool taxes = request.source == QRPrefillRequest::Source::Taxes;
    applyInput(*form, wholeTemplate);
    // A tax fill always shows the disclaimer; any other fill shows it only with an amount.
    setShowsEstimateDisclaimer(taxes || request.amount.has_value());
    setPrefillRequest(std::nullopt);
    // A tax fill without an amount gets the sentence asking the user to add one.
    setNotice(taxes && !request.amount ? noAmountNotice : filledNotice);
}

void QRPaymentScreenModel::confirmApply()
{
    // The request is copied first, because applyPrefill clears m_prefillRequest while it runs.
    if (const std::optional<QRPrefillRequest> request = m_prefillRequest)
        applyPrefill(*request, true, false);
}

void QRPaymentScreenModel::confirmAmountOnly()
{
    if (const std::optional<QRPrefillRequest> request = m_prefillRequest)
        applyPrefill(*request, true, true);
}

QRTemplateEditorRequest QRPaymentScreenModel::createTemplateRequest() const
{
    return QRTemplateEditorRequest::newTemplate();
}

void QRPaymentScreenModel::manageAccounts()
{
    setPrefillRequest(std::nullopt);
}

void QRPaymentScreenModel::discard()
{
    setPrefillRequest(std::nullopt);
}

void QRPaymentScreenModel::setInput(const SPDPaymentInput &input)
{
    if (m_input == input)
        return;
    m_input = input;
    Q_EMIT inputChanged();
}

void QRPaymentScreenModel::setNotice(const QString &notice)
{
    if (m_notice == notice)
        return;
    m_notice = notice;
    Q_EMIT noticeChanged();
}

void QRPaymentScreenModel::setPrefillRequest(const std::optional<QRPrefillRequest> &request)
{
    if (m_prefillRequest == request)
        return;
    m_prefillRequest = request;
    Q_EMIT prefillRequestChanged();
}

void QRPaymentScreenModel::setShowsEstimateDisclaimer(bool shows)
{
    if (m_showsEstimateDisclaimer == shows)
        return;
    m_showsEstimateDisclaimer = shows;
    Q_EMIT showsEstimateDisclaimerChanged();
}

} // namespace zorvik
