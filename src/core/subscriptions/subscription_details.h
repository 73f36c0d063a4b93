#pragma once

#include "foundation/instant.h"
#include "foundation/json/json_value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QMap>
#include <QString>
#include <QStringView>
#include <exception>
#include <optional>

namespace zorvik {

// What the user tells about a subscription service beyond the decision.
struct SubscriptionDetails {
    enum class Lifecycle { Active, Paused, Ended };

    Lifecycle lifecycle = Lifecycle::Active;
    std::optional<Instant> endedAt; // required only when ended
    QString note;

    static inline const QString noteMessage =
        QStringLiteral("Poznámka může mít nejvýše 500 znaků. Přihlašovací údaje sem nepatří.");
    static inline const QString endDateMessage = QStringLiteral("Vyber datum ukončení nejpozději dnes.");
    static constexpr int maximumNoteLength = 500;

    // Absent when the details may be saved; otherwise the sentence the editor shows.
    std::optional<QString> validationMessage(Instant now) const;

    // {"lifecycle", "endedAt" (seconds since 2001, only when set), "note"}: the stored
    // value and the details entry of backups. A non-finite end date becomes null.
    JsonValue toJson() const;
    // "lifecycle" and "note" required, "endedAt" optional (null = absent), other keys
    // ignored. Not validated: stored values are checked when they are saved.
    static std::optional<SubscriptionDetails> fromJson(const JsonValue &json);

    // toJson() as compact text. Nothing when the end date has no JSON form (not finite).
    std::optional<QByteArray> encodedJson() const;
    static std::optional<SubscriptionDetails> decodeJson(QByteArrayView utf8);

    friend bool operator==(const SubscriptionDetails &, const SubscriptionDetails &) = default;
};

QString rawValue(SubscriptionDetails::Lifecycle lifecycle);
std::optional<SubscriptionDetails::Lifecycle> subscriptionLifecycleFromRaw(QStringView raw);

using SubscriptionDetailsMap = QMap<QString, SubscriptionDetails>;

// Refused details. Callers show the validation message or their own text.
class SubscriptionDetailsError : public std::exception {
public:
    enum class Kind { Invalid };

    explicit SubscriptionDetailsError(Kind kind = Kind::Invalid) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    const char *what() const noexcept override { return "invalid subscription details"; }
    friend bool operator==(const SubscriptionDetailsError &a, const SubscriptionDetailsError &b)
    {
        return a.m_kind == b.m_kind;
    }

private:
    Kind m_kind;
};

} // namespace zorvik
