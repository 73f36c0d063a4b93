/*
 * Shows a scrollable sheet about the counterparty of one transaction: how it is recognised, a user
 * alias that can be edited, a period picker, and a figures block with totals, a monthly bar chart
 * and the related movements. recompute() takes a copy of the transaction, the synced movements,
 * the period, the currency, the transfer exclusions and the current time, and hands a builder for
 * CounterpartyProfile::make to the DerivedValue m_profile. Its valueChanged signal drives
 * rebuild(), which replaces the whole figures block and then fills the list through rebuildList().
 * Signals from the sync service make it recompute. The first showEvent fixes the account scope
 * that alias saving and dismissal are checked against, and dirty state goes out only through the
 * onDirtyChange callback.
 */
#include "ui/notes/counterparty_profile_sheet.h"

#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/categories/movement_allocation.h"
#include "core/reports/monthly_report.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "core/transfers/transfer_exclusions.h"
#include "core/workspace/account_workspace.h"
#include "foundation/money_format.h"
#include "foundation/reminder_dates.h"
#include "platform/clock.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_plot.h"
#include "ui/design/vessa_segmented_control.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/notes/notes_widgets.h"

#include <QComboBox>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zorvik {

namespace {

double drawn(const Decimal &amount)
{
    // Only the bar heights use floating point.
    return amount.toString().toDouble();
}

// Income and expense bars per month, painted on the shared plotting helpers.
class MonthBars final : public QWidget, public VessaPlotMarkSource {
public:
    // The fixed height of 180 gives a plot area that is always 152 px tall, because geometryFor
    // subtracts 28.
    MonthBars(const QList<CounterpartyProfile::Month> &months, const QString &currency)
        : m_months(months), m_currency(currency)
    {
        setObjectName(QStringLiteral("counterparty-chart"));
        setFixedHeight(180);
        enableMarkAccessibility(this);
    }

    // Returns two marks per month, income first and then expenses. They use the same geometry and
    // barRect as paintEvent, so each accessible mark covers exactly the bar that is drawn.
    QList<VessaPlotMark> plotMarks() const override
    {
        QList<VessaPlotMark> marks;
        const Geometry g = geometryFor();
        for (int i = 0; i < m_months.size(); ++i) {
            const QString month = ReminderDates::text(m_months[i].start, QStringLiteral("LLLL yyyy"));
            marks.append({barRect(g, i, 0), month + QStringLiteral(", příjmy"), formatMoney(m_months[i].income, m_currency)});
            marks.append({barRect(g, i, 1), month + QStringLiteral(", výdaje"), formatMoney(m_months[i].expenses, m_currency)});
        }
        return marks;
    }

protected:
    // Paints in layers: grid lines at each tick, then tick values right-aligned in the left margin
    // in Czech number format with no decimals, then the bars and the month labels underneath.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Geometry g = geometryFor();
        QFont font = VessaTextPreferences::shared().font(10);
        painter.setFont(font);
        painter.setPen(VessaTheme::border());
        for (double tick : g.ticks) {
            const double y = g.y.map(tick);
            painter.drawLine(QPointF(g.plot.left(), y), QPointF(g.plot.right(), y));
        }
        painter.setPen(VessaTheme::secondaryText());
        const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
        for (double tick : g.ticks)
            painter.drawText(QRectF(0, g.y.map(tick) - 8, g.plot.left() - 4, 16), Qt::AlignRight | Qt::AlignVCenter,
                             czech.toString(tick, 'f', 0));
        // Past six months only every third month gets a label, so twelve months are labelled at
        // indices 0, 3, 6 and 9, which keeps the short labels from overlapping.
        const int every = m_months.size() > 6 ? 3 : 1;
        for (int i = 0; i < m_months.size(); ++i) {
            painter.fillRect(barRect(g, i, 0), VessaTheme::income());
            painter.fillRect(barRect(g, i, 1), VessaTheme::color(VessaTheme::Token::Expense));
            // The label box extends 20 px beyond the band on each side, so a label wider than a
            // narrow band still fits before it is centred.
            if (i % every == 0)
                painter.drawText(QRectF(g.x.bandStart(i) - 20, g.plot.bottom() + 2, g.x.bandwidth() + 40, 16),
                                 Qt::AlignHCenter | Qt::AlignTop,
                                 ReminderDates::text(m_months[i].start, QStringLiteral("LLL yy")));
        }
    }

private:
    // A single value holds the plot rectangle, both scales and the ticks, so painting and
    // accessibility marks are worked out in the same way for the current size.
    struct Geometry {
        QRectF plot;
        VessaBandScale x;
        VessaLinearScale y;
        QList<double> ticks;
    };

    // The chart top is the largest income or expense of any month. For a widget 400 by 180 the
    // plot is (56, 6, 340, 152), leaving 56 px for tick labels. When every amount is zero, ticks
    // are asked for up to 1 so the range is not empty. The y scale reaches the larger of the last
    // tick and the top, so the tallest bar always fits, and it maps 0 to the plot bottom.
    Geometry geometryFor() const
    {
        double top = 0;
        for (const auto &month : m_months)
            top = std::max({top, drawn(month.income), drawn(month.expenses)});
        Geometry g;
        g.plot = QRectF(56, 6, std::max(10, width() - 60), height() - 28);
        g.ticks = vessaNiceTicks(0, top > 0 ? top : 1, 4);
        const double max = g.ticks.isEmpty() ? 1 : std::max(g.ticks.last(), top);
        g.x = VessaBandScale{int(m_months.size()), g.plot.left(), g.plot.right(), 0.25};
        g.y = VessaLinearScale{0, max, g.plot.bottom(), g.plot.top()};
        return g;
    }

    // Each month's band is split in half, with series 0 (income) on the left and series 1
    // (expenses) on the right. With a bandwidth of 20 both bars are 10 px wide, and the expense
    // bar starts at bandStart + 10. Each bar reaches down to the plot bottom.
    QRectF barRect(const Geometry &g, int index, int series) const
    {
        const CounterpartyProfile::Month &month = m_months[index];
        const double half = g.x.bandwidth() / 2;
        const double left = g.x.bandStart(index) + series * half;
        const double top = g.y.map(drawn(series == 0 ? month.income : month.expenses));
        return QRectF(left, top, half, g.plot.bottom() - top);
    }

    QList<CounterpartyProfile::Month> m_months;
    QString m_currency;
};

// The label takes the spare width and the amount stays right-aligned and selectable. The
// accessible name joins both as "label, value", so the row is read as one item.
QWidget *amountRow(const QString &label, const Decimal &amount, const QString &currency)
{
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(notesText(label, notesSheetBodySize, VessaTheme::Token::SecondaryText), 1);
    const QString value = formatMoney(amount, currency);
    line->addWidget(selectableText(notesText(value, notesSheetBodySize, VessaTheme::Token::Text)), 0, Qt::AlignRight);
    row->setAccessibleName(label + QStringLiteral(", ") + value);
    return row;
}

} // namespace

// Builds the static parts once: the identity text, the collapsible alias editor, the period picker
// and the signal wiring. The figures block is added later by rebuild().
CounterpartyProfileSheet::CounterpartyProfileSheet(const ViewEnvironment &environment, const VurTransaction &transaction,
                                                   std::function<void(bool)> onDirtyChange, const QString &currency,
                                                   std::function<void()> dismiss, QWidget *parent)
    : QWidget(parent), m_environment(environment), m_transaction(transaction),
      m_onDirtyChange(std::move(onDirtyChange)), m_dismiss(std::move(dismiss)), m_currency(currency)
{
    setObjectName(QStringLiteral("counterparty-profile"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // widgetResizable lets m_body follow the viewport width, and with the horizontal bar turned
    // off long content wraps instead of scrolling sideways.
    auto *scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);
    m_body = new QWidget;
    scroll->setWidget(m_body);
    scroll->viewport()->setAutoFillBackground(false);
    m_layout = new QVBoxLayout(m_body);
    m_layout->setContentsMargins(0, 0, 4, 0);
    m_layout->setSpacing(16);

    // Starts empty; the bank title is set and its visibility decided at the end of the
    // constructor, and again whenever the settings change.
    m_bankName = selectableText(notesText({}, notesSheetBodySize, VessaTheme::Token::Text));
    m_layout->addWidget(m_bankName);
    m_layout->addWidget(notesText(CounterpartyIdentity(transaction).basis, notesHelpSize, VessaTheme::Token::SecondaryText));

    auto *aliasToggle = new VessaSecondaryButton(QStringLiteral("Vlastní název"));
    aliasToggle->setSymbol(QStringLiteral("chevron.right"));
    aliasToggle->setCheckable(true);
    aliasToggle->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    m_layout->addWidget(aliasToggle, 0, Qt::AlignLeft);
    auto *aliasGroup = new QWidget;
    auto *aliasColumn = new QVBoxLayout(aliasGroup);
    aliasColumn->setContentsMargins(0, 0, 0, 0);
    aliasColumn->setSpacing(8);
    auto *aliasRow = new QHBoxLayout;
    m_alias = new QLineEdit;
    m_alias->setPlaceholderText(QStringLiteral("Vlastní název (volitelné)"));
    vessaSetIdentifier(m_alias, QStringLiteral("counterparty-alias"), QStringLiteral("Vlastní název"));
    VessaTextPreferences::bindFont(m_alias, notesSheetBodySize);
    notesFieldStyle(m_alias);
    aliasRow->addWidget(m_alias, 1);
    m_save = new VessaSecondaryButton(QStringLiteral("Uložit název"));
    vessaSetIdentifier(m_save, QStringLiteral("counterparty-alias-save"), m_save->text());
    aliasRow->addWidget(m_save);
    aliasColumn->addLayout(aliasRow);
    aliasColumn->addWidget(notesText(QStringLiteral("Prázdným názvem obnovíš údaj z banky. Pojmenování platí jen v tomto "
                                                    "účtu a původní bankovní údaje nepřepisuje."),
                                     notesHelpSize, VessaTheme::Token::SecondaryText));
    m_notice = notesText({}, notesHelpSize, VessaTheme::Token::SecondaryText);
    m_notice->setObjectName(QStringLiteral("counterparty-alias-notice"));
    m_notice->hide();
    aliasColumn->addWidget(m_notice);
    aliasGroup->hide();
    m_layout->addWidget(aliasGroup);
    // One toggle both shows the alias group and turns the chevron, so the arrow always matches
    // whether the group is visible.
    connect(aliasToggle, &QAbstractButton::toggled, aliasGroup, &QWidget::setVisible);
    connect(aliasToggle, &QAbstractButton::toggled, this, [aliasToggle](bool open) {
        aliasToggle->setSymbol(open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
    });
    // Each keystroke reports dirty state, but reportDirty stays silent until the first show.
    connect(m_alias, &QLineEdit::textChanged, this, &CounterpartyProfileSheet::reportDirty);
    connect(m_alias, &QLineEdit::returnPressed, this, &CounterpartyProfileSheet::saveAlias);
    connect(m_save, &QAbstractButton::clicked, this, &CounterpartyProfileSheet::saveAlias);

    QStringList titles;
    QStringList keys;
    for (auto period : CounterpartyProfile::allPeriods) {
        titles << CounterpartyProfile::title(period);
        keys << QString::number(int(period));
    }
    m_periodPicker = new VessaSegmentedControl(titles, keys, QStringLiteral("counterparty-period"),
                                               QStringLiteral("Období protistrany"));
    // The index is set before currentIndexChanged is connected, so this first selection does not
    // call setPeriod.
    m_periodPicker->setCurrentIndex(2);
    connect(m_periodPicker, &VessaSegmentedControl::currentIndexChanged, this,
            [this](int index) { setPeriod(CounterpartyProfile::allPeriods[size_t(index)]); });
    m_layout->addWidget(m_periodPicker, 0, Qt::AlignLeft);

    VurSyncService *sync = m_environment.sync;
    // Any of these four sync signals starts a new profile computation.
    for (auto signal : {&VurSyncService::transactionsChanged, &VurSyncService::accountChanged,
                        &VurSyncService::historyCoverageChanged, &VurSyncService::categoriesChanged})
        connect(sync, signal, this, &CounterpartyProfileSheet::recompute);
    // Without a workspace there are no alias connections, and saveAlias returns before doing
    // anything.
    if (m_environment.workspace) {
        connect(m_environment.workspace, &AccountWorkspace::settingsChanged, this, [this] {
            // The bank title is shown only when a stored alias exists and differs from it. Dirty
            // state is reported again because the stored value that the field is compared with may
            // have changed.
            m_bankName->setVisible(storedAlias() && *storedAlias() != m_transaction.title());
            m_bankName->setText(QStringLiteral("Název z banky: ") + m_transaction.title());
            reportDirty();
        });
        connect(m_environment.workspace, &AccountWorkspace::isAvailableChanged, this,
                [this] { m_save->setEnabled(m_environment.workspace->isAvailable()); });
        m_save->setEnabled(m_environment.workspace->isAvailable());
    }
    if (m_environment.accounts && m_environment.accounts->registry())
        connect(m_environment.accounts->registry(), &VurAccountRegistry::activeChanged, this, [this] {
            // Once the sheet has been shown, a switch to a different active account dismisses it,
            // because its alias and figures belong to the account in m_scope.
            if (m_loaded && notesActiveAccount(m_environment.accounts) != m_scope && m_dismiss)
                m_dismiss();
        });
    m_bankName->setText(QStringLiteral("Název z banky: ") + m_transaction.title());
    m_bankName->setVisible(storedAlias() && *storedAlias() != m_transaction.title());
    // The connection is made before the first recompute, so a value produced by that request also
    // reaches rebuild.
    connect(&m_profile, &DerivedValueSignals::valueChanged, this, &CounterpartyProfileSheet::rebuild);
    // The sheet opens with its figures; later ones are computed on a worker.
    m_profile.setMode(ProfileValue::Mode::synchronous);
    recompute();
    m_profile.setMode(ProfileValue::Mode::concurrent);
}

CounterpartyProfileSheet::~CounterpartyProfileSheet() = default;

// Looks up the alias by the counterparty's identity id in the workspace settings; the result is
// empty when there is no workspace or no entry.
std::optional<QString> CounterpartyProfileSheet::storedAlias() const
{
    if (!m_environment.workspace)
        return std::nullopt;
    const auto &aliases = m_environment.workspace->settings().counterpartyAliases;
    const auto found = aliases.constFind(CounterpartyIdentity(m_transaction).id);
    return found == aliases.constEnd() ? std::nullopt : std::optional(*found);
}

bool CounterpartyProfileSheet::isAliasUnsaved() const
{
    return CounterpartyProfileListing::aliasIsUnsaved(m_alias->text(), storedAlias());
}

// Stays silent before the first show, so text set while the sheet is being built is never reported
// as an unsaved edit.
void CounterpartyProfileSheet::reportDirty()
{
    if (m_loaded && m_onDirtyChange)
        m_onDirtyChange(isAliasUnsaved());
}

// std::exchange returns the old flag, so only the first show gets past this point: it records the
// account scope and loads the stored alias.
void CounterpartyProfileSheet::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (std::exchange(m_loaded, true))
        return;
    m_scope = notesActiveAccount(m_environment.accounts);
    // m_loaded is already true here, so without the blocker setText would emit textChanged and
    // reportDirty would send a dirty report; the explicit false below is sent instead.
    QSignalBlocker quiet(m_alias);
    m_alias->setText(storedAlias().value_or(QString()));
    if (m_onDirtyChange)
        m_onDirtyChange(false);
}

// A hide that Qt reports as non-spontaneous comes from the application rather than the window
// system, and it clears the dirty state that was reported.
void CounterpartyProfileSheet::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous() && m_onDirtyChange)
        m_onDirtyChange(false);
}

void CounterpartyProfileSheet::setPeriod(CounterpartyProfile::Period period)
{
    if (period == m_period)
        return;
    m_period = period;
    // Moves the picker to the period's position in allPeriods. Any currentIndexChanged this emits
    // calls back into setPeriod, which stops at the equality check because m_period is already
    // updated.
    m_periodPicker->setCurrentIndex(int(std::find(CounterpartyProfile::allPeriods.begin(),
                                                  CounterpartyProfile::allPeriods.end(), period)
                                        - CounterpartyProfile::allPeriods.begin()));
    // The listing is reset so a new period starts from the first page of rows instead of keeping
    // the earlier "show more" count.
    m_listing.reset();
    recompute();
}

// Sets the chart currency. An unchanged choice returns early, so picking the same entry again does
// not start a computation.
void CounterpartyProfileSheet::setCurrency(const QString &currency)
{
    if (currency == m_currency)
        return;
    m_currency = currency;
    recompute();
}

// Only the list card is rebuilt; the profile is not computed again.
void CounterpartyProfileSheet::showMore()
{
    m_listing.showMore();
    rebuildList();
}

void CounterpartyProfileSheet::saveAlias()
{
    // The view belongs to the account it was opened for; anything else fails silently.
    if (!m_scope || notesActiveAccount(m_environment.accounts) != m_scope || !m_environment.workspace)
        return;
    AccountWorkspace *workspace = m_environment.workspace;
    // After a successful save the field is reloaded from the stored value. An empty result means
    // the bank name is used again, which picks the notice.
    if (workspace->saveAlias(m_alias->text(), CounterpartyIdentity(m_transaction), *m_scope)) {
        m_alias->setText(storedAlias().value_or(QString()));
        // setText above emits textChanged, so reportDirty may already have run once; the call at
        // the end reports the final state after the notice has changed.
        m_noticeText = m_alias->text().isEmpty() ? bankNameNotice : savedNotice;
    } else {
        m_noticeText = workspace->errorMessage();
    }
    m_notice->setText(m_noticeText.value_or(QString()));
    // The notice is visible only while there is text to show, so a cleared m_noticeText hides it.
    m_notice->setVisible(bool(m_noticeText));
    reportDirty();
}

void CounterpartyProfileSheet::recompute()
{
    VurSyncService *sync = m_environment.sync;
    // Without a transfer exclusion source the IBAN list is empty, and the set is built from the
    // sync account alone.
    const QStringList ibans = m_environment.transferExclusions ? m_environment.transferExclusions->ibans() : QStringList();
    // Uses the environment clock when one is given and falls back to the system clock, so the
    // profile can be computed against a fixed time.
    const Instant now = m_environment.clock ? m_environment.clock->now() : SystemClock().now();
    // Every input is captured by value at request time, so the builder works on a snapshot and
    // does not read the sync service while it runs.
    m_profile.request([movement = m_transaction, movements = sync->transactions(), period = m_period,
                       currency = m_currency, exclusions = TransferExclusionSet(ibans, sync->account()), now] {
        return std::make_shared<const CounterpartyProfile>(
            CounterpartyProfile::make(movement, movements, period, currency, exclusions, now));
    });
}

// Deletes the previous figures block together with its children, which include the old currency
// picker and list card, and builds a new one. The picker pointer is cleared first because the
// chart that would recreate it is optional.
void CounterpartyProfileSheet::rebuild()
{
    if (m_figures)
        delete m_figures;
    m_currencyPicker = nullptr;
    m_figures = new QWidget;
    auto *column = new QVBoxLayout(m_figures);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    const CounterpartyProfile &profile = *m_profile.value();

    column->addWidget(notesText(MonthlyReport::rangeTitle(profile.interval), notesHelpSize, VessaTheme::Token::SecondaryText));
    // Warns when the stored history does not cover the profile's interval, because the totals and
    // the chart then count only the movements that are present.
    if (!MonthlyReport::covers(profile.interval, m_environment.sync->historyCoverage()))
        column->addWidget(notesText(QStringLiteral("Historie nepokrývá celé období. Zobrazuji jen uložené pohyby, součty a "
                                                   "graf mohou být neúplné."),
                                    notesSheetBodySize, VessaTheme::Token::Warning));

    auto *totals = new VessaCard;
    totals->setTitle(QStringLiteral("Příjmy a výdaje"));
    auto *totalsBody = new QWidget;
    auto *totalsColumn = new QVBoxLayout(totalsBody);
    totalsColumn->setContentsMargins(0, 0, 0, 0);
    totalsColumn->setSpacing(6);
    // With no totals a single placeholder line is shown; otherwise each currency gets a heading
    // and income and expense rows.
    if (profile.totals.isEmpty())
        totalsColumn->addWidget(notesText(QStringLiteral("V tomto období nejsou související pohyby."), notesSheetBodySize,
                                          VessaTheme::Token::SecondaryText));
    for (const MovementResultsSummary &total : profile.totals) {
        totalsColumn->addWidget(notesText(total.currency, 16, VessaTheme::Token::Text, QFont::DemiBold));
        totalsColumn->addWidget(amountRow(QStringLiteral("Příjmy"), total.income, total.currency));
        totalsColumn->addWidget(amountRow(QStringLiteral("Výdaje"), total.expenses, total.currency));
        // Transfers between own accounts get a row only when they are not zero, and the label says
        // they are kept out of the totals.
        if (!total.transfers.isZero())
            totalsColumn->addWidget(amountRow(QStringLiteral("Vlastní převody · mimo součty"), total.transfers, total.currency));
    }
    totals->setContent(totalsBody);
    column->addWidget(totals);

    // The chart and its currency picker are built only when there are related rows, so
    // currencyPicker() returns null otherwise.
    if (!profile.rows.isEmpty()) {
        auto *chart = new VessaCard;
        chart->setTitle(QStringLiteral("Vývoj po měsících"));
        auto *chartBody = new QWidget;
        auto *chartColumn = new QVBoxLayout(chartBody);
        chartColumn->setContentsMargins(0, 0, 0, 0);
        chartColumn->setSpacing(8);
        auto *pickerRow = new QHBoxLayout;
        pickerRow->addWidget(notesText(QStringLiteral("Měna grafu"), notesSheetBodySize, VessaTheme::Token::Text));
        m_currencyPicker = new QComboBox;
        m_currencyPicker->setObjectName(QStringLiteral("counterparty-chart-currency"));
        m_currencyPicker->setMaximumWidth(200);
        VessaTextPreferences::bindFont(m_currencyPicker, notesSheetBodySize);
        // The options come from the currencies of the rows together with the current currency, so
        // the current choice is always available.
        m_currencyPicker->addItems(CounterpartyProfileListing::chartCurrencies(profile.rows, m_currency));
        m_currencyPicker->setCurrentText(m_currency);
        // Queued: the rebuild replaces the picker that is still delivering the choice.
        connect(m_currencyPicker, &QComboBox::textActivated, this, &CounterpartyProfileSheet::setCurrency,
                Qt::QueuedConnection);
        pickerRow->addWidget(m_currencyPicker);
        pickerRow->addStretch(1);
        chartColumn->addLayout(pickerRow);
        // The bars are drawn from the monthly history, while the list below uses the individual
        // rows.
        chartColumn->addWidget(new MonthBars(profile.history, m_currency));
        chartColumn->addWidget(notesText(QStringLiteral("Pouze uložené pohyby v ") + m_currency
                                             + QStringLiteral(", bez vlastních převodů. Aktuální měsíc není dokončený."),
                                         notesHelpSize, VessaTheme::Token::SecondaryText));
        chart->setContent(chartBody);
        column->addWidget(chart);
    }

    // Creates an empty card here; rebuildList fills it and can refill it later without rebuilding
    // the figures.
    m_list = new VessaCard;
    m_list->setObjectName(QStringLiteral("counterparty-related"));
    column->addWidget(m_list);
    column->addStretch(1);
    // Added with stretch 1, so the figures take the spare height under the fixed alias and period
    // controls.
    m_layout->addWidget(m_figures, 1);
    rebuildList();
}

// Refills only the related-movements card. The category names are looked up again on each call,
// and the number of entries comes from m_listing.shown, so "show more" only adds rows that are
// already computed.
void CounterpartyProfileSheet::rebuildList()
{
    // The cast holds because rebuild always creates m_list as a VessaCard.
    auto *card = static_cast<VessaCard *>(m_list);
    const CounterpartyProfile &profile = *m_profile.value();
    const int count = int(profile.rows.size());
    card->setTitle(QStringLiteral("Související pohyby · ") + QString::number(count));
    QHash<QString, QString> names;
    for (const CategoryValue &category : m_environment.sync->categories())
        names.insert(category.id, category.name);
    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const int shown = m_listing.shown(count);
    for (int i = 0; i < shown; ++i) {
        const VurTransaction &row = profile.rows.at(i);
        auto *entry = new QWidget;
        auto *lines = new QVBoxLayout(entry);
        lines->setContentsMargins(0, 8, 0, 8);
        lines->setSpacing(5);
        auto *top = new QHBoxLayout;
        top->addWidget(selectableText(notesText(ReminderDates::text(row.date, QStringLiteral("d. M. yyyy")), notesSheetBodySize,
                                            VessaTheme::Token::SecondaryText)), 1);
        top->addWidget(selectableText(notesText(formatMoney(row.amount, row.currency), notesSheetBodySize, VessaTheme::Token::Text,
                                            QFont::Medium)), 0, Qt::AlignRight);
        lines->addLayout(top);
        lines->addWidget(selectableText(notesText(row.title(), notesSheetBodySize, VessaTheme::Token::Text, QFont::Medium)));
        // A message line is added only when the row has a message and it is not empty.
        if (row.message && !row.message->isEmpty())
            lines->addWidget(selectableText(notesText(*row.message, notesSheetBodySize, VessaTheme::Token::SecondaryText)));
        lines->addWidget(selectableText(notesText(MovementAllocation::categoryLabel(row, names), notesHelpSize,
                                              VessaTheme::Token::SecondaryText)));
        column->addWidget(entry);
        // Dividers go only between entries: three entries get dividers after the first and the
        // second.
        if (i + 1 < shown)
            column->addWidget(new VessaDivider);
    }
    // Reset on each rebuild, so moreButton() returns null when nothing is left to show.
    m_more = nullptr;
    if (m_listing.hasMore(count)) {
        m_more = new VessaSecondaryButton(moreTitle);
        m_more->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        connect(m_more, &QAbstractButton::clicked, this, &CounterpartyProfileSheet::showMore);
        column->addWidget(m_more, 0, Qt::AlignLeft);
    }
    card->setContent(body);
}

} // namespace zorvik
