#pragma once

#include "core/workspace/saved_movement_filter.h"
#include "ui/kit/view_environment.h"
#include "ui/views/saved_filter_editor.h"
#include "ui/views/saved_filters_manager.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QAction;
class QActionGroup;
class QComboBox;
class QHBoxLayout;
class QMenu;
class QToolButton;

namespace zorvik {


// The movements screen's way to the active account's saved filters: pick one, save the
// filter in force under a name, or manage them. Compact: one "bookmark" menu holding
// everything; full: a picker beside an "ellipsis" menu.
class SavedFiltersControls : public QWidget {
    Q_OBJECT

public:
    static constexpr int pickerWidth = 155;
    static inline const QString noneTitle = QStringLiteral("Uložené filtry");
    static inline const QString scopeNote = QStringLiteral("Filtry patří aktivnímu účtu; ukládají pevné období.");

    // `load` hands a saved filter's conditions to the host.
    SavedFiltersControls(const ViewEnvironment &environment, const MovementFilter &filter,
                         std::function<void(const MovementFilter &)> load, bool compact, QWidget *parent = nullptr);

    void setFilter(const MovementFilter &filter);
    const MovementFilter &filter() const { return m_filter; }
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }

    // Picks an entry; none stands for "Uložené filtry".
    void choose(const std::optional<QUuid> &entry);
    void startSaving();
    void openManager();

    // Full layout only; null in the compact one.
    QComboBox *picker() const { return m_picker; }
    QToolButton *menuButton() const { return m_menuButton; }
    // The compact menu's picker entries, "Uložené filtry" first.
    QList<QAction *> pickerActions() const;
    QAction *saveAction() const { return m_save; }
    QAction *manageAction() const { return m_manage; }
    SavedFilterEditor *editor() const { return m_editing; }
    SavedFiltersManager *manager() const { return m_managing; }

private:
    void rebuild();

    ViewEnvironment m_environment;
    MovementFilter m_filter;
    std::function<void(const MovementFilter &)> m_load;
    bool m_compact;
    QHBoxLayout *m_row = nullptr;
    QComboBox *m_picker = nullptr;
    QToolButton *m_menuButton = nullptr;
    QActionGroup *m_group = nullptr;
    QAction *m_save = nullptr;
    QAction *m_manage = nullptr;
    QPointer<SavedFilterEditor> m_editing;
    QPointer<SavedFiltersManager> m_managing;
};

} // namespace zorvik
