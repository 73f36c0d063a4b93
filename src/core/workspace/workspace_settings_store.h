#pragma once

#include "core/workspace/workspace_settings.h"

#include <QString>
#include <QUuid>

namespace zorvik {

class SettingsStore;

// Keeps each local account's settings document in the user defaults: one text value
// under "zorvik.workspace." + the account's upper-case UUID. Validates after reading
// and before writing, so no invalid document is stored or handed out. It never
// deletes or repairs a stored value; writing and removing are left to its users.
class WorkspaceSettingsStore {
public:
    static constexpr qsizetype maximumBytes = 4 * 1024 * 1024; // inclusive, UTF-8

    explicit WorkspaceSettingsStore(SettingsStore &defaults) : m_defaults(defaults) {}

    static QString key(const QUuid &scope);

    // Nothing stored: the empty document. Throws WorkspaceSettingsError: `invalid`
    // for a value that is not text, too large or not the document's JSON; the
    // validation's own case for a readable but inconsistent document.
    WorkspaceSettings read(const QUuid &scope) const;

    // The exact text to store: validated, compact JSON with sorted keys and "\/",
    // the same bytes for the same document. Throws the validation's case, or
    // `invalid` above the size limit.
    static QString prepare(const WorkspaceSettings &settings);

    // Empties the review marks of every account, all or nothing: every document is
    // read and prepared before the one write of all keys. Throws the first error
    // (`invalid` for a prefixed key without a UUID, `unavailable` when the write
    // fails); then no key has changed.
    void clearAllReviewMarks();

private:
    WorkspaceSettings readKey(const QString &key) const;

    SettingsStore &m_defaults;
};

} // namespace zorvik
