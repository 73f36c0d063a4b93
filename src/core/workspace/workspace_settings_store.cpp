/*
 * Reads, prepares and bulk-edits per-account settings documents kept as text in a SettingsStore
 * under a prefixed UUID key. read builds the key and hands it to readKey, which checks
 * readability, presence, size, JSON shape and validity in that order. prepare turns a validated
 * document into the text a caller stores. clearAllReviewMarks passes every prefixed key through
 * readKey and prepare and collects the results before its single setValues call, so an error
 * thrown before that call leaves the store unchanged.
 */
#include "core/workspace/workspace_settings_store.h"

#include "foundation/json/record_json.h"
#include "foundation/workspace_settings_error.h"
#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"
#include "platform/settings_store.h"
#include "platform/sqlite_settings_store.h"

namespace zorvik {

namespace {

using Kind = WorkspaceSettingsError::Kind;

// Both key() and the scan in clearAllReviewMarks use it, so documents stored under another prefix
// are neither read nor cleared.
const QString keyPrefix = QStringLiteral("zorvik.workspace.");

} // namespace

QString WorkspaceSettingsStore::key(const QUuid &scope)
{
    return keyPrefix + recordjson::uuidText(scope);
}

WorkspaceSettings WorkspaceSettingsStore::read(const QUuid &scope) const
{
    return readKey(key(scope));
}

WorkspaceSettings WorkspaceSettingsStore::readKey(const QString &key) const
{
    if (!settingsReadable(m_defaults))
        throw WorkspaceSettingsError(Kind::unavailable);
    const SettingsRead<QString> stored = m_defaults.text(key);
    // Absent is the only status that yields the empty document; any other status that is not ok
    // throws invalid.
    if (stored.status == SettingsReadStatus::Absent)
        return {};
    if (!stored.ok())
        throw WorkspaceSettingsError(Kind::invalid);
    const QByteArray bytes = stored.value.toUtf8();
    // Measured in UTF-8 bytes, as prepare measures, so a document accepted on write is not refused
    // on read for its size.
    if (bytes.size() > maximumBytes)
        throw WorkspaceSettingsError(Kind::invalid);
    const auto json = parseJson(bytes);
    const auto settings = json ? WorkspaceSettings::fromJson(*json) : std::nullopt;
    if (!settings)
        throw WorkspaceSettingsError(Kind::invalid);
    // validate throws its own kind, so a readable but inconsistent document fails with a more
    // specific case than invalid.
    settings->validate();
    return *settings;
}

QString WorkspaceSettingsStore::prepare(const WorkspaceSettings &settings)
{
    settings.validate();
    JsonWriteOptions options;
    options.sortedKeys = true;
    options.escapeSlashes = true;
    const QByteArray bytes = writeJson(settings.toJson(), options);
    if (bytes.size() > maximumBytes)
        throw WorkspaceSettingsError(Kind::invalid);
    return QString::fromUtf8(bytes);
}

void WorkspaceSettingsStore::clearAllReviewMarks()
{
    QMap<QString, SettingsValue> texts;
    for (const QString &key : m_defaults.keys()) {
        if (!key.startsWith(keyPrefix))
            continue;
        // One prefixed key without a UUID tail stops the whole run before anything is written.
        if (!recordjson::uuidFromText(QStringView(key).mid(keyPrefix.size())))
            throw WorkspaceSettingsError(Kind::invalid);
        // Read and written under the key as found: a key spelled in lower case
        // would otherwise keep its marks beside a new upper-case copy.
        WorkspaceSettings settings = readKey(key);
        settings.reviewed.clear();
        texts.insert(key, SettingsValue{prepare(settings)});
    }
    // With no prefixed keys nothing is written at all.
    if (!texts.isEmpty() && !m_defaults.setValues(texts))
        throw WorkspaceSettingsError(Kind::unavailable);
}

} // namespace zorvik
