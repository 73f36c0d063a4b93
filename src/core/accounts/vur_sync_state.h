#pragma once

#include "foundation/instant.h"

#include <QMetaType>
#include <QString>

namespace zorvik {

// What the synchronisation status views show.
class VurSyncState {
public:
    enum class Kind { Throttled, Failed, Success, Idle, Syncing };

    VurSyncState() = default;
    static VurSyncState throttled(Instant until) { return VurSyncState(Kind::Throttled, until, {}); }
    static VurSyncState failed(const QString &message) { return VurSyncState(Kind::Failed, {}, message); }
    static VurSyncState success(Instant at) { return VurSyncState(Kind::Success, at, {}); }
    static VurSyncState idle() { return {}; }
    static VurSyncState syncing() { return VurSyncState(Kind::Syncing, {}, {}); }

    Kind kind() const { return m_kind; }
    // The date of throttled (until) and success (at); zero otherwise.
    Instant date() const { return m_date; }
    // The sentence of failed; empty otherwise.
    QString message() const { return m_message; }

    friend bool operator==(const VurSyncState &, const VurSyncState &) = default;

private:
    VurSyncState(Kind kind, Instant date, QString message) : m_kind(kind), m_date(date), m_message(std::move(message)) {}

    Kind m_kind = Kind::Idle;
    Instant m_date;
    QString m_message;
};

} // namespace zorvik

Q_DECLARE_METATYPE(zorvik::VurSyncState)
