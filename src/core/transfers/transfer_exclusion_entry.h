#pragma once

#include "foundation/instant.h"
#include "foundation/json/json_value.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

// One of the user's own bank accounts in the list of one local account.
struct TransferExclusionEntry {
    // Longest label, in characters after trimming.
    static constexpr int maximumLabelLength = 60;

    QUuid id;
    QUuid accountScope; // the local account whose list holds it
    QString iban;       // normal form: no white space, capitals
    QString label;      // may be empty
    Instant createdAt;
    qint64 sortOrder = 0;

    // Keyed by the field names; UUIDs in upper case, createdAt as Instant seconds.
    JsonValue toJson() const;
    // All six keys required, others ignored; none on a missing key or a wrong type.
    static std::optional<TransferExclusionEntry> fromJson(const JsonValue &json);

    // The file: one JSON array of every account's entries.
    static QByteArray encoded(const QList<TransferExclusionEntry> &entries);
    static std::optional<QList<TransferExclusionEntry>> decode(const QByteArray &bytes);

    friend bool operator==(const TransferExclusionEntry &, const TransferExclusionEntry &) = default;
};

} // namespace zorvik

Q_DECLARE_METATYPE(zorvik::TransferExclusionEntry)
