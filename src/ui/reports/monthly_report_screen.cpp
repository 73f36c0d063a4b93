/*
 * Shows one calendar month of the active account: a frame with a month picker and a sync banner,
 * then an empty state, a loading label or the report cards. Inputs flow into
 * MonthlyReportScreenModel through readInputs, which the RefreshWhenShown gate runs when report
 * inputs change or the Prague day turns. The model's figures come back through figuresChanged into
 * present. present switches between the three states, refills the month list and passes each part
 * of the report to its card. This includes the changes card, which is made with given figures and
 * so computes nothing itself. Account and stored-history changes reach the model's scope through
 * checkScope one event-loop turn later. The save buttons call the model's save methods under a
 * wait cursor.
 */
#include "ui/reports/monthly_report_screen.h"

#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/kit/prague_day_tick.h"
#include "core/transfers/transfer_exclusions.h"
#include "platform/clock.h"
#include "ui/accounts/sync_status_banner.h"
#include "ui/accounts/vessa_sync_empty_state.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_section_heading.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/export_file_writer.h"
#include "ui/kit/refresh_when_shown.h"
#include "ui/kit/screen_frame.h"
#include "ui/movements/movement_results_footer.h"
#include "ui/reports/monthly_category_report.h"
#include "ui/reports/monthly_changes_card.h"
#include "ui/reports/monthly_services_report.h"
#include "ui/reports/period_comparison_card.h"
#include "ui/reports/report_inputs.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// Width before text scaling. A text scale of 1.5 caps the picker at 345 px.
constexpr qreal monthPickerWidth = 230;

} // namespace

MonthlyReportScreen::MonthlyReportScreen(const ViewEnvironment &environment, QWidget *parent)
    : MonthlyReportScreen(environment, ReserveMonth(environment.clock->now()), parent)
{
}

MonthlyReportScreen::MonthlyReportScreen(const ViewEnvironment &environment, const ReserveMonth &month,
                                         QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_model(new MonthlyReportScreenModel(environment.clock, month, environment.notes, this))
    , m_day(new PragueDayTick([clock = environment.clock] { return clock->now(); }, this))
{
    vessaSetIdentifier(this, QStringLiteral("monthly-report"));
    // Hands the model the function it writes exported files with.
    m_model->setSaver(&ExportFileWriter::save);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_frame = new ScreenFrame(DashboardSection::Reports, QStringLiteral("Souhrny a podklady z místní historie"));
    m_frame->heading()->titleLabel()->setText(QStringLiteral("Měsíční report"));
    root->addWidget(m_frame);

    m_month = new QComboBox;
    // Filled when the first figures land, after the box was first shown.
    m_month->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    vessaSetIdentifier(m_month, QStringLiteral("report-month"), QStringLiteral("Měsíc reportu"));
    VessaTextPreferences::bindFont(m_month, 14);
    // Applied once now and again whenever the shared text size changes, so the cap follows the
    // scale.
    const auto applyWidth = [this] {
        m_month->setMaximumWidth(int(VessaTextPreferences::shared().scaled(monthPickerWidth)));
    };
    applyWidth();
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, m_month, applyWidth);
    // Only the user's choice sets the month; refilling the list never does.
    connect(m_month, &QComboBox::activated, this, [this](int index) {
        // Entries carry their month's start as seconds since the reference, as fillMonths stores
        // them. An entry without data chooses nothing.
        const QVariant start = m_month->itemData(index);
        if (start.isValid())
            m_model->chooseMonth(ReserveMonth(Instant(start.toDouble())));
    });
    m_frame->addAccessory(m_month);
    m_frame->setStatusLine(new SyncStatusBanner(environment, true));

    m_empty = new VessaSyncEmptyState(environment, QStringLiteral("text.document"),
                                      QStringLiteral("Načti historii aktivního účtu. Report používá pouze tvá uložená "
                                                     "data."),
                                      QStringLiteral("Načti si pohyby"), 220);
    vessaSetIdentifier(m_empty, QStringLiteral("report-empty"));
    m_frame->addContent(m_empty);
    m_loading = vessaLabel(loadingText, 14, VessaTheme::Token::SecondaryText);
    vessaSetIdentifier(m_loading, QStringLiteral("report-loading"));
    m_frame->addContent(m_loading);

    m_content = new QWidget;
    auto *cards = new QVBoxLayout(m_content);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(ScreenFrame::spacing);
    buildSummary();
    cards->addWidget(m_summary);
    m_totals = new MovementResultsCard;
    vessaSetIdentifier(m_totals, QStringLiteral("report-totals"));
    cards->addWidget(m_totals);
    m_categories = new MonthlyCategoryReport(environment);
    cards->addWidget(m_categories);
    m_services = new MonthlyServicesReport;
    cards->addWidget(m_services);
    // Made with empty figures and fed only by present. This card never asks for figures of its
    // own.
    m_changes = new MonthlyChangesCard(environment, MonthlyChangesCard::Figures());
    cards->addWidget(m_changes);
    // Starts with an empty comparison until present passes the model's comparison in.
    m_comparison = new PeriodComparisonCard(environment, PeriodComparison());
    cards->addWidget(m_comparison);
    m_frame->addContent(m_content);
    m_frame->contentLayout()->addStretch(1);
    // Heading, picker, banner and every card, as one, without a way to dismiss it.
    m_cover = vessaSensitive(m_frame, false);

    connect(m_model, &MonthlyReportScreenModel::figuresChanged, this, &MonthlyReportScreen::present);
    // The first figures may come out as the initial ones: their end ends the loading state.
    connect(&m_model->derivedFigures(), &DerivedValueSignals::isComputingChanged, this, [this] {
        if (!m_figuresShown)
            present();
    });
    connect(m_model, &MonthlyReportScreenModel::monthChanged, this, &MonthlyReportScreen::fillMonths);
    connect(m_model, &MonthlyReportScreenModel::noticeChanged, this, &MonthlyReportScreen::showNotice);
    // Enables or disables the package button each time the model reports a change.
    connect(m_model, &MonthlyReportScreenModel::packageEnabledChanged, this,
            [this] { m_package->setEnabled(m_model->packageEnabled()); });

    // Each run of the gate pushes the current report inputs into the model.
    m_gate = new RefreshWhenShown(this, [this] { readInputs(); });
    followReportInputs(environment, m_gate);
    // Compared a turn later: choosing the shown account again passes through "demo".
    const auto checkLater = [this] { QTimer::singleShot(0, this, &MonthlyReportScreen::checkScope); };
    // Without an account registry, only stored-history changes trigger the scope check.
    if (VurAccountRegistry *registry = environment.accountRegistry())
        connect(registry, &VurAccountRegistry::activeChanged, this, checkLater);
    connect(environment.sync, &VurSyncService::storedHistoryChanged, this, checkLater);
    // The running month grows each day; a new month changes the choices.
    connect(m_day, &PragueDayTick::dayChanged, m_gate, &RefreshWhenShown::request);

    // The model gets its scope before the first inputs are pushed.
    checkScope();
    // Every look takes its figures from the worker; the first shows the loading state.
    readInputs();
    showNotice();
    // Sets the button's first state directly instead of waiting for packageEnabledChanged.
    m_package->setEnabled(m_model->packageEnabled());
}

MonthlyReportScreen::~MonthlyReportScreen() = default;

void MonthlyReportScreen::buildSummary()
{
    m_summary = new VessaCard;
    vessaSetIdentifier(m_summary, QStringLiteral("report-summary"));
    m_summary->setAccent(VessaTheme::Token::Blue);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    const auto note = [column](const QString &text) {
        QLabel *label = vessaLabel(text, 12, VessaTheme::Token::SecondaryText);
        column->addWidget(label);
        return label;
    };
    m_coverage = vessaLabel(QString(), 14, VessaTheme::Token::SecondaryText);
    vessaSetIdentifier(m_coverage, QStringLiteral("report-coverage"));
    column->addWidget(m_coverage);
    // Kept so that present can show the note only for a month still running.
    m_partial = note(partialNote);
    vessaSetIdentifier(m_partial, QStringLiteral("report-partial"));
    note(currencyNote);

    auto *buttons = new QWidget;
    auto *row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    m_pdf = new VessaButton(QStringLiteral("Uložit PDF…"), VessaButton::Kind::Primary);
    vessaSetIdentifier(m_pdf, QStringLiteral("report-pdf"));
    m_csv = new VessaButton(QStringLiteral("Uložit CSV…"));
    vessaSetIdentifier(m_csv, QStringLiteral("report-csv"));
    row->addWidget(m_pdf);
    row->addWidget(m_csv);
    row->addStretch(1);
    column->addWidget(buttons);
    m_package = new VessaButton(QStringLiteral("Balíček pro účetní (ZIP)…"));
    m_package->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    vessaSetIdentifier(m_package, QStringLiteral("report-accountant-package"));
    column->addWidget(m_package, 0, Qt::AlignLeft);
    // save(true) writes the PDF and save(false) writes the CSV.
    connect(m_pdf, &QAbstractButton::clicked, this, [this] { run([this] { m_model->save(true); }); });
    connect(m_csv, &QAbstractButton::clicked, this, [this] { run([this] { m_model->save(false); }); });
    connect(m_package, &QAbstractButton::clicked, this, [this] { run([this] { m_model->savePackage(); }); });

    note(QStringLiteral("ZIP obsahuje PDF, CSV pohybů, poznámky, štítky a přiložené doklady tohoto měsíce. Obsahuje "
                        "finanční údaje a není šifrovaný. Nejvýše 10 000 pohybů a 64 MB."));
    note(QStringLiteral("PDF obsahuje souhrny a zaplacené služby. CSV navíc obsahuje jednotlivé pohyby včetně názvů "
                        "protistran a Vur ID."));
    m_notice = vessaLabel(QString(), 14, VessaTheme::Token::Text);
    vessaSetIdentifier(m_notice, QStringLiteral("report-result"));
    column->addWidget(m_notice);
    m_summary->setContent(content);
}

void MonthlyReportScreen::run(const std::function<void()> &action)
{
    // The action runs on the main thread, so the wait cursor stays until it returns, including any
    // dialog it opens on the way.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    action();
    QApplication::restoreOverrideCursor();
}

void MonthlyReportScreen::readInputs()
{
    // The model may start new figures here. present then runs at once, without waiting for them.
    m_model->setInputs(reportInputs(m_environment));
    // The empty state follows the stored account even before new figures arrive.
    present();
}

void MonthlyReportScreen::checkScope()
{
    // Builds the full report inputs but passes only the scope and the active account id.
    const MonthlyReportScreenModel::Inputs inputs = reportInputs(m_environment);
    m_model->setScope(inputs.scope, inputs.activeAccountID);
}

void MonthlyReportScreen::present()
{
    const bool hasStatement = m_model->hasStatement();
    // The loading state is possible only before the first figures are shown. After that, a new
    // computation keeps the old content on screen until figuresChanged arrives.
    const bool loading = !m_figuresShown && m_model->isComputing();
    // Three states. With no statement, only the empty state shows. With a statement and still
    // loading, only the loading label shows. Otherwise the report content shows.
    m_empty->setVisible(!hasStatement);
    m_loading->setVisible(hasStatement && loading);
    m_content->setVisible(hasStatement && !loading);
    // While loading, the cards are left untouched and keep whatever they showed before.
    if (loading)
        return;
    m_figuresShown = true;
    // Refilled on every shown set of figures, because the choices of months come with the figures.
    fillMonths();
    const MonthlyReportScreenModel::Figures &figures = m_model->figures();
    const MonthlyReport &report = figures.report;
    m_summary->setTitle(MonthlyReport::rangeTitle(report.interval));
    m_coverage->setText(report.coverageMessage);
    // Coverage text turns to the warning colour when the report has no coverage.
    VessaTheme::bindForeground(m_coverage,
                               report.hasCoverage ? VessaTheme::Token::SecondaryText : VessaTheme::Token::Warning);
    m_partial->setVisible(report.isPartial);
    const int count = int(report.transactions.size());
    m_totals->setResults(count, report.totals, QStringLiteral("Pohyby v reportu: ") + QString::number(count),
                         QStringLiteral("Součty za vybrané období z uložených dat. Každá měna zvlášť, bez přepočtu."));
    // The category table also gets the moment the figures were made, so it has the same now as the
    // rest of the report.
    m_categories->setRows(report.categories, report.interval, figures.now);
    m_services->setServices(report.services);
    m_changes->setFigures(figures.changes);
    m_comparison->setComparison(figures.comparison);
}

void MonthlyReportScreen::fillMonths()
{
    const QList<ReserveMonth> &choices = m_model->figures().choices;
    // Blocks the box's signals while it is cleared and refilled.
    const QSignalBlocker blocker(m_month);
    // A refill costs more than the rest of a redraw; most redraws keep the list.
    if (choices != m_filledMonths) {
        // Compares the whole list of months. An equal list skips the clear and the refill and only
        // sets the selection.
        m_filledMonths = choices;
        m_month->clear();
        for (const ReserveMonth &choice : choices)
            m_month->addItem(MonthlyReportScreenModel::monthTitle(choice), choice.start().secondsSinceReference());
    }
    // A month not offered (one after now) shows no entry.
    m_month->setCurrentIndex(int(choices.indexOf(m_model->month())));
}

void MonthlyReportScreen::showNotice()
{
    // An empty notice hides the label, and any notice text shows it.
    m_notice->setText(m_model->notice().value_or(QString()));
    m_notice->setVisible(m_model->notice().has_value());
}

} // namespace zorvik
