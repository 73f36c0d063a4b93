#pragma once

#include "platform/ecosystem/ecosystem_workspace.h"

namespace zorvik {

// The desktop's applications as GIO sees them: desktop files under the XDG data folders,
// scheme handlers from their mimeinfo.cache and the mimeapps.list defaults.
class SystemEcosystemWorkspace : public EcosystemWorkspace {
public:
    std::optional<QString> handlerForURL(const QUrl &url) const override;
    std::optional<QString> applicationForIdentifier(const QString &identifier) const override;
    std::optional<QString> identifierOfApplication(const QString &path) const override;
    QStringList applicationURLs(const QString &identifier) const override;
};

} // namespace zorvik
