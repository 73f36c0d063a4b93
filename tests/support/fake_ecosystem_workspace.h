#pragma once

#include "platform/ecosystem/ecosystem_url_opener.h"
#include "platform/ecosystem/ecosystem_workspace.h"

#include <QHash>
#include <QList>

namespace zorvik {

// An application registry set up by the test: which desktop file handles each scheme,
// which one carries each identifier, and which identifier each file shows. Counts the
// questions so tests see that nothing is cached.
class FakeEcosystemWorkspace : public EcosystemWorkspace {
public:
    std::optional<QString> handlerForURL(const QUrl &url) const override
    {
        ++handlerQuestions;
        const auto found = handlers.constFind(url.scheme());
        return found == handlers.cend() ? std::nullopt : std::optional<QString>(*found);
    }

    std::optional<QString> applicationForIdentifier(const QString &identifier) const override
    {
        const QStringList found = installed.value(identifier);
        return found.isEmpty() ? std::nullopt : std::optional<QString>(found.first());
    }

    std::optional<QString> identifierOfApplication(const QString &path) const override
    {
        const auto found = identifiers.constFind(path);
        return found == identifiers.cend() ? std::nullopt : std::optional<QString>(*found);
    }

    QStringList applicationURLs(const QString &identifier) const override { return installed.value(identifier); }

    // An application with its desktop file at `path` that owns `scheme`.
    void install(const QString &identifier, const QString &path, const QString &scheme = QString())
    {
        installed[identifier].append(path);
        identifiers.insert(path, identifier);
        if (!scheme.isEmpty())
            handlers.insert(scheme, path);
    }

    void clear()
    {
        handlers.clear();
        installed.clear();
        identifiers.clear();
    }

    QHash<QString, QString> handlers;     // scheme -> desktop file
    QHash<QString, QStringList> installed; // identifier -> desktop files
    QHash<QString, QString> identifiers;  // desktop file -> identifier
    mutable int handlerQuestions = 0;
};

// Records what it was asked to open and accepts or refuses as told.
class FakeEcosystemURLOpener : public EcosystemURLOpener {
public:
    bool open(const QUrl &url) override
    {
        opened.append(url);
        return accepts;
    }

    bool accepts = true;
    QList<QUrl> opened;
};

} // namespace zorvik
