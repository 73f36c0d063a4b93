#pragma once

#include "ui/kit/view_environment.h"

#include "core/categories/category_value.h"
#include "ui/kit/sheet_frame.h"

class QComboBox;
class QLineEdit;

namespace zorvik {

class CategorizationStatusView;
class VessaButton;
class VurSyncService;

// Creates or renames one category. A category is new while its id is not among the
// published ones; only then may its group change. The store trims and checks the name;
// a refusal keeps the sheet open with the service's sentence.
class CategoryEditor : public SheetFrame {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 440;
    static constexpr int formHeight = 100;

    CategoryEditor(const ViewEnvironment &environment, const CategoryValue &category, QWidget *parent);

    CategoryValue category() const;
    QLineEdit *nameField() const { return m_name; }
    QComboBox *groupPicker() const { return m_group; }
    VessaButton *saveButton() const { return m_save; }
    VessaButton *cancelButton() const { return m_cancel; }
    CategorizationStatusView *status() const { return m_status; }

private:
    void refresh();
    void save();

    VurSyncService *m_sync;
    CategoryValue m_category;
    QLineEdit *m_name;
    QComboBox *m_group;
    CategorizationStatusView *m_status;
    VessaButton *m_cancel;
    VessaButton *m_save;
};

} // namespace zorvik
