/*
 * Checks the overview's budget card, the own-accounts card with its editor, and the workspace and
 * transfer notices against one SyncedAccount shared by every slot, then saves screenshots in each
 * look. initTestCase syncs the account and marks two sets of payments: last month's Kancelář
 * payments and this month's "Služební cesty" payments, whose category id and total later slots
 * reuse through currentSpending. Each slot replaces the budgets through setBudgets. The last two
 * slots move the clock on and break the own-accounts file, so nothing may run after them. shoot
 * frames every screenshot the same way, so pictures differ only by widget and look.
 */
#include "core/shell/dashboard_navigation.h"
#include "core/transfers/transfer_exclusions.h"
#include "core/workspace/budget_views.h"
#include "foundation/money_format.h"
#include "support/ui/screenshot.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_status_message.h"
#include "ui/design/vessa_symbol_label.h"
#include "ui/workspace/budget_editor.h"
#include "ui/workspace/budget_overview_card.h"
#include "ui/workspace/budgets_screen.h"
#include "ui/workspace/transfer_account_editor.h"
#include "ui/workspace/transfer_accounts_card.h"
#include "ui/workspace/workspace_notice.h"
#include "workspace_widgets_fixture.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

using namespace zorvik;
using namespace zorvik::workspacetest;

namespace {

// Two IBANs in display form with spaces; the first is added, duplicated, renamed and removed in
// ownAccountsCard, and both are listed for the screenshots.
const QString savingsIBAN = QStringLiteral("CZ65 0800 0000 1920 0014 5399");
const QString otherIBAN = QStringLiteral("SK31 1200 0000 1987 4263 7541");

// Collects the text of every label under root, for checks that a sentence appears anywhere on a
// card.
QStringList labelTexts(QWidget *root)
{
    QStringList texts;
    for (QLabel *label : root->findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

} // namespace

// The overview's budget card, the own-accounts card with its editor, and the notices,
// over a year of the fake bank's movements; screenshots of every finished look.
class WorkspaceCardsTest : public QObject {
    Q_OBJECT

    SyncedAccount account;

    // Set once in initTestCase to the category id and CZK total of up to three payments marked in
    // the current month.
    std::optional<std::pair<QString, Decimal>> thisMonth;

    std::optional<std::pair<QString, Decimal>> currentSpending() { return thisMonth; }

    // For every look, lays the built widget out on a themed background with 24-pixel margins and a
    // width scaled by the text factor (720 at factor 1.25 gives 900). It waits until the window is
    // exposed, then shrinks the height to the size hint, so each picture is as tall as its
    // content. The window is a local that owns the built widget, so the widget is destroyed after
    // each look.
    template <typename Build>
    void shoot(const QString &name, Build build, int width = 720)
    {
        synctest::inEveryLook([&](const QString &look) {
            QWidget window;
            test::fillBackground(&window, VessaTheme::background());
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(24, 24, 24, 24);
            layout->addWidget(build());
            layout->addStretch(1);
            // The height of 10 is only a starting value; the real height comes from sizeHint once
            // the window is shown.
            window.resize(qRound(width * VessaTextPreferences::shared().factor()), 10);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.resize(window.width(), window.sizeHint().height());
            // No control should wear the first focus in a picture.
            window.setFocus();
            QApplication::processEvents();
            test::saveScreenshot(&window, name + QLatin1Char('-') + look);
        });
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The budget figures are made on a worker; here at once.
        DerivedValueSignals::setSynchronousEverywhere(true);
        QVERIFY(account.start());
        QVERIFY(account.markSpending());
        // The current month's spending feeds the overview card, whose title names the clock's
        // month rather than account.month.
        thisMonth = account.spendIn(QStringLiteral("Služební cesty"), ReserveMonth(account.app.clock.now()));
        QVERIFY(thisMonth);
    }

    void overviewCardIsAbsentWithoutBudgets()
    {
        // Cleared first, so the card starts with no budget to show.
        account.setBudgets({});
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        auto *card = new BudgetOverviewCard(account.app.environment());
        layout->addWidget(card);
        host.show();
        // With no budget, the card builds no inner card and hides itself; it then appears and
        // disappears as budgets are saved and deleted under it.
        QVERIFY(!card->card());
        QVERIFY(card->isHidden());
        account.setBudgets({account.budget(Decimal::fromInt(10))});
        QVERIFY(card->card());
        QVERIFY(card->isVisible());
        account.setBudgets({});
        QVERIFY(card->isHidden());
    }

    void overviewCardListsBudgetsFrom80Percent()
    {
        const auto spending = currentSpending();
        QVERIFY(spending);
        const auto [categoryID, spent] = *spending;
        // Builds budgets on the current-month category, so their spending is the thisMonth total.
        const auto budgetOf = [&](const Decimal &limit, const QString &currency = QStringLiteral("CZK")) {
            return CategoryBudget{QUuid::createUuid(), categoryID, currency, limit};
        };
        // A limit of twice the spending is a 50 % share, under the 80 % threshold, so no row is
        // listed and the none-reached text shows instead.
        account.setBudgets({budgetOf(spent * Decimal::fromInt(2))});
        BudgetOverviewCard card(account.app.environment());
        QVERIFY(card.card());
        QCOMPARE(card.card()->title(), "Rozpočty · " + budgetMonthTitle(ReserveMonth(account.app.clock.now())));
        QVERIFY(card.rows().isEmpty());
        QCOMPARE(labelText(&card, "budget-overview-none"), BudgetTexts::overviewNoneReached);

        const CategoryBudget gone{QUuid::createUuid(), QStringLiteral("gone"), QStringLiteral("CZK"), Decimal::fromInt(1)};
        // Half the spending is a 200 % share and is listed as over the limit; the missing category
        // and the EUR and USD budgets yield no row.
        account.setBudgets({budgetOf(spent / Decimal::fromInt(2)), gone, budgetOf(spent, QStringLiteral("EUR")),
                    budgetOf(spent * *Decimal::parse(u"1.25"), QStringLiteral("USD"))});
        // Only CZK movements count, so only the CZK budget is reached; the EUR and USD
        // ones spent nothing.
        QCOMPARE(card.rows().size(), 1);
        QCOMPARE(labelText(card.rows().first(), "budget-overview-status"), BudgetTexts::overLimit);
        // The amounts read spent, a slash, then the limit; a spending of 1000 CZK shows against a
        // 500 CZK limit.
        QCOMPARE(labelText(card.rows().first(), "budget-overview-amounts"),
                 formatMoney(spent, QStringLiteral("CZK")) + " / "
                     + formatMoney(spent / Decimal::fromInt(2), QStringLiteral("CZK")));

        // A limit equal to the spending is exactly 100 % and is reported as reached; the EUR
        // budget at 1.25 times has no EUR spending.
        account.setBudgets({budgetOf(spent), budgetOf(spent * *Decimal::parse(u"1.25"), QStringLiteral("EUR"))});
        QCOMPARE(card.rows().size(), 1);
        QCOMPARE(labelText(card.rows().first(), "budget-overview-status"), BudgetTexts::reached100);

        // Starts from Overview, so landing on Budgets proves the open button navigates.
        account.app.navigation.setSelection(DashboardSection::Overview);
        card.openButton()->click();
        QCOMPARE(account.app.navigation.selection(), std::optional(DashboardSection::Budgets));

        // While privacy is on, the cover masks the card and offers no dismissal; the shared flag
        // is cleared before the slot ends.
        PrivacyPreferences::shared().setEnabled(true);
        QVERIFY(card.privacyCover()->isMasking());
        QVERIFY(!card.privacyCover()->canDismiss());
        PrivacyPreferences::shared().setEnabled(false);
    }

    void workspaceNoticeShowsOnlyAMessage()
    {
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        auto *notice = new WorkspaceNotice(account.app.environment(), &host);
        layout->addWidget(notice);
        host.show();
        QVERIFY(notice->isHidden());
        // saveBudget refuses a zero limit and leaves an error message on the workspace, which the
        // notice then shows word for word.
        QVERIFY(!account.workspace()->saveBudget(account.budget(Decimal()), account.activeID()));
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->line()->text(), *account.workspace()->errorMessage());
        // Replacing the budgets afterwards hides the notice again.
        account.setBudgets({});
        QVERIFY(notice->isHidden());

        // While the own-accounts list loads fine, the transfer notice stays hidden.
        auto *transfers = new TransferExclusionNotice(account.app.environment(), &host);
        layout->addWidget(transfers);
        QVERIFY(transfers->isHidden());
    }

    void ownAccountsCard()
    {
        // The exclusion list starts empty: the card shows its empty-list text and the widget named
        // transfer-auto-account, but not transfer-auto-later.
        TransferExclusions *exclusions = account.app.services().transferExclusions();
        TransferAccountsCard card(account.app.environment());
        card.show();
        QVERIFY(card.addButton()->isEnabled());
        QVERIFY(labelTexts(&card).contains(TransferAccountTexts::emptyList));
        QVERIFY(card.findChild<QWidget *>(QStringLiteral("transfer-auto-account")));
        QVERIFY(!card.findChild<QWidget *>(QStringLiteral("transfer-auto-later")));

        // Adding: the IBAN field keeps "Uložit" disabled until it passes.
        card.addButton()->click();
        TransferAccountEditor *editor = card.editor();
        QVERIFY(editor);
        QVERIFY(!editor->saveButton()->isEnabled());
        // Lowercase input still passes; the IBAN is stored in upper case with its spaces removed,
        // and the card lists it as unnamed with only its last four digits shown.
        QTest::keyClicks(editor->ibanField(), savingsIBAN.toLower());
        QVERIFY(editor->saveButton()->isEnabled());
        // Return saves the entry like the save button.
        QTest::keyClick(editor->ibanField(), Qt::Key_Return);
        QTRY_VERIFY(!card.editor());
        QCOMPARE(exclusions->entries().size(), 1);
        QCOMPARE(exclusions->entries().first().iban, QStringLiteral("CZ6508000000192000145399"));
        QVERIFY(labelTexts(&card).contains(TransferAccountTexts::unnamed));
        QVERIFY(labelTexts(&card).contains(QStringLiteral("••••5399")));

        // The same account again stays open with the model's sentence; closing forgets the IBAN.
        card.addButton()->click();
        editor = card.editor();
        // The same IBAN again is refused by the model, and the editor shows the model's sentence
        // while staying open.
        QTest::keyClicks(editor->ibanField(), savingsIBAN);
        editor->saveButton()->click();
        QVERIFY(editor->isVisible());
        QCOMPARE(editor->errorLabel()->text(), QStringLiteral("Tenhle účet už v seznamu převodů máš."));
        // The field is kept before reject so that its cleared text can still be checked after the
        // editor closes.
        QLineEdit *field = editor->ibanField();
        editor->reject();
        QVERIFY(field->text().isEmpty());
        QTRY_VERIFY(!card.editor());
        // The refusal also leaves a message widget on the card after the editor closes.
        QVERIFY(card.findChild<QWidget *>(QStringLiteral("transfer-iban-message")));

        // Renaming clears the old sentence first and shows the IBAN masked only.
        auto *actions = card.findChild<QToolButton *>(QStringLiteral("transfer-iban-actions"));
        // The actions button's accessible name carries the masked account, not the full IBAN.
        QCOMPARE(actions->accessibleName(), QStringLiteral("Akce účtu Nastavený účet, ••••5399"));
        // Opening the rename clears the stored refusal, and the rename editor shows the IBAN only
        // in masked form, with no field to change it.
        actions->menu()->findChild<QAction *>(QStringLiteral("transfer-iban-rename"))->trigger();
        QVERIFY(!exclusions->errorMessage());
        editor = card.editor();
        QVERIFY(!editor->ibanField());
        QCOMPARE(editor->ibanValue()->text(), QStringLiteral("••••5399"));
        QVERIFY(editor->saveButton()->isEnabled());
        // A 61-character label disables saving; surrounding spaces are trimmed when the label is
        // saved.
        editor->labelField()->setText(QString(61, u'a'));
        QVERIFY(!editor->saveButton()->isEnabled());
        editor->labelField()->setText(QStringLiteral("  Spoření  "));
        editor->saveButton()->click();
        QTRY_VERIFY(!card.editor());
        QCOMPARE(exclusions->entries().first().label, QStringLiteral("Spoření"));

        // Privacy closes the removal dialog without removing anything.
        actions = card.findChild<QToolButton *>(QStringLiteral("transfer-iban-actions"));
        // The removal dialog names the account by its label and masked IBAN.
        actions->menu()->findChild<QAction *>(QStringLiteral("transfer-iban-remove"))->trigger();
        QVERIFY(card.removalDialog());
        QVERIFY(card.removalDialog()->informativeText().startsWith(QStringLiteral("Odebereš Spoření · ••••5399. ")));
        // Turning privacy on closes the open dialog and masks the card, and the entry is still
        // there afterwards.
        PrivacyPreferences::shared().setEnabled(true);
        QTRY_VERIFY(!card.removalDialog());
        QVERIFY(card.privacyCover()->isMasking());
        PrivacyPreferences::shared().setEnabled(false);
        QCOMPARE(exclusions->entries().size(), 1);

        // Confirming the removal empties the list.
        actions->menu()->findChild<QAction *>(QStringLiteral("transfer-iban-remove"))->trigger();
        card.removalDialog()->findChild<QPushButton *>(QStringLiteral("transfer-removal-confirm"))->click();
        QTRY_VERIFY(!card.removalDialog());
        QVERIFY(exclusions->entries().isEmpty());
    }

    void looks()
    {
        // Budgets in every state, own accounts listed; limits rounded as a person sets them.
        const auto rounded = [](const Decimal &value) { return value.rounded(0, RoundingMode::HalfAwayFromZero); };
        const auto training = account.spendIn(QStringLiteral("Školení"), account.month);
        const auto hosting = account.spendIn(QStringLiteral("Reprezentace"), account.month);
        QVERIFY(training && hosting);
        const CategoryBudget gone{QUuid::createUuid(), QStringLiteral("gone"), QStringLiteral("CZK"),
                                  Decimal::fromInt(2500)};
        const auto spending = currentSpending();
        QVERIFY(spending);
        const CategoryBudget current{QUuid::createUuid(), spending->first, QStringLiteral("CZK"),
                                     rounded(spending->second * *Decimal::parse(u"0.9"))};
        // The screen shows Kancelář at a quarter of its limit, Školení at about 91 % (a limit of
        // 1.1 times its spending), Reprezentace over its limit (0.7 times), the budget with no
        // category, and a EUR budget with no spending.
        account.setBudgets({account.budget(rounded(account.spent * Decimal::fromInt(4))),
                    {QUuid::createUuid(), training->first, QStringLiteral("CZK"),
                     rounded(training->second * *Decimal::parse(u"1.1"))},
                    {QUuid::createUuid(), hosting->first, QStringLiteral("CZK"),
                     rounded(hosting->second * *Decimal::parse(u"0.7"))},
                    gone, account.budget(Decimal::fromInt(120), QStringLiteral("EUR"))});
        TransferExclusions *exclusions = account.app.services().transferExclusions();
        // Two own accounts, one with a label and one without, for the own-accounts card picture.
        QVERIFY(exclusions->add(savingsIBAN, QStringLiteral("Spořicí účet")));
        QVERIFY(exclusions->add(otherIBAN, QString()));

        shoot(QStringLiteral("budgets-screen"), [this]() -> QWidget * {
            auto *screen = new BudgetsScreen(account.app.environment());
            screen->setMonth(account.month);
            // The minimum height grows with the text factor, so every card fits in the picture.
            screen->setMinimumHeight(qRound(1400 * VessaTextPreferences::shared().factor()));
            return screen;
        }, 1100);
        shoot(QStringLiteral("budgets-screen-no-coverage"), [this]() -> QWidget * {
            auto *screen = new BudgetsScreen(account.app.environment());
            // Twenty months back lies outside the imported year, so this picture carries the
            // coverage note.
            screen->setMonth(ReserveMonth(account.app.clock.now()).shifted(-20));
            screen->setMinimumHeight(qRound(1400 * VessaTextPreferences::shared().factor()));
            return screen;
        }, 1100);
        synctest::inEveryLook([&](const QString &look) {
            // Opens the editor on the first saved budget, the Kancelář one.
            BudgetEditor editor(account.app.environment(), account.workspace()->settings().budgets.first(),
                                account.activeID());
            editor.show();
            QVERIFY(QTest::qWaitForWindowExposed(&editor));
            editor.setFocus();
            test::saveScreenshot(&editor, QStringLiteral("budget-editor-") + look);
        });
        // The overview reads the current month: Kancelář, whose marked payments lie in the
        // previous month; the over-limit current budget; a EUR budget with no EUR spending; and,
        // when payments were found, an Občerstvení budget at 1.1 times its spending.
        QList<CategoryBudget> overview{account.budget(rounded(account.spent * Decimal::fromInt(4))), current,
                                       {QUuid::createUuid(), spending->first, QStringLiteral("EUR"), Decimal::fromInt(10)}};
        if (const auto snacks = account.spendIn(QStringLiteral("Občerstvení"), ReserveMonth(account.app.clock.now())))
            overview.append({QUuid::createUuid(), snacks->first, QStringLiteral("CZK"),
                             rounded(snacks->second * *Decimal::parse(u"1.1"))});
        account.setBudgets(overview);
        shoot(QStringLiteral("budget-overview-card"),
              [this]() -> QWidget * { return new BudgetOverviewCard(account.app.environment()); });
        shoot(QStringLiteral("transfer-accounts-card"),
              [this]() -> QWidget * { return new TransferAccountsCard(account.app.environment()); });
        synctest::inEveryLook([&](const QString &look) {
            TransferAccountEditorRequest request;
            TransferAccountEditor editor(account.app.environment(), request);
            editor.show();
            QVERIFY(QTest::qWaitForWindowExposed(&editor));
            // Saving an IBAN that is already on the list puts the refusal into the picture.
            QTest::keyClicks(editor.ibanField(), savingsIBAN);
            editor.save();
            test::saveScreenshot(&editor, QStringLiteral("transfer-account-editor-") + look);
        });
    }

    // Last: moves the clock on.
    void overviewCardWarnsWithoutCoverage()
    {
        // Coverage starts a year back; a clock moved beyond what was loaded leaves the
        // current month unproven.
        account.setBudgets({account.budget(Decimal::fromInt(999'999))});
        BudgetOverviewCard card(account.app.environment());
        QVERIFY(!card.findChild<QLabel *>(QStringLiteral("budget-overview-coverage")));
        // Forty days of 86 400 seconds each; only a card built after the move picks up the new,
        // uncovered month.
        account.app.clock.advance(40 * 86400);
        BudgetOverviewCard later(account.app.environment());
        QCOMPARE(labelText(&later, "budget-overview-coverage"), BudgetTexts::overviewCoverageNote);
        QVERIFY(later.rows().isEmpty());
    }

    // Last: relaunches over an own-account file that fails its checks.
    void unavailableList()
    {
        // The app is stopped before the file is rewritten, so the restart reads the broken
        // content.
        account.app.stop();
        QFile file(account.app.dataPath(QStringLiteral("ZorvikTransfers/exclusions.json")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A lone brace does not parse as JSON, so the list fails its checks on start.
        file.write("{");
        file.close();
        account.app.start();
        TransferAccountsCard card(account.app.environment());
        card.show();
        // With the list unavailable, adding is disabled, the card shows the message and still
        // shows its empty-list text.
        QVERIFY(!card.addButton()->isEnabled());
        auto *message = part<VessaStatusMessage>(&card, "transfer-iban-message");
        QCOMPARE(message->text(), QStringLiteral("Seznam účtů pro převody není dostupný. Zkus Zorvik znovu spustit."));
        QVERIFY(labelTexts(&card).contains(TransferAccountTexts::emptyList));

        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        // The transfer notice shows itself for the unavailable list under the object name
        // transfer-list-unavailable.
        auto *notice = new TransferExclusionNotice(account.app.environment());
        layout->addWidget(notice);
        host.show();
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->objectName(), QStringLiteral("transfer-list-unavailable"));
    }
};

// Creates the application object the widgets need and runs the slots in declaration order, which
// the last two slots depend on.
QTEST_MAIN(WorkspaceCardsTest)
#include "tst_workspace_cards.moc"
