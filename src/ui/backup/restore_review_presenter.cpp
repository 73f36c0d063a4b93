/*
 * Opens the restore review, or hands the plan to a replacement presenter once one is set.
 */
#include "ui/backup/restore_review_presenter.h"

#include "ui/backup/backup_restore_review.h"

namespace zorvik {

namespace {

RestoreReviewPresenter &replacedPresenter()
{
    // A function-local static: one presenter for the whole program, empty until a non-empty one is
    // set.
    static RestoreReviewPresenter presenter;
    return presenter;
}

} // namespace

QDialog *showRestoreReview(const ViewEnvironment &environment, BackupRestorePlan plan, QWidget *parent)
{
    if (const RestoreReviewPresenter &replaced = replacedPresenter())
        return replaced(environment, std::move(plan), parent);
    auto *review = new BackupRestoreReview(environment, std::move(plan), parent);
    review->open();
    return review;
}

void setRestoreReviewPresenter(RestoreReviewPresenter presenter)
{
    replacedPresenter() = std::move(presenter);
}

} // namespace zorvik
