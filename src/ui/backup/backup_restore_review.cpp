/*
 * Shows a backup restore plan for review and carries it out. The constructor derives
 * BackupRestoreReviewContent from the plan once and lays out the creation line, a scrolling list
 * of accounts with optional conflict groups, the conflict policy picker, the sync warning and the
 * error line. refresh disables restoring while a sync runs or when the content refuses the backup.
 * restore calls the backup service once with the chosen policy, accepts on success and otherwise
 * shows the failure sentence while keeping the sheet open.
 */
#include "ui/backup/backup_restore_review.h"

#include "core/accounts/vur_sync_service.h"
#include "core/backup/backup_error.h"
#include "core/backup/backup_restore_review_content.h"
#include "core/backup/vur_backup_service.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_disclosure_group.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_text_preferences.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zorvik {

namespace {

using Content = BackupRestoreReviewContent;

// As tall as the accounts up to its maximum height, beyond which they scroll.
class AccountList final : public QScrollArea {
public:
    // Height depends on width, so layouts ask heightForWidth and the list takes its content's
    // height.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        const QWidget *content = widget();
        if (!content)
            return 0;
        // The content width leaves out the frame on both sides, and the frame is added back to the
        // height the same way; with NoFrame both amount to 0.
        const int inner = width - 2 * frameWidth();
        const int height = content->hasHeightForWidth() ? content->heightForWidth(inner) : content->sizeHint().height();
        // Capped at maximumHeight, e.g. content 500 tall under a maximum of 300 gives 300 and the
        // rest scrolls.
        return qMin(height + 2 * frameWidth(), maximumHeight());
    }
    QSize sizeHint() const override
    {
        const QSize hint = QScrollArea::sizeHint();
        // Before the first layout width() is 0, so the base hint's width stands in for it.
        return {hint.width(), heightForWidth(width() > 0 ? width() : hint.width())};
    }
};

QLabel *line(const QString &text, qreal size = 14, VessaTheme::Token color = VessaTheme::Token::Text,
             QFont::Weight weight = QFont::Normal)
{
    return vessaLabel(text, size, color, weight);
}

// group is an out-parameter, set to the conflicts group when the account has one and to null
// otherwise.
QWidget *accountRow(const Content::Account &account, VessaDisclosureGroup **group)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("restore-account"));
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(8);
    layout->addWidget(line(account.title, 16, VessaTheme::Token::Text, QFont::DemiBold));
    layout->addWidget(line(account.movementsLine));
    // The notes line is optional; the other summary lines are always added.
    if (account.notesLine)
        layout->addWidget(line(*account.notesLine));
    layout->addWidget(line(account.recordsLine));
    layout->addWidget(line(account.subscriptionsLine));
    for (const QString &text : account.workspaceLines)
        layout->addWidget(line(text));
    *group = nullptr;
    // Conflicts appear only when a conflicts title exists, as a disclosure group listing one
    // smaller line per conflict.
    if (account.conflictsTitle) {
        auto *conflicts = new VessaDisclosureGroup(*account.conflictsTitle, 14, VessaTheme::Token::Text);
        auto *list = new QWidget;
        auto *listLayout = new QVBoxLayout(list);
        listLayout->setContentsMargins(0, 0, 0, 0);
        listLayout->setSpacing(4);
        for (const QString &text : account.conflictLines)
            listLayout->addWidget(line(text, 12));
        conflicts->setContent(list);
        layout->addWidget(conflicts);
        *group = conflicts;
    }
    return row;
}

} // namespace

BackupRestoreReview::BackupRestoreReview(const ViewEnvironment &environment, BackupRestorePlan plan, QWidget *parent)
    : SheetFrame(Content::title, parent), m_environment(environment), m_plan(std::move(plan))
{
    setObjectName(QStringLiteral("backup-restore-review"));
    keepSize(sheetWidth);
    QVBoxLayout *column = this->column();
    // The content is derived once; later only the restore button, the sync warning and the error
    // line change.
    const Content content = Content::make(m_plan);

    m_created = line(content.createdLine, 12, VessaTheme::Token::SecondaryText);
    m_created->setObjectName(QStringLiteral("restore-created"));
    column->addWidget(m_created);
    column->addWidget(line(Content::explanation));

    m_list = new AccountList;
    m_list->setObjectName(QStringLiteral("restore-accounts"));
    m_list->setFrameShape(QFrame::NoFrame);
    // Resizable content with no horizontal scroll bar: the rows take the list's width and scroll
    // only vertically.
    m_list->setWidgetResizable(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The upper bound that AccountList::heightForWidth caps its height at.
    m_list->setMaximumHeight(accountListHeight);
    m_list->viewport()->setAutoFillBackground(false);
    auto *accounts = new QWidget;
    accounts->setAutoFillBackground(false);
    auto *accountsLayout = new QVBoxLayout(accounts);
    accountsLayout->setContentsMargins(0, 0, 0, 0);
    accountsLayout->setSpacing(16);
    for (const Content::Account &account : content.accounts) {
        VessaDisclosureGroup *group = nullptr;
        QWidget *row = accountRow(account, &group);
        accountsLayout->addWidget(row);
        accountsLayout->addWidget(new VessaDivider);
        // m_rows and m_groups stay index-aligned with content.accounts, with a null group for
        // accounts without conflicts.
        m_rows.append(row);
        m_groups.append(group);
        // The list grows with an opened group up to its maximum height.
        if (group)
            connect(group, &VessaDisclosureGroup::expandedChanged, m_list, [this] { m_list->updateGeometry(); });
    }
    accountsLayout->addStretch(1);
    m_list->setWidget(accounts);
    column->addWidget(m_list);

    auto *policyRow = new QHBoxLayout;
    policyRow->setSpacing(8);
    policyRow->addWidget(line(Content::policyLabel));
    m_policy = new QComboBox;
    for (const auto policy : allConflictPolicies)
        m_policy->addItem(conflictPolicyTitle(policy), int(policy));
    // keepLocal is preselected; each item holds its policy as an integer for policy() to read
    // back.
    m_policy->setCurrentIndex(m_policy->findData(int(BackupRestorePlan::ConflictPolicy::keepLocal)));
    m_policy->setAccessibleName(Content::policyLabel);
    VessaTextPreferences::bindFont(m_policy, 14);
    policyRow->addWidget(m_policy);
    policyRow->addStretch(1);
    column->addLayout(policyRow);
    column->addWidget(line(Content::policyNote, 12, VessaTheme::Token::SecondaryText));

    m_syncWarning = line(Content::syncWarning, 14, VessaTheme::Token::Warning);
    m_syncWarning->setObjectName(QStringLiteral("restore-sync-warning"));
    column->addWidget(m_syncWarning);
    m_error = line(QString(), 14, VessaTheme::Token::Warning);
    vessaSetIdentifier(m_error, QStringLiteral("restore-error"));
    m_error->hide();
    column->addWidget(m_error);
    // A backup that cannot be merged says why at once and offers no restore.
    m_refused = content.refusal.has_value();
    if (content.refusal) {
        m_error->setText(*content.refusal);
        m_error->show();
    }

    auto *cancel = new VessaSecondaryButton(QStringLiteral("Zrušit"));
    m_restore = new VessaPrimaryButton(Content::restoreTitle);
    vessaSetIdentifier(m_restore, QStringLiteral("backup-restore"), m_restore->text());
    setButtons(cancel, m_restore);
    coverWhenPrivate(environment.privacy);

    connect(m_restore, &QAbstractButton::clicked, this, &BackupRestoreReview::restore);
    if (environment.sync)
        connect(environment.sync, &VurSyncService::isSyncRunningChanged, this, &BackupRestoreReview::refresh);
    refresh();
}

BackupRestorePlan::ConflictPolicy BackupRestoreReview::policy() const
{
    // Converts the picker's current data back to the enum stored in the constructor.
    return BackupRestorePlan::ConflictPolicy(m_policy->currentData().toInt());
}

void BackupRestoreReview::refresh()
{
    const bool syncing = m_environment.sync && m_environment.sync->isSyncRunning();
    // Re-evaluated on every change of the sync state: a sync starting after the sheet opened
    // disables restore and shows the warning.
    m_restore->setEnabled(!syncing && !m_refused);
    m_syncWarning->setVisible(syncing);
}

void BackupRestoreReview::restore()
{
    // A null failure means success; any exception from restore, or a missing backup service,
    // becomes the failure shown.
    std::exception_ptr failure;
    if (VurBackupService *backup = m_environment.backup) {
        // One synchronous call that never runs the event loop: nothing else starts meanwhile.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            backup->restore(m_plan, policy());
        } catch (...) {
            failure = std::current_exception();
        }
        // Restored before the outcome is handled, on both the success and failure paths, since the
        // catch takes every exception.
        QApplication::restoreOverrideCursor();
    } else {
        // Without a backup service the same failure path reports the backup as unavailable.
        failure = std::make_exception_ptr(BackupError(BackupError::Kind::unavailable));
    }
    if (!failure) {
        accept();
        return;
    }
    // On failure the sheet stays open with a sentence made from the exception, so another policy
    // can be picked or the sheet cancelled.
    m_error->setText(Content::failureSentence(failure));
    m_error->show();
}

} // namespace zorvik
