#pragma once

// What the subscriptions widget tests share: the application over the fake bank with one
// account and three months of its history, the service's figures made at once, and the
// design preferences in memory.
#include "core/accounts/history_import_period.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "foundation/prague_calendar.h"
#include "platform/memory_settings_store.h"
#include "support/app/test_app_container.h"
#include "support/run_sync.h"
#include "support/ui/looks.h"
#include "support/ui/screenshot.h"
#include "ui/design/desktop_appearance.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_appearance_root.h"
#include "ui/design/vessa_button.h"

namespace zorvik::subscriptionstest {

inline const QString vodafone = QStringLiteral("Vodafone");

class SubscriptionsFixture {
public:
    // With `history` false the account waits for its first download.
    explicit SubscriptionsFixture(bool history = true)
    {
        VessaTextPreferences::shared().attachStore(&m_store);
        PrivacyPreferences::shared().attachStore(&m_store);
        VessaAppearancePreferences::shared().attachStore(&m_store);
        test::resetLook();
        app.synchronousFigures = true;
        if (!app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA))
            qFatal("No account");
        if (history && !runSyncToEnd(*sync(), app.clock, HistoryImportPeriod::threeMonths))
            qFatal("No history");
    }
    ~SubscriptionsFixture() { test::resetLook(); }

    VurSyncService *sync() { return app.services().sync(); }

    SubscriptionEntry entry(const QString &title = vodafone)
    {
        for (const SubscriptionEntry &e : sync()->subscriptionEntries())
            if (e.title.contains(title))
                return e;
        qFatal("No entry %s", qPrintable(title));
    }

    // Confirmed with `cadence`; with a note when one is given.
    SubscriptionEntry confirmed(SubscriptionCadence cadence, const QString &note = {})
    {
        sync()->decideSubscription(entry(), SubscriptionDecision::Confirmed);
        if (cadence != SubscriptionCadence::Unknown)
            sync()->setSubscriptionCadence(cadence, entry());
        if (!note.isEmpty()) {
            SubscriptionDetails details;
            details.note = note;
            if (!sync()->saveSubscriptionDetails(details, entry()))
                qFatal("Note not saved");
        }
        return entry();
    }

    // The visible button of that text inside `within`'s window.
    static VessaButton *button(QWidget *within, const QString &text)
    {
        for (VessaButton *b : within->findChildren<VessaButton *>())
            if (b->text() == text && b->isVisibleTo(within->window()))
                return b;
        return nullptr;
    }

    Instant todayStart() { return PragueCalendar::startOfDay(app.clock.now()); }

    TestAppContainer app;

private:
    MemorySettingsStore m_store;
    FixedDesktopAppearance m_desktop;
    VessaAppearanceRoot m_root{&m_desktop};
};

} // namespace zorvik::subscriptionstest
