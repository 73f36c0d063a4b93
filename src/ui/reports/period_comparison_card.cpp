/*
 * Shows a finished PeriodComparison as an explanation, period lines, a coverage warning and three
 * change tables: totals, categories and drivers. The constructor builds the layout once and then
 * calls setComparison. setComparison stores the comparison and pushes its parts into the labels
 * and tables, and it can be called again for each new comparison. Only the category table gets a
 * click handler. A click goes through open to openComparisonRow, which shows the movements for
 * that row over the current interval, scoped to the active account when one exists.
 */
#include "ui/reports/period_comparison_card.h"

#include "core/accounts/vur_account_registry.h"
#include "core/reports/comparison_rows.h"
#include "core/shell/dashboard_navigation.h"
#include "platform/clock.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_label.h"
#include "ui/reports/comparison_change_table.h"
#include "ui/reports/report_card.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zorvik {

// The account ID stays empty when there is no registry or no active account, and navigation then
// gets nullopt.
void openComparisonRow(const ViewEnvironment &environment, const PeriodComparison::Change &row,
                       const DateInterval &interval)
{
    std::optional<QUuid> accountID;
    if (VurAccountRegistry *registry = environment.accountRegistry()) {
        if (const auto active = registry->active())
            accountID = active->id;
    }
    // The filter is derived from the row, the interval and the environment clock's current time.
    // Navigation and the clock are dereferenced without a check, so the environment must supply
    // both.
    environment.navigation->showMovements(ComparisonRows::movementFilter(row, interval, environment.clock->now()),
                                          accountID);
}

PeriodComparisonCard::PeriodComparisonCard(const ViewEnvironment &environment, const PeriodComparison &comparison,
                                           QWidget *parent)
    : QWidget(parent), m_environment(environment), m_card(new VessaCard)
{
    QVBoxLayout *column = fillWithCard(this, m_card, QStringLiteral("Porovnání s předchozím měsícem"),
                                       QStringLiteral("period-comparison"));
    const auto note = [](const QString &text) { return vessaLabel(text, 12, VessaTheme::Token::SecondaryText); };
    const auto heading = [](const QString &text) {
        return vessaLabel(text, 16, VessaTheme::Token::Text, QFont::DemiBold);
    };
    // Starts blank, because setComparison fills in the text at the end of the constructor.
    m_explanation = note(QString());
    column->addWidget(m_explanation);
    m_periods = vessaLabel(QString(), 14, VessaTheme::Token::Text);
    column->addWidget(m_periods);
    // Made with its fixed text; setComparison only toggles whether it is visible.
    m_incomplete = vessaLabel(incompleteText, 14, VessaTheme::Token::Warning);
    vessaSetIdentifier(m_incomplete, QStringLiteral("comparison-incomplete"));
    column->addWidget(m_incomplete);
    column->addWidget(note(QStringLiteral("Pouze uložené příjmy a výdaje, bez vlastních převodů. Měny se nesčítají. "
                                          "Kladná změna znamená nárůst; procento při nulovém základu neuvádíme.")));
    // Totals and drivers get no click handler. Only the category table, made with true and a
    // handler, can open movements.
    m_totals = new ComparisonChangeTable(false, {}, QStringLiteral("comparison-totals"));
    column->addWidget(m_totals);
    column->addWidget(heading(QStringLiteral("Změny kategorií")));
    column->addWidget(note(QStringLiteral("Kliknutím na kategorii otevřeš pohyby z období Teď.")));
    // The handler captures this. The table sits inside this widget's own layout tree, so it is
    // destroyed together with the card.
    m_categories = new ComparisonChangeTable(
        true, [this](const PeriodComparison::Change &row) { open(row); }, QStringLiteral("comparison-categories"));
    column->addWidget(m_categories);
    column->addWidget(heading(QStringLiteral("Co změnilo výdaje")));
    column->addWidget(note(
        QStringLiteral("Rozdíly podle služby nebo protistrany, seřazené v každé měně podle velikosti změny.")));
    m_drivers = new ComparisonChangeTable(false, {}, QStringLiteral("comparison-drivers"));
    column->addWidget(m_drivers);
    // The first comparison takes the same path as every later update.
    setComparison(comparison);
}

void PeriodComparisonCard::setComparison(const PeriodComparison &comparison)
{
    // Kept so that a later category click uses the currentInterval of the comparison now shown.
    m_comparison = comparison;
    m_explanation->setText(comparison.explanation);
    m_periods->setText(ComparisonRows::periodLines(comparison, QStringLiteral("Předtím")));
    // The warning shows only when hasCoverage is false.
    m_incomplete->setVisible(!comparison.hasCoverage);
    // Totals are computed through totalChanges(); categories and drivers are passed in as stored.
    m_totals->setChanges(comparison.totalChanges());
    m_categories->setChanges(comparison.categories);
    m_drivers->setChanges(comparison.drivers);
}

void PeriodComparisonCard::open(const PeriodComparison::Change &row)
{
    // Always the period "Teď", also for a row whose movements lie only before it.
    openComparisonRow(m_environment, row, m_comparison.currentInterval);
}

} // namespace zorvik
