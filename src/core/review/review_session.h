#pragma once

#include "core/review/review_finding.h"
#include "foundation/instant.h"
#include "foundation/json/json_value.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

namespace zorvik {

// The findings of a review pass in their order, and the one being looked at.
struct ReviewQueue {
    QStringList ids;
    std::optional<QString> currentID;

    ReviewQueue() = default;
    // Keeps the first of repeated ids; the first id is current.
    explicit ReviewQueue(const QStringList &ids);

    // The next open id after the current one, wrapping round to those before it (never
    // the current one itself); from the start when the current id is not in the queue.
    std::optional<QString> nextID(const QSet<ReviewFindingID> &open) const;
    // How many ids of the queue are open.
    int remaining(const QSet<ReviewFindingID> &open) const;

    friend bool operator==(const ReviewQueue &, const ReviewQueue &) = default;
};

// The resumable review pass of one account.
struct ReviewSession {
    static constexpr qsizetype maximumIDs = 10000;

    ReviewQueue queue;
    std::optional<ReviewFinding::Kind> kind; // none: all kinds
    Instant startedAt;

    // Throws PresentationPreferenceError `invalid` at the first broken rule.
    void validate() const;

    // Sorted keys are the writer's; "kind" and "currentID" are left out when absent.
    JsonValue toJson() const;
    // Checks the shape only; an unknown kind makes the value unreadable.
    static std::optional<ReviewSession> fromJson(const JsonValue &json);

    friend bool operator==(const ReviewSession &, const ReviewSession &) = default;
};

} // namespace zorvik
