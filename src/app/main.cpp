#include "app/command_line_actions.h"
#include "app/qt_translations.h"
#include "app/vur_app_platform.h"
#include "app/zorvik_app.h"
#include "app/zorvik_commands.h"
#include "app/zorvik_main_window.h"
#include "core/bank/vur_api_client.h"
#include "platform/clock.h"
#include "platform/heap_tuning.h"
#include "platform/libsecret_secret_store.h"
#include "platform/single_instance.h"
#include "platform/sqlite_settings_store.h"
#include "platform/termination_signals.h"
#include "ui/design/portal_desktop_appearance.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_appearance.h"
#include "ui/design/vessa_appearance_root.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/file_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QSystemTrayIcon>

#include <cstdio>

using namespace zorvik;

namespace {

QByteArray launchActivationToken()
{
    const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    return token.isEmpty() ? qgetenv("DESKTOP_STARTUP_ID") : token;
}

} // namespace

int main(int argc, char *argv[])
{
    // Help and actions are answered before any window system is needed, so a script on a
    // terminal works the same as a desktop launcher.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const CommandLineRequest request = CommandLineActions::parse(arguments);
    switch (request.kind) {
    case CommandLineRequest::Kind::Help:
        std::fputs(CommandLineActions::help().toUtf8().constData(), stdout);
        return CommandLineActions::Success;
    case CommandLineRequest::Kind::Malformed:
        std::fputs(CommandLineActions::malformedMessage, stderr);
        return CommandLineActions::Malformed;
    case CommandLineRequest::Kind::Action: {
        QCoreApplication caller(argc, argv);
        return CommandLineActions::run(*request.action, launchActivationToken(), SingleInstance::defaultFolder(),
                                       QCoreApplication::applicationFilePath());
    }
    case CommandLineRequest::Kind::Launch:
        break;
    }

    restartWithLargePages(argv);
    returnLargeBlocksToTheSystem();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorvik"));
    QApplication::setApplicationVersion(QStringLiteral(ZORVIK_VERSION));
    QApplication::setOrganizationDomain(QStringLiteral("brennholt.cz"));
    QApplication::setDesktopFileName(QStringLiteral("cz.brennholt.zorvik"));
    installCzechQtTranslations(app);

    // Before any store is opened: a second process only hands over its link and leaves.
    InstanceMessage message;
    message.link = request.link;
    message.activationToken = launchActivationToken();
    SingleInstance instance(SingleInstance::defaultFolder());
    switch (instance.claim(message)) {
    case SingleInstance::Role::Primary:
        break;
    case SingleInstance::Role::Forwarded:
        return 0;
    case SingleInstance::Role::Failed:
        std::fputs("Zorvik už běží, ale neodpovídá. Zkus ho ukončit a spustit znovu.\n", stderr);
        return 1;
    }

    // From here on the end of the session, systemd or Ctrl+C quit as the Quit command does,
    // once the event loop runs: the window's placement is kept and the stores close in order.
    TerminationSignals termination;
    const std::unique_ptr<SqliteSettingsStore> settings = SqliteSettingsStore::openAtStart();
    // Into the folder just closed to others, before any dialog reads it.
    FileDialogs::keepQtsRecordPrivate();
    LibsecretSecretStore secrets;
    VurAppPlatform platform;
    platform.settings = settings.get();
    platform.secrets = &secrets;
    platform.clock = &systemClock();
    platform.continuousClock = &systemClock();
    platform.bankUrl = VurAPIClient::configuredBaseUrl();
    platform.readsHistoryInBackground = true;

    VessaAppearancePreferences::shared().attachStore(settings.get());
    VessaTextPreferences::shared().attachStore(settings.get());
    PrivacyPreferences::shared().attachStore(settings.get());
    PortalDesktopAppearance desktop;
    VessaAppearanceRoot appearance(&desktop);

    ZorvikApp zorvik(platform, ScreenFactory(), nullptr, QSystemTrayIcon::isSystemTrayAvailable());
    QObject::connect(&termination, &TerminationSignals::received, zorvik.commands().quitAction(), &QAction::trigger);
    QObject::connect(&instance, &SingleInstance::messageReceived, &zorvik, &ZorvikApp::receive);
    instance.setActionHandler([&zorvik](const InstanceMessage &action) { return zorvik.answer(action); });
    zorvik.presentMainWindow();
    if (message.link)
        zorvik.openLink(*message.link);
    return QApplication::exec();
}
