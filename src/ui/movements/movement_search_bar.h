#pragma once

#include "core/categories/category_value.h"
#include "core/movements/movement_filter.h"
#include "ui/design/vessa_popover.h"

#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QScrollArea;

namespace zorvik {

class MovementFilterBinding;
class MovementFilterControls;
class VessaFittingLayout;
class MovementPopoverToggle;
class VessaButton;
class VessaFocusRing;
class VessaSearchInput;

// The filters popover: the filter form in a scrolling area of a fixed size, masked by
// privacy mode. It reads the filter afresh each time it is made.
class MovementFiltersPopover : public VessaPopover {
    Q_OBJECT

public:
    static constexpr int scrollWidth = 620;
    static constexpr int scrollHeight = 560;

    MovementFiltersPopover(MovementFilterBinding *filter, const QList<CategoryValue> &categories,
                           const QStringList &currencies, std::function<void()> reset, QWidget *anchor);

    MovementFilterControls *controls() const { return m_controls; }
    QScrollArea *scrollArea() const { return m_scroll; }

private:
    MovementFilterControls *m_controls;
    QScrollArea *m_scroll;
};

// The strip above the movements: the search field bound to the filter's search text,
// then the actions (the saved-filter controls' place, the filters button). One row while
// both fit, else the actions under the field at its leading edge.
class MovementSearchBar : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal searchMinimumWidth = 220;
    static inline const QString searchToolTip = QStringLiteral(
        "Protistrana, VS, vlastní název, poznámka, štítek nebo původní název přílohy. Obsah souborů neprohledáváme. "
        "Hledat · Ctrl+F");

    // `reset` clears filter and search; the popover's reset button calls it.
    MovementSearchBar(MovementFilterBinding *filter, std::function<void()> reset, QWidget *parent = nullptr);
    ~MovementSearchBar() override;

    // The filter the screen applies: it alone decides the active look of the button.
    void setEffectiveFilter(const MovementFilter &filter);
    void setCategories(const QList<CategoryValue> &categories);
    void setCurrencies(const QStringList &currencies);
    // The first place of the actions, for the saved-filter controls; empty until given.
    void setSavedFiltersControls(QWidget *controls);
    QWidget *savedFiltersSlot() const { return m_savedFilters; }

    VessaSearchInput *searchField() const { return m_search; }
    VessaButton *filtersButton() const { return m_filtersButton; }
    bool filtersOutlined() const;
    // The open popover; null while closed.
    MovementFiltersPopover *filtersPopover() const;
    VessaFittingLayout *arrangement() const { return m_layout; }

private:
    void refreshButton();
    void applyTextSize();

    MovementFilterBinding *m_filter;
    std::function<void()> m_reset;
    MovementFilter m_effective;
    QList<CategoryValue> m_categories;
    QStringList m_currencies;
    VessaSearchInput *m_search;
    QWidget *m_savedFilters;
    VessaButton *m_filtersButton;
    VessaFocusRing *m_outline;
    std::unique_ptr<MovementPopoverToggle> m_toggle;
    VessaFittingLayout *m_layout;
};

} // namespace zorvik
