/*
 * Declares the three widgets of the sorting-rules screen. SortingRuleRow shows one rule and
 * reports toggle, move, edit and delete requests as signals that carry that rule.
 * RuleBatchControls emits a CategoryBatch to preview. SortingRulesScreen owns the list card, the
 * batch card, the status and undo views and the privacy cover. It opens the rule editor, the batch
 * review and the delete confirmation, and holds each through a QPointer, so the accessor returns
 * null once that dialog is destroyed. The rule a confirmation concerns is kept in an optional,
 * separate from the dialog itself.
 */
#pragma once

#include "core/categories/category_batch.h"
#include "core/categories/rule_value.h"
#include "ui/categories/category_batch_review.h"
#include "ui/categories/sorting_rule_editor.h"
#include "ui/kit/view_environment.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace zorvik {

class CategorizationStatusView;
class CategoryUndoControls;
class VessaButton;
class VessaEmptyState;
class VessaSensitive;
class VurSyncService;

// One rule of the list: position, switch, what it matches and where it sorts, and the
// order, edit and delete buttons.
class SortingRuleRow : public QWidget {
    Q_OBJECT

public:
    // A compile-time constant, so callers and tests can read it without a row instance.
    static constexpr int minimumRowHeight = 52;

    // index and count give the row's place among count rules. The rule is kept in m_rule, so each
    // signal reports the rule the row was built with.
    SortingRuleRow(const RuleValue &rule, int index, int count, const QList<CategoryValue> &categories,
                   QWidget *parent = nullptr);

    // Returns by value, so a caller's changes to the result never reach the row.
    RuleValue rule() const { return m_rule; }
    QLabel *positionLabel() const { return m_position; }
    QCheckBox *enabledSwitch() const { return m_enabled; }
    QLabel *matchLabel() const { return m_match; }
    QLabel *targetLabel() const { return m_target; }
    QToolButton *upButton() const { return m_up; }
    QToolButton *downButton() const { return m_down; }
    QToolButton *editButton() const { return m_edit; }
    QToolButton *deleteButton() const { return m_delete; }

Q_SIGNALS:
    // Signal arguments use the fully qualified zorvik:: type so Qt's meta-object system matches
    // them by name when connected from outside the namespace.
    void enabledToggled(const zorvik::RuleValue &rule, bool enabled);
    // offset is relative to the row's current position, not an absolute index.
    void moveRequested(const zorvik::RuleValue &rule, int offset);
    void editRequested(const zorvik::RuleValue &rule);
    void deleteRequested(const zorvik::RuleValue &rule);

private:
    RuleValue m_rule;
    QLabel *m_position;
    QCheckBox *m_enabled;
    QLabel *m_match;
    QLabel *m_target;
    QToolButton *m_up;
    QToolButton *m_down;
    QToolButton *m_edit;
    QToolButton *m_delete;
};

// The re-application of every rule to the stored history; "Nahradit i ruční zařazení"
// starts off each time the card appears.
class RuleBatchControls : public QWidget {
    Q_OBJECT

public:
    // Static inline, so there is one shared instance of the text, readable without a widget.
    static inline const QString explanation =
        QStringLiteral("První shoda vyhrává. Bez shody bude pohyb nezařazený. Před použitím zkontroluješ konkrétní "
                       "změny; potom je můžeš vrátit přes Zpět nebo Ctrl+Z.");

    explicit RuleBatchControls(const ViewEnvironment &environment, QWidget *parent = nullptr);

    QCheckBox *includeManualSwitch() const { return m_includeManual; }
    VessaButton *previewButton() const { return m_preview; }

Q_SIGNALS:
    // The batch travels by const reference and carries the choices made on the card, such as
    // whether manual assignments are included.
    void preview(const zorvik::CategoryBatch &batch);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();

    VurSyncService *m_sync;
    QCheckBox *m_includeManual;
    VessaButton *m_preview;
};

// The sorting rules of the active account in priority order: switch them, reorder,
// edit, delete and re-apply them to the stored history. Privacy covers it whole.
class SortingRulesScreen : public QWidget {
    Q_OBJECT

public:
    SortingRulesScreen(const ViewEnvironment &environment, QWidget *parent = nullptr);

    void addRule();
    void editRule(const RuleValue &rule);
    void confirmDelete(const RuleValue &rule);
    void openReview(const CategoryBatch &batch);

    VessaButton *headerAddButton() const { return m_headerAdd; }
    VessaButton *emptyAddButton() const { return m_emptyAdd; }
    QLabel *orderNoteLabel() const { return m_note; }
    CategorizationStatusView *status() const { return m_status; }
    CategoryUndoControls *undoControls() const { return m_undo; }
    VessaEmptyState *emptyState() const { return m_empty; }
    QWidget *ruleList() const { return m_listCard; }
    RuleBatchControls *batchControls() const { return m_batchControls; }
    VessaSensitive *cover() const { return m_cover; }
    // No field stores the rows, so the list is gathered anew on each call.
    QList<SortingRuleRow *> rows() const;

    SortingRuleEditor *editor() const { return m_editor; }
    CategoryBatchReview *review() const { return m_review; }
    QMessageBox *deleteConfirmation() const { return m_confirmation; }
    // Returns a copy of the optional. It is empty when no rule is waiting for a delete decision.
    std::optional<RuleValue> deleting() const { return m_deleting; }

private:
    void rebuild();
    void refreshAddButtons();
    void switchRule(const RuleValue &rule, bool enabled);

    // Held by value, so the screen keeps its own environment for as long as it lives.
    ViewEnvironment m_environment;
    VurSyncService *m_sync;
    VessaButton *m_headerAdd;
    VessaButton *m_emptyAdd;
    QLabel *m_note;
    CategorizationStatusView *m_status;
    CategoryUndoControls *m_undo;
    VessaEmptyState *m_empty;
    QWidget *m_listCard;
    QVBoxLayout *m_listLayout;
    RuleBatchControls *m_batchControls;
    QWidget *m_batchCard;
    VessaSensitive *m_cover;
    // QPointer turns null when the editor is destroyed, so editor() returns nullptr after it
    // closes and is deleted, not a dangling pointer.
    QPointer<SortingRuleEditor> m_editor;
    // Same guard for the review dialog: review() reads null once it is gone.
    QPointer<CategoryBatchReview> m_review;
    // Same guard for the delete confirmation box behind deleteConfirmation().
    QPointer<QMessageBox> m_confirmation;
    // Kept apart from m_confirmation, so the rule in question is still known when the dialog
    // answers.
    std::optional<RuleValue> m_deleting;
};

} // namespace zorvik
