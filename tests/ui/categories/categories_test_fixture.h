#pragma once

// What the categories widget tests share: the application over the fake bank with one
// account, the design preferences in memory, and screenshots in every look.
#include "core/accounts/history_import_period.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "platform/memory_settings_store.h"
#include "support/app/test_app_container.h"
#include "support/run_sync.h"
#include "support/ui/looks.h"
#include "support/ui/screenshot.h"
#include "ui/design/desktop_appearance.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_appearance.h"
#include "ui/design/vessa_appearance_root.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QApplication>
#include <QTest>
#include <functional>

namespace zorvik::categoriestest {

class CategoriesFixture {
public:
    CategoriesFixture()
    {
        VessaTextPreferences::shared().attachStore(&m_store);
        PrivacyPreferences::shared().attachStore(&m_store);
        VessaAppearancePreferences::shared().attachStore(&m_store);
        reset();
    }
    ~CategoriesFixture() { reset(); }

    void reset()
    {
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
        PrivacyPreferences::shared().setEnabled(false);
        VessaAppearancePreferences::shared().setAppearance(VessaAppearance::Light);
    }

    // A local account over the fake bank; with `months`, that much history downloaded.
    void addAccount(std::optional<HistoryImportPeriod> months = std::nullopt)
    {
        QVERIFY(app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA));
        QTRY_VERIFY(!sync()->categories().isEmpty());
        if (months)
            QVERIFY(runSyncToEnd(*sync(), app.clock, months));
    }

    VurSyncService *sync() { return app.services().sync(); }

    // Saves `widget` once in every look; `prepare` runs after each change of look.
    void screenshots(QWidget *widget, const QString &name, const std::function<void()> &prepare = {})
    {
        for (const test::Look &look : test::everyLook()) {
            test::applyLook(look);
            test::fillBackground(widget, VessaTheme::background());
            if (prepare)
                prepare();
            QApplication::processEvents();
            test::saveScreenshot(widget, name + QLatin1Char('-') + look.name);
        }
        reset();
    }

    TestAppContainer app;

private:
    MemorySettingsStore m_store;
    FixedDesktopAppearance m_desktop;
    VessaAppearanceRoot m_root{&m_desktop};
};

} // namespace zorvik::categoriestest
