/*
 * Builds the yearly report screen around an AnnualReportScreenModel and rebuilds its widgets
 * whenever the model reports new figures, a new currency, a new year or a new service limit.
 * readInputs passes reportInputs(environment) to the model's setInputs. present then chooses
 * between the empty state, the loading label and the content, and calls the fill methods, each of
 * which throws away and recreates its rows. m_figuresShown is shared state: once the first figures
 * have been presented, later recomputations leave the old content on screen instead of going back
 * to the loading label. Day changes ask the RefreshWhenShown gate for a refresh, and the gate's
 * callback is readInputs.
 */
#include "ui/reports/annual_report_screen.h"

#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_sync_service.h"
#include "core/kit/prague_day_tick.h"
#include "core/reports/comparison_rows.h"
#include "core/shell/dashboard_navigation.h"
#include "platform/clock.h"
#include "ui/accounts/sync_status_banner.h"
#include "ui/accounts/vessa_sync_empty_state.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_adaptive_grid_layout.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_section_heading.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_status_badge.h"
#include "ui/design/vessa_symbol_label.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/refresh_when_shown.h"
#include "ui/kit/screen_frame.h"
#include "ui/reports/report_inputs.h"
#include "ui/reports/report_link_button.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zorvik {

namespace {

using MonthState = AnnualReportScreenModel::MonthState;

// Base widths before text-size scaling; picker and the month grid pass them through
// VessaTextPreferences::shared().scaled, so they grow with the user's text size.
constexpr qreal yearPickerWidth = 180;
constexpr qreal currencyPickerWidth = 440;
// Minimum width of one month column in the adaptive grid, also rescaled whenever the text size
// changes.
constexpr qreal monthColumn = 240;

// Empties the layout completely. takeAt(0) returns null once nothing is left, which ends the loop.
// Spacers and stretches have no widget, and deleting a null widget pointer does nothing.
void clear(QVBoxLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

// Installs a zero-margin vertical layout on the widget, so nested columns line up with the card
// edges and only the spacing separates rows.
QVBoxLayout *column(QWidget *widget, int spacing)
{
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// A label and an amount on one line, read as one: "Příjmy 1 200,00 Kč".
QWidget *moneyRow(const QString &label, const std::optional<Decimal> &amount, const QString &currency,
                  VessaTheme::Token color)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    QLabel *name = vessaLabel(label, 14, VessaTheme::Token::SecondaryText);
    name->setWordWrap(false);
    // A missing amount shows a dash in the secondary colour instead of the caller's colour token,
    // so blank months never look like zero.
    const QString text = amount ? ComparisonRows::amount(*amount, currency) : QStringLiteral("—");
    QLabel *value = vessaLabel(text, 14, amount ? color : VessaTheme::Token::SecondaryText, QFont::DemiBold);
    value->setWordWrap(false);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    line->addWidget(name, 0, Qt::AlignBaseline);
    line->addStretch(1);
    line->addWidget(value, 0, Qt::AlignBaseline);
    row->setObjectName(QStringLiteral("money-row"));
    // The whole row carries the combined label and value as its accessible name. Clearing the name
    // label's own name keeps the label from being announced a second time.
    row->setAccessibleName(label + QLatin1Char(' ') + text);
    name->setAccessibleName(QString());
    return row;
}

// Income, expenses and their difference; blank rows show a dash.
void addMoneyRows(QVBoxLayout *layout, const MovementResultsSummary &summary, bool blank)
{
    // The difference is always computed, and the value lambda hides all three amounts together
    // when blank is set. Example: income 1 200 and expenses 1 500 give −300, which differenceColor
    // colours as an expense.
    const Decimal difference = summary.income - summary.expenses;
    const auto value = [blank](const Decimal &amount) { return blank ? std::nullopt : std::optional<Decimal>(amount); };
    layout->addWidget(moneyRow(QStringLiteral("Příjmy"), value(summary.income), summary.currency,
                               VessaTheme::Token::Income));
    layout->addWidget(moneyRow(QStringLiteral("Výdaje"), value(summary.expenses), summary.currency,
                               VessaTheme::Token::Expense));
    layout->addWidget(moneyRow(QStringLiteral("Rozdíl"), value(difference), summary.currency,
                               AnnualReportScreen::differenceColor(difference)));
}

// Per-state look of a month card: the badge's symbol name, the badge colour and the card's accent
// colour.
struct StateLook {
    QString symbol;
    VessaTheme::Token badge;
    VessaTheme::Token accent;
};

StateLook lookOf(MonthState state)
{
    // notStarted gets the clock look and noCoverage the warning look. partial and loaded break out
    // of the switch to the shared info look below.
    switch (state) {
    case MonthState::notStarted:
        return {QStringLiteral("clock"), VessaTheme::Token::SecondaryText, VessaTheme::Token::Steel};
    case MonthState::noCoverage:
        return {QStringLiteral("exclamationmark.triangle.fill"), VessaTheme::Token::Warning,
                VessaTheme::Token::Warning};
    case MonthState::partial:
    case MonthState::loaded:
        break;
    }
    // Reached for partial and loaded, and for any MonthState value the switch does not list.
    return {QStringLiteral("info.circle"), VessaTheme::Token::Info, VessaTheme::Token::Blue};
}

// Combo box sized to its contents, with a maximum width scaled from the given base width and
// recomputed on every text-size change.
QComboBox *picker(const QString &identifier, const QString &name, qreal width)
{
    auto *box = new QComboBox;
    // Filled when the first figures land, after the box was first shown.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    vessaSetIdentifier(box, identifier, name);
    VessaTextPreferences::bindFont(box, 14);
    const auto applyWidth = [box, width] {
        box->setMaximumWidth(int(VessaTextPreferences::shared().scaled(width)));
    };
    applyWidth();
    // The box is the context object of this connection, so the connection ends when the box is
    // destroyed.
    QObject::connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, box, applyWidth);
    return box;
}

} // namespace

AnnualReportScreen::AnnualReportScreen(const ViewEnvironment &environment, int year, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_model(new AnnualReportScreenModel(environment.clock, year, this))
    , m_day(new PragueDayTick([clock = environment.clock] { return clock->now(); }, this))
{
    vessaSetIdentifier(this, QStringLiteral("annual-report"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_frame = new ScreenFrame(DashboardSection::Reports, QStringLiteral("Dvanáct měsíců · každá měna samostatně"));
    m_frame->heading()->titleLabel()->setText(QStringLiteral("Roční přehled"));
    root->addWidget(m_frame);

    m_year = picker(QStringLiteral("annual-year"), QStringLiteral("Rok přehledu"), yearPickerWidth);
    // Only the user's choice sets the year; refilling the list never does.
    connect(m_year, &QComboBox::activated, this, [this](int index) {
        const QVariant year = m_year->itemData(index);
        // Items without data, and a pick of the year already shown, do nothing. Choosing the
        // current year again therefore emits no yearChosen.
        if (!year.isValid() || year.toInt() == m_model->year())
            return;
        m_model->chooseYear(year.toInt());
        Q_EMIT yearChosen(year.toInt());
    });
    m_frame->addAccessory(m_year);
    m_frame->setStatusLine(new SyncStatusBanner(environment, true));

    m_empty = new VessaSyncEmptyState(environment, QStringLiteral("text.document"),
                                      QStringLiteral("Načti historii aktivního účtu pro roční přehled."),
                                      QStringLiteral("Načti si pohyby"), 220);
    vessaSetIdentifier(m_empty, QStringLiteral("annual-empty"));
    m_frame->addContent(m_empty);
    // Takes the place of the content until the first figures are presented; present decides its
    // visibility.
    m_loading = vessaLabel(loadingText, 14, VessaTheme::Token::SecondaryText);
    vessaSetIdentifier(m_loading, QStringLiteral("annual-loading"));
    m_frame->addContent(m_loading);

    m_content = new QWidget;
    QVBoxLayout *content = column(m_content, ScreenFrame::spacing);
    auto *currencyRow = new QWidget;
    auto *currencyLine = new QHBoxLayout(currencyRow);
    currencyLine->setContentsMargins(0, 0, 0, 0);
    currencyLine->setSpacing(12);
    QLabel *currencyLabel = vessaLabel(QStringLiteral("Měna ročního přehledu"), 14, VessaTheme::Token::Text);
    currencyLabel->setWordWrap(false);
    m_currency = picker(QStringLiteral("annual-currency"), QStringLiteral("Měna ročního přehledu"),
                        currencyPickerWidth);
    // The buddy ties the text label to the currency picker, so the label's mnemonic and
    // accessibility point at the box.
    currencyLabel->setBuddy(m_currency);
    connect(m_currency, &QComboBox::activated, this, [this](int index) {
        // The item text is the currency code itself, because fillCurrencies adds the codes as
        // plain item texts.
        m_model->chooseCurrency(m_currency->itemText(index));
    });
    currencyLine->addWidget(currencyLabel);
    currencyLine->addWidget(m_currency, 1);
    content->addWidget(currencyRow);
    m_coverage = vessaLabel(QString(), 12, VessaTheme::Token::SecondaryText);
    vessaSetIdentifier(m_coverage, QStringLiteral("annual-coverage"));
    content->addWidget(m_coverage);
    content->addWidget(vessaLabel(QStringLiteral("Každá měna samostatně. Převody jsou mimo příjmy a výdaje; budoucí "
                                                 "dny nejsou započítané. Kliknutím na měsíc otevřeš jeho report."),
                                  12, VessaTheme::Token::SecondaryText));

    m_totals = new VessaCard;
    vessaSetIdentifier(m_totals, QStringLiteral("annual-totals"));
    m_totals->setAccent(VessaTheme::Token::Blue);
    auto *totals = new QWidget;
    m_totalRows = column(totals, 8);
    m_totals->setContent(totals);
    content->addWidget(m_totals);

    m_grid = new QWidget;
    m_grid->setObjectName(QStringLiteral("annual-months"));
    m_gridLayout = new VessaAdaptiveGridLayout(monthColumn, VessaAdaptiveGridLayout::unbounded, 16, 16, m_grid);
    // Keeps the grid's minimum column at the scaled monthColumn. It runs once now and again on
    // every text-size change, with m_grid as the connection's context.
    const auto applyColumn = [this] {
        m_gridLayout->setMinimumColumn(qRound(VessaTextPreferences::shared().scaled(monthColumn)));
    };
    applyColumn();
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, m_grid, applyColumn);
    content->addWidget(m_grid);

    m_categories = new VessaCard;
    m_categories->setAccent(VessaTheme::Token::ChartPink);
    auto *categories = new QWidget;
    m_categoryRows = column(categories, 8);
    m_categories->setContent(categories);
    content->addWidget(m_categories);

    m_services = new VessaCard;
    vessaSetIdentifier(m_services, QStringLiteral("annual-services"));
    m_services->setAccent(VessaTheme::Token::Brand);
    auto *services = new QWidget;
    QVBoxLayout *servicesColumn = column(services, 10);
    servicesColumn->addWidget(vessaLabel(
        QStringLiteral("Skutečné odchozí platby rozpoznaným nebo potvrzeným službám. Stav a vyloučení odpovídají "
                       "dnešnímu nastavení, součty nejsou odhad ročních nákladů."),
        12, VessaTheme::Token::SecondaryText));
    // Visible only when the model lists no services; fillServices toggles it.
    m_noServices = vessaLabel(AnnualReportScreenModel::noServices, 14, VessaTheme::Token::SecondaryText);
    servicesColumn->addWidget(m_noServices);
    auto *serviceRows = new QWidget;
    m_serviceRows = column(serviceRows, 10);
    servicesColumn->addWidget(serviceRows);
    m_more = new VessaButton(QStringLiteral("Zobrazit další služby"));
    m_more->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    vessaSetIdentifier(m_more, QStringLiteral("annual-more-services"));
    // The button only raises the model's limit. The model's serviceLimitChanged then makes
    // fillServices rebuild the rows and decide whether the button stays visible.
    connect(m_more, &QAbstractButton::clicked, m_model, &AnnualReportScreenModel::showMoreServices);
    servicesColumn->addWidget(m_more, 0, Qt::AlignLeft);
    m_services->setContent(services);
    content->addWidget(m_services);

    m_frame->addContent(m_content);
    // The trailing stretch keeps the cards at the top when the content is shorter than the frame.
    m_frame->contentLayout()->addStretch(1);
    // Heading and pickers included, without a way to dismiss it.
    m_cover = vessaSensitive(m_frame, false);

    // Full re-presentation runs on new figures and on a currency change. A year change only
    // refills the year list, and a service-limit change only rebuilds the services card.
    connect(m_model, &AnnualReportScreenModel::figuresChanged, this, &AnnualReportScreen::present);
    // The first figures may come out as the initial ones: their end ends the loading state.
    connect(&m_model->derivedFigures(), &DerivedValueSignals::isComputingChanged, this, [this] {
        if (!m_figuresShown)
            present();
    });
    connect(m_model, &AnnualReportScreenModel::currencyChanged, this, &AnnualReportScreen::present);
    connect(m_model, &AnnualReportScreenModel::yearChanged, this, &AnnualReportScreen::fillYears);
    connect(m_model, &AnnualReportScreenModel::serviceLimitChanged, this, &AnnualReportScreen::fillServices);

    // The gate's callback is readInputs, so every refresh request ends in new model inputs
    // followed by present.
    m_gate = new RefreshWhenShown(this, [this] { readInputs(); });
    followReportInputs(environment, m_gate);
    // A partial month and the year's interval move with the day.
    connect(m_day, &PragueDayTick::dayChanged, m_gate, &RefreshWhenShown::request);

    // Every look takes its figures from the worker; the first shows the loading state.
    readInputs();
}

AnnualReportScreen::~AnnualReportScreen() = default;

// Example: −0.01 gives the expense colour, while 0 and 0.01 both give Blue.
VessaTheme::Token AnnualReportScreen::differenceColor(const Decimal &difference)
{
    return difference.signum() < 0 ? VessaTheme::Token::Expense : VessaTheme::Token::Blue;
}

// Presents right after setting the inputs so visibility follows the new state at once, for example
// the empty state when no account is active, without waiting for figures.
void AnnualReportScreen::readInputs()
{
    m_model->setInputs(reportInputs(m_environment));
    present();
}

void AnnualReportScreen::present()
{
    const bool account = m_model->hasAccount();
    // Loading is only possible before the first presentation. After that, isComputing is ignored
    // and the previous figures stay visible while new ones are computed.
    const bool loading = !m_figuresShown && m_model->derivedFigures().isComputing();
    m_empty->setVisible(!account);
    // With no account, the empty state shows and the loading label stays hidden even while
    // computing, and the content is hidden either way.
    m_loading->setVisible(account && loading);
    if (loading) {
        m_content->hide();
        return;
    }
    // Set even when there is no account or no report. Example: no account and no computation
    // running makes m_figuresShown true, refills the years and hides the content.
    m_figuresShown = true;
    // The year list is refilled before the account and report checks, so it follows the model even
    // when nothing else is shown.
    fillYears();
    const std::optional<AnnualReport> &report = m_model->figures().report;
    m_content->setVisible(account && report.has_value());
    if (!account || !report)
        return;
    // The remaining cards are only filled when an account and a report exist, which is when the
    // content is visible.
    fillCurrencies();
    m_coverage->setText(report->coverageMessage);
    fillTotals();
    fillMonths();
    fillCategories();
    fillServices();
}

// Rebuilds the year list from the model's figures with signals blocked and selects the model's
// year. If that year is missing, the first item stays current, because QComboBox selects index 0
// when the first item is added to an empty box.
void AnnualReportScreen::fillYears()
{
    const QSignalBlocker blocker(m_year);
    m_year->clear();
    for (int year : m_model->figures().years) {
        m_year->addItem(QString::number(year), year);
        if (year == m_model->year())
            m_year->setCurrentIndex(m_year->count() - 1);
    }
}

// Same refill pattern for the offered currencies, selecting the model's shownCurrency. Blocking
// the signals keeps the rebuild from reaching the currency handler.
void AnnualReportScreen::fillCurrencies()
{
    const QSignalBlocker blocker(m_currency);
    m_currency->clear();
    const QString shown = m_model->shownCurrency();
    for (const QString &code : m_model->figures().offered) {
        m_currency->addItem(code);
        if (code == shown)
            m_currency->setCurrentIndex(m_currency->count() - 1);
    }
}

// The title uses the year of the computed figures, not the picker's current entry. The year rows
// are never blank.
void AnnualReportScreen::fillTotals()
{
    const QString currency = m_model->shownCurrency();
    m_totals->setTitle(AnnualReportScreenModel::totalsTitle(m_model->figures().year, currency));
    clear(m_totalRows);
    addMoneyRows(m_totalRows, m_model->yearSummary(), false);
}

void AnnualReportScreen::fillMonths()
{
    // Removes every card by hand because clear only takes a QVBoxLayout and the grid has its own
    // layout type.
    while (QLayoutItem *item = m_gridLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const AnnualReportScreenModel::MonthCard &card : m_model->monthCards())
        m_gridLayout->addWidget(monthCard(card));
}

QWidget *AnnualReportScreen::monthCard(const AnnualReportScreenModel::MonthCard &card)
{
    const StateLook look = lookOf(card.state);
    auto *widget = new VessaCard;
    // The month key makes each card's object name distinct, for example "annual-card-" followed by
    // the key.
    widget->setObjectName(QStringLiteral("annual-card-") + card.key);
    widget->setTitle(card.title);
    widget->setAccent(look.accent);
    auto *content = new QWidget;
    QVBoxLayout *rows = column(content, 8);
    auto *badge = new VessaStatusBadge(AnnualReportScreenModel::badgeText(card.state), look.symbol, look.badge);
    // Short enough for the narrowest column; kept on one line so the card knows its height.
    badge->content()->label()->setWordWrap(false);
    rows->addWidget(badge, 0, Qt::AlignLeft);
    addMoneyRows(rows, card.summary, card.blank);
    auto *open = new VessaButton(QStringLiteral("Otevřít report"));
    open->setSymbol(QStringLiteral("chevron.right"));
    open->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    vessaSetIdentifier(open, QStringLiteral("annual-month-") + card.key, QStringLiteral("Otevřít report: ") + card.title);
    // A month that has not started cannot be opened; its button stays visible but disabled.
    open->setEnabled(card.state != MonthState::notStarted);
    // Copied out of the card because card is a reference that is only valid during this call,
    // while the click lambda lives as long as the button.
    const ReserveMonth month = card.month;
    connect(open, &QAbstractButton::clicked, this, [this, month] { Q_EMIT openMonth(month); });
    rows->addWidget(open, 0, Qt::AlignLeft);
    rows->addStretch(1);
    widget->setContent(content);
    return widget;
}

void AnnualReportScreen::fillCategories()
{
    m_categories->setTitle(QStringLiteral("Nejvýznamnější kategorie · ") + m_model->shownCurrency());
    clear(m_categoryRows);
    // Income comes first, then expenses. Each gets a heading, then either the no-categories label
    // or one link row per category from the model's topCategories.
    for (CategoryKind kind : {CategoryKind::income, CategoryKind::expense}) {
        m_categoryRows->addWidget(
            vessaLabel(ComparisonRows::kindText(kind), 16, VessaTheme::Token::Text, QFont::DemiBold));
        const QList<MonthlyReport::CategoryTotal> rows = m_model->topCategories(kind);
        if (rows.isEmpty())
            m_categoryRows->addWidget(
                vessaLabel(AnnualReportScreenModel::noCategories, 14, VessaTheme::Token::SecondaryText));
        for (const MonthlyReport::CategoryTotal &row : rows) {
            auto *line = new QWidget;
            auto *layout = new QHBoxLayout(line);
            layout->setContentsMargins(0, 0, 0, 0);
            auto *link = new ReportLinkButton(row.name, 14, QStringLiteral("Zobrazit pohyby: ") + row.name, 1);
            vessaSetIdentifier(link, QStringLiteral("annual-category-") + row.id(), row.name);
            // The row is captured by value, so a click still has its category after the model's
            // lists change.
            connect(link, &QAbstractButton::clicked, this, [this, row] { openCategory(row); });
            QLabel *amount = vessaLabel(ComparisonRows::amount(row.amount, row.currency), 14, VessaTheme::Token::Text);
            amount->setWordWrap(false);
            layout->addWidget(link, 0, Qt::AlignLeft);
            layout->addStretch(1);
            layout->addWidget(amount);
            m_categoryRows->addWidget(line);
        }
    }
}

// Rebuilds the services card from the model's listed services. The empty label and the more button
// follow the model, so the button disappears once hasMoreServices is false.
void AnnualReportScreen::fillServices()
{
    m_services->setTitle(QStringLiteral("Zaplacená předplatná za rok · ") + m_model->shownCurrency());
    clear(m_serviceRows);
    const QList<MonthlyReport::PaidService> listed = m_model->listedServices();
    m_noServices->setVisible(listed.isEmpty());
    for (const MonthlyReport::PaidService &service : listed) {
        auto *line = new QWidget;
        line->setObjectName(QStringLiteral("annual-service"));
        auto *layout = new QHBoxLayout(line);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *texts = new QWidget;
        QVBoxLayout *stack = column(texts, 2);
        stack->addWidget(vessaLabel(service.title, 14, VessaTheme::Token::Text, QFont::Medium));
        stack->addWidget(
            vessaLabel(AnnualReportScreenModel::serviceLine(service), 12, VessaTheme::Token::SecondaryText));
        QLabel *paid = vessaLabel(ComparisonRows::amount(service.paid, service.currency), 14, VessaTheme::Token::Text);
        paid->setWordWrap(false);
        layout->addWidget(texts, 1);
        layout->addWidget(paid);
        m_serviceRows->addWidget(line);
    }
    m_more->setVisible(m_model->hasMoreServices());
}

// Does nothing when the environment has no navigation. Otherwise it reads the inputs fresh, so the
// movements open for the account that is active at click time.
void AnnualReportScreen::openCategory(const MonthlyReport::CategoryTotal &row)
{
    DashboardNavigation *navigation = m_environment.navigation;
    if (!navigation)
        return;
    const MonthlyReportScreenModel::Inputs inputs = reportInputs(m_environment);
    navigation->showMovements(m_model->movementFilter(row), inputs.activeAccountID);
}

} // namespace zorvik
