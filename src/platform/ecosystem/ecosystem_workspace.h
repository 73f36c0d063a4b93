#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace zorvik {

// The desktop's registry of applications, as far as the sibling-application links need
// it. An application is named by the path of its desktop file; its identifier is the
// desktop-file id without ".desktop". Every call asks the system again.
class EcosystemWorkspace {
public:
    virtual ~EcosystemWorkspace() = default;

    // The application that would open `url`, or none. An empty path means a handler
    // exists but has no desktop file to show for it.
    virtual std::optional<QString> handlerForURL(const QUrl &url) const = 0;
    // An application that carries `identifier`, or none.
    virtual std::optional<QString> applicationForIdentifier(const QString &identifier) const = 0;
    // The identifier of the application at `path`, or none when it cannot be told.
    virtual std::optional<QString> identifierOfApplication(const QString &path) const = 0;
    // Every application that carries `identifier`, shadowed copies included.
    virtual QStringList applicationURLs(const QString &identifier) const = 0;
};

} // namespace zorvik
