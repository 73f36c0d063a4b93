#pragma once

// What the currency widget tests share: the models over fake ČNB clients and a manual
// clock, a view environment on them, and the shared preferences reset for each test.
#include "core/fx/cnb_history_model.h"
#include "core/fx/cnb_rate_cache.h"
#include "core/fx/cnb_today_refresh.h"
#include "core/fx/currency_alerts_model.h"
#include "core/fx/currency_preferences.h"
#include "core/shell/dashboard_navigation.h"
#include "platform/memory_settings_store.h"
#include "support/fake_cnb_sources.h"
#include "support/prague_times.h"
#include "support/task_driver.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/kit/scene_activity.h"
#include "ui/kit/view_environment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

namespace zorvik::fxtest {

struct FxModels {
    // A Monday afternoon, after the day's ticket is out.
    explicit FxModels(const QString &at = QStringLiteral("2026-06-15 15:00")) : clock(pragueAt(at), 1000)
    {
        VessaTextPreferences::shared().attachStore(&preferences);
        PrivacyPreferences::shared().attachStore(&preferences);
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
        PrivacyPreferences::shared().setEnabled(false);
        VessaTheme::setCurrent(VessaResolvedAppearance::Light);
        scene.setActive(true);
    }

    ViewEnvironment environment()
    {
        ViewEnvironment e;
        e.navigation = &navigation;
        e.cnbRates = &rates;
        e.cnbTodayRefresh = &todayRefresh;
        e.cnbHistory = &history;
        e.currencyAlerts = &alerts;
        e.currencyPreferences = &currencyPreferences;
        e.privacy = &PrivacyPreferences::shared();
        e.textSize = &VessaTextPreferences::shared();
        e.settings = &settings;
        e.clock = &clock;
        e.scene = &scene;
        return e;
    }

    // Today's ticket, asked for by the user.
    bool checkToday() { return finishTask(rates.refresh({clock.now()}, true), clock); }

    MemorySettingsStore preferences;
    ManualClock clock;
    MemorySettingsStore settings;
    FakeCnbDaily daily{clock};
    FakeCnbYears years{clock};
    ScriptedNotifications notifications{clock};
    CNBRateCache rates{daily, std::nullopt, clock};
    CNBTodayRefresh todayRefresh{rates, clock};
    CNBHistoryModel history{years, std::nullopt, clock};
    CurrencyAlertsModel alerts{settings, notifications, clock};
    CurrencyPreferences currencyPreferences{settings};
    SceneActivity scene;
    DashboardNavigation navigation{&clock};
};

// Moves the clock a step at a time until `done` holds (or the limit of clock seconds).
template <typename Done>
bool advanceUntil(ManualClock &clock, Done done, double limit = 600)
{
    for (double waited = 0; !done() && waited < limit; waited += 1) {
        QCoreApplication::processEvents();
        if (!done())
            clock.advance(1);
    }
    QCoreApplication::processEvents();
    return done();
}

template <typename T = QWidget>
T *findIdentified(const QWidget *root, const QString &identifier)
{
    return root->findChild<T *>(identifier);
}

} // namespace zorvik::fxtest
