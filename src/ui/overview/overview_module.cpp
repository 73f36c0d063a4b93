/*
 * Builds the table of the overview's cards, registers the overview screen with it, and wires the
 * menu command that opens the overview's customisation. overviewCardFactories fills one map from
 * card kind to a pair: a widget-making lambda and a flag. registerOverviewModule builds that map
 * once and captures it by value in the registry entry, so every OverviewDashboard the entry makes
 * gets the same table along with its environment and parent. Each lambda reads only the context it
 * is handed, so a card is built only when the dashboard calls its factory.
 */
#include "ui/overview/overview_module.h"

#include "core/accounts/vur_sync_service.h"
#include "core/shell/dashboard_navigation.h"
#include "core/overview/overview_figures.h"
#include "ui/accounts/live_account_summary.h"
#include "ui/kit/screen_registry.h"
#include "ui/overview/cashflow_card.h"
#include "ui/overview/currencies_card.h"
#include "ui/overview/dashboard_attention_card.h"
#include "ui/overview/dashboard_category_card.h"
#include "ui/overview/dashboard_metrics.h"
#include "ui/overview/dashboard_tax_card.h"
#include "ui/overview/overview_dashboard.h"
#include "ui/reports/monthly_changes_card.h"
#include "ui/workspace/budget_overview_card.h"

#include <QAction>

namespace zorvik {

namespace {

// The one table of the overview's cards.
OverviewCardFactories overviewCardFactories()
{
    using Context = OverviewCardContext;
    // Each entry pairs a lambda over the card context with a bool. The bool is true for the cards
    // that read c.figures or the account (Balance, Totals, Cashflow, Expenses, Income). It is
    // false for the cards built from the environment alone.
    OverviewCardFactories factories;
    factories.insert(OverviewCard::Balance, {[](const Context &c) -> QWidget * {
                                                 // The balance summary takes the account and
                                                 // transaction count from the context, together with
                                                 // the totals of the figures' history, the same
                                                 // history the Totals card reads.
                                                 return new LiveAccountSummary(c.account, c.transactionCount, false,
                                                                               c.figures.history.totals, c.environment);
                                             },
                                             true});
    factories.insert(OverviewCard::Totals, {[](const Context &c) -> QWidget * {
                                                return new DashboardMetrics(c.environment, c.figures.history);
                                            },
                                            true});
    // Always the month of the clock's now, whatever period the overview shows.
    factories.insert(OverviewCard::MonthlyChanges, {[](const Context &c) -> QWidget * {
                                                        return new MonthlyChangesCard(c.environment);
                                                    },
                                                    false});
    factories.insert(OverviewCard::Cashflow, {[](const Context &c) -> QWidget * {
                                                  return new AnnualCashflowCard(c.environment, c.figures.cashflow);
                                              },
                                              true});
    factories.insert(OverviewCard::Attention, {[](const Context &c) -> QWidget * {
                                                   return new DashboardAttentionCard(c.environment);
                                               },
                                               false});
    factories.insert(OverviewCard::Budgets, {[](const Context &c) -> QWidget * {
                                                 return new BudgetOverviewCard(c.environment);
                                             },
                                             false});
    factories.insert(OverviewCard::Expenses, {[](const Context &c) -> QWidget * {
                                                  // Expenses and Income share one maker and differ
                                                  // only in the CategoryKind passed. Both receive the
                                                  // whole figures, not just the history.
                                                  return makeDashboardCategoryCard(c.environment, CategoryKind::expense,
                                                                                   c.figures);
                                              },
                                              true});
    factories.insert(OverviewCard::Income, {[](const Context &c) -> QWidget * {
                                                return makeDashboardCategoryCard(c.environment, CategoryKind::income,
                                                                                 c.figures);
                                            },
                                            true});
    // The tax month, shared with the tax screen, not the overview's period; without the tax
    // settings (an environment that does not carry them) there is nothing to show.
    factories.insert(OverviewCard::Reserve, {[](const Context &c) -> QWidget * {
                                                 if (!c.environment.taxSettings)
                                                     return nullptr;
                                                 return new DashboardTaxCard(c.environment);
                                             },
                                             false});
    factories.insert(OverviewCard::Currencies, {[](const Context &c) -> QWidget * {
                                                    return new CurrenciesCard(c.environment, true, false);
                                                },
                                                false});
    // Returned by value; registerOverviewModule calls this once for each registration.
    return factories;
}

} // namespace

void bindCustomizeOverviewCommand(QAction *action, DashboardNavigation *navigation, std::function<bool()> blocked,
                                  std::function<void()> presentMainWindow)
{
    // The connection's context object is navigation, so the lambda is dropped when either the
    // action or the navigation is destroyed. The two functions are moved into the lambda, which
    // owns them from then on.
    QObject::connect(action, &QAction::triggered, navigation,
                     [navigation, blocked = std::move(blocked), present = std::move(presentMainWindow)] {
                         // An empty blocked function counts as not blocked. A true result makes
                         // the trigger do nothing: no customisation is shown and the window is not
                         // raised.
                         if (blocked && blocked())
                             return;
                         // Showing the customisation comes first and presenting the window second;
                         // an empty presentMainWindow just skips the second step.
                         navigation->showOverviewCustomization();
                         if (present)
                             present();
                     });
}

void registerOverviewModule(ScreenRegistry &screens)
{
    // The factories are built once here and copied into the lambda. Each call of the entry
    // constructs a new OverviewDashboard with the given environment and parent.
    screens.setEntry(DashboardSection::Overview,
                     [factories = overviewCardFactories()](const ViewEnvironment &environment, QWidget *parent) {
                         return new OverviewDashboard(environment, factories, parent);
                     });
}

} // namespace zorvik
