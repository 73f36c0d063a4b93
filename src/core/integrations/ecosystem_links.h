#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace zorvik::EcosystemLinks {

// "tidewarden://", the only URL the deadline application is given.
const QUrl &tidewatchRootURL();

// A variable symbol from outside: trimmed of white space and line breaks, then 1 to 10
// ASCII digits, kept as text so leading zeros stay.
std::optional<QString> invoiceNumber(const QString &text);

// An invoice number typed by the user: trimmed, 1 to 128 user-perceived characters, no
// control or format character, nothing shaped like a bank token. Returned trimmed.
std::optional<QString> billowdeskNumber(const QString &text);

// The text "billowdesk://invoice?number=" + the number's UTF-8 bytes percent-encoded
// (only letters, digits and "-._~" kept), or none for a rejected number.
std::optional<QString> billowdeskInvoiceText(const QString &number);
std::optional<QUrl> billowdeskInvoiceURL(const QString &number);

} // namespace zorvik::EcosystemLinks
