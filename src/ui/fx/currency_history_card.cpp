/*
 * Builds a rate series for one code and period from the years the history model has loaded, and
 * shows it as a chart, a summary and an optional table, beside notices for loading, errors,
 * storage, partial data and no data. refresh is the one place that recomputes: it rebuilds the
 * code menu, the series and the displayed index from the model and the clock, then shows or hides
 * each part. The setters, the model's signals and the table's selection all end in refresh. Loads
 * are requested from the model in two ways. On show and on a period change the card makes an
 * automatic load and cancels the previous one; the load button makes a user load. A date chosen on
 * the chart or in the table goes to setSelectedDate, and the use button hands the displayed
 * point's date and the current code to the callback.
 */
#include "ui/fx/currency_history_card.h"

#include "core/fx/cnb_dates.h"
#include "core/fx/cnb_history_model.h"
#include "core/fx/currency_catalog.h"
#include "core/fx/currency_history_view.h"
#include "foundation/prague_calendar.h"
#include "platform/clock.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_segmented_control.h"
#include "ui/design/vessa_shown.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/fx/currency_history_chart.h"
#include "ui/fx/fx_texts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// fillTable stores PragueCalendar::dayKey in each row, and the selection handler parses it back
// with this format, so the two must agree for a row click to select its day.
const QString dayKeyFormat = QStringLiteral("yyyy-MM-dd");

// Titles and keys follow the order of allPeriods, so a segment index maps back to its period
// through allPeriods().value(index).
QStringList periodTitles()
{
    QStringList titles;
    for (auto period : CurrencyHistorySeries::allPeriods())
        titles.append(CurrencyHistorySeries::title(period));
    return titles;
}

// Each key is the period's enum value written as a decimal number.
QStringList periodKeys()
{
    QStringList keys;
    for (auto period : CurrencyHistorySeries::allPeriods())
        keys.append(QString::number(int(period)));
    return keys;
}

} // namespace

// The widgets are made without a parent and are reparented when their layouts are installed and
// the content is set on the card.
CurrencyHistoryCard::CurrencyHistoryCard(const ViewEnvironment &environment, UseInConverter useInConverter,
                                         QWidget *parent)
    : VessaCard(parent)
    , m_environment(environment)
    , m_useInConverter(std::move(useInConverter))
    , m_codePicker(new QComboBox)
    , m_periodPicker(new VessaSegmentedControl(periodTitles(), periodKeys(), QStringLiteral("currency-history-period"),
                                               QStringLiteral("Období grafu")))
    , m_loading(new QWidget)
    , m_error(fxLabel(QString(), 12, VessaTheme::Token::Warning))
    , m_storage(fxLabel(QString(), 12, VessaTheme::Token::Warning))
    , m_partial(fxLabel(CurrencyHistoryView::partialText, 12, VessaTheme::Token::Warning))
    , m_empty(fxLabel(CurrencyHistoryView::emptyText, 12, VessaTheme::Token::SecondaryText))
    , m_body(new QWidget)
    , m_chart(new CurrencyHistoryChart)
    , m_selectedLabel(fxLabel(QString(), 14))
    , m_use(new VessaButton(QStringLiteral("Použít tento den a měnu v převodníku")))
    , m_change(fxLabel(QString(), 12, VessaTheme::Token::SecondaryText))
    , m_count(fxLabel(QString(), 12, VessaTheme::Token::SecondaryText))
    , m_tableToggle(new VessaButton(QStringLiteral("Hodnoty v tabulce")))
    , m_load(new VessaButton(QStringLiteral("Načíst historii")))
{
    setTitle(QStringLiteral("Historie kurzu"));
    setAccent(VessaTheme::Token::Blue);
    vessaSetIdentifier(this, QStringLiteral("currency-history"));

    vessaSetIdentifier(m_codePicker, QStringLiteral("currency-history-code"), QStringLiteral("Měna grafu"));
    VessaTextPreferences::bindFont(m_codePicker, 13);
    m_codePicker->setMinimumWidth(100);
    m_periodPicker->setMaximumWidth(220);
    auto *header = new QHBoxLayout;
    header->addWidget(m_codePicker);
    header->addStretch(1);
    header->addWidget(m_periodPicker, 1);

    auto *loadingRow = new QHBoxLayout(m_loading);
    loadingRow->setContentsMargins(0, 0, 0, 0);
    loadingRow->addWidget(fxProgressIndicator());
    loadingRow->addWidget(fxLabel(QStringLiteral("Načítám historii ČNB…"), 12, VessaTheme::Token::SecondaryText), 1);

    vessaSetIdentifier(m_selectedLabel, QStringLiteral("currency-history-selected"));
    vessaSetIdentifier(m_use, QStringLiteral("currency-history-use"),
                       QStringLiteral("Použít tento den a měnu v převodníku"));
    m_use->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    m_tableToggle->setCheckable(true);
    m_tableToggle->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    vessaSetIdentifier(m_tableToggle, QStringLiteral("currency-history-table-toggle"),
                       QStringLiteral("Hodnoty v tabulce"));

    auto *body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(8);
    body->addWidget(m_chart);
    body->addWidget(m_selectedLabel);
    body->addWidget(m_use, 0, Qt::AlignLeft);
    body->addWidget(m_change);
    body->addWidget(m_count);
    body->addWidget(m_tableToggle, 0, Qt::AlignLeft);

    m_load->setSymbol(QStringLiteral("arrow.clockwise"));
    m_load->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    vessaSetIdentifier(m_load, QStringLiteral("currency-history-refresh"), QStringLiteral("Načíst historii"));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(VessaCard::spacing);
    column->addLayout(header);
    column->addWidget(m_loading);
    column->addWidget(m_error);
    column->addWidget(m_storage);
    column->addWidget(m_partial);
    column->addWidget(m_empty);
    column->addWidget(m_body);
    column->addWidget(m_load, 0, Qt::AlignLeft);
    column->addStretch(1);
    setContent(content);

    // activated fires only on a user's choice, so the menu rebuild in refresh does not loop back
    // into setCode.
    connect(m_codePicker, &QComboBox::activated, this, [this](int index) { setCode(m_codePicker->itemText(index)); });
    // QList::value gives a default-constructed period for an index outside the list.
    connect(m_periodPicker, &VessaSegmentedControl::currentIndexChanged, this,
            [this](int index) { setPeriod(CurrencyHistorySeries::allPeriods().value(index)); });
    connect(m_chart, &CurrencyHistoryChart::dateSelected, this, [this](Instant date) { setSelectedDate(date); });
    // Acts only when a point is displayed and a callback exists; refresh sets the series and
    // m_displayed together, so the index is valid for the current series.
    connect(m_use, &QAbstractButton::clicked, this, [this] {
        if (m_displayed && m_useInConverter)
            m_useInConverter(m_series.points.at(*m_displayed).date, m_code);
    });
    connect(m_tableToggle, &QAbstractButton::toggled, this, &CurrencyHistoryCard::showTable);
    connect(m_load, &QAbstractButton::clicked, this, [this] { load(true); });
    CNBHistoryModel *history = m_environment.cnbHistory;
    // Each of the four model signals leads to refresh, which redraws every notice and the series
    // from the model's current state.
    for (auto signal : {&CNBHistoryModel::yearsChanged, &CNBHistoryModel::isLoadingChanged,
                        &CNBHistoryModel::errorMessageChanged, &CNBHistoryModel::storageMessageChanged})
        connect(history, signal, this, &CurrencyHistoryCard::refresh);
    refresh();
}

CurrencyHistoryCard::~CurrencyHistoryCard()
{
    // Cancels the token of the last automatic load when the card goes away.
    m_automaticLoad.cancel();
}

void CurrencyHistoryCard::setCodes(const QStringList &codes)
{
    // Each setter returns early on an unchanged value, which skips a needless refresh.
    if (codes == m_codes)
        return;
    m_codes = codes;
    refresh();
}

void CurrencyHistoryCard::setCode(const QString &code)
{
    if (code == m_code)
        return;
    m_code = code;
    refresh();
}

void CurrencyHistoryCard::setPeriod(CurrencyHistorySeries::Period period)
{
    if (period == m_period)
        return;
    m_period = period;
    // Keeps the segmented control in step when the period is set from outside. If that call
    // re-enters setPeriod through the control's signal, m_period already matches, so the early
    // return stops it.
    m_periodPicker->setCurrentIndex(int(CurrencyHistorySeries::allPeriods().indexOf(period)));
    refresh();
    // A hidden card skips the load here; showEvent loads the period's years when the card appears.
    if (isVisible())
        load(false);
}

void CurrencyHistoryCard::setSelectedDate(std::optional<Instant> date)
{
    if (date == m_selected)
        return;
    m_selected = date;
    refresh();
}

void CurrencyHistoryCard::showEvent(QShowEvent *event)
{
    VessaCard::showEvent(event);
    load(false);
}

void CurrencyHistoryCard::load(bool userInitiated)
{
    const QList<qint64> years = CurrencyHistorySeries::years(m_period, m_environment.clock->now());
    if (userInitiated) {
        // A user load passes true and no token, so a later automatic load cannot cancel it.
        m_environment.cnbHistory->refresh(years, true);
        return;
    }
    // Only the newest automatic load counts.
    m_automaticLoad.cancel();
    m_automaticLoad = CancellationSource();
    m_environment.cnbHistory->refresh(years, false, m_automaticLoad.token());
}

void CurrencyHistoryCard::refresh()
{
    const CNBHistoryModel &history = *m_environment.cnbHistory;
    const Instant now = m_environment.clock->now();
    // The menu lists the screen's codes merged with the model's codes through historyCodes, with
    // m_code marked as current.
    const QStringList codes = CurrencyHistoryView::historyCodes(m_codes, history.codes());
    fxSetMenuItems(m_codePicker, codes, m_code);
    m_series = CurrencyHistorySeries::make(history.years().values(), m_code, m_period, now);
    // The selected date is turned into an index in the new series, so the selection holds across a
    // period change whenever the series still has a point for it.
    m_displayed = CurrencyHistoryView::displayedIndex(m_series.points, m_selected);

    vessaSetShown(m_loading, history.isLoading());
    vessaSetShown(m_error, bool(history.errorMessage()));
    m_error->setText(history.errorMessage().value_or(QString()));
    vessaSetShown(m_storage, bool(history.storageMessage()));
    m_storage->setText(history.storageMessage().value_or(QString()));
    // The partial notice stays hidden during a load, so it does not flash while the missing years
    // are still coming.
    vessaSetShown(m_partial, !history.isLoading() && CurrencyHistoryView::isPartial(history.years(), m_period, now));
    // The empty notice and the body are opposites: exactly one of them shows.
    vessaSetShown(m_empty, m_series.points.isEmpty());
    vessaSetShown(m_body, !m_series.points.isEmpty());
    m_load->setEnabled(!history.isLoading());

    m_chart->setSeries(m_series.points, m_code, m_displayed);
    vessaSetShown(m_selectedLabel, bool(m_displayed));
    vessaSetShown(m_use, bool(m_displayed));
    if (m_displayed)
        m_selectedLabel->setText(CurrencyHistoryView::selectedText(m_series.points.at(*m_displayed), m_code));
    const std::optional<QString> change = CurrencyHistoryView::changeLine(m_series);
    vessaSetShown(m_change, bool(change));
    m_change->setText(change.value_or(QString()));
    m_count->setText(CurrencyHistoryView::countLine(m_series.points.size()));
    // Does nothing until the table toggle has first created the table.
    fillTable();
}

void CurrencyHistoryCard::showTable(bool shown)
{
    // The table is made only the first time it is shown. It is filled before its selection signal
    // is connected, so the first fill does not select a date.
    if (shown && !m_table) {
        m_table = new QTableWidget(0, 2);
        vessaSetIdentifier(m_table, QStringLiteral("currency-history-table"));
        m_table->setFixedHeight(200);
        m_table->verticalHeader()->hide();
        m_table->setSelectionMode(QAbstractItemView::SingleSelection);
        m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        m_table->setShowGrid(false);
        VessaTextPreferences::bindFont(m_table, 12);
        m_body->layout()->addWidget(m_table);
        fillTable();
        connect(m_table, &QTableWidget::itemSelectionChanged, this, [this] {
            const QList<QTableWidgetItem *> selected = m_table->selectedItems();
            if (selected.isEmpty()) {
                setSelectedDate(std::nullopt);
                return;
            }
            // Parses the day key stored in the row. The resulting refresh refills the table under
            // a signal blocker and selects the same row again, so the chain stops there.
            setSelectedDate(CNBDates::parse(selected.first()->data(Qt::UserRole).toString(), dayKeyFormat));
        });
    }
    if (m_table)
        m_table->setVisible(shown);
}

void CurrencyHistoryCard::fillTable()
{
    if (!m_table)
        return;
    // Blocks the table's signals so that clearSelection and selectRow do not send
    // itemSelectionChanged back into setSelectedDate and refresh.
    const QSignalBlocker blocker(m_table);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Datum"), QStringLiteral("Kč za 1 ") + m_code});
    // setRowCount drops any extra rows, and setItem replaces the old items, which the table owns.
    m_table->setRowCount(int(m_series.points.size()));
    for (int row = 0; row < m_series.points.size(); ++row) {
        const CurrencyHistorySeries::Point &point = m_series.points.at(row);
        auto *day = new QTableWidgetItem(CurrencyHistoryView::dayText(point));
        day->setData(Qt::UserRole, PragueCalendar::dayKey(point.date));
        m_table->setItem(row, 0, day);
        auto *rate = new QTableWidgetItem(CurrencyCatalog::rateText(point.rate));
        rate->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_table->setItem(row, 1, rate);
    }
    m_table->clearSelection();
    // Selects the displayed row again, so the table matches the chart's marker after each refill.
    if (m_displayed)
        m_table->selectRow(int(*m_displayed));
}

} // namespace zorvik
