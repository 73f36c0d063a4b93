/*
 * Holds the state of one template editor: a working copy of the request's draft and the last save
 * error, from which the title, status line and save permission are derived. Changes go through
 * edit, which emits draftChanged and statusChanged. statusLine and canSave validate the draft
 * again on each call rather than caching the result. save passes the draft and the request's
 * template id to the templates object.
 */
#include "core/qr/qr_payee_template_editor_model.h"

#include "core/qr/qr_payee_template_error.h"
#include "core/qr/qr_payee_templates.h"

namespace zorvik {

QRPayeeTemplateEditorModel::QRPayeeTemplateEditorModel(const QRTemplateEditorRequest &request,
                                                       QRPayeeTemplates *templates, QObject *parent)
    : QObject(parent), m_request(request), m_templates(templates), m_draft(request.draft)
{
    // A store that opens or fails later changes whether saving is possible.
    if (templates) {
        // canSave depends on hasStore, so store errors and value changes must refresh the status.
        connect(templates, &QRPayeeTemplates::errorMessageChanged, this, &QRPayeeTemplateEditorModel::statusChanged);
        connect(templates, &QRPayeeTemplates::valuesChanged, this, &QRPayeeTemplateEditorModel::statusChanged);
    }
}

QString QRPayeeTemplateEditorModel::title() const
{
    return m_request.templateID ? editTitle : newTitle;
}

void QRPayeeTemplateEditorModel::edit(const std::function<void(QRPayeeTemplateDraft &)> &change)
{
    QRPayeeTemplateDraft next = m_draft;
    change(next);
    // An edit that changes nothing emits no signals and keeps any save error.
    if (next == m_draft)
        return;
    m_draft = next;
    setErrorMessage(std::nullopt);
    Q_EMIT draftChanged();
    Q_EMIT statusChanged();
}

QString QRPayeeTemplateEditorModel::statusLine() const
{
    if (m_errorMessage)
        return *m_errorMessage;
    try {
        (void)m_draft.validated();
    } catch (...) {
        // Any validation exception becomes its Czech sentence, so a blank name shows the
        // nameRequired text.
        return QRPayeeTemplateError::text(std::current_exception());
    }
    return ready;
}

bool QRPayeeTemplateEditorModel::canSave() const
{
    // m_templates is a QPointer, so it reads null once the templates object is destroyed.
    if (!m_templates || !m_templates->hasStore())
        return false;
    try {
        (void)m_draft.validated();
    } catch (...) {
        return false;
    }
    return true;
}

bool QRPayeeTemplateEditorModel::save()
{
    if (!canSave())
        return false;
    try {
        m_templates->save(m_request.templateID, m_draft);
    } catch (...) {
        // The draft stays as edited for a retry, and statusLine shows this sentence until an edit
        // really changes the draft.
        setErrorMessage(QRPayeeTemplateError::text(std::current_exception()));
        return false;
    }
    return true;
}

void QRPayeeTemplateEditorModel::setErrorMessage(std::optional<QString> message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = std::move(message);
    Q_EMIT statusChanged();
}

} // namespace zorvik
