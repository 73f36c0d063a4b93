#pragma once

#include "core/views/movement_view_profile.h"
#include "ui/views/view_sheet.h"

#include <QMessageBox>
#include <QPointer>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace zorvik {

// The sheet that names and pins a custom work view and stores or deletes it for the
// account it was opened for. The layout passes through untouched.
class MovementViewEditor : public ViewSheet {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 560;
    static constexpr int sheetHeight = 420;
    static inline const QString hint = QStringLiteral(
        "Uloží filtry, řazení, sloupce, jejich šířky a hustotu. Data filtru jsou konkrétní; omezení na předplatná se "
        "při použití aktualizuje podle historie. Pohled platí jen pro tento účet na tomto počítači.");

    // `saved` and `deleted` run after a successful change, before the sheet closes.
    MovementViewEditor(const ViewEnvironment &environment, const MovementViewProfile &profile, const QUuid &scope,
                       bool isNew, std::function<void(const MovementViewProfile &)> saved,
                       std::function<void(const QUuid &)> deleted, QWidget *parent = nullptr);

    bool canSave() const;
    void save();
    // Shows the confirmation; its destructive button runs deleteView().
    void askToDelete();
    void deleteView();

    QLabel *titleLabel() const { return m_title; }
    QLineEdit *nameField() const { return m_name; }
    QCheckBox *pinToggle() const { return m_pinned; }
    QLabel *errorLabel() const { return m_error; }
    VessaButton *saveButton() const { return m_save; }
    VessaButton *cancelButton() const { return m_cancel; }
    // Null for a new view.
    VessaButton *deleteButton() const { return m_delete; }
    QMessageBox *deleteConfirmation() const { return m_confirmation; }

private:
    bool scopeIsActive() const;
    void refresh();

    MovementViewProfile m_profile;
    QUuid m_scope;
    std::function<void(const MovementViewProfile &)> m_saved;
    std::function<void(const QUuid &)> m_deleted;
    QLabel *m_title = nullptr;
    QLineEdit *m_name = nullptr;
    QCheckBox *m_pinned = nullptr;
    QLabel *m_error = nullptr;
    VessaButton *m_cancel = nullptr;
    VessaButton *m_delete = nullptr;
    VessaButton *m_save = nullptr;
    QPointer<QMessageBox> m_confirmation;
};

} // namespace zorvik
