/*
 * Declares the batch review sheet. It holds its own copy of the batch, a guarded pointer to the
 * undo manager and the account key seen when it opened. Getters expose each child label, the table
 * and both buttons.
 */
#pragma once

#include "ui/kit/view_environment.h"

#include "core/categories/category_batch.h"
#include "core/categories/category_batch_changes_model.h"
#include "ui/kit/sheet_frame.h"

#include <QPointer>
#include <functional>

class QLabel;
class QTableView;

namespace zorvik {

class UndoManager;
class VessaButton;
class VurSyncService;

// The sheet that shows a previewed bulk change and applies it as one undoable step.
// It closes unapplied when another account's history is loaded.
class CategoryBatchReview : public SheetFrame {
    Q_OBJECT

public:
    // Width handed to keepSize for the whole sheet.
    static constexpr int sheetWidth = 790;

    CategoryBatchReview(const ViewEnvironment &environment, const CategoryBatch &batch, UndoManager *undoManager,
                        std::function<void()> onApplied, QWidget *parent);

    QLabel *countsLabel() const { return m_counts; }
    QLabel *untouchedLabel() const { return m_untouched; }
    QLabel *explanationLabel() const { return m_explanation; }
    QLabel *emptyLabel() const { return m_empty; }
    QLabel *errorLabel() const { return m_error; }
    QLabel *noUndoLabel() const { return m_noUndo; }
    // Returns nullptr when the batch had no changes.
    QTableView *table() const { return m_table; }
    VessaButton *cancelButton() const { return m_cancel; }
    VessaButton *applyButton() const { return m_apply; }

private:
    void refresh();
    void apply();
    QString accountKey() const;

    VurSyncService *m_sync;
    // Held by value, so apply and refresh use the batch exactly as it was previewed.
    CategoryBatch m_batch;
    // Becomes null if the manager is destroyed while the sheet is open. refresh then disables
    // Apply according to canApply.
    QPointer<UndoManager> m_undoManager;
    std::function<void()> m_onApplied;
    // Must stay declared after m_sync, because the constructor fills it by calling accountKey().
    QString m_accountKey;
    QLabel *m_counts;
    QLabel *m_untouched;
    QLabel *m_explanation;
    QLabel *m_empty;
    QTableView *m_table = nullptr;
    QLabel *m_error;
    QLabel *m_noUndo;
    VessaButton *m_cancel;
    VessaButton *m_apply;
};

} // namespace zorvik
