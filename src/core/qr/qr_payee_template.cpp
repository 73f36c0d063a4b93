/*
 * Holds one stored template record; update replaces the fields and update time, and value checks
 * the id and fields again before handing them out.
 */
#include "core/qr/qr_payee_template.h"

#include "core/qr/qr_payee_template_error.h"
#include "foundation/json/record_json.h"

namespace zorvik {

QRPayeeTemplate::QRPayeeTemplate(const QString &id, const QRPayeeTemplateDraft &draft, Instant at)
    : id(id), fields(draft), createdAt(at), updatedAt(at)
{
}

void QRPayeeTemplate::update(const QRPayeeTemplateDraft &draft, Instant at)
{
    fields = draft;
    updatedAt = at;
}

QRPayeeTemplateValue QRPayeeTemplate::value() const
{
    // The id is checked before the fields, so a bad id reports unreadable even when the fields
    // would also fail.
    if (!recordjson::uuidFromText(id))
        throw QRPayeeTemplateError(QRPayeeTemplateError::Kind::unreadable);
    return QRPayeeTemplateValue{id, fields.validated(), createdAt, updatedAt};
}

} // namespace zorvik
