#pragma once

#include "core/qr/qr_payee_template_draft.h"
#include "foundation/instant.h"

#include <QString>

namespace zorvik {

// A stored payee template as screens and models see it; `draft` is always validated.
struct QRPayeeTemplateValue {
    QString id;
    QRPayeeTemplateDraft draft;
    Instant createdAt;
    Instant updatedAt;

    friend bool operator==(const QRPayeeTemplateValue &, const QRPayeeTemplateValue &) = default;
};

} // namespace zorvik
