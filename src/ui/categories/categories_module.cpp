/*
 * Registers the area's two screens: the category list under the Categories section and the sorting
 * rules under Rules.
 */
#include "ui/categories/categories_module.h"

#include "ui/categories/categories_screen.h"
#include "ui/categories/sorting_rules_screen.h"
#include "ui/kit/screen_registry.h"

namespace zorvik {

void registerCategoriesModule(ScreenRegistry &screens)
{
    screens.setScreen<CategoriesScreen>(DashboardSection::Categories);
    screens.setScreen<SortingRulesScreen>(DashboardSection::Rules);
}

} // namespace zorvik
