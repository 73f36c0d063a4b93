#include "app/screen_factory.h"

#include "ui/categories/categories_screen.h"
#include "ui/categories/sorting_rules_screen.h"
#include "ui/integrations/settings_screen.h"
#include "ui/fx/currencies_screen.h"
#include "ui/movements/movements_view.h"
#include "ui/overview/account_overview_screen.h"
#include "ui/kit/section_placeholder.h"
#include "ui/workspace/budgets_screen.h"

namespace zorvik {

ScreenFactory::ScreenFactory()
{
    for (DashboardSection section : allDashboardSections()) {
        setEntry(section, [section](const ViewEnvironment &environment, QWidget *parent) -> QWidget * {
            return new SectionPlaceholder(section, environment, parent);
        });
    }
    setEntry(DashboardSection::Overview, [](const ViewEnvironment &environment, QWidget *parent) -> QWidget * {
        return new AccountOverviewScreen(environment, parent);
    });
    setEntry(DashboardSection::Transactions, [](const ViewEnvironment &environment, QWidget *parent) -> QWidget * {
        return new MovementsView(environment, parent);
    });
    setEntry(DashboardSection::Budgets, [](const ViewEnvironment &environment, QWidget *parent) -> QWidget * {
        return new BudgetsScreen(environment, parent);
    });
    setEntry(DashboardSection::Categories, [](const ViewEnvironment &environment, QWidget *parent) -> QWidget * {
        return new CategoriesScreen(environment, parent);
    });
    setEntry(DashboardSection::Rules, [](const ViewEnvironment &environment, QWidget *parent) -> QWidget * {
        return new SortingRulesScreen(environment, parent);
    });
    setEntry(DashboardSection::Settings, [](const ViewEnvironment &environment, QWidget *parent) -> QWidget * {
        return new SettingsScreen(environment, parent);
    });
    setEntry(DashboardSection::Currencies, [](const ViewEnvironment &environment, QWidget *parent) -> QWidget * {
        return new CurrenciesScreen(environment, parent);
    });
}

void ScreenFactory::setEntry(DashboardSection section, Create create)
{
    m_entries.insert(section, std::move(create));
}

QWidget *ScreenFactory::create(DashboardSection section, const ViewEnvironment &environment, QWidget *parent) const
{
    return m_entries.value(section)(environment, parent);
}

} // namespace zorvik
