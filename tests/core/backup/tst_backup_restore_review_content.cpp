// What the restore review shows of a plan: the backup's date in this computer's time
// zone, one row per account with the counts of what the backup carries, the differing
// items cut after twenty, and the sentence of a failed restore.
#include "backup_test_data.h"

#include "core/backup/backup_error.h"
#include "core/backup/backup_restore_review_content.h"

#include <QTest>
#include <stdexcept>

using namespace zorvik;
using namespace zorvik::backuptest;
using ReviewContent = BackupRestoreReviewContent;
using Match = BackupRestorePlan::AccountMatch;
using OptReviewText = std::optional<QString>;
// Registering these types lets the data columns and QFETCH carry whole accounts and matches as
// QVariant values.
Q_DECLARE_METATYPE(VurBackupDocument::Account)
Q_DECLARE_METATYPE(Match)

namespace {

// A 64-character service key ending in '2', so it never equals a key made of 64 'b's; the services
// row inserts it next to the fixture's existing service.
const QString serviceB = QString(63, u'b') + u'2';

// Builds a match whose counts are always 2 new and 1 existing, which the movements line of every
// row shows; the target is the account's own id unless isNew, when a fixed different id is used,
// and conflicts are passed through unchanged.
Match matchOf(const VurBackupDocument::Account &a, bool isNew = false, QStringList conflicts = {})
{
    return Match{a.id, isNew ? QUuid(QStringLiteral("0A0A0A0A-0000-4000-8000-000000000001")) : a.id,
                 a.label, isNew, 2, 1, std::move(conflicts)};
}

// Returns n lines numbered from 1, so conflictLines(20) ends with item 20; for n of zero or less
// the list is empty.
QStringList conflictLines(int n)
{
    QStringList lines;
    for (int i = 1; i <= n; ++i)
        lines.append(QStringLiteral("Kategorie: Položka %1").arg(i));
    return lines;
}

// Accounts and matches are kept in the given order, so a test can pair each match with its account
// or leave one without its account.
BackupRestorePlan planOf(QList<VurBackupDocument::Account> accounts, QList<Match> matches)
{
    BackupRestorePlan plan;
    plan.id = QUuid(QStringLiteral("0F0F0F0F-0000-4000-8000-00000000000A"));
    plan.document.createdAt = Instant(786'100'000);
    plan.document.accounts = std::move(accounts);
    plan.matches = std::move(matches);
    return plan;
}

} // namespace

// Each slot builds a plan with planOf and matchOf, runs ReviewContent::make or failureSentence,
// and compares the produced text with literal expectations.
class BackupRestoreReviewContentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row is one account with its match and the texts of the single row that make should
    // produce for it.
    void accountRowCountsWhatTheBackupCarries_data()
    {
        QTest::addColumn<VurBackupDocument::Account>("account");
        QTest::addColumn<Match>("match");
        QTest::addColumn<QString>("title");
        QTest::addColumn<OptReviewText>("notesLine");
        QTest::addColumn<QString>("recordsLine");
        QTest::addColumn<QString>("subscriptionsLine");
        QTest::addColumn<QStringList>("workspaceLines");

        // The expected counts come from fullAccount: three categories, one rule, two manual
        // reserves, one budget, one subscription service and one own transfer account.
        const VurBackupDocument::Account full = fullAccount();
        const QString merged = QStringLiteral("Osobní účet · sloučení s místním účtem");
        const QString fullRecords = QStringLiteral("Kategorie: 3 · pravidla: 1 · ruční odklady: 2");
        const QStringList fullWorkspace = {QStringLiteral("Rozpočty: 1 · uložené filtry: 0 · vyřešené kontroly: 0"),
                                           QStringLiteral("Pravidelné náklady: 0"),
                                           QStringLiteral("Potvrzená propojení výdajů s platbami: 0")};
        // One service with a decision, a cadence and details.
        QTest::newRow("merged, everything once")
            << full << matchOf(full) << merged
            << OptReviewText(QStringLiteral("Pohyby s poznámkami a štítky: 1 · doklady: 1")) << fullRecords
            << QStringLiteral("Volby předplatného: 1 · vlastní účty pro převody: 1") << fullWorkspace;

        // Clearing the documents and unsetting includesDocuments makes the notes line count zero
        // documents and add the clause that their contents are not in the backup.
        VurBackupDocument::Account withoutContents = full;
        withoutContents.notes->documents.clear();
        withoutContents.notes->includesDocuments = false;
        QTest::newRow("saved without document contents")
            << withoutContents << matchOf(withoutContents) << merged
            << OptReviewText(QStringLiteral("Pohyby s poznámkami a štítky: 1 · doklady: 0 · obsah dokladů není v záloze"))
            << fullRecords << QStringLiteral("Volby předplatného: 1 · vlastní účty pro převody: 1") << fullWorkspace;

        // serviceB now sits in two maps and serviceA leaves one map; the expected count of 2
        // counts distinct service keys, not map entries.
        VurBackupDocument::Account services = full;
        services.preferences.decisions.insert(serviceB, SubscriptionDecision::Confirmed);
        services.preferences.details.insert(serviceB, SubscriptionDetails{});
        services.preferences.cadences.remove(serviceA);
        QTest::newRow("services in several maps count once")
            << services << matchOf(services) << merged
            << OptReviewText(QStringLiteral("Pohyby s poznámkami a štítky: 1 · doklady: 1")) << fullRecords
            << QStringLiteral("Volby předplatného: 2 · vlastní účty pro převody: 1") << fullWorkspace;

        // Two reviewed checks, three recurring expenses and one expense match raise their counts;
        // the added alias changes no line, because no workspace line counts aliases.
        VurBackupDocument::Account workspace = full;
        workspace.preferences.workspace->reviewed = {{QString(64, u'c'), Instant(786'000'000)},
                                                     {QString(64, u'd'), Instant(786'000'001)}};
        workspace.preferences.workspace->recurring = {RecurringExpense{}, RecurringExpense{}, RecurringExpense{}};
        workspace.preferences.workspace->expenseMatches = {{QStringLiteral("o1"), ExpensePaymentMatch{}}};
        workspace.preferences.workspace->counterpartyAliases.insert(QString(64, u'e'), QStringLiteral("Jiný"));
        QTest::newRow("workspace counts, aliases left out")
            << workspace << matchOf(workspace) << merged
            << OptReviewText(QStringLiteral("Pohyby s poznámkami a štítky: 1 · doklady: 1")) << fullRecords
            << QStringLiteral("Volby předplatného: 1 · vlastní účty pro převody: 1")
            << QStringList{QStringLiteral("Rozpočty: 1 · uložené filtry: 0 · vyřešené kontroly: 2"),
                           QStringLiteral("Pravidelné náklady: 3"),
                           QStringLiteral("Potvrzená propojení výdajů s platbami: 1")};

        // A plain account has no notes and no workspace, so notesLine is nullopt and
        // workspaceLines is empty; those groups are left out, not shown with zeros.
        const VurBackupDocument::Account plain = plainAccount(accountB, QStringLiteral("Chata"));
        QTest::newRow("new, without notes or workspace")
            << plain << matchOf(plain, true) << QStringLiteral("Chata · nový účet") << OptReviewText()
            << QStringLiteral("Kategorie: 1 · pravidla: 0 · ruční odklady: 0")
            << QStringLiteral("Volby předplatného: 0 · vlastní účty pro převody: 0") << QStringList();
    }

    void accountRowCountsWhatTheBackupCarries()
    {
        QFETCH(VurBackupDocument::Account, account);
        QFETCH(Match, match);
        // One account with one match must give exactly one row, identified by the account's id.
        const ReviewContent content = ReviewContent::make(planOf({account}, {match}));
        QCOMPARE(content.accounts.size(), 1);
        const ReviewContent::Account &row = content.accounts.first();
        QCOMPARE(row.sourceID, account.id);
        QTEST(row.title, "title");
        // The movement counts are the match's, not the document's.
        QCOMPARE(row.movementsLine, QStringLiteral("Pohyby: 2 nových, 1 již uložených"));
        QTEST(row.notesLine, "notesLine");
        QTEST(row.recordsLine, "recordsLine");
        QTEST(row.subscriptionsLine, "subscriptionsLine");
        QTEST(row.workspaceLines, "workspaceLines");
    }

    // Rows give the number of conflict lines put into the match and the expected group title and
    // visible lines.
    void differingItemsAreCutAfterTwenty_data()
    {
        QTest::addColumn<int>("conflicts");
        QTest::addColumn<OptReviewText>("title");
        QTest::addColumn<QStringList>("lines");

        // With no conflicts the title is nullopt, so the whole group is hidden rather than titled
        // with a zero.
        QTest::newRow("none: no group") << 0 << OptReviewText() << QStringList();
        QTest::newRow("one") << 1 << OptReviewText(QStringLiteral("Rozdílné položky: 1")) << conflictLines(1);
        QTest::newRow("exactly twenty") << 20 << OptReviewText(QStringLiteral("Rozdílné položky: 20")) << conflictLines(20);
        // Past twenty, the first twenty lines stay and one more line gives the rest: 21 - 20 = 1,
        // and for 1520 the rest is 1500, written without a thousands separator.
        QTest::newRow("twenty-one")
            << 21 << OptReviewText(QStringLiteral("Rozdílné položky: 21"))
            << conflictLines(20) + QStringList{QStringLiteral("A dalších 1.")};
        QTest::newRow("twenty-three")
            << 23 << OptReviewText(QStringLiteral("Rozdílné položky: 23"))
            << conflictLines(20) + QStringList{QStringLiteral("A dalších 3.")};
        QTest::newRow("thousands, no grouping")
            << 1520 << OptReviewText(QStringLiteral("Rozdílné položky: 1520"))
            << conflictLines(20) + QStringList{QStringLiteral("A dalších 1500.")};
    }

    void differingItemsAreCutAfterTwenty()
    {
        QFETCH(int, conflicts);
        const VurBackupDocument::Account account = fullAccount();
        // The conflicts travel only inside the match; the account itself is fullAccount in every
        // row.
        const ReviewContent content = ReviewContent::make(planOf({account}, {matchOf(account, false, conflictLines(conflicts))}));
        QTEST(content.accounts.first().conflictsTitle, "title");
        QTEST(content.accounts.first().conflictLines, "lines");
    }

    // Three matches over two accounts: the stray match names no account in the document, so it
    // yields no row, and the rows keep the order of the accounts.
    void matchWithoutItsAccountShowsNothing()
    {
        const VurBackupDocument::Account first = fullAccount();
        const VurBackupDocument::Account second = plainAccount(accountB, QStringLiteral("Chata"));
        Match stray = matchOf(second, true);
        // With a sourceID that belongs to no account and its own label, a stray row would show up
        // as a third row or as a wrong title.
        stray.sourceID = QUuid(QStringLiteral("0B0B0B0B-0000-4000-8000-0000000000FF"));
        stray.label = QStringLiteral("Ztracený");
        const ReviewContent content =
            ReviewContent::make(planOf({first, second}, {matchOf(first), stray, matchOf(second, true)}));
        QCOMPARE(content.accounts.size(), 2);
        QCOMPARE(content.accounts.at(0).sourceID, first.id);
        QCOMPARE(content.accounts.at(1).sourceID, second.id);
        QCOMPARE(content.accounts.at(1).title, QStringLiteral("Chata · nový účet"));
    }

    // First, each match targets its own account, so there is no refusal; then both backup accounts
    // aim at first.id, which gives the sharedTarget message while both rows are still built.
    void twoAccountsForOneLocalAccountAreRefused()
    {
        const VurBackupDocument::Account first = fullAccount();
        const VurBackupDocument::Account second = plainAccount(accountB, QStringLiteral("Chata"));
        QCOMPARE(ReviewContent::make(planOf({first, second}, {matchOf(first), matchOf(second)})).refusal, std::nullopt);
        Match same = matchOf(second);
        same.targetID = first.id;
        const ReviewContent content = ReviewContent::make(planOf({first, second}, {matchOf(first), same}));
        QCOMPARE(content.refusal, std::optional(BackupError(BackupError::Kind::sharedTarget).message()));
        QCOMPARE(content.accounts.size(), 2);
    }

    void backupDateIsInThisComputersZone()
    {
        // 04:05 UTC on 13 March is still the evening before in Los Angeles.
        BackupRestorePlan plan = planOf({}, {});
        plan.document.createdAt = Instant::fromUnixSeconds(1'773'374'700);
        // The expected text is day.month.two-digit-year and hours:minutes, taken in the local zone
        // rather than UTC.
        QCOMPARE(ReviewContent::make(plan).createdLine, QStringLiteral("Záloha z 12.03.26 21:05"));
    }

    // Each row pairs a thrown error with the sentence shown after a failed restore; anything that
    // is not a known BackupError kind gets the same sentence as restoreFailed.
    void failureSentence_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("sentence");

        // Wraps a BackupError of the given kind in an exception_ptr, the form failureSentence
        // takes.
        const auto backup = [](BackupError::Kind kind) { return std::make_exception_ptr(BackupError(kind)); };
        const QString rolledBack = QStringLiteral("Obnova se nedokončila. Původní data zůstala zachovaná.");
        QTest::newRow("unavailable") << backup(BackupError::Kind::unavailable)
                                     << QStringLiteral("Místní data teď nejsou dostupná pro zálohu nebo obnovu.");
        QTest::newRow("changed since preview")
            << backup(BackupError::Kind::changedSincePreview)
            << QStringLiteral("Od náhledu se místní data změnila. Otevři soubor znovu a zkontroluj nový náhled.");
        // For invalidFile the sentence is the error's own message, so this row follows whatever
        // BackupError says for that kind.
        QTest::newRow("invalid file") << backup(BackupError::Kind::invalidFile)
                                      << BackupError(BackupError::Kind::invalidFile).message();
        QTest::newRow("rolled back") << backup(BackupError::Kind::restoreFailed) << rolledBack;
        QTest::newRow("rollback failed")
            << backup(BackupError::Kind::recoveryFailed)
            << QStringLiteral("Obnova se nedokončila a část místních souborů se nepodařilo vrátit. Záložní soubor si "
                              "ponech a aplikaci znovu otevři.");
        // A standard exception and a thrown int both fall back to the rolled-back sentence; their
        // own text never reaches the user.
        QTest::newRow("another error") << std::make_exception_ptr(std::runtime_error("disk")) << rolledBack;
        QTest::newRow("not even an exception") << std::make_exception_ptr(42) << rolledBack;
    }

    void failureSentence()
    {
        QFETCH(std::exception_ptr, error);
        QTEST(ReviewContent::failureSentence(error), "sentence");
    }
};

// Runs the slots without a GUI application, as the review content needs no widgets.
QTEST_GUILESS_MAIN(BackupRestoreReviewContentTest)
#include "tst_backup_restore_review_content.moc"
