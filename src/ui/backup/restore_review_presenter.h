#pragma once

#include "core/backup/backup_restore_plan.h"
#include "ui/kit/view_environment.h"

#include <functional>

class QDialog;
class QWidget;

namespace zorvik {

// Opens the restore review of `plan` as a sheet on `parent` and returns it (none when
// nothing could be shown). The one way a plan reaches the review, from the card and from
// the unlock sheet alike.
QDialog *showRestoreReview(const ViewEnvironment &environment, BackupRestorePlan plan, QWidget *parent);

using RestoreReviewPresenter =
    std::function<QDialog *(const ViewEnvironment &environment, BackupRestorePlan plan, QWidget *parent)>;
// Tests take the plan instead of a sheet; an empty presenter restores the real one.
void setRestoreReviewPresenter(RestoreReviewPresenter presenter);

} // namespace zorvik
