#pragma once

#include "core/workspace/saved_movement_filter.h"
#include "ui/views/view_sheet.h"

class QLabel;
class QLineEdit;

namespace zorvik {

// The sheet that names a saved filter and stores it for the account it was opened for.
// Only the name changes; the conditions pass through untouched.
class SavedFilterEditor : public ViewSheet {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 500;
    static inline const QString hint = QStringLiteral(
        "Uložíme hledání, kategorii, typ, měnu, období i částky. Případný filtr VS nebo výběr konkrétních pohybů "
        "zůstane součástí filtru.");

    SavedFilterEditor(const ViewEnvironment &environment, const SavedMovementFilter &item,
                      const std::optional<QUuid> &scope, QWidget *parent = nullptr);

    const SavedMovementFilter &item() const { return m_item; }
    const std::optional<QString> &issue() const { return m_issue; }
    bool canSave() const;
    void save();

    QLineEdit *nameField() const { return m_name; }
    QLabel *issueLabel() const { return m_issueLabel; }
    VessaButton *saveButton() const { return m_save; }
    VessaButton *cancelButton() const { return m_cancel; }

private:
    void refresh();
    void setIssue(const std::optional<QString> &issue);

    SavedMovementFilter m_item;
    std::optional<QUuid> m_scope;
    std::optional<QString> m_issue;
    QLineEdit *m_name = nullptr;
    QLabel *m_issueLabel = nullptr;
    VessaButton *m_cancel = nullptr;
    VessaButton *m_save = nullptr;
};

} // namespace zorvik
