/*
 * Builds an EcosystemLinksModel over an in-memory settings store, a fake application registry and
 * a fake URL opener, so a test can see what the model decides without a real desktop.
 * environment() hands the model, the shortcut preferences, the scene and the shared text size to
 * views, all as pointers into this fixture. install() registers a sibling app in the fake registry
 * in one of three ways, and opened() reports the URLs the model sent to the opener.
 */
#pragma once

#include "core/integrations/ecosystem_links_model.h"
#include "core/integrations/shortcuts_preferences.h"
#include "platform/memory_settings_store.h"
#include "support/fake_ecosystem_workspace.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/scene_activity.h"
#include "ui/kit/view_environment.h"

#include <QStringList>

namespace zorvik {

// How a sibling application is installed.
enum class Installed { nothing, owner, otherHandler };

// The links model over an in-memory store and a fake registry, with the switches the
// views read, handed to them through their environment.
struct EcosystemLinksFixture {
    MemorySettingsStore defaults;
    FakeEcosystemWorkspace workspace;
    FakeEcosystemURLOpener opener;
    // Members are constructed in declaration order, so defaults, workspace and opener must stay
    // above the model that takes them.
    EcosystemLinksModel model{defaults, workspace, opener};
    ShortcutsPreferences shortcuts{defaults};
    SceneActivity scene;

    ViewEnvironment environment()
    {
        // Every field points into the fixture or a shared singleton, so the fixture must outlive
        // any view given this environment.
        ViewEnvironment environment;
        environment.ecosystemLinks = &model;
        environment.shortcutsPreferences = &shortcuts;
        environment.scene = &scene;
        environment.textSize = &VessaTextPreferences::shared();
        environment.settings = &defaults;
        return environment;
    }

    void install(EcosystemApp app, Installed installed)
    {
        const QString id = EcosystemApps::expectedIdentifier(app);
        const QString scheme = EcosystemApps::urlScheme(app);
        const QString file = QStringLiteral("/usr/share/applications/") + id + QStringLiteral(".desktop");
        // Installed::nothing registers nothing; owner registers the app's own desktop file as the
        // handler of its scheme.
        if (installed == Installed::owner)
            workspace.install(id, file, scheme);
        // The app is present but a different desktop entry claims its scheme, so links resolve to
        // another handler.
        if (installed == Installed::otherHandler) {
            workspace.install(id, file);
            workspace.install(QStringLiteral("org.example.other"),
                              QStringLiteral("/usr/share/applications/org.example.other.desktop"), scheme);
        }
    }

    QStringList opened() const
    {
        QStringList urls;
        for (const QUrl &url : opener.opened)
            urls << url.toString(QUrl::FullyEncoded);
        return urls;
    }
};

} // namespace zorvik
