#pragma once

#include "ui/kit/view_environment.h"

#include <QPointer>
#include <QWidget>

namespace zorvik {

class UndoManager;
class VessaButton;
class VurSyncService;

// "Zpět" and "Znovu" for the window's undo steps, named after the step they would take.
// They follow the manager, so steps registered or taken elsewhere (the Edit menu, a
// review sheet) show here too; both rest while a synchronisation runs.
class CategoryUndoControls : public QWidget {
    Q_OBJECT

public:
    CategoryUndoControls(const ViewEnvironment &environment, UndoManager *undoManager, QWidget *parent = nullptr);

    VessaButton *undoButton() const { return m_undo; }
    VessaButton *redoButton() const { return m_redo; }

private:
    void refresh();

    VurSyncService *m_sync;
    QPointer<UndoManager> m_undoManager;
    VessaButton *m_undo;
    VessaButton *m_redo;
};

} // namespace zorvik
