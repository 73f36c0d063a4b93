#pragma once

#include "core/backup/backup_restore_plan.h"
#include "ui/kit/sheet_frame.h"
#include "ui/kit/view_environment.h"

#include <QList>

class QComboBox;
class QLabel;
class QScrollArea;

namespace zorvik {

class VessaButton;
class VessaDisclosureGroup;

// The last step of every restore: what the previewed backup holds per account and what
// differs from the local data, the side that wins where they differ, and the merge. The
// merge is one synchronous call of the backup service; success closes the sheet and
// leaves the service's sentence for the card, a failure keeps plan and choice.
class BackupRestoreReview final : public SheetFrame {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 650;
    // Only the account list scrolls, and only beyond this height.
    static constexpr int accountListHeight = 300;

    BackupRestoreReview(const ViewEnvironment &environment, BackupRestorePlan plan, QWidget *parent = nullptr);

    const BackupRestorePlan &plan() const { return m_plan; }
    BackupRestorePlan::ConflictPolicy policy() const;

    QLabel *createdLine() const { return m_created; }
    QScrollArea *accountList() const { return m_list; }
    // One per shown account, in plan order.
    const QList<QWidget *> &accountRows() const { return m_rows; }
    // The differing items of a shown account; none when it has none.
    VessaDisclosureGroup *conflictGroup(int row) const { return m_groups.value(row); }
    QComboBox *policyPicker() const { return m_policy; }
    QLabel *syncWarningLine() const { return m_syncWarning; }
    QLabel *errorLine() const { return m_error; }
    VessaButton *restoreButton() const { return m_restore; }

private:
    void restore();
    void refresh();

    ViewEnvironment m_environment;
    BackupRestorePlan m_plan;
    QLabel *m_created;
    QScrollArea *m_list;
    QList<QWidget *> m_rows;
    QList<VessaDisclosureGroup *> m_groups;
    QComboBox *m_policy;
    QLabel *m_syncWarning;
    QLabel *m_error;
    bool m_refused = false;
    VessaButton *m_restore;
};

} // namespace zorvik
