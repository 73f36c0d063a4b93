/*
 * Prepares each test in a fixed order. startService points the shared text and privacy preferences
 * at a private in-memory store and resets them. It then resets the fake store service and builds a
 * VurSyncService whose dependencies read the fake history stored for a fresh local account.
 * fillBrowser dereferences service, so it must run only after startService. The static menu
 * helpers act on whatever popup QApplication reports as active, so they need no widget handle.
 */
#pragma once

// What the movement widget tests share: a sync service over an in-memory store holding
// three payments and an income with three categories, a browser over its movements, and
// the design preferences reset before each test.
#include "core/accounts/account_scope.h"
#include "core/movements/movement_browser.h"
#include "core/movements/movement_filter.h"
#include "core/notes/movement_note.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "platform/memory_settings_store.h"
#include "support/sync_service_fixture.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QApplication>
#include <QMenu>
#include <QTest>

namespace zorvik::movementtest {

// Protected inheritance keeps the fake store helpers, such as resetService, serviceDependencies
// and storeOpens, reachable from the test classes that derive from this fixture.
class MovementWidgetsFixture : protected synctest::FakeStoreServiceFixture {
protected:
    LocalVurAccount local;
    // Null until startService runs; each later call replaces it with a new service.
    std::unique_ptr<VurSyncService> service;
    MovementBrowser browser;
    // Backs the shared preferences in memory; startService sets them back to standard size,
    // privacy off and the light theme, so each test starts alike.
    MemorySettingsStore designStore;

    void startService(bool storeAvailable = true)
    {
        VessaTextPreferences::shared().attachStore(&designStore);
        PrivacyPreferences::shared().attachStore(&designStore);
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
        PrivacyPreferences::shared().setEnabled(false);
        VessaTheme::setCurrent(VessaResolvedAppearance::Light);
        resetService();
        local.id = QUuid::createUuid();
        local.accountKey = QStringLiteral("key");
        // With storeAvailable false the fake store fails to open; the picker test relies on this
        // to see localStoreAvailable() return false.
        storeOpens = storeAvailable;
        VurSyncService::Dependencies d = serviceDependencies([this](FakeSyncHistoryStore &fake) {
            // The fake history is keyed by the account's scope, so it must use the same local.id
            // that activeAccount returns below.
            fake.byScope.insert(accountScope(local.id), synctest::storedHistory(local, QStringLiteral("2900123456")));
        });
        // A 64-character token is always returned, so loading the token never fails in these
        // tests.
        d.loadToken = [] { return std::optional<QString>(QString(64, 'T')); };
        d.activeAccount = [this] { return std::optional<LocalVurAccount>(local); };
        service = std::make_unique<VurSyncService>(std::move(d));
    }

    // The service's movements, newest first, with notes on movement "2".
    void fillBrowser(const QString &searchText = {})
    {
        MovementFilter filter;
        filter.searchText = searchText;
        MovementNote note;
        note.text = QStringLiteral("Letenky");
        note.tags = {QStringLiteral("cesty")};
        // The exclusion set is empty, so no movement is left out as a transfer; the hash maps id
        // "2" to the value 2, and the last argument carries its note.
        browser.update(service->transactions(), service->categories(), TransferExclusionSet({}, std::nullopt), filter,
                       {{MovementRowKey::date, true}}, {}, QHash<QString, int>{{QStringLiteral("2"), 2}},
                       {{QStringLiteral("2"), note}});
    }

    // The popup menu that is open now, if any.
    static QMenu *openMenu() { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }
    static void closeMenus()
    {
        // Closing one popup can leave another active beneath it, so the loop repeats until none is
        // active.
        while (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }
    static QStringList titles(const QMenu *menu)
    {
        QStringList list;
        // A null menu yields an empty list, so callers can pass openMenu() directly even when
        // nothing is open.
        if (menu)
            for (const QAction *action : menu->actions())
                list.append(action->text());
        return list;
    }
};

} // namespace zorvik::movementtest
