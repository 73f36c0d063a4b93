/*
 * Declares the sorting-rule sheet with its working rule, the preview index over stored
 * transactions, the last preview card, the account key it opened under, and the controls. Every
 * control has a getter. rule() and previewCard() return copies, so reading them cannot change the
 * sheet's state.
 */
#pragma once

#include "ui/kit/view_environment.h"

#include "core/categories/rule_value.h"
#include "core/categories/sorting_rule_form.h"
#include "core/categories/rule_match_list_model.h"
#include "core/categories/sorting_rule_preview.h"
#include "ui/kit/sheet_frame.h"


class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;

namespace zorvik {

class CategorizationStatusView;
class VessaButton;
class VessaCard;
class VurSyncService;

// The sheet "Pravidlo třídění": one sorting rule with a live preview of the stored
// movements it would catch. Saving goes through the service and changes no movement.
// It closes unsaved when another account's history is loaded.
class SortingRuleEditor : public SheetFrame {
    Q_OBJECT

public:
    // The sheet's fixed size in pixels, passed to keepSize by the constructor.
    static constexpr int sheetWidth = 600;
    static constexpr int sheetHeight = 680;
    // formHeight is the form's minimum height, and listHeight is the match list's height before it
    // is scaled to the text size.
    static constexpr int formHeight = 200;
    static constexpr int listHeight = 170;

    SortingRuleEditor(const ViewEnvironment &environment, const RuleValue &rule, QWidget *parent);

    RuleValue rule() const { return m_rule; }
    SortingRuleForm::PreviewCard previewCard() const { return m_card; }

    QComboBox *fieldPicker() const { return m_field; }
    QLineEdit *patternField() const { return m_pattern; }
    QComboBox *signPicker() const { return m_sign; }
    QComboBox *categoryPicker() const { return m_category; }
    QCheckBox *enabledToggle() const { return m_enabled; }
    QLabel *validationLabel() const { return m_validation; }
    QLabel *countLabel() const { return m_count; }
    QLabel *stateLabel() const { return m_state; }
    QLabel *summaryLabel() const { return m_summary; }
    QListView *matchList() const { return m_list; }
    QLabel *moreLabel() const { return m_more; }
    VessaCard *previewCardView() const { return m_previewCard; }
    CategorizationStatusView *status() const { return m_status; }
    VessaButton *saveButton() const { return m_save; }
    VessaButton *cancelButton() const { return m_cancel; }

private:
    void edit(const RuleValue &rule);
    void recompute();
    void fillCategoryPicker();
    void save();
    QString accountKey() const;

    // This pointer is read while m_accountKey is initialised, so it must stay declared before
    // m_accountKey.
    VurSyncService *m_sync;
    RuleValue m_rule;
    // Rebuilt whenever the service reports new transactions; recompute builds every preview from
    // it.
    SortingRulePreviewIndex m_index;
    // The card from the last recompute, which previewCard() returns.
    SortingRuleForm::PreviewCard m_card;
    // The account key captured when the sheet opened; storedHistoryChanged compares the current
    // key against it.
    QString m_accountKey;

    QComboBox *m_field;
    QLineEdit *m_pattern;
    QComboBox *m_sign;
    QComboBox *m_category;
    QCheckBox *m_enabled;
    QLabel *m_validation;
    VessaCard *m_previewCard;
    QLabel *m_count;
    QLabel *m_state;
    QLabel *m_summary;
    RuleMatchListModel *m_matches;
    QListView *m_list;
    QLabel *m_more;
    CategorizationStatusView *m_status;
    VessaButton *m_cancel;
    VessaButton *m_save;
};

} // namespace zorvik
