/*
 * Declares the sheet for managing saved filters, with its layout sizes, its hint text and
 * accessors that expose its widgets and its pending deletion.
 */
#pragma once

#include "core/workspace/saved_movement_filter.h"
#include "ui/views/saved_filter_editor.h"
#include "ui/views/view_sheet.h"

#include <QMessageBox>
#include <QPointer>

class QScrollArea;

namespace zorvik {


// The sheet that renames and deletes one account's saved filters. Conditions are never
// edited here.
class SavedFiltersManager : public ViewSheet {
    Q_OBJECT

public:
    // Fixed sheet width and the height range of the filter list in pixels.
    static constexpr int sheetWidth = 560;
    static constexpr int listMinimumHeight = 200;
    static constexpr int listMaximumHeight = 350;
    static inline const QString hint = QStringLiteral(
        "Přejmenování zachová podmínky filtru. Nové podmínky ulož v Pohybech pod novým názvem.");

    SavedFiltersManager(const ViewEnvironment &environment, const std::optional<QUuid> &scope,
                        QWidget *parent = nullptr);

    // Opens the editor over the filter's current name.
    void rename(const SavedMovementFilter &filter);
    // Asks first; only the confirmation deletes.
    void askToDelete(const SavedMovementFilter &filter);
    // Deletes the filter remembered by askToDelete.
    void confirmDelete();

    QScrollArea *list() const { return m_list; }
    QWidget *rows() const { return m_rows; }
    VessaButton *doneButton() const { return m_done; }
    SavedFilterEditor *editor() const { return m_editing; }
    QMessageBox *deleteConfirmation() const { return m_confirmation; }
    const std::optional<SavedMovementFilter> &deleting() const { return m_deleting; }

private:
    void rebuild();
    QWidget *row(const SavedMovementFilter &filter);

    // The account the sheet was opened for; checked before each deletion.
    std::optional<QUuid> m_scope;
    QScrollArea *m_list = nullptr;
    QWidget *m_rows = nullptr;
    VessaButton *m_done = nullptr;
    // Null while no editor is open; the QPointer clears itself when the editor is deleted.
    QPointer<SavedFilterEditor> m_editing;
    // Null while no box is open; it guards askToDelete against a second box.
    QPointer<QMessageBox> m_confirmation;
    // The filter awaiting confirmation. It is emptied when the box finishes or when confirmDelete
    // runs.
    std::optional<SavedMovementFilter> m_deleting;
};

} // namespace zorvik
