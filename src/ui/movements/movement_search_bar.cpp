/*
 * Builds the strip above the movements list and the popover that holds the filter form. The search
 * input writes each edit into the filter binding's search text, and the binding's filterChanged
 * writes the text back, so a reset made elsewhere also clears the field. The filters button opens
 * a popover through a toggle whose factory builds a MovementFiltersPopover from the stored
 * categories, currencies and reset callback. setCategories and setCurrencies also pass their lists
 * to a popover that is already open. The button's label and outline follow only the effective
 * filter given through setEffectiveFilter, and every change that can alter widths invalidates the
 * fitting layout so it can choose again between one row and a stack.
 */
#include "ui/movements/movement_search_bar.h"

#include "core/movements/movement_filter_binding.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_focus_ring.h"
#include "ui/design/vessa_search_input.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/movements/movement_filter_controls.h"
#include "ui/design/vessa_fitting_layout.h"
#include "ui/movements/movement_popover_toggle.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QtMath>

namespace zorvik {

namespace {

// A plain box around `content`, so the privacy cover has a layout to take its place in.
QWidget *maskedBox(QWidget *content, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    vessaSensitive(content);
    return box;
}

} // namespace

MovementFiltersPopover::MovementFiltersPopover(MovementFilterBinding *filter, const QList<CategoryValue> &categories,
                                               const QStringList &currencies, std::function<void()> reset,
                                               QWidget *anchor)
    : VessaPopover(anchor), m_scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("movement-filters-popover"));
    // The scroll area has a fixed size, so the popover does not grow with the form. The vertical
    // bar is always shown, so the width left for the form stays the same whether or not the form
    // is taller than scrollHeight.
    m_scroll->setFixedSize(scrollWidth, scrollHeight);
    // With a resizable widget the inset follows the viewport's width. The form is therefore laid
    // out at the scroll area's width, which is why the horizontal bar can stay off.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto *inset = new QWidget(m_scroll);
    auto *column = new QVBoxLayout(inset);
    column->setContentsMargins(12, 12, 12, 12);
    m_controls = new MovementFilterControls(filter, categories, currencies, std::move(reset), inset);
    column->addWidget(m_controls);
    // The stretch keeps the controls at the top when the form is shorter than the viewport.
    column->addStretch(1);
    m_scroll->setWidget(inset);
    // Neither the viewport nor the inset paints a background, so the popover's own surface shows
    // behind the form.
    m_scroll->viewport()->setAutoFillBackground(false);
    inset->setAutoFillBackground(false);
    // The scroll area, not the bare controls, is wrapped, so the privacy cover spans the whole
    // visible area.
    contentLayout()->addWidget(maskedBox(m_scroll, this));
    // The surface is the scroll width plus the popover's padding on each side: with padding p,
    // that is 620 + 2p.
    setSurfaceWidth(scrollWidth + 2 * padding);
}

MovementSearchBar::MovementSearchBar(MovementFilterBinding *filter, std::function<void()> reset, QWidget *parent)
    : QWidget(parent), m_filter(filter), m_reset(std::move(reset)), m_effective(filter->filter()),
      m_search(new VessaSearchInput(QStringLiteral("Hledat v platbách a vlastních údajích…"),
                                    QStringLiteral("Hledat pohyby"), QStringLiteral("movement-search"))),
      m_savedFilters(new QWidget), m_filtersButton(new VessaButton(QStringLiteral("Filtry")))
{
    m_search->field()->setToolTip(searchToolTip);
    // The field is seeded before the connection is made, so this initial text is not sent back to
    // the binding as an edit.
    m_search->setText(filter->filter().searchText);
    connect(m_search, &VessaSearchInput::textChanged, this,
            [this](const QString &text) { m_filter->edit([&text](MovementFilter &f) { f.searchText = text; }); });
    // Pushes the binding's search text back into the field whenever the filter changes from any
    // source.
    connect(m_filter, &MovementFilterBinding::filterChanged, this,
            [this] { m_search->setText(m_filter->filter().searchText); });

    auto *actions = new QWidget;
    auto *row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    auto *slot = new QHBoxLayout(m_savedFilters);
    slot->setContentsMargins(0, 0, 0, 0);
    // The slot stays hidden until setSavedFiltersControls fills it, so an empty place takes no
    // room or spacing in the row.
    m_savedFilters->hide();
    row->addWidget(m_savedFilters);
    m_filtersButton->setSymbol(QStringLiteral("line.3.horizontal.decrease"));
    vessaSetIdentifier(m_filtersButton, QStringLiteral("movement-filters-open"), QStringLiteral("Filtry"));
    row->addWidget(m_filtersButton);
    // The ring uses the button's corner radius. refreshButton turns it on whenever the effective
    // filter is active.
    m_outline = new VessaFocusRing(m_filtersButton, 0, VessaButton::cornerRadius, 2);
    // The factory reads m_categories and m_currencies when it is called, so a new popover gets the
    // latest lists rather than the ones known at construction.
    m_toggle = std::make_unique<MovementPopoverToggle>(m_filtersButton, [this] {
        return new MovementFiltersPopover(m_filter, m_categories, m_currencies, m_reset, m_filtersButton);
    });

    // Only the search field is masked here. The fitting layout places the actions beside the
    // field, or below it when both do not fit.
    m_layout = new VessaFittingLayout(maskedBox(m_search, this), actions,
                                         {.rowSpacing = 12, .stackSpacing = 10, .leadingStretches = true}, this);
    // A fixed vertical policy makes the bar take the height the fitting layout asks for, whether
    // one row or stacked.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    vessaKeepInStep(this, "_movementSearchWidth", &VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged,
                    [this] { applyTextSize(); });
    refreshButton();
}

MovementSearchBar::~MovementSearchBar() = default;

void MovementSearchBar::applyTextSize()
{
    // The minimum width scales with the text size and is rounded up: at a factor of 1.5 it becomes
    // 330.
    m_search->setMinimumWidth(qCeil(VessaTextPreferences::shared().scaled(searchMinimumWidth)));
    // A new minimum can change whether field and actions fit in one row, so the layout must choose
    // again.
    m_layout->invalidate();
}

void MovementSearchBar::setEffectiveFilter(const MovementFilter &filter)
{
    // This is kept apart from the binding's filter: the button shows what the screen applies, not
    // what is being edited.
    m_effective = filter;
    refreshButton();
}

void MovementSearchBar::setCategories(const QList<CategoryValue> &categories)
{
    m_categories = categories;
    // filtersPopover is null while the popover is closed; a closed popover picks up the stored
    // lists the next time it is built.
    if (MovementFiltersPopover *open = filtersPopover())
        open->controls()->setCategories(categories);
}

void MovementSearchBar::setCurrencies(const QStringList &currencies)
{
    m_currencies = currencies;
    if (MovementFiltersPopover *open = filtersPopover())
        open->controls()->setCurrencies(currencies);
}

void MovementSearchBar::setSavedFiltersControls(QWidget *controls)
{
    // Each call adds another widget to the slot's layout; nothing that was added before is
    // removed.
    m_savedFilters->layout()->addWidget(controls);
    m_savedFilters->show();
}

bool MovementSearchBar::filtersOutlined() const { return m_outline->isActive(); }

MovementFiltersPopover *MovementSearchBar::filtersPopover() const
{
    // The cast relies on the toggle holding a popover made by the factory given in the
    // constructor.
    return static_cast<MovementFiltersPopover *>(m_toggle->popover());
}

void MovementSearchBar::refreshButton()
{
    const bool active = m_effective.isActive();
    // The longer label can push the actions onto their own row, which is why the layout is
    // invalidated below.
    m_filtersButton->setText(active ? QStringLiteral("Filtry · aktivní") : QStringLiteral("Filtry"));
    m_outline->setActive(active);
    m_layout->invalidate();
}

} // namespace zorvik
