// The restore review over the application's container and its real backup service: the
// rows and differing items of a previewed backup, the policy choice, the account list
// that alone scrolls, the button while a synchronisation runs, refused and successful
// restores, and the looks.
#include "core/backup/backup_error.h"
#include "core/backup/backup_restore_review_content.h"
#include "core/backup/vur_backup_service.h"
#include "core/tax/tax_set_aside_settings.h"
#include "foundation/local_date_time_text.h"
#include "support/vur_sync_service_tester.h"
#include "ui/accounts/accounts_ui_fixture.h"
#include "ui/backup/backup_restore_review.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_disclosure_group.h"
#include "ui/design/vessa_sensitive.h"

#include <QComboBox>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QToolButton>

using namespace zorvik;
using namespace zorvik::accountstest;
using Policy = BackupRestorePlan::ConflictPolicy;

namespace {

// The refusal sentence for local data changed since the preview, compared in the test that changes
// a setting after opening.
const QString changedSentence = BackupError(BackupError::Kind::changedSincePreview).message();

// The last UUID group is n as twelve zero-padded decimal digits, so n = 12 ends in 000000000012
// and each added account gets a distinct, repeatable ID.
QUuid newAccountID(int n)
{
    return QUuid(QStringLiteral("0C0C0C0C-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0')));
}

// isVisibleTo judges visibility relative to widget, so labels under a collapsed part are excluded
// even when widget itself is not on screen; options can restrict the search to direct children.
QStringList visibleTexts(const QWidget *widget, Qt::FindChildOptions options = Qt::FindChildrenRecursively)
{
    QStringList texts;
    for (const QLabel *label : widget->findChildren<QLabel *>(QString(), options))
        if (label->isVisibleTo(widget))
            texts.append(label->text());
    return texts;
}

struct ReviewFixture : AccountsUiFixture {
    QWidget host;

    // Every review starts from one local account with a token, kept in rodina for account-specific
    // settings keys.
    ReviewFixture() { rodina = add(QStringLiteral("Rodina"), TestAppContainer::tokenA, true); }

    VurBackupService &service() { return *app.services().backup(); }

    // A backup of the local account with `conflicts` movements changed, and `newAccounts`
    // accounts the computer does not have.
    BackupRestorePlan plan(int conflicts, int newAccounts)
    {
        // Made from the current local data, then edited so the preview finds the requested
        // differences.
        VurBackupDocument document = service().makeDocument(false);
        // A fixed creation instant, so the sheet's created line can be compared with
        // localDateTimeText of the same value.
        document.createdAt = Instant::fromUnixSeconds(1'773'374'700);
        auto &movements = document.accounts.first().transactions;
        // qFatal stops the whole run when the local account has fewer movements than conflicts
        // asked for.
        if (movements.size() < conflicts)
            qFatal("Only %d movements to change", int(movements.size()));
        for (int i = 0; i < conflicts; ++i)
            movements[i].message = QStringLiteral("Upraveno v záloze %1").arg(i);
        for (int n = 1; n <= newAccounts; ++n) {
            VurBackupDocument::Account account;
            account.id = newAccountID(n);
            account.label = QStringLiteral("Chata %1").arg(n);
            account.createdAt = Instant(790'000'000);
            document.accounts.append(account);
        }
        // Encoded and previewed like a file, so the plan comes from the service's real matching.
        return service().preview(document.encoded());
    }

    BackupRestoreReview *open(BackupRestorePlan plan)
    {
        // Parented to host, so sheets are freed with the fixture; processEvents lets the sheet lay
        // out before sizes are read.
        auto *sheet = new BackupRestoreReview(environment(), std::move(plan), &host);
        sheet->show();
        QApplication::processEvents();
        return sheet;
    }

    void setPolicy(BackupRestoreReview &sheet, Policy policy)
    {
        // Selects the picker entry whose item data is the policy's integer value.
        sheet.policyPicker()->setCurrentIndex(sheet.policyPicker()->findData(int(policy)));
    }
};

} // namespace

class BackupRestoreReviewTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With 23 conflicts and one new account there are two rows, each matching content made from
    // the same plan line for line. The lines are title, movements, optional notes, records,
    // subscriptions and workspace lines, and each row has a divider.
    void showsEveryAccountOfThePlan()
    {
        ReviewFixture f;
        const BackupRestorePlan plan = f.plan(23, 1);
        BackupRestoreReview *sheet = f.open(plan);
        QCOMPARE(sheet->titleLabel()->text(), QStringLiteral("Náhled obnovy"));
        QCOMPARE(sheet->width(), BackupRestoreReview::sheetWidth);
        QCOMPARE(sheet->createdLine()->text(), QStringLiteral("Záloha z ") + localDateTimeText(plan.document.createdAt));

        const BackupRestoreReviewContent content = BackupRestoreReviewContent::make(plan);
        QCOMPARE(sheet->accountRows().size(), 2);
        QCOMPARE(sheet->accountList()->findChildren<VessaDivider *>().size(), 2);
        for (int row = 0; row < 2; ++row) {
            const BackupRestoreReviewContent::Account &account = content.accounts.at(row);
            QStringList lines{account.title, account.movementsLine};
            if (account.notesLine)
                lines.append(*account.notesLine);
            lines << account.recordsLine << account.subscriptionsLine << account.workspaceLines;
            QCOMPARE(visibleTexts(sheet->accountRows().at(row), Qt::FindDirectChildrenOnly), lines);
        }
        QVERIFY(content.accounts.at(0).title.endsWith(QStringLiteral(" · sloučení s místním účtem")));
        QCOMPARE(content.accounts.at(1).title, QStringLiteral("Chata 1 · nový účet"));

        // Differing items: collapsed at first, the first twenty and the rest summed up.
        VessaDisclosureGroup *group = sheet->conflictGroup(0);
        QVERIFY(group);
        QVERIFY(!sheet->conflictGroup(1));
        QCOMPARE(group->headerButton()->text(), QStringLiteral("Rozdílné položky: 23"));
        QVERIFY(!group->isExpanded());
        QVERIFY(visibleTexts(group).isEmpty());
        group->headerButton()->click();
        QApplication::processEvents();
        const QStringList listed = visibleTexts(group);
        // 23 differing items show as the first 20 plus one summary line for the remaining 3.
        QCOMPARE(listed.size(), 21);
        QCOMPARE(listed.mid(0, 20), plan.matches.first().conflicts.mid(0, 20));
        QVERIFY(listed.first().startsWith(QStringLiteral("Pohyb ")));
        QCOMPARE(listed.last(), QStringLiteral("A dalších 3."));
    }

    // A match whose source ID belongs to no account in the document is inserted between the two
    // real ones, and it adds no row, no divider and no text.
    void matchWithoutItsAccountDrawsNothing()
    {
        ReviewFixture f;
        BackupRestorePlan plan = f.plan(0, 1);
        BackupRestorePlan::AccountMatch stray = plan.matches.last();
        stray.sourceID = newAccountID(99);
        stray.label = QStringLiteral("Ztracený");
        plan.matches.insert(1, stray);
        BackupRestoreReview *sheet = f.open(plan);
        QCOMPARE(sheet->accountRows().size(), 2);
        QCOMPARE(sheet->accountList()->findChildren<VessaDivider *>().size(), 2);
        QVERIFY(!visibleTexts(sheet->accountList()).join(u'\n').contains(QStringLiteral("Ztracený")));
    }

    void onlyTheAccountListScrolls_data()
    {
        QTest::addColumn<int>("newAccounts");
        QTest::addColumn<bool>("scrolls");
        QTest::newRow("two accounts") << 1 << false;
        QTest::newRow("many accounts") << 12 << true;
    }

    // With 12 new accounts the list reaches its height cap and scrolls; with one it stays shorter
    // and does not.
    void onlyTheAccountListScrolls()
    {
        QFETCH(int, newAccounts);
        QFETCH(bool, scrolls);
        ReviewFixture f;
        BackupRestoreReview *sheet = f.open(f.plan(0, newAccounts));
        QScrollArea *list = sheet->accountList();
        QVERIFY(list->height() <= BackupRestoreReview::accountListHeight);
        QCOMPARE(list->verticalScrollBar()->maximum() > 0, scrolls);
        QCOMPARE(list->height() == BackupRestoreReview::accountListHeight, scrolls);
        // Title, choice and buttons stay in place: the sheet's own column does not scroll.
        QCOMPARE(sheet->scrollArea()->verticalScrollBar()->maximum(), 0);
        QVERIFY(sheet->policyPicker()->isVisible());
        QVERIFY(sheet->restoreButton()->isVisible());
    }

    // Each sheet opens on keeping local values, even after a previous sheet chose the backup's
    // values and was cancelled; only the two policies are offered.
    void opensWithLocalValuesEveryTime()
    {
        ReviewFixture f;
        const BackupRestorePlan plan = f.plan(1, 0);
        BackupRestoreReview *first = f.open(plan);
        QCOMPARE(first->policyPicker()->currentText(), QStringLiteral("Ponechat místní hodnoty"));
        QCOMPARE(first->policy(), Policy::keepLocal);
        f.setPolicy(*first, Policy::useBackup);
        QCOMPARE(first->policyPicker()->currentText(), QStringLiteral("Použít hodnoty ze zálohy"));
        first->cancelButton()->click();
        QVERIFY(!first->isVisible());

        BackupRestoreReview *second = f.open(plan);
        QCOMPARE(second->policy(), Policy::keepLocal);
        QCOMPARE(second->policyPicker()->count(), 2);
    }

    // While a synchronisation runs, restore is disabled and a warning line explains why, but
    // cancelling stays possible; both revert when it ends.
    void synchronisationHoldsTheRestore()
    {
        ReviewFixture f;
        BackupRestoreReview *sheet = f.open(f.plan(1, 0));
        QVERIFY(sheet->restoreButton()->isEnabled());
        QCOMPARE(sheet->restoreButton()->objectName(), QStringLiteral("backup-restore"));
        QVERIFY(!sheet->syncWarningLine()->isVisible());

        VurSyncServiceTester::setSyncRunning(*f.app.services().sync(), true);
        QVERIFY(!sheet->restoreButton()->isEnabled());
        QVERIFY(sheet->syncWarningLine()->isVisible());
        QCOMPARE(sheet->syncWarningLine()->text(), QStringLiteral("Obnovu můžeš spustit po dokončení synchronizace."));
        QVERIFY(sheet->cancelButton()->isEnabled());

        VurSyncServiceTester::setSyncRunning(*f.app.services().sync(), false);
        QVERIFY(sheet->restoreButton()->isEnabled());
        QVERIFY(!sheet->syncWarningLine()->isVisible());
    }

    // Pointing the second match at the first one's local account makes both share one target. The
    // sheet shows that error and keeps restore disabled, and the end of a synchronisation, which
    // re-evaluates the button, does not enable it.
    void twoAccountsForOneLocalAccountOfferNoRestore()
    {
        ReviewFixture f;
        BackupRestorePlan plan = f.plan(0, 1);
        plan.matches[1].targetID = plan.matches[0].targetID;
        BackupRestoreReview *sheet = f.open(plan);
        QVERIFY(sheet->errorLine()->isVisible());
        QCOMPARE(sheet->errorLine()->text(), BackupError(BackupError::Kind::sharedTarget).message());
        QVERIFY(!sheet->restoreButton()->isEnabled());
        // The end of a synchronisation does not offer it either.
        VurSyncServiceTester::setSyncRunning(*f.app.services().sync(), true);
        VurSyncServiceTester::setSyncRunning(*f.app.services().sync(), false);
        QVERIFY(!sheet->restoreButton()->isEnabled());
        QVERIFY(sheet->cancelButton()->isEnabled());
    }

    // A setting changed after the preview makes restore refuse. Trying twice shows the refusal
    // repeats while the sheet keeps its plan and chosen policy, and no notice or account is added.
    void changedLocalDataRefusesUntilANewPreview()
    {
        ReviewFixture f;
        const BackupRestorePlan plan = f.plan(2, 1);
        BackupRestoreReview *sheet = f.open(plan);
        f.setPolicy(*sheet, Policy::useBackup);
        // A local change after the preview.
        QVERIFY(f.app.settings.setNumber(TaxSetAsideSettings::percentKey(f.rodina), 30));

        for (int attempt = 0; attempt < 2; ++attempt) {
            sheet->restoreButton()->click();
            QVERIFY(sheet->isVisible());
            QVERIFY(sheet->errorLine()->isVisible());
            QCOMPARE(sheet->errorLine()->text(), changedSentence);
            QCOMPARE(sheet->errorLine()->objectName(), QStringLiteral("restore-error"));
            QCOMPARE(sheet->plan(), plan);
            QCOMPARE(sheet->policy(), Policy::useBackup);
        }
        QVERIFY(!f.service().notice());
        QCOMPARE(f.registry().accounts().size(), 1);
    }

    // Restore accepts the dialog once and closes it; the notice counts both accounts as merged,
    // and the registry gains the new one.
    void restoreMergesAndCloses()
    {
        ReviewFixture f;
        BackupRestoreReview *sheet = f.open(f.plan(23, 1));
        QSignalSpy closed(sheet, &QDialog::accepted);
        sheet->restoreButton()->click();
        QCOMPARE(closed.size(), 1);
        QVERIFY(!sheet->isVisible());
        QCOMPARE(f.service().notice(),
                 QStringLiteral("Obnova dokončena. Sloučené účty: 2. Tokeny ani události v Kalendáři se neobnovovaly."));
        QCOMPARE(f.registry().accounts().size(), 2);
    }

    // Escape closes the sheet, with no notice and no account added.
    void cancelRestoresNothing()
    {
        ReviewFixture f;
        BackupRestoreReview *sheet = f.open(f.plan(1, 1));
        QTest::keyClick(sheet, Qt::Key_Escape);
        QVERIFY(!sheet->isVisible());
        QVERIFY(!f.service().notice());
        QCOMPARE(f.registry().accounts().size(), 1);
    }

    void reviewInEveryLook()
    {
        ReviewFixture f;
        const BackupRestorePlan plan = f.plan(23, 1);
        for (const Look &look : screenshotLooks()) {
            f.setLook(look);
            BackupRestoreReview *sheet = f.open(plan);
            // The conflict group is expanded so each screenshot includes the listed items.
            sheet->conflictGroup(0)->setExpanded(true);
            QApplication::processEvents();
            // Privacy covers the whole sheet and offers to close it.
            QCOMPARE(sheet->cover()->isMasking(), look.privacy);
            QCOMPARE(sheet->restoreButton()->isEnabled(), !look.privacy);
            QVERIFY(sheet->accountList()->height() <= BackupRestoreReview::accountListHeight);
            test::saveScreenshot(sheet, QStringLiteral("backup-restore-review-") + look.name);
            // Each sheet is closed before the next look opens a new one.
            sheet->reject();
        }
    }
};

QTEST_MAIN(BackupRestoreReviewTest)
#include "tst_backup_restore_review.moc"
