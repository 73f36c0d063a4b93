#pragma once

#include "core/qr/qr_payee_template_draft.h"
#include "core/qr/qr_payee_template_value.h"
#include "foundation/instant.h"

#include <QString>
#include <optional>

namespace zorvik {

// The stored record of one payee template: one row of the template store.
struct QRPayeeTemplate {
    QString id; // a UUID text, unique in the store
    // The owning local account's UUID text; absent on templates from before accounts.
    std::optional<QString> accountScope;
    // The eight stored texts ("name" ... "currency"), as validated when they were saved.
    QRPayeeTemplateDraft fields;
    Instant createdAt;
    Instant updatedAt;

    QRPayeeTemplate() = default;
    // A new record without account scope; the store sets the scope when it inserts it.
    QRPayeeTemplate(const QString &id, const QRPayeeTemplateDraft &draft, Instant at);

    // Takes the draft's eight fields; id, scope and creation time stay.
    void update(const QRPayeeTemplateDraft &draft, Instant at);

    // The record as a value, its fields validated again: a record that no longer
    // validates cannot be read. Throws QRPayeeTemplateError (unreadable) for an id that
    // is not a UUID, else what validation throws.
    QRPayeeTemplateValue value() const;

    friend bool operator==(const QRPayeeTemplate &, const QRPayeeTemplate &) = default;
};

} // namespace zorvik
