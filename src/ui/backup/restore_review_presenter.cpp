#include "ui/backup/restore_review_presenter.h"

#include <QDialog>

namespace zorvik {

namespace {

RestoreReviewPresenter &replacedPresenter()
{
    static RestoreReviewPresenter presenter;
    return presenter;
}

} // namespace

QDialog *showRestoreReview(const ViewEnvironment &environment, BackupRestorePlan plan, QWidget *parent)
{
    if (const RestoreReviewPresenter &replaced = replacedPresenter())
        return replaced(environment, std::move(plan), parent);
    // The review sheet is not part of the application yet.
    Q_UNUSED(environment)
    Q_UNUSED(parent)
    return nullptr;
}

void setRestoreReviewPresenter(RestoreReviewPresenter presenter)
{
    replacedPresenter() = std::move(presenter);
}

} // namespace zorvik
