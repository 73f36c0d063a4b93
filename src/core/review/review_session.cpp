/*
 * Builds and walks the ordered ids of a review pass, and reads and writes a pass as JSON.
 * ReviewQueue drops repeated ids when built, picks the next open id by wrapping round from the
 * current one, and counts open ids. The set of open ids always comes from the caller, so a queue
 * never knows by itself which findings are resolved. fromJson checks only the JSON shape and a
 * known kind, so repeats, badly formed ids, a current id outside the queue or an empty queue get
 * through it, and only validate rejects them.
 */
#include "core/review/review_session.h"

#include "core/views/presentation_preference_error.h"
#include "foundation/json/record_json.h"
#include "foundation/workspace_validation.h"

namespace zorvik {

ReviewQueue::ReviewQueue(const QStringList &given)
{
    // Tracks the ids already taken, so a repeat is dropped and the first occurrence keeps its
    // place: given a, b, a, c the queue is a, b, c, with a current.
    QSet<QString> seen;
    for (const QString &id : given) {
        if (seen.contains(id))
            continue;
        seen.insert(id);
        ids.append(id);
    }
    if (!ids.isEmpty())
        currentID = ids.first();
}

std::optional<QString> ReviewQueue::nextID(const QSet<ReviewFindingID> &open) const
{
    // Example: ids a, b, c with b current (index 1). Steps 1 and 2 try c, then a. b itself is
    // never offered, and a lone id has no next.
    const qsizetype current = currentID ? ids.indexOf(*currentID) : -1;
    if (current < 0) {
        // The current id is missing or not in the queue, so the search starts at the first id and
        // may return any id.
        for (const QString &id : ids)
            if (open.contains(id))
                return id;
        return std::nullopt;
    }
    for (qsizetype step = 1; step < ids.size(); ++step) {
        // The QString converts implicitly to ReviewFindingID, so a 64-digit hex id is matched
        // against findings kept as digests.
        const QString &id = ids[(current + step) % ids.size()];
        if (open.contains(id))
            return id;
    }
    return std::nullopt;
}

int ReviewQueue::remaining(const QSet<ReviewFindingID> &open) const
{
    int count = 0;
    for (const QString &id : ids)
        count += open.contains(id) ? 1 : 0;
    return count;
}

void ReviewSession::validate() const
{
    const auto invalid = [] { throw PresentationPreferenceError(PresentationPreferenceError::Kind::invalid); };
    // A stored pass needs between one and maximumIDs (10000) ids.
    if (queue.ids.isEmpty() || queue.ids.size() > maximumIDs)
        invalid();
    QSet<QString> seen;
    seen.reserve(queue.ids.size());
    for (const QString &id : queue.ids) {
        // Repeats are rejected here, because fromJson appends ids without dropping them.
        if (seen.contains(id))
            invalid();
        seen.insert(id);
    }
    for (const QString &id : queue.ids)
        if (!WorkspaceValidation::lowerHex64(id))
            invalid();
    // A missing current id is allowed, but a present one must be an id of the queue.
    if (queue.currentID && !seen.contains(*queue.currentID))
        invalid();
    if (!WorkspaceValidation::date(startedAt))
        invalid();
}

JsonValue ReviewSession::toJson() const
{
    JsonArray ids;
    for (const QString &id : queue.ids)
        ids.append(JsonValue(id));
    JsonObject queueObject{{QStringLiteral("ids"), JsonValue(ids)}};
    recordjson::insertOptionalText(queueObject, QStringLiteral("currentID"), queue.currentID);
    JsonObject session{{QStringLiteral("queue"), JsonValue(queueObject)},
                       {QStringLiteral("startedAt"), recordjson::instant(startedAt)}};
    if (kind)
        session.insert(QStringLiteral("kind"), JsonValue(rawValue(*kind)));
    return JsonValue(session);
}

std::optional<ReviewSession> ReviewSession::fromJson(const JsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    recordjson::Reader r{json.toObject()};
    ReviewSession session;
    const auto kindText = r.optionalText(u"kind");
    const auto startedAt = r.instantValue(u"startedAt", true);
    const auto queueObject = r.object.object(u"queue");
    // Reader reads may set r.failed, so one check here covers kind, startedAt and the queue object
    // together.
    if (r.failed || !queueObject)
        return std::nullopt;
    if (kindText) {
        // An unknown kind text makes the whole session unreadable, rather than being read as "all
        // kinds".
        session.kind = reviewFindingKindFromRaw(*kindText);
        if (!session.kind)
            return std::nullopt;
    }
    // Dereferenced only after r.failed was found false.
    session.startedAt = *startedAt;

    recordjson::Reader q{queueObject.value()};
    session.queue.currentID = q.optionalText(u"currentID");
    const auto ids = q.object.array(u"ids");
    if (q.failed || !ids)
        return std::nullopt;
    for (const JsonValue &id : ids.value()) {
        // A single non-string id rejects the whole value.
        if (!id.isString())
            return std::nullopt;
        session.queue.ids.append(id.toString());
    }
    return session;
}

} // namespace zorvik
