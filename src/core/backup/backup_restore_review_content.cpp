/*
 * Builds the restore review's texts from a previewed plan. make walks the plan's matches in order,
 * looks up each match's source account in the document by id, and turns the pair into one row of
 * counts and differing items through accountRow. A plan whose accounts share a target still gets
 * its rows, plus a refusal sentence. failureSentence maps a thrown restore error to the sentence
 * shown after a failed restore.
 */
#include "core/backup/backup_restore_review_content.h"

#include "core/backup/backup_error.h"
#include "foundation/local_date_time_text.h"

#include <QSet>
#include <algorithm>

namespace zorvik {

namespace {

// Counts are written as plain decimal integers with no grouping.
QString count(qsizetype n)
{
    return QString::number(n);
}

// A service may carry a decision, a cadence and details at once; it counts once.
qsizetype subscriptionServices(const VurBackupDocument::Preferences &preferences)
{
    // Union of the service ids over all three maps: one service with a decision and a cadence,
    // plus another with details only, gives 2.
    QSet<QString> ids;
    for (const QString &id : preferences.decisions.keys())
        ids.insert(id);
    for (const QString &id : preferences.cadences.keys())
        ids.insert(id);
    for (const QString &id : preferences.details.keys())
        ids.insert(id);
    return ids.size();
}

BackupRestoreReviewContent::Account accountRow(const BackupRestorePlan::AccountMatch &m,
                                               const VurBackupDocument::Account &a)
{
    BackupRestoreReviewContent::Account row;
    row.sourceID = m.sourceID;
    // The suffix tells a new account from one merged into a local account, going by the match's
    // isNew flag.
    row.title = m.label + (m.isNew ? QStringLiteral(" · nový účet") : QStringLiteral(" · sloučení s místním účtem"));
    row.movementsLine = QStringLiteral("Pohyby: ") + count(m.newTransactions) + QStringLiteral(" nových, ")
                        + count(m.existingTransactions) + QStringLiteral(" již uložených");
    // The notes line appears only when the backup carries notes, and says at its end when the
    // document contents were left out.
    if (a.notes) {
        QString line = QStringLiteral("Pohyby s poznámkami a štítky: ") + count(a.notes->records.size())
                       + QStringLiteral(" · doklady: ") + count(a.notes->documents.size());
        if (!a.notes->includesDocuments)
            line += QStringLiteral(" · obsah dokladů není v záloze");
        row.notesLine = line;
    }
    row.recordsLine = QStringLiteral("Kategorie: ") + count(a.categories.size()) + QStringLiteral(" · pravidla: ")
                      + count(a.rules.size()) + QStringLiteral(" · ruční odklady: ") + count(a.reserves.size());
    row.subscriptionsLine = QStringLiteral("Volby předplatného: ") + count(subscriptionServices(a.preferences))
                            + QStringLiteral(" · vlastní účty pro převody: ") + count(a.transferAccounts.size());
    if (const auto &workspace = a.preferences.workspace) {
        // Counterparty aliases are not shown.
        row.workspaceLines = {
            QStringLiteral("Rozpočty: ") + count(workspace->budgets.size()) + QStringLiteral(" · uložené filtry: ")
                + count(workspace->filters.size()) + QStringLiteral(" · vyřešené kontroly: ")
                + count(workspace->reviewed.size()),
            QStringLiteral("Pravidelné náklady: ") + count(workspace->recurring.size()),
            QStringLiteral("Potvrzená propojení výdajů s platbami: ") + count(workspace->expenseMatches.size()),
        };
    }
    if (!m.conflicts.isEmpty()) {
        row.conflictsTitle = QStringLiteral("Rozdílné položky: ") + count(m.conflicts.size());
        // Lists at most listedConflicts items: with 23 conflicts, the first 20 become lines and a
        // 21st line reads "A dalších 3."
        row.conflictLines = m.conflicts.mid(0, BackupRestoreReviewContent::listedConflicts);
        if (m.conflicts.size() > BackupRestoreReviewContent::listedConflicts)
            row.conflictLines.append(QStringLiteral("A dalších ")
                                     + count(m.conflicts.size() - BackupRestoreReviewContent::listedConflicts)
                                     + u'.');
    }
    return row;
}

} // namespace

BackupRestoreReviewContent BackupRestoreReviewContent::make(const BackupRestorePlan &plan)
{
    BackupRestoreReviewContent content;
    content.createdLine = QStringLiteral("Záloha z ") + localDateTimeText(plan.document.createdAt);
    // Rows follow plan order, not document order; a match whose source id is absent from the
    // document is skipped rather than failing.
    for (const BackupRestorePlan::AccountMatch &match : plan.matches) {
        const auto &accounts = plan.document.accounts;
        const auto source = std::find_if(accounts.cbegin(), accounts.cend(),
                                         [&](const VurBackupDocument::Account &a) { return a.id == match.sourceID; });
        if (source != accounts.cend())
            content.accounts.append(accountRow(match, *source));
    }
    // The rows are still built, so the review shows the accounts alongside the refusal.
    if (plan.sharesATarget())
        content.refusal = BackupError(BackupError::Kind::sharedTarget).message();
    return content;
}

QString BackupRestoreReviewContent::failureSentence(const std::exception_ptr &error)
{
    // A null pointer skips the rethrow and, like any error that is not a BackupError, ends in the
    // restoreFailed sentence.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const BackupError &e) {
        return e.message();
    } catch (...) {
    }
    return BackupError(BackupError::Kind::restoreFailed).message();
}

} // namespace zorvik
