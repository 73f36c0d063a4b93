#pragma once

#include "core/qr/qr_payee_template_draft.h"

#include <QString>
#include <QUuid>

// Two accounts and a valid payee shared by the template store and model tests.
namespace zorvik::qrtest {

inline const QUuid accountA = QUuid(QStringLiteral("{0a0a0a0a-0000-4000-8000-00000000000a}"));
inline const QUuid accountB = QUuid(QStringLiteral("{0b0b0b0b-0000-4000-8000-00000000000b}"));
inline const QString iban = QStringLiteral("CZ4308000000190000123456");

inline QRPayeeTemplateDraft draft(const QString &name)
{
    QRPayeeTemplateDraft d;
    d.name = name;
    d.iban = iban;
    return d;
}

} // namespace zorvik::qrtest
