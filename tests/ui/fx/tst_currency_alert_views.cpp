/*
 * Qt Test suite for the currency alert screens: the alerts card, the rule editor, the notification
 * switch and the window presenter. Each test builds a fresh FxModels fixture and hands its
 * environment to the widget, so the widget and the test share the same alerts model, settings,
 * notification service and clock. Tests drive widgets by clicks, key presses or direct slot calls,
 * then check both widget state and model contents. Asynchronous work is finished by advancing the
 * fixture's clock or by running the event loop.
 */
#include "core/fx/currency_alert_views.h"
#include "core/fx/currency_conversion.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_status_message.h"
#include "ui/fx/currency_alert_editor.h"
#include "ui/fx/currency_alert_window_presenter.h"
#include "ui/fx/currency_alerts_card.h"
#include "ui/fx/currency_notification_toggle.h"

#include "fx_screen_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

using namespace zorvik;
using namespace zorvik::fxtest;
using Permission = CurrencyNotificationPermission;

namespace {

// Builds a rule from CurrencyAlertViews::newRule, so the id and any other defaults come from the
// views' own factory, then overrides code, threshold and the enabled flag. The parse result is
// dereferenced unchecked, so callers must pass a threshold that Decimal::parse accepts, with '.'
// as the separator, e.g. "15.5".
CurrencyAlertRule rule(const char *code, const char *threshold, bool enabled = true)
{
    CurrencyAlertRule r = CurrencyAlertViews::newRule(std::nullopt);
    r.currency = QString::fromLatin1(code);
    r.threshold = *Decimal::parse(QString::fromLatin1(threshold));
    r.isEnabled = enabled;
    return r;
}

// Finds a message-box button by its exact visible (Czech) text. Returns null when no text matches
// or the match is not a QPushButton; callers click the result directly.
QPushButton *button(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *b : box->buttons()) {
        if (b->text() == text)
            return qobject_cast<QPushButton *>(b);
    }
    return nullptr;
}

} // namespace

// Each private slot is one test case; editorSaveButton runs once per row of its _data table.
class CurrencyAlertViewsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void addButtonFollowsTheLimit()
    {
        FxModels models;
        CurrencyAlertsCard card(models.environment());
        // 24 rules still leave the add button enabled; the 25th saved below disables it, so the
        // card's limit is 25 rules.
        for (int i = 0; i < 24; ++i)
            QVERIFY(models.alerts.save(rule("EUR", "20")));
        QVERIFY(card.addButton()->isEnabled());
        QVERIFY(models.alerts.save(rule("EUR", "20")));
        QVERIFY(!card.addButton()->isEnabled());
        // Called directly, bypassing the disabled button, to show the card itself refuses to open
        // an editor at the limit.
        card.addRule();
        QVERIFY(!card.editor());
    }

    void unreadableStoreOffersTheReset()
    {
        FxModels models;
        // The truncated JSON is stored before the model below is built, and that model then
        // reports itself unavailable.
        QVERIFY(models.settings.setText(CurrencyAlertsModel::documentKey, QStringLiteral("{\"rules\":")));
        CurrencyAlertsModel broken(models.settings, models.notifications, models.clock);
        ViewEnvironment environment = models.environment();
        // Only this copy of the environment points at the broken model, so the card sees it while
        // the fixture's own model stays healthy.
        environment.currencyAlerts = &broken;
        CurrencyAlertsCard card(environment);
        QVERIFY(!card.addButton()->isEnabled());
        QVERIFY(!card.resetButton()->isHidden());
        QVERIFY(!card.notificationToggle()->toggle()->isEnabled());
        QCOMPARE(card.notificationToggle()->message()->text(), CurrencyAlertsModel::unreadableMessage);

        // "Zrušit" changes nothing; "Obnovit" empties the store.
        card.confirmReset();
        QVERIFY(card.resetDialog());
        QCOMPARE(card.resetDialog()->informativeText(),
                 QStringLiteral("Odstraní poškozené nastavení upozornění a jejich hlášení z tohoto počítače."));
        button(card.resetDialog(), QStringLiteral("Zrušit"))->click();
        QVERIFY(!broken.isAvailable());
        // The card drops its dialog pointer once the dialog is answered, so a second confirmReset
        // builds a new one.
        QVERIFY(!card.resetDialog());
        card.confirmReset();
        button(card.resetDialog(), QStringLiteral("Obnovit"))->click();
        QVERIFY(broken.isAvailable());
        // Polled with QTRY because the card may only react to the reset through the event loop.
        QTRY_VERIFY(card.resetButton()->isHidden());
        QVERIFY(card.addButton()->isEnabled());
    }

    void rowsAndLog()
    {
        FxModels models;
        // Loads today's rates so receive() below has a latest rate to evaluate against.
        QVERIFY(models.checkToday());
        CurrencyAlertsCard card(models.environment());
        QCOMPARE(card.eventCountLabel()->text(), QStringLiteral("Poslední hlášení · 0"));
        const CurrencyAlertRule high = rule("EUR", "30");
        const CurrencyAlertRule low = rule("USD", "1", false);
        QVERIFY(models.alerts.save(high));
        QVERIFY(models.alerts.save(low));
        // Switch object names use the rule id in upper case without braces, so the test rebuilds
        // that format to find them.
        auto *highSwitch = findIdentified<QCheckBox>(
            &card, QStringLiteral("currency-alert-enabled-") + high.id.toString(QUuid::WithoutBraces).toUpper());
        auto *lowSwitch = findIdentified<QCheckBox>(
            &card, QStringLiteral("currency-alert-enabled-") + low.id.toString(QUuid::WithoutBraces).toUpper());
        QVERIFY(highSwitch && lowSwitch);
        QVERIFY(highSwitch->isChecked());
        QCOMPARE(highSwitch->text(), high.title());
        QVERIFY(!lowSwitch->isChecked());
        lowSwitch->click();
        // Index 1 is the second saved rule, the disabled USD one; clicking its switch stores
        // isEnabled in the model.
        QVERIFY(models.alerts.rules().at(1).isEnabled);

        models.alerts.receive(*models.rates.latest(), models.clock.now());
        // Lets the card process the model's change before its event label is read.
        QCoreApplication::processEvents();
        QCOMPARE(models.alerts.events().size(), 1);
        QCOMPARE(card.eventCountLabel()->text(), QStringLiteral("Poslední hlášení · 1"));
        const QList<QWidget *> events = card.findChildren<QWidget *>(QStringLiteral("currency-alert-event"));
        QCOMPARE(events.size(), 1);
        QVERIFY(events.first()->accessibleName().contains(QStringLiteral(" · V aplikaci")));
    }

    // Cancelling the delete dialog (Return included) keeps the rule; its action removes
    // exactly that rule.
    void deleteNeedsTheConfirmation()
    {
        FxModels models;
        CurrencyAlertsCard card(models.environment());
        const CurrencyAlertRule doomed = rule("GBP", "28");
        QVERIFY(models.alerts.save(rule("EUR", "25")));
        QVERIFY(models.alerts.save(doomed));
        findIdentified<QAbstractButton>(&card, QStringLiteral("currency-alert-remove-GBP"))->click();
        // removing() holds the rule waiting for confirmation and is emptied whichever way the
        // dialog closes.
        QCOMPARE(card.removing(), doomed);
        QCOMPARE(card.removeDialog()->text(), QStringLiteral("Smazat toto kurzové upozornění?"));
        // Return activates the dialog's default button; the rule count staying at 2 shows that
        // default does not delete.
        QTest::keyClick(card.removeDialog(), Qt::Key_Return);
        QVERIFY(!card.removing());
        QCOMPARE(models.alerts.rules().size(), 2);
        findIdentified<QAbstractButton>(&card, QStringLiteral("currency-alert-remove-GBP"))->click();
        card.removeDialog()->reject();
        QVERIFY(!card.removing());
        QCOMPARE(models.alerts.rules().size(), 2);
        findIdentified<QAbstractButton>(&card, QStringLiteral("currency-alert-remove-GBP"))->click();
        button(card.removeDialog(), QStringLiteral("Smazat upozornění"))->click();
        QCOMPARE(models.alerts.rules().size(), 1);
        QCOMPARE(models.alerts.rules().first().currency, QStringLiteral("EUR"));
        QVERIFY(!card.removing());
    }

    // A new rule opens at today's euro rate, unrounded; without a ticket at 25.
    void newRuleOpensTheEditor()
    {
        FxModels models;
        CurrencyAlertsCard card(models.environment());
        card.setCodes({QStringLiteral("EUR"), QStringLiteral("USD")});
        card.addButton()->click();
        QVERIFY(card.editor());
        // With no rates checked yet, the editor falls back to a threshold of 25, EUR and "Klesne
        // pod".
        QCOMPARE(card.editor()->thresholdField()->text(), QStringLiteral("25"));
        QCOMPARE(card.editor()->codePicker()->currentText(), QStringLiteral("EUR"));
        QCOMPARE(card.editor()->conditionPicker()->currentText(), QStringLiteral("Klesne pod"));
        card.editor()->cancelButton()->click();
        QVERIFY(!card.editor());
        QVERIFY(models.alerts.rules().isEmpty());

        QVERIFY(models.checkToday());
        card.addButton()->click();
        // After a successful check the default threshold is the euro unit value, formatted by
        // thresholdText with no grouping spaces.
        const Decimal euro = *CurrencyConversion::unitValue(QStringLiteral("EUR"), models.rates.latest());
        QCOMPARE(card.editor()->thresholdField()->text(), CurrencyAlertViews::thresholdText(euro));
        QVERIFY(!card.editor()->thresholdField()->text().contains(u' '));
        // Escape closes without saving, whatever was typed.
        card.editor()->thresholdField()->setText(QStringLiteral("12"));
        QTest::keyClick(card.editor(), Qt::Key_Escape);
        QVERIFY(!card.editor());
        QVERIFY(models.alerts.rules().isEmpty());
    }

    // Accepted inputs take ',' or '.' as separator, space grouping and values up to 1000000000;
    // empty text, zero, negatives, letters, seven decimals and anything above 1000000000 leave
    // save disabled.
    void editorSaveButton_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("25") << QStringLiteral("25") << true;
        QTest::newRow("24,315") << QStringLiteral("24,315") << true;
        QTest::newRow("24.315") << QStringLiteral("24.315") << true;
        QTest::newRow("1 000") << QStringLiteral("1 000") << true;
        QTest::newRow("1000000000") << QStringLiteral("1000000000") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("0") << QStringLiteral("0") << false;
        QTest::newRow("0,0") << QStringLiteral("0,0") << false;
        QTest::newRow("-5") << QStringLiteral("-5") << false;
        QTest::newRow("abc") << QStringLiteral("abc") << false;
        QTest::newRow("seven decimals") << QStringLiteral("1,2345678") << false;
        QTest::newRow("1000000000,5") << QStringLiteral("1000000000,5") << false;
    }
    void editorSaveButton()
    {
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        FxModels models;
        CurrencyAlertEditor editor(rule("AUD", "15"), {QStringLiteral("EUR"), QStringLiteral("USD")}, models.environment());
        editor.thresholdField()->setText(typed);
        QCOMPARE(editor.saveButton()->isEnabled(), enabled);
        // save() is called even when the button is disabled, so each rejected row also proves the
        // slot itself stores nothing.
        editor.save();
        QCOMPARE(models.alerts.rules().size(), enabled ? 1 : 0);
    }

    // The rule's own code AUD is listed first although the offered codes are only EUR and USD, and
    // the threshold is shown with a ',' separator.
    void editorOffersTheRulesOwnCode()
    {
        FxModels models;
        CurrencyAlertEditor editor(rule("AUD", "15.5"), {QStringLiteral("EUR"), QStringLiteral("USD")},
                                   models.environment());
        QStringList offered;
        for (int i = 0; i < editor.codePicker()->count(); ++i)
            offered.append(editor.codePicker()->itemText(i));
        QCOMPARE(offered, (QStringList{QStringLiteral("AUD"), QStringLiteral("EUR"), QStringLiteral("USD")}));
        QCOMPARE(editor.codePicker()->currentText(), QStringLiteral("AUD"));
        QCOMPARE(editor.thresholdField()->text(), QStringLiteral("15,5"));
        editor.codePicker()->setCurrentText(QStringLiteral("USD"));
        // Index 1 of the condition picker maps to Condition::above, checked after saving.
        editor.conditionPicker()->setCurrentIndex(1);
        editor.saveButton()->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        const CurrencyAlertRule saved = models.alerts.rules().first();
        QCOMPARE(saved.currency, QStringLiteral("USD"));
        QCOMPARE(saved.condition, CurrencyAlertRule::Condition::above);
        QCOMPARE(saved.threshold, *Decimal::parse(u"15.5"));
    }

    // Saved after a failed check of today: no evaluation, the sheet still closes.
    void saveAfterAFailedCheck()
    {
        // The fixture starts from a fixed clock time so the three-day step below lands on a new
        // day that has not been checked.
        FxModels models(QStringLiteral("2026-06-12 15:00"));
        QVERIFY(models.checkToday());
        models.clock.advance(3 * 24 * 3600);
        // Every daily fetch now fails, yet checkToday still returns true; the saved rule then
        // produces no event because there is no fresh rate.
        models.daily.allFail = true;
        QVERIFY(models.checkToday());
        CurrencyAlertEditor editor(rule("EUR", "100"), {QStringLiteral("EUR")}, models.environment());
        editor.saveButton()->click();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
        QCOMPARE(models.alerts.rules().size(), 1);
        QVERIFY(models.alerts.events().isEmpty());

        // The model refuses a 26th rule: the sheet stays open with the model's reason.
        for (int i = 0; i < 24; ++i)
            QVERIFY(models.alerts.save(rule("USD", "20")));
        CurrencyAlertEditor full(rule("GBP", "20"), {QStringLiteral("GBP")}, models.environment());
        full.show();
        full.saveButton()->click();
        // The editor stays visible because the model refused the rule; the model's message carries
        // the reason.
        QVERIFY(full.isVisible());
        QCOMPARE(models.alerts.message(), CurrencyAlertsModel::tooManyRulesMessage);
    }

    // While the permission is asked the switch is disabled with a progress line.
    void switchShowsThePermissionRequest()
    {
        FxModels models;
        // notDetermined makes the switch ask for permission, and hold keeps the answer back so the
        // waiting state can be observed.
        models.notifications.answer = Permission::notDetermined;
        models.notifications.hold = 5;
        CurrencyNotificationToggle toggle(models.environment());
        QVERIFY(toggle.progressRow()->isHidden());
        QVERIFY(toggle.message()->isHidden());
        toggle.toggle()->click();
        QVERIFY(!toggle.toggle()->isChecked());
        QVERIFY(!toggle.toggle()->isEnabled());
        QVERIFY(!toggle.progressRow()->isHidden());
        // Advances the fixture clock until the request completes; requestCalls then shows it was
        // asked exactly once.
        QVERIFY(advanceUntil(models.clock, [&] { return !models.alerts.changingPermission(); }));
        QVERIFY(toggle.toggle()->isChecked());
        QVERIFY(toggle.toggle()->isEnabled());
        QVERIFY(toggle.progressRow()->isHidden());
        QCOMPARE(models.notifications.requestCalls, 1);
    }

    // Back in front with notifications refused: the warning returns, also after it was
    // cleared; with the setting off nothing is asked.
    void warningOnReturnToTheFront()
    {
        FxModels models;
        // System notifications are switched on first, so a later return to the front re-checks the
        // permission.
        QVERIFY(finishTask(models.alerts.setSystemNotifications(true), models.clock));
        CurrencyNotificationToggle toggle(models.environment());
        toggle.show();
        // Waits until at least two permission queries have run, so the switch starts from a
        // settled state before the answer changes.
        QVERIFY(advanceUntil(models.clock, [&] { return models.notifications.permissionCalls >= 2; }));
        QVERIFY(toggle.message()->isHidden());

        models.notifications.answer = Permission::denied;
        // Going inactive then active again stands for the app returning to the front, which
        // triggers the re-check.
        models.scene.setActive(false);
        models.scene.setActive(true);
        QTRY_VERIFY(!toggle.message()->isHidden());
        QCOMPARE(toggle.message()->text(), CurrencyAlertsModel::notAllowedMessage);
        QCOMPARE(toggle.message()->kind(), VessaStatusMessage::Kind::Warning);

        // With the setting off, the same round trip must neither query the permission nor change
        // the model's message.
        QVERIFY(finishTask(models.alerts.setSystemNotifications(false), models.clock));
        const auto message = models.alerts.message();
        const int asked = models.notifications.permissionCalls;
        models.scene.setActive(false);
        models.scene.setActive(true);
        QCoreApplication::processEvents();
        QCOMPARE(models.notifications.permissionCalls, asked);
        QCOMPARE(models.alerts.message(), message);
    }

    // Opening a notification drops the one-off requests and shows the currencies section
    // in a window brought forward.
    void presenterBringsTheWindowForward()
    {
        FxModels models;
        QWidget window;
        models.navigation.setSelection(DashboardSection::Overview);
        // Leaves a pending movement request that opening a notification is expected to drop.
        models.navigation.showMovements(MovementFilter(), std::nullopt);
        QVERIFY(models.navigation.pendingMovementRequest());
        CurrencyAlertWindowPresenter::install(models.alerts, models.navigation, &window);
        QVERIFY(!window.isVisible());
        // Simulates the user opening a system notification; the installed presenter reacts by
        // selecting the currencies section and showing the window.
        models.notifications.onOpen();
        QVERIFY(models.alerts.openPending());
        QCOMPARE(models.navigation.selection(), DashboardSection::Currencies);
        QVERIFY(!models.navigation.pendingMovementRequest());
        QVERIFY(window.isVisible());

        // A later window replaces the earlier one.
        QWidget second;
        // Installing again moves the presenter to the new window; the first is hidden so a wrong
        // re-show of it would be visible.
        CurrencyAlertWindowPresenter::install(models.alerts, models.navigation, &second);
        window.hide();
        models.notifications.onOpen();
        QVERIFY(second.isVisible());
        QVERIFY(!window.isVisible());
    }
};

// The class declares Q_OBJECT in this .cpp, so the moc output is included here after QTEST_MAIN.
QTEST_MAIN(CurrencyAlertViewsTest)
#include "tst_currency_alert_views.moc"
