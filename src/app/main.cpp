#include "app/vur_app_platform.h"
#include "app/zorvik_app.h"
#include "app/zorvik_main_window.h"
#include "core/bank/vur_api_client.h"
#include "platform/clock.h"
#include "platform/heap_tuning.h"
#include "platform/libsecret_secret_store.h"
#include "platform/sqlite_settings_store.h"
#include "ui/design/portal_desktop_appearance.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_appearance.h"
#include "ui/design/vessa_appearance_root.h"
#include "ui/design/vessa_text_preferences.h"

#include <QApplication>

using namespace zorvik;

int main(int argc, char *argv[])
{
    keepLargeBlocksInTheHeap();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorvik"));
    QApplication::setApplicationVersion(QStringLiteral(ZORVIK_VERSION));
    QApplication::setOrganizationDomain(QStringLiteral("brennholt.cz"));
    QApplication::setDesktopFileName(QStringLiteral("cz.brennholt.zorvik"));

    SqliteSettingsStore settings;
    LibsecretSecretStore secrets;
    VurAppPlatform platform;
    platform.settings = &settings;
    platform.secrets = &secrets;
    platform.clock = &systemClock();
    platform.continuousClock = &systemClock();
    platform.bankUrl = VurAPIClient::configuredBaseUrl();

    VessaAppearancePreferences::shared().attachStore(&settings);
    VessaTextPreferences::shared().attachStore(&settings);
    PrivacyPreferences::shared().attachStore(&settings);
    PortalDesktopAppearance desktop;
    VessaAppearanceRoot appearance(&desktop);

    ZorvikApp zorvik(platform);
    zorvik.presentMainWindow();
    return QApplication::exec();
}
