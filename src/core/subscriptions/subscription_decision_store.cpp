/*
 * Stores the user's subscription decisions, cadences and details for each account scope as three
 * dictionaries of texts in the settings store, each under a prefix plus the scope. Reads turn
 * stored texts back into typed maps, using readRawValues or, for details, JSON decoding. Each save
 * reads the current dictionary, changes one id and writes the whole dictionary back, so two saves
 * to the same scope must not interleave. Snapshots take another route: prepareSnapshot converts
 * and validates typed maps without touching storage, and applySnapshot or snapshotValues then
 * write all three keys together.
 */
#include "core/subscriptions/subscription_decision_store.h"

#include "platform/clock.h"
#include "platform/settings_store.h"

#include <QVariant>

namespace zorvik {

namespace {

bool isText(const QVariant &v) { return v.typeId() == QMetaType::QString; }

// Whole dictionary of raw values, entries that do not read back skipped.
template <typename T, typename Parse>
QMap<QString, T> readRawValues(const SettingsStore &preferences, const QString &key, Parse parse)
{
    QMap<QString, T> result;
    // A failed dictionary read gives an empty map, the same answer as when nothing is stored.
    const auto stored = preferences.dictionary(key);
    if (!stored.ok())
        return result;
    for (auto it = stored.value.cbegin(); it != stored.value.cend(); ++it) {
        // Non-text entries are skipped one at a time here, whereas readDetails drops the whole
        // dictionary.
        if (!isText(it.value()))
            continue;
        // parse answers nothing for an unknown raw text, so that id drops out here and disappears
        // from storage at the next save that rewrites this dictionary.
        if (const auto value = parse(it.value().toString()))
            result.insert(it.key(), *value);
    }
    return result;
}

template <typename T>
QVariantMap toStored(const QMap<QString, T> &values)
{
    QVariantMap stored;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        stored.insert(it.key(), rawValue(it.value()));
    return stored;
}

// The default value is never stored: saving it removes the entry.
template <typename T>
QVariantMap storedWith(QMap<QString, T> values, const QString &id, T value, T defaultValue)
{
    // Example: saving Automatic for an id stored as Confirmed removes the id, so the dictionary
    // only ever lists non-default choices.
    if (value == defaultValue)
        values.remove(id);
    else
        values.insert(id, value);
    return toStored(values);
}

QVariantMap toVariantMap(const QMap<QString, QString> &texts)
{
    QVariantMap stored;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        stored.insert(it.key(), it.value());
    return stored;
}

QByteArray encodedOrThrow(const SubscriptionDetails &details)
{
    const auto encoded = details.encodedJson();
    // In the shown encodedJson only a non-finite end date fails, and it is turned into the same
    // error as a failed validation so callers handle one exception type.
    if (!encoded)
        throw SubscriptionDetailsError(SubscriptionDetailsError::Kind::Invalid);
    return *encoded;
}

} // namespace

SubscriptionDecisionStore::SubscriptionDecisionStore(SettingsStore &preferences)
    : SubscriptionDecisionStore(preferences, systemClock())
{
}

// Both objects are kept by pointer and not owned, so the settings store and the clock must outlive
// this store.
SubscriptionDecisionStore::SubscriptionDecisionStore(SettingsStore &preferences, const Clock &clock)
    : m_preferences(&preferences), m_clock(&clock)
{
}

SubscriptionDecisionMap SubscriptionDecisionStore::read(const QString &scope) const
{
    return readRawValues<SubscriptionDecision>(*m_preferences, decisionsPrefix + scope,
                                               subscriptionDecisionFromRaw);
}

SubscriptionCadenceMap SubscriptionDecisionStore::readCadences(const QString &scope) const
{
    return readRawValues<SubscriptionCadence>(*m_preferences, cadencesPrefix + scope, subscriptionCadenceFromRaw);
}

SubscriptionDetailsMap SubscriptionDecisionStore::readDetails(const QString &scope) const
{
    SubscriptionDetailsMap result;
    const auto stored = m_preferences->dictionary(detailsPrefix + scope);
    if (!stored.ok())
        return result;
    // Every value is checked before any decoding, so one non-text value empties the whole result
    // rather than hiding only that entry.
    for (const QVariant &v : stored.value)
        if (!isText(v))
            return result;
    for (auto it = stored.value.cbegin(); it != stored.value.cend(); ++it)
        if (const auto details = SubscriptionDetails::decodeJson(it.value().toString().toUtf8()))
            result.insert(it.key(), *details);
    return result;
}

bool SubscriptionDecisionStore::save(SubscriptionDecision decision, const QString &id, const QString &scope)
{
    // read has already dropped unreadable entries, so this write removes them from storage.
    const QVariantMap stored = storedWith(read(scope), id, decision, SubscriptionDecision::Automatic);
    return m_preferences->setDictionary(decisionsPrefix + scope, stored);
}

bool SubscriptionDecisionStore::saveCadence(SubscriptionCadence cadence, const QString &id, const QString &scope)
{
    const QVariantMap stored = storedWith(readCadences(scope), id, cadence, SubscriptionCadence::Unknown);
    return m_preferences->setDictionary(cadencesPrefix + scope, stored);
}

bool SubscriptionDecisionStore::saveDetails(const SubscriptionDetails &details, const QString &id,
                                            const QString &scope)
{
    // Validation against the store's clock comes before any read or write, so a thrown error
    // leaves storage as it was.
    if (details.validationMessage(m_clock->now()))
        throw SubscriptionDetailsError(SubscriptionDetailsError::Kind::Invalid);
    const QByteArray encoded = encodedOrThrow(details);

    // This store writes only texts here. A stray value of another type makes the whole
    // dictionary unreadable, so it goes; the other services' texts stay.
    const QString key = detailsPrefix + scope;
    QVariantMap stored;
    // Existing texts are copied without decoding, so entries this store could not read survive,
    // unlike in save.
    if (const auto existing = m_preferences->dictionary(key); existing.ok()) {
        for (auto it = existing.value.cbegin(); it != existing.value.cend(); ++it)
            if (isText(it.value()))
                stored.insert(it.key(), it.value());
    }
    // insert replaces any earlier entry for this id.
    stored.insert(id, QString::fromUtf8(encoded));
    return m_preferences->setDictionary(key, stored);
}

bool SubscriptionDecisionStore::clear(const QString &scope)
{
    // ok is placed after && so every remove still runs after an earlier failure; the result is
    // false if any removal failed.
    bool ok = m_preferences->remove(decisionsPrefix + scope);
    ok = m_preferences->remove(cadencesPrefix + scope) && ok;
    ok = m_preferences->remove(detailsPrefix + scope) && ok;
    return ok;
}

bool SubscriptionDecisionStore::clearAll()
{
    // The same pattern over whole prefixes, so every scope under each prefix goes.
    bool ok = m_preferences->removeWithPrefix(decisionsPrefix);
    ok = m_preferences->removeWithPrefix(cadencesPrefix) && ok;
    ok = m_preferences->removeWithPrefix(detailsPrefix) && ok;
    return ok;
}

SubscriptionDecisionStore::PreparedSnapshot
SubscriptionDecisionStore::prepareSnapshot(const SubscriptionDecisionMap &decisions,
                                           const SubscriptionCadenceMap &cadences,
                                           const SubscriptionDetailsMap &details, Instant now)
{
    PreparedSnapshot snapshot;
    // Decisions and cadences are copied raw with default values kept, unlike save, which removes
    // defaults.
    for (auto it = decisions.cbegin(); it != decisions.cend(); ++it)
        snapshot.decisions.insert(it.key(), rawValue(it.value()));
    for (auto it = cadences.cbegin(); it != cadences.cend(); ++it)
        snapshot.cadences.insert(it.key(), rawValue(it.value()));
    for (auto it = details.cbegin(); it != details.cend(); ++it) {
        // The first invalid entry throws, and the partly filled snapshot is discarded with the
        // stack.
        if (it.value().validationMessage(now))
            throw SubscriptionDetailsError(SubscriptionDetailsError::Kind::Invalid);
        snapshot.details.insert(it.key(), QString::fromUtf8(encodedOrThrow(it.value())));
    }
    return snapshot;
}

bool SubscriptionDecisionStore::applySnapshot(const PreparedSnapshot &snapshot, const QString &scope)
{
    return m_preferences->setValues(snapshotValues(snapshot, scope));
}

QMap<QString, SettingsValue> SubscriptionDecisionStore::snapshotValues(const PreparedSnapshot &snapshot,
                                                                       const QString &scope)
{
    // Empty maps still produce their key with an empty dictionary, so whatever the scope held
    // under that key is replaced.
    return {{decisionsPrefix + scope, SettingsValue{toVariantMap(snapshot.decisions)}},
            {cadencesPrefix + scope, SettingsValue{toVariantMap(snapshot.cadences)}},
            {detailsPrefix + scope, SettingsValue{toVariantMap(snapshot.details)}}};
}

} // namespace zorvik
