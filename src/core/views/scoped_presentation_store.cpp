/*
 * Keeps one JSON value per account in the user defaults, under the prefix plus the account's UUID
 * text. read checks availability, size and JSON syntax. write encodes, checks the size, then
 * writes. clearAll removes every account's key in one write.
 */
#include "core/views/scoped_presentation_store.h"

#include "core/views/presentation_preference_error.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"
#include "foundation/json/record_json.h"
#include "platform/settings_store.h"
#include "platform/sqlite_settings_store.h"

namespace zorvik {

using Kind = PresentationPreferenceError::Kind;

ScopedPresentationStore::ScopedPresentationStore(SettingsStore &defaults, QString prefix)
    : m_defaults(defaults), m_prefix(std::move(prefix))
{
}

QString ScopedPresentationStore::key(const QUuid &scope) const
{
    return m_prefix + recordjson::uuidText(scope);
}

void ScopedPresentationStore::throwInvalid()
{
    throw PresentationPreferenceError(Kind::invalid);
}

std::optional<JsonValue> ScopedPresentationStore::read(const QUuid &scope) const
{
    // Unreadable defaults throw unavailable before any key is touched.
    if (!settingsReadable(m_defaults))
        throw PresentationPreferenceError(Kind::unavailable);
    const SettingsRead<QByteArray> stored = m_defaults.bytes(key(scope));
    if (stored.status == SettingsReadStatus::Absent)
        return std::nullopt;
    // A value that exists but is not bytes, or exceeds 1 MiB, is invalid and left untouched.
    if (!stored.ok() || stored.value.size() > maximumBytes)
        throwInvalid();
    std::optional<JsonValue> json = parseJson(stored.value);
    if (!json)
        throwInvalid();
    return json;
}

QByteArray ScopedPresentationStore::encode(const JsonValue &value)
{
    // Sorted keys make the bytes depend only on the value, so equal values store equal bytes.
    JsonWriteOptions options;
    options.sortedKeys = true;
    options.escapeSlashes = true;
    return writeJson(value, options);
}

void ScopedPresentationStore::write(const JsonValue &value, const QUuid &scope)
{
    const QByteArray bytes = encode(value);
    // The size is checked on the encoded bytes before writing, so a too-large value never replaces
    // the stored one.
    if (bytes.size() > maximumBytes)
        throwInvalid();
    if (!m_defaults.setBytes(key(scope), bytes))
        throw PresentationPreferenceError(Kind::unavailable);
}

bool ScopedPresentationStore::remove(const QUuid &scope)
{
    return m_defaults.remove(key(scope));
}

bool ScopedPresentationStore::clearAll()
{
    QMap<QString, SettingsValue> removals;
    for (const QString &k : m_defaults.keys()) {
        // The rest after the prefix must parse as a UUID; a key whose rest is anything else stays.
        if (k.startsWith(m_prefix) && recordjson::uuidFromText(QStringView(k).mid(m_prefix.size())))
            removals.insert(k, SettingsValue{});
    }
    // One write, so a refusal leaves every account's value in place.
    return removals.isEmpty() || m_defaults.setValues(removals);
}

} // namespace zorvik
