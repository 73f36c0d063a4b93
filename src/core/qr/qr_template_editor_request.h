#pragma once

#include "core/qr/qr_payee_template_draft.h"
#include "core/qr/qr_payee_template_value.h"

#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

// What opens the payee template editor. Each request has a fresh id, so the same template
// edited twice opens a fresh editor each time.
struct QRTemplateEditorRequest {
    QUuid id = QUuid::createUuid();
    // The template saved over; none for a new one.
    std::optional<QString> templateID;
    QRPayeeTemplateDraft draft;

    // Empty texts and the currency "CZK".
    static QRTemplateEditorRequest newTemplate()
    {
        QRTemplateEditorRequest request;
        request.draft.currency = QStringLiteral("CZK");
        return request;
    }
    static QRTemplateEditorRequest fromDraft(const QRPayeeTemplateDraft &draft)
    {
        QRTemplateEditorRequest request;
        request.draft = draft;
        return request;
    }
    static QRTemplateEditorRequest edit(const QRPayeeTemplateValue &value)
    {
        QRTemplateEditorRequest request;
        request.templateID = value.id;
        request.draft = value.draft;
        return request;
    }
};

} // namespace zorvik
