/*
 * Builds the overview card that lists this month's budget rows chosen by budgetOverviewRows, each
 * showing a name, a status and spent over limit, followed by a coverage note and a button that
 * opens the budgets section. The constructor ties every budget source to refresh. refresh hands a
 * progress task to m_progress, and presentLanded passes each finished generation to present
 * exactly once, whether the result came back at once or later through m_progress's signals.
 * present discards the previous card through its privacy cover and rebuilds the whole card. When
 * there are no budgets it builds nothing and clears the wanted flag.
 */
#include "ui/workspace/budget_overview_card.h"

#include "core/shell/dashboard_navigation.h"
#include "core/tax/reserve_month.h"
#include "core/workspace/budget_views.h"
#include "foundation/money_format.h"
#include "platform/clock.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/workspace/budget_sources.h"
#include "ui/workspace/workspace_labels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zorvik {

BudgetOverviewCard::BudgetOverviewCard(const ViewEnvironment &environment, QWidget *parent)
    : WorkspaceLine(parent)
    , m_environment(environment)
{
    // A child, so that the figures of a screen left for another fall silent with it.
    m_progress.setParent(this);
    vessaSetIdentifier(this, QStringLiteral("budget-overview"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The receiver is this card, so these connections end when the card is destroyed. Unlike a
    // gated screen, the card recomputes on every source change even while it is not visible.
    onBudgetSourcesChanged(environment, this, [this] { refresh(); });
    // Both signals lead to presentLanded. Whichever one arrives first after computing ends is
    // presented, and the generation check drops the other.
    connect(&m_progress, &DerivedValueSignals::valueChanged, this, &BudgetOverviewCard::presentLanded);
    connect(&m_progress, &DerivedValueSignals::isComputingChanged, this, &BudgetOverviewCard::presentLanded);
    refresh();
}

void BudgetOverviewCard::refresh()
{
    // The month is read from the clock on every refresh, so after a month boundary the next source
    // change moves the card to the new month.
    m_progress.request(budgetProgressTask(m_environment, ReserveMonth(m_environment.clock->now())));
    // In synchronous mode the figures are there already.
    presentLanded();
}

void BudgetOverviewCard::presentLanded()
{
    // Once per request, also when the figures came out the same.
    if (m_progress.isComputing() || m_progress.generation() == m_shownGeneration)
        return;
    // The generation is recorded before presenting. Example: with generation 3 shown, valueChanged
    // and isComputingChanged both fire for 4; the first call presents 4 and the second sees 4 == 4
    // and returns.
    m_shownGeneration = m_progress.generation();
    present(m_progress.value());
}

void BudgetOverviewCard::present(const QList<BudgetProgress> &progresses)
{
    // Hiding removes the old card from view at once, while deleteLater defers its destruction to
    // the event loop.
    if (m_cover) {
        // The holder takes the card with it.
        m_cover->holder()->hide();
        m_cover->holder()->deleteLater();
    }
    // These pointers are cleared before the possible early return, so with no budgets card(),
    // openButton() and privacyCover() all return null and rows() is empty.
    m_cover = nullptr;
    m_card = nullptr;
    m_open = nullptr;
    m_rows.clear();
    const ReserveMonth month(m_environment.clock->now());
    setWanted(!progresses.isEmpty());
    if (progresses.isEmpty())
        return;
    m_card = new VessaCard;
    m_card->setTitle(BudgetTexts::overviewTitlePrefix + budgetMonthTitle(month));
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // Rows come from the filtered list, but the coverage check below looks at every budget. So the
    // card can show the "none reached" text and the coverage note together.
    const QList<BudgetProgress> listed = budgetOverviewRows(progresses);
    for (const BudgetProgress &progress : listed) {
        QWidget *line = row(progress);
        m_rows.append(line);
        column->addWidget(line);
    }
    if (listed.isEmpty())
        column->addWidget(workspaceLabel(BudgetTexts::overviewNoneReached, 14, VessaTheme::Token::SecondaryText,
                                         QFont::Normal, QStringLiteral("budget-overview-none")));
    if (anyLacksCoverage(progresses))
        column->addWidget(workspaceLabel(BudgetTexts::overviewCoverageNote, 12, VessaTheme::Token::Warning,
                                         QFont::Normal, QStringLiteral("budget-overview-coverage")));
    m_open = new VessaSecondaryButton(BudgetTexts::overviewOpen);
    vessaSetIdentifier(m_open, QStringLiteral("budget-overview-open"), BudgetTexts::overviewOpen);
    // The navigation object is the connection's context and the lambda captures only its pointer,
    // so the click does not depend on this card.
    connect(m_open, &QAbstractButton::clicked, m_environment.navigation,
            [navigation = m_environment.navigation] { navigation->setSelection(DashboardSection::Budgets); });
    column->addWidget(m_open, 0, Qt::AlignLeft);
    m_card->setContent(body);
    layout()->addWidget(m_card);
    // The whole card, title included, stays covered while privacy mode is on.
    m_cover = new VessaSensitive(m_card, false, {}, m_environment.privacy);
}

QWidget *BudgetOverviewCard::row(const BudgetProgress &progress)
{
    auto *line = new QWidget;
    line->setObjectName(QStringLiteral("budget-overview-row"));
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    const QString name = progress.category->name;
    const QString status = budgetOverviewStatus(progress);
    // Only over-limit rows use the expense tone; every other listed row is shown as a warning.
    const BudgetTone tone = progress.status() == BudgetProgress::Status::over ? BudgetTone::expense : BudgetTone::warning;
    texts->addWidget(workspaceLabel(name, 14, VessaTheme::Token::Text, QFont::Medium));
    texts->addWidget(workspaceLabel(status, 12, budgetToneToken(tone), QFont::Normal,
                                    QStringLiteral("budget-overview-status")));
    layout->addLayout(texts, 1);
    // Both amounts are formatted in the budget's currency, e.g. "spent / limit" with the same
    // currency twice.
    const QString figures = formatMoney(progress.spent, progress.budget.currency) + QStringLiteral(" / ")
                            + formatMoney(progress.budget.limit, progress.budget.currency);
    QLabel *amounts = workspaceLabel(figures, 14, VessaTheme::Token::Text, QFont::Normal,
                                     QStringLiteral("budget-overview-amounts"));
    // Without wrapping, the figures stay on one line beside the texts, which take the stretch.
    amounts->setWordWrap(false);
    layout->addWidget(amounts, 0, Qt::AlignVCenter);
    // The comma-joined name lets assistive tools read the row's name, status and figures as one
    // item.
    line->setAccessibleName(name + QStringLiteral(", ") + status + QStringLiteral(", ") + figures);
    return line;
}

} // namespace zorvik
