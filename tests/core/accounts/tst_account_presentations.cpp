/*
 * Data-driven Qt tests check the Czech texts and validity rules produced by the account form, the
 * account picker and the settings presentations, and check how picking an account or opening
 * account management passes through the dashboard navigation's transition guard. Each _data slot
 * fills rows that QTest feeds to the slot of the same name through QFETCH or QTEST. The picker and
 * settings tests share the three fixture accounts from threeAccounts. The guard tests install a
 * guard that stores actions instead of running them, so state can be checked both before and after
 * a held action is invoked.
 */
#include <QTest>

#include "core/accounts/account_form_lines.h"
#include "core/accounts/account_picker_presentation.h"
#include "core/accounts/account_settings_rows.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/shell/dashboard_navigation.h"
#include "support/memory_account_registry.h"
#include "support/prague_times.h"

using namespace zorvik;

// Registering std::optional<AccountFormLine> as a metatype lets it serve as a QTest column type
// for addColumn and QFETCH.
Q_DECLARE_METATYPE(std::optional<AccountFormLine>)

namespace {

using Tone = AccountFormLine::Tone;

// The rows rely on this being an accepted token: a padded copy still validates, and left(63)
// produces the 63-character warning.
const QString validToken = repeatedToken('k');

// The currency is set only when a Vur number is given, so an unbound account keeps
// LocalVurAccount's own default.
LocalVurAccount account(const QString &label, bool defaultLabel, const std::optional<QString> &number,
                        const QString &currency = QStringLiteral("CZK"))
{
    LocalVurAccount a;
    a.label = label;
    a.usesDefaultLabel = defaultLabel;
    a.vurAccountID = number;
    if (number)
        a.currency = currency;
    return a;
}

// Rodina (own label, bound), Vur ••7788 · EUR (default label, bound), Nový (unbound).
QList<LocalVurAccount> threeAccounts()
{
    // The masked texts the tests expect come from the last four digits: 2001234567890123456 ends
    // in 3456, giving ••3456, and 2907788 gives ••7788.
    return {account(QStringLiteral("Rodina"), false, QStringLiteral("2001234567890123456")),
            account(QStringLiteral("Vur ••7788 · EUR"), true, QStringLiteral("2907788"), QStringLiteral("EUR")),
            account(QStringLiteral("Nový"), false, std::nullopt)};
}

// Wraps text in a Warning-tone line so that the expected column values stay short.
std::optional<AccountFormLine> warning(const QString &text)
{
    return AccountFormLine{text, Tone::Warning};
}

} // namespace

class AccountPresentationsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Adding always shows the default-label hint, whether or not a name is typed, while renaming
    // with a name shows no line. Blank, overlong or token-bearing names produce warnings.
    void editorLabelLine_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("renaming");
        QTest::addColumn<std::optional<AccountFormLine>>("expected");
        const auto hint = std::optional(AccountFormLine{AccountFormLines::defaultLabelHint, Tone::Secondary});
        QTest::newRow("empty when adding shows the hint") << QString() << false << hint;
        QTest::newRow("a name when adding keeps the hint") << QStringLiteral("Firma") << false << hint;
        QTest::newRow("a name when renaming shows nothing")
            << QStringLiteral("Firma") << true << std::optional<AccountFormLine>();
        QTest::newRow("spaces when renaming")
            << QStringLiteral("   ") << true << warning(QStringLiteral("Při přejmenování vyplň název účtu."));
        // 61 characters is one past the 60 the message names; editorValidity confirms that exactly
        // 60 is accepted.
        QTest::newRow("61 characters")
            << QString(61, QLatin1Char('n')) << false
            << warning(QStringLiteral("Název účtu je moc dlouhý. Zkrať ho nejvýše na 60 znaků; jinak Uložit zůstane "
                                      "vypnuté."));
        // A label that contains a valid token plus extra text is still caught, even when renaming.
        QTest::newRow("token in the name")
            << validToken + QStringLiteral(" navíc") << true
            << warning(QStringLiteral("Do názvu účtu token nepatří. Vlož ho jen do zabezpečeného pole pro token."));
    }
    void editorLabelLine()
    {
        QFETCH(QString, label);
        QFETCH(bool, renaming);
        QFETCH(std::optional<AccountFormLine>, expected);
        QCOMPARE(AccountFormLines::labelLine(label, renaming), expected);
    }

    void tokenLine_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isWarning");
        // The empty row and the spaces-only row share this text and differ only in tone: Secondary
        // for empty, Warning for whitespace.
        const QString paste = QStringLiteral(
            "Vlož token do tohoto zabezpečeného pole. Uložit půjde po zadání přesně 64 písmen nebo číslic.");
        QTest::newRow("empty field is a quiet hint") << QString() << paste << false;
        QTest::newRow("spaces only warn") << QStringLiteral("  ") << paste << true;
        // A leading space and a trailing newline are trimmed, so the padded token still reports
        // the format as correct.
        QTest::newRow("valid with spaces") << QStringLiteral(" ") + validToken + QStringLiteral("\n")
                                           << AccountFormLines::tokenFormatOk << false;
        // Replacing character 20 with a quote keeps the length unchanged, so the warning is about
        // the allowed characters rather than the count.
        QTest::newRow("inner quote warns")
            << validToken.left(20) + QStringLiteral("\"") + validToken.mid(21)
            << QStringLiteral("Token smí obsahovat jen A–Z, a–z a číslice 0–9. Odstraň vnitřní mezery, uvozovky nebo "
                              "jiné znaky.")
            << true;
        QTest::newRow("63 warn with the count")
            << validToken.left(63)
            << QStringLiteral("Token má 63 znaků; potřebuješ přesně 64. Zkopíruj celý token bez vynechané nebo "
                              "přidané části.")
            << true;
    }
    void tokenLine()
    {
        QFETCH(QString, token);
        QFETCH(QString, text);
        QFETCH(bool, isWarning);
        // Non-warning rows are expected with Secondary tone, so the tone and the text are compared
        // together through AccountFormLine equality.
        QCOMPARE(AccountFormLines::tokenLine(token),
                 (AccountFormLine{text, isWarning ? Tone::Warning : Tone::Secondary}));
    }

    // When adding, an empty name is valid and the token is judged after trimming. When renaming,
    // the token is ignored, but the name must be non-blank and must not be a token.
    void editorValidity_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("renaming");
        QTest::addColumn<bool>("valid");
        QTest::newRow("add with empty name") << QString() << validToken << false << true;
        QTest::newRow("add with padded token") << QStringLiteral("Firma") << QStringLiteral("\t") + validToken << false
                                               << true;
        QTest::newRow("add without token") << QStringLiteral("Firma") << QString() << false << false;
        QTest::newRow("add with short token") << QStringLiteral("Firma") << validToken.left(63) << false << false;
        QTest::newRow("add with long name") << QString(61, QLatin1Char('n')) << validToken << false << false;
        QTest::newRow("add with 60 characters") << QString(60, QLatin1Char('n')) << validToken << false << true;
        QTest::newRow("rename ignores the token") << QStringLiteral("Firma") << QString() << true << true;
        QTest::newRow("rename to empty") << QString() << validToken << true << false;
        QTest::newRow("rename to a token") << validToken << QString() << true << false;
    }
    void editorValidity()
    {
        QFETCH(QString, label);
        QFETCH(QString, token);
        QFETCH(bool, renaming);
        QFETCH(bool, valid);
        QCOMPARE(AccountFormLines::editorIsValid(label, token, renaming), valid);
    }

    void pickerFace_data()
    {
        QTest::addColumn<int>("activeIndex");
        QTest::addColumn<bool>("privacy");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("value");
        QTest::newRow("none active") << -1 << false << "Připojit Vur účet" << "Začni přidáním účtu" << "Žádný účet";
        QTest::newRow("none active, private")
            << -1 << true << "Připojit Vur účet" << "Začni přidáním účtu" << "Soukromé údaje skryté";
        // For an own label, the subtitle is the masked number with its currency, and the
        // accessibility value joins label and subtitle with a middle dot.
        QTest::newRow("own label, bound") << 0 << false << "Rodina" << QStringLiteral("••3456 · CZK")
                                          << QStringLiteral("Rodina · ••3456 · CZK");
        // A default label already carries the number and currency, so the accessibility value is
        // the label alone rather than label plus subtitle.
        QTest::newRow("default label, bound") << 1 << false << QStringLiteral("Vur ••7788 · EUR")
                                              << QStringLiteral("••7788 · EUR") << QStringLiteral("Vur ••7788 · EUR");
        // An account with no Vur number gets a waiting subtitle, and its value is just the label.
        QTest::newRow("waiting for the first sync") << 2 << false << "Nový" << "Čeká na první sync" << "Nový";
        QTest::newRow("private") << 0 << true << "Vybraný účet" << "Soukromé údaje skryté" << "Soukromé údaje skryté";
    }
    void pickerFace()
    {
        QFETCH(int, activeIndex);
        QFETCH(bool, privacy);
        const auto accounts = threeAccounts();
        // An index of -1 in the rows stands for no active account.
        const auto active = activeIndex < 0 ? std::nullopt : std::optional(accounts.at(activeIndex));
        // With privacy on, the title falls back to Vybraný účet. Both the subtitle and the
        // accessibility value hide account details.
        const auto shown = AccountPickerPresentation::make(accounts, active, privacy);
        QTEST(shown.title, "title");
        QTEST(shown.subtitle, "subtitle");
        QTEST(shown.accessibilityValue, "value");
    }

    void pickerEntries_data()
    {
        QTest::addColumn<int>("activeIndex");
        QTest::addColumn<bool>("privacy");
        QTest::addColumn<QStringList>("texts");
        // With an active account there is one entry per account in list order. Without one, a
        // Vyber účet entry comes first. Privacy replaces every text with Účet n, numbered from 1.
        QTest::newRow("one active")
            << 1 << false
            << QStringList{QStringLiteral("Rodina · ••3456 · CZK"), QStringLiteral("Vur ••7788 · EUR"), "Nový"};
        QTest::newRow("none active heads with a choice")
            << -1 << false
            << QStringList{"Vyber účet", QStringLiteral("Rodina · ••3456 · CZK"), QStringLiteral("Vur ••7788 · EUR"),
                           "Nový"};
        QTest::newRow("private numbers the accounts") << 2 << true << QStringList{"Účet 1", "Účet 2", "Účet 3"};
        QTest::newRow("private without active")
            << -1 << true << QStringList{"Vyber účet", "Účet 1", "Účet 2", "Účet 3"};
    }
    void pickerEntries()
    {
        QFETCH(int, activeIndex);
        QFETCH(bool, privacy);
        QFETCH(QStringList, texts);
        const auto accounts = threeAccounts();
        const auto active = activeIndex < 0 ? std::nullopt : std::optional(accounts.at(activeIndex));
        const auto shown = AccountPickerPresentation::make(accounts, active, privacy);
        QStringList shownTexts;
        for (const auto &entry : shown.entries)
            shownTexts << entry.text;
        QCOMPARE(shownTexts, texts);
        // The first entry without an id is "Vyber účet", chosen while nothing is active.
        QCOMPARE(shown.entries.first().id.has_value(), activeIndex >= 0);
        // Selection mirrors the active account's id, or stays empty when nothing is active.
        QCOMPARE(shown.selection, active ? std::optional(active->id) : std::nullopt);
        // The last entry always carries the last account's id, confirming that entries keep
        // account order.
        QCOMPARE(shown.entries.last().id, std::optional(accounts.last().id));
    }

    void pickerWithoutAccountsOffersOnlyTheEmptyChoice()
    {
        // Even with no accounts, the empty Vyber účet choice is still offered.
        const auto shown = AccountPickerPresentation::make({}, std::nullopt, false);
        QCOMPARE(shown.entries, (QList<AccountPickerEntry>{{std::nullopt, QStringLiteral("Vyber účet")}}));
        QCOMPARE(shown.selection, std::nullopt);
    }

    void pickingGoesThroughTheGuardAndSkipsTheActiveAccount()
    {
        MemoryAccountRegistry memory;
        VurAccountsModel model(&memory.registry);
        int changes = 0;
        model.onChange = [&] { ++changes; };
        QVERIFY(model.add(QStringLiteral("První"), repeatedToken('a')));
        QVERIFY(model.add(QStringLiteral("Druhý"), repeatedToken('b')));
        const QUuid first = memory.registry.accounts().first().id;
        const QUuid second = memory.registry.accounts().last().id;
        // Both add calls fire onChange, so the counter is reset to count only changes caused by
        // picking.
        changes = 0;

        DashboardNavigation navigation;
        QList<DashboardNavigation::Action> held;
        navigation.installTransitionGuard(QUuid::createUuid(),
                                          [&](DashboardNavigation::Action action) { held.append(action); });

        // After both adds, the second account is active, so choosing it again does nothing.
        // Choosing nullopt does nothing either, and neither call reaches the guard.
        AccountPicking::choose(model, &navigation, second);
        AccountPicking::choose(model, &navigation, std::nullopt);
        QCOMPARE(held.size(), 0);
        QCOMPARE(changes, 0);

        // A guard that never continues leaves everything as it was.
        AccountPicking::choose(model, &navigation, first);
        QCOMPARE(held.size(), 1);
        QCOMPARE(memory.registry.active()->id, second);
        QCOMPARE(changes, 0);

        // Running the held action performs the switch and fires onChange exactly once.
        held.takeFirst()();
        QCOMPARE(memory.registry.active()->id, first);
        QCOMPARE(changes, 1);

        // With no navigation, the choice is applied straight away without any guard.
        AccountPicking::choose(model, nullptr, second);
        QCOMPARE(memory.registry.active()->id, second);
    }

    void managingAccountsOpensTheAccountsPaneThroughTheGuard()
    {
        DashboardNavigation navigation;
        QList<DashboardNavigation::Action> held;
        navigation.installTransitionGuard(QUuid::createUuid(),
                                          [&](DashboardNavigation::Action action) { held.append(action); });
        // Opening management is also held by the guard, so the selection stays on Overview until
        // the action runs. Afterwards it moves to Settings with the Accounts pane pending.
        AccountPicking::manageAccounts(navigation);
        QCOMPARE(navigation.selection(), std::optional(DashboardSection::Overview));
        QCOMPARE(held.size(), 1);
        held.takeFirst()();
        QCOMPARE(navigation.selection(), std::optional(DashboardSection::Settings));
        QCOMPARE(navigation.pendingSettingsPane(), std::optional(SettingsPane::Accounts));
    }

    void settingsRows()
    {
        auto accounts = threeAccounts();
        // The expected text shows an unpadded day, month and hour, so 09:05 on 3 April becomes 3.
        // 4. 2026 9:05.
        accounts[0].lastSuccessAt = pragueAt(QStringLiteral("2026-04-03 09:05"));
        // Late evening in winter: the Prague day and hour, never the machine's zone.
        accounts[1].lastSuccessAt = pragueAt(QStringLiteral("2025-12-31 23:59"));
        // A 60-character label checks that the actions accessible name carries the full label.
        accounts[2].label = QString(60, QLatin1Char('L'));
        // accounts[1] is passed as the active account, so only row 1 is marked active.
        const auto rows = AccountSettingsTexts::rows(accounts, accounts[1]);
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].info, QStringLiteral("••3456 · CZK"));
        QCOMPARE(rows[0].lastSync, std::optional(QStringLiteral("Poslední sync 3. 4. 2026 9:05")));
        QCOMPARE(rows[1].lastSync, std::optional(QStringLiteral("Poslední sync 31. 12. 2025 23:59")));
        QCOMPARE(rows[2].info, QStringLiteral("Čeká na první sync"));
        QCOMPARE(rows[2].lastSync, std::nullopt);
        QCOMPARE(rows[2].actionsAccessibleName, QStringLiteral("Akce účtu ") + QString(60, QLatin1Char('L')));
        QCOMPARE((QList<bool>{rows[0].isActive, rows[1].isActive, rows[2].isActive}),
                 (QList<bool>{false, true, false}));
        // With no active account passed, no row is active.
        QVERIFY(!AccountSettingsTexts::rows(accounts, std::nullopt)[1].isActive);
    }

    void removalTitle()
    {
        // The label is quoted with Czech quotation marks. With no account given, the title falls
        // back to Vur účet.
        QCOMPARE(AccountSettingsTexts::removalTitle(threeAccounts().first()),
                 QStringLiteral("Odebrat účet „Rodina“? Token se smaže z Klíčenky."));
        QCOMPARE(AccountSettingsTexts::removalTitle(std::nullopt),
                 QStringLiteral("Odebrat účet „Vur účet“? Token se smaže z Klíčenky."));
    }
};

// Runs the suite without a GUI application. The moc include is needed because the Q_OBJECT class
// is defined in this .cpp file.
QTEST_GUILESS_MAIN(AccountPresentationsTest)
#include "tst_account_presentations.moc"
