#include "app/vur_app_services.h"
#include "core/bank/vur_api_client.h"
#include "core/shell/dashboard_navigation.h"
#include "core/shell/undo_manager.h"
#include "platform/clock.h"
#include "platform/heap_tuning.h"
#include "platform/libsecret_secret_store.h"
#include "platform/sqlite_settings_store.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/shell/section_area.h"

#include <QApplication>
#include <QMainWindow>

using namespace zorvik;

int main(int argc, char *argv[])
{
    keepLargeBlocksInTheHeap();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorvik"));
    QApplication::setOrganizationDomain(QStringLiteral("brennholt.cz"));
    QApplication::setDesktopFileName(QStringLiteral("cz.brennholt.zorvik"));

    SqliteSettingsStore settings;
    LibsecretSecretStore secrets;
    PrivacyPreferences::shared().attachStore(&settings);
    VessaTextPreferences::shared().attachStore(&settings);

    VurAppPlatform platform;
    platform.settings = &settings;
    platform.secrets = &secrets;
    platform.clock = &systemClock();
    platform.continuousClock = &systemClock();
    platform.bankUrl = VurAPIClient::configuredBaseUrl();
    VurAppServices services(platform);
    DashboardNavigation navigation(&systemClock());
    UndoManager undoManager;

    // Declared last, so its screens are gone before the models they read.
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zorvik"));
    window.setCentralWidget(
        new SectionArea(services.viewEnvironment(navigation, undoManager), ScreenFactory(), &window));
    window.resize(1280, 900);
    window.setMinimumSize(1024, 720);
    window.show();
    return QApplication::exec();
}
