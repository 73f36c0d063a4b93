/*
 * Provides undo and redo buttons that act through a guarded UndoManager pointer. refresh relabels
 * each button through CategoryUndoLabels, using the step's name when that step exists. A button is
 * enabled only when its step exists and no synchronisation is running. refresh runs on the
 * manager's changed signal and whenever the sync state changes.
 */
#include "ui/categories/category_undo_controls.h"

#include "core/accounts/vur_sync_service.h"
#include "core/categories/category_batch_texts.h"
#include "core/kit/undo_manager.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"

#include <QHBoxLayout>

namespace zorvik {

CategoryUndoControls::CategoryUndoControls(const ViewEnvironment &environment, UndoManager *undoManager, QWidget *parent)
    : QWidget(parent)
    , m_sync(environment.sync)
    , m_undoManager(undoManager)
    , m_undo(new VessaButton)
    , m_redo(new VessaButton)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_undo, 0, Qt::AlignVCenter);
    layout->addWidget(m_redo, 0, Qt::AlignVCenter);
    layout->addStretch();
    vessaSetIdentifier(m_undo, QStringLiteral("category-undo"));
    vessaSetIdentifier(m_redo, QStringLiteral("category-redo"));
    // The QPointer may already be null if the manager was destroyed, so each click checks it
    // first.
    connect(m_undo, &QAbstractButton::clicked, this, [this] {
        if (m_undoManager)
            m_undoManager->undo();
    });
    connect(m_redo, &QAbstractButton::clicked, this, [this] {
        if (m_undoManager)
            m_undoManager->redo();
    });
    // Without a manager there is nothing to follow, and both buttons stay disabled.
    if (undoManager)
        connect(undoManager, &UndoManager::changed, this, &CategoryUndoControls::refresh);
    connect(environment.sync, &VurSyncService::isSyncRunningChanged, this, &CategoryUndoControls::refresh);
    refresh();
}

void CategoryUndoControls::refresh()
{
    const bool canUndo = m_undoManager && m_undoManager->canUndo();
    const bool canRedo = m_undoManager && m_undoManager->canRedo();
    const bool idle = !m_sync->isSyncRunning();
    // The step name is read only when the step exists. Otherwise an empty name is passed.
    m_undo->setText(CategoryUndoLabels::undoLabel(canUndo, canUndo ? m_undoManager->undoActionName() : QString()));
    m_redo->setText(CategoryUndoLabels::redoLabel(canRedo, canRedo ? m_undoManager->redoActionName() : QString()));
    m_undo->setEnabled(canUndo && idle);
    m_redo->setEnabled(canRedo && idle);
}

} // namespace zorvik
