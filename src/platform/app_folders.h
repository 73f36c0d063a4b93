#pragma once

#include <QByteArray>
#include <QString>

#include "foundation/private_files.h"

namespace zorvik {

// Where the application keeps its files. Tests set overrides (or enable
// QStandardPaths' test mode) so nothing touches the user's real folders.
class AppFolders {
public:
    // QStandardPaths::AppDataLocation unless overridden.
    static QString dataRoot();
    // QStandardPaths::AppConfigLocation unless overridden.
    static QString configRoot();

    // An empty path goes back to the standard location.
    static void setDataRootOverride(const QString &path);
    static void setConfigRootOverride(const QString &path);
};

// Creates `path` and any missing parent, each created folder with mode 0700.
// Below the data or configuration root no level may be a link, and each is
// tightened to 0700. False when it cannot be created or is not a folder.
[[nodiscard]] bool ensurePrivateFolder(const QString &path);

// Replaces `path` with `data` all at once (temporary file, then rename): a
// failure leaves the old file as it was. The folder is created 0700 first; the
// file gets mode 0600. A link at `path`, or in place of a folder below the data
// or configuration root, is refused.
[[nodiscard]] bool writeFileAtomically(const QString &path, const QByteArray &data);

} // namespace zorvik
