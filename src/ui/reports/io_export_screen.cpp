/*
 * Builds the IO export screen around an IOExportScreenModel owned by the screen. The date pickers
 * and switches write straight into the model's setters, and the model's change signals drive
 * showState and showRates. Those two show or hide the table, the empty states, the footer and the
 * messages, and enable the buttons. Transactions, categories and rate packets are read from the
 * sync service and the optional ČNB rate cache in readInputs, which a RefreshWhenShown gate calls
 * when the sync or cache change signals request it. Rates are fetched for the model's needed
 * dates, and export hands the model's bytes to ExportFileWriter and reports the outcome back to
 * the model.
 */
#include "ui/reports/io_export_screen.h"

#include "core/accounts/vur_sync_service.h"
#include "core/fx/cnb_dates.h"
#include "core/fx/cnb_rate_cache.h"
#include "core/shell/dashboard_navigation.h"
#include "platform/clock.h"
#include "ui/accounts/vessa_sync_empty_state.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_day_picker.h"
#include "ui/design/vessa_disclosure_group.h"
#include "ui/design/vessa_empty_state.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/fx/fx_disclaimer.h"
#include "ui/kit/export_file_writer.h"
#include "ui/kit/refresh_when_shown.h"
#include "ui/kit/screen_frame.h"
#include "core/reports/io_export_table_model.h"

#include <QApplication>
#include <QCheckBox>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace zorvik {

namespace {

const QString exportSymbol = QStringLiteral("arrow.down.to.line");
constexpr int tableHeight = 320;
constexpr int emptyHeight = 220;

// Returns the stored history's account key, or "demo" when it has none. Comparing this key is how
// accountMaybeChanged notices a switch of account.
QString accountKeyOf(const VurSyncService *sync)
{
    return sync->storedHistory().accountKey.value_or(QStringLiteral("demo"));
}

// Two-line cells: the value, and under it a smaller line in a quieter colour (the warning
// colour for candidate rows).
class TwoLineDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Only text with a line break is drawn in two lines; text without one falls through to the
    // default painting.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        // The first break parts the two lines; a later one would only push the second out.
        QString text = QString(opt.text).replace(QLatin1Char('\n'), QChar::LineSeparator);
        const qsizetype cut = text.indexOf(QChar::LineSeparator);
        if (cut < 0) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // The second line gets every later break turned into a space, so "A\nB\nC" is drawn as "A"
        // over "B C".
        const QStringList lines{text.left(cut), text.mid(cut + 1).replace(QChar::LineSeparator, QLatin1Char(' '))};
        // The text is cleared before drawControl, so the style paints background, selection and
        // focus without the text, which is drawn by hand below.
        opt.text.clear();
        const QWidget *widget = opt.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

        const QRect area = opt.rect.adjusted(4, 4, -4, -4);
        const QFont small = VessaTextPreferences::shared().font(12);
        const QFontMetrics top(opt.font);
        const QFontMetrics bottom(small);
        const int height = top.height() + 8 + bottom.height();
        const int y = area.top() + std::max(0, (area.height() - height) / 2);
        const Qt::Alignment horizontal = opt.displayAlignment & Qt::AlignHorizontal_Mask;
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(VessaTheme::color(VessaTheme::Token::Text));
        // Each line is elided at the right to the inset width and keeps the cell's horizontal
        // alignment.
        painter->drawText(QRect(area.left(), y, area.width(), top.height()), horizontal | Qt::AlignVCenter,
                          top.elidedText(lines[0], Qt::ElideRight, area.width()));
        painter->setFont(small);
        const bool warning = index.data(IOExportTableModel::WarningRole).toBool();
        // The small line is in the warning colour when the model's WarningRole is true for the
        // cell, and muted otherwise.
        painter->setPen(VessaTheme::color(warning ? VessaTheme::Token::Warning : VessaTheme::Token::Muted));
        painter->drawText(QRect(area.left(), y + top.height() + 8, area.width(), bottom.height()),
                          horizontal | Qt::AlignVCenter, bottom.elidedText(lines[1], Qt::ElideRight, area.width()));
        // Restoring the painter undoes the font and pen changes before the next cell is painted.
        painter->restore();
    }
};

// Creates a bare widget with a zero-margin horizontal layout and hands the layout back through
// `layout` so the caller can fill it. The widget gets a parent only when the caller adds it
// somewhere.
QWidget *row(QHBoxLayout **layout, int spacing = 12)
{
    auto *widget = new QWidget;
    *layout = new QHBoxLayout(widget);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(spacing);
    return widget;
}

} // namespace

// m_model is created with the current instant, and m_accountKey holds the account key as it is
// now, which later account checks compare against.
IOExportScreen::IOExportScreen(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent), m_environment(environment), m_model(environment.clock->now()),
      m_accountKey(accountKeyOf(environment.sync))
{
    vessaSetIdentifier(this, QStringLiteral("screen-ioExport"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_frame = new ScreenFrame(DashboardSection::IoExport,
                              QStringLiteral("Zahraniční služby · podklady pro účetní, ne daňové podání"));
    root->addWidget(m_frame);
    m_frame->contentLayout()->setSpacing(12);
    m_frame->addContent(new FXDisclaimer);
    // The three build steps must run before the connections and before showState, because
    // showState and showRates dereference the widgets they create.
    buildControls();
    buildMain();
    buildFooter();
    // The trailing stretch keeps the content at the top when the table and footer are hidden.
    m_frame->contentLayout()->addStretch(1);
    // Privacy mode hides the whole screen.
    vessaSensitive(m_frame, false);

    // Each of these model changes can affect rows, messages and buttons, so all of them redraw
    // through showState, which also calls showRates.
    for (auto signal : {&IOExportScreenModel::rowsChanged, &IOExportScreenModel::selectionChanged,
                        &IOExportScreenModel::noticeChanged, &IOExportScreenModel::periodChanged,
                        &IOExportScreenModel::switchesChanged})
        connect(&m_model, signal, this, &IOExportScreen::showState);
    // A change in computing state only affects which buttons are enabled, so showRates is enough.
    connect(&m_model, &IOExportScreenModel::isComputingChanged, this, &IOExportScreen::showRates);
    // While hidden, needed dates are not fetched here; showEvent fetches them when the screen
    // appears.
    connect(&m_model, &IOExportScreenModel::neededDatesChanged, this, [this] {
        if (isVisible())
            prefetch();
    });

    VurSyncService *sync = environment.sync;
    // readInputs is the gate's callback; the sync and cache signals below only call request on it.
    m_gate = new RefreshWhenShown(this, [this] { readInputs(); });
    connect(sync, &VurSyncService::historyChanged, m_gate, &RefreshWhenShown::request);
    connect(sync, &VurSyncService::transactionsChanged, m_gate, &RefreshWhenShown::request);
    connect(sync, &VurSyncService::categoriesChanged, m_gate, &RefreshWhenShown::request);
    // Compared a turn later: choosing the shown account again passes through "demo".
    connect(sync, &VurSyncService::storedHistoryChanged, this,
            [this] { QTimer::singleShot(0, this, &IOExportScreen::accountMaybeChanged); });
    // The rate cache may be absent. Then no rate signals are connected, fetch returns early and
    // showRates treats rates as not loading.
    if (CNBRateCache *rates = environment.cnbRates) {
        connect(rates, &CNBRateCache::packetsChanged, m_gate, &RefreshWhenShown::request);
        for (auto signal : {&CNBRateCache::isLoadingChanged, &CNBRateCache::isStoppingChanged,
                            &CNBRateCache::completedChanged, &CNBRateCache::totalChanged,
                            &CNBRateCache::messageChanged})
            connect(rates, signal, this, &IOExportScreen::showRates);
    }
    // The inputs are read once here so the model starts with the current movements, without
    // waiting for a change signal.
    readInputs();
    showState();
}

void IOExportScreen::buildControls()
{
    QHBoxLayout *pickers = nullptr;
    QWidget *pickerRow = row(&pickers);
    m_from = new VessaDayPicker;
    m_through = new VessaDayPicker;
    vessaSetIdentifier(m_from, QStringLiteral("io-export-from"), QStringLiteral("Od"));
    vessaSetIdentifier(m_through, QStringLiteral("io-export-through"), QStringLiteral("Do"));
    // The pickers and switches are set from the model only here; after that they only write into
    // it.
    m_from->showDay(m_model.from());
    m_through->showDay(m_model.through());
    pickers->addWidget(vessaLabel(QStringLiteral("Od"), 12, VessaTheme::Token::Text));
    pickers->addWidget(m_from);
    pickers->addSpacing(8);
    pickers->addWidget(vessaLabel(QStringLiteral("Do"), 12, VessaTheme::Token::Text));
    pickers->addWidget(m_through);
    pickers->addStretch(1);
    connect(m_from, &VessaDayPicker::dayPicked, &m_model, &IOExportScreenModel::setFrom);
    connect(m_through, &VessaDayPicker::dayPicked, &m_model, &IOExportScreenModel::setThrough);
    m_frame->addContent(pickerRow);

    m_candidates = new QCheckBox(QStringLiteral("Zahrnout cizoměnové pohyby jako kandidáty"));
    m_income = new QCheckBox(QStringLiteral("Včetně příjmů"));
    vessaSetIdentifier(m_candidates, QStringLiteral("io-export-candidates"));
    vessaSetIdentifier(m_income, QStringLiteral("io-export-income"));
    m_candidates->setChecked(m_model.includeCandidates());
    m_income->setChecked(m_model.includeIncome());
    connect(m_candidates, &QCheckBox::toggled, &m_model, &IOExportScreenModel::setIncludeCandidates);
    connect(m_income, &QCheckBox::toggled, &m_model, &IOExportScreenModel::setIncludeIncome);
    m_frame->addContent(m_candidates);
    m_frame->addContent(m_income);

    m_explanation = new VessaDisclosureGroup(QStringLiteral("Jak vybíráme služby"), 12, VessaTheme::Token::Muted);
    m_explanation->setContent(vessaLabel(QStringLiteral("Zařazení do Zahraniční služba nebo cizí měna je jen výběrové "
                                                        "vodítko. Ověř dodavatele a vyřaď nevhodné řádky. Export "
                                                        "částky nezakládá povinnost k DPH."),
                                         12, VessaTheme::Token::Muted));
    m_frame->addContent(m_explanation);

    // The warning text is fixed; showState only shows or hides it, depending on whether the model
    // reports a period warning.
    m_warning = vessaLabel(IOExportScreenModel::invertedPeriodWarning, 12, VessaTheme::Token::Warning);
    vessaSetIdentifier(m_warning, QStringLiteral("io-export-period-warning"));
    m_frame->addContent(m_warning);
}

void IOExportScreen::buildMain()
{
    // The table model reads its rows from m_model, so the table follows the screen model without
    // further wiring.
    m_tableModel = new IOExportTableModel(&m_model, this);
    m_table = new QTableView;
    vessaSetIdentifier(m_table, QStringLiteral("io-export-table"), QStringLiteral("Řádky exportu"));
    m_table->setModel(m_tableModel);
    auto *twoLines = new TwoLineDelegate(m_table);
    // One delegate instance, owned by the table, draws both two-line columns.
    m_table->setItemDelegateForColumn(IOExportTableModel::SupplierColumn, twoLines);
    m_table->setItemDelegateForColumn(IOExportTableModel::CZKColumn, twoLines);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    // With sorting off, rows stay in the order the model gives them.
    m_table->setSortingEnabled(false);
    // Word wrap is off because the delegate elides each line itself.
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->setFixedHeight(tableHeight);
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(false);
    // The supplier column takes the remaining width; the other columns get scaled widths from
    // fitRows and stay user-resizable.
    header->setSectionResizeMode(IOExportTableModel::SupplierColumn, QHeaderView::Stretch);
    // Ideal widths at the standard text size, two lines per row 8 apart; both grow with the text.
    const auto fitRows = [this] {
        const qreal factor = VessaTextPreferences::shared().factor();
        const std::pair<int, int> widths[] = {{IOExportTableModel::SwitchColumn, 45},
                                              {IOExportTableModel::DateColumn, 90},
                                              {IOExportTableModel::AmountColumn, 110},
                                              {IOExportTableModel::CZKColumn, 125}};
        for (const auto &[column, width] : widths)
            m_table->setColumnWidth(column, qRound(width * factor));
        const int small = QFontMetrics(VessaTextPreferences::shared().font(12)).height();
        // A row holds the table's font line, the delegate's 8-pixel gap and the 12-point second
        // line. The extra 12 covers the delegate's 4-pixel inset at top and bottom, with room to
        // spare.
        m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 8 + small + 12);
    };
    // The font is bound before fitRows runs, so m_table->fontMetrics() already reflects the
    // 13-point text.
    VessaTextPreferences::bindFont(m_table, 13);
    fitRows();
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, fitRows);
    vessaSensitive(m_table, false);
    m_frame->addContent(m_table);

    auto *showMovements = new VessaButton(QStringLiteral("Zobrazit pohyby"), VessaButton::Kind::Primary);
    vessaSetIdentifier(showMovements, QStringLiteral("io-export-show-movements"));
    // Without navigation the button does nothing. With it, the transaction filter is cleared
    // before switching to the transactions section, so all movements are listed.
    connect(showMovements, &QAbstractButton::clicked, this, [this] {
        if (DashboardNavigation *navigation = m_environment.navigation) {
            navigation->clearTransactionFilter();
            navigation->setSelection(DashboardSection::Transactions);
        }
    });
    // This empty state is shown when there are movements but no rows in the period. The sync empty
    // state below is shown when there are no movements at all.
    m_empty = new VessaEmptyState(exportSymbol, QStringLiteral("V tomhle období nemáš vybrané žádné zahraniční služby."),
                                  QStringLiteral("Zatím tu nic není"), VessaTheme::Token::Info, emptyHeight,
                                  {showMovements});
    vessaSetIdentifier(m_empty, QStringLiteral("io-export-empty"));
    m_frame->addContent(m_empty);
    m_syncEmpty = new VessaSyncEmptyState(m_environment, exportSymbol,
                                          QStringLiteral("Nejdřív si synchronizuj pohyby pro export."),
                                          QStringLiteral("Načti si pohyby"), emptyHeight);
    vessaSetIdentifier(m_syncEmpty, QStringLiteral("io-export-sync-empty"));
    m_frame->addContent(m_syncEmpty);
}

void IOExportScreen::buildFooter()
{
    QVBoxLayout *layout = nullptr;
    m_footer = new QWidget;
    layout = new QVBoxLayout(m_footer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    m_summary = vessaLabel(QString(), 14, VessaTheme::Token::Text);
    vessaSetIdentifier(m_summary, QStringLiteral("io-export-summary"));
    layout->addWidget(m_summary);
    vessaSensitive(m_summary, false);
    m_missing = vessaLabel(QString(), 12, VessaTheme::Token::Warning);
    vessaSetIdentifier(m_missing, QStringLiteral("io-export-missing"));
    layout->addWidget(m_missing);

    QHBoxLayout *progress = nullptr;
    m_progressRow = row(&progress, 8);
    m_progress = new QProgressBar;
    // A range of 0 to 0 turns the bar into a busy indicator with no fixed progress.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setFixedSize(80, 8);
    m_progressLabel = vessaLabel(QString(), 12, VessaTheme::Token::SecondaryText);
    m_stop = new VessaButton(QStringLiteral("Zastavit"));
    vessaSetIdentifier(m_stop, QStringLiteral("io-export-stop"));
    // Stopping is requested only once; showRates also disables the button while a stop is pending.
    connect(m_stop, &QAbstractButton::clicked, this, [this] {
        if (CNBRateCache *rates = m_environment.cnbRates; rates && !rates->isStopping())
            rates->setStopping(true);
    });
    progress->addWidget(m_progress);
    progress->addWidget(m_progressLabel);
    progress->addWidget(m_stop);
    progress->addStretch(1);
    layout->addWidget(m_progressRow);

    QHBoxLayout *buttons = nullptr;
    QWidget *buttonRow = row(&buttons);
    m_refresh = new VessaButton(QStringLiteral("Obnovit kurzy"));
    m_refresh->setSymbol(QStringLiteral("arrow.clockwise"));
    vessaSetIdentifier(m_refresh, QStringLiteral("io-export-refresh"));
    m_csv = new VessaButton(QStringLiteral("Exportovat CSV"), VessaButton::Kind::Primary);
    vessaSetIdentifier(m_csv, QStringLiteral("io-export-csv"));
    m_json = new VessaButton(QStringLiteral("Exportovat JSON"));
    vessaSetIdentifier(m_json, QStringLiteral("io-export-json"));
    connect(m_refresh, &QAbstractButton::clicked, this, &IOExportScreen::refreshRates);
    connect(m_csv, &QAbstractButton::clicked, this, [this] { save(false); });
    connect(m_json, &QAbstractButton::clicked, this, [this] { save(true); });
    buttons->addWidget(m_refresh);
    buttons->addStretch(1);
    buttons->addWidget(m_csv);
    buttons->addWidget(m_json);
    layout->addWidget(buttonRow);
    m_frame->addContent(m_footer);

    // The rates message and the notice sit outside the footer, so they stay visible when there are
    // no rows.
    m_ratesMessage = vessaLabel(QString(), 12, VessaTheme::Token::Steel);
    vessaSetIdentifier(m_ratesMessage, QStringLiteral("io-export-rates-message"));
    m_frame->addContent(m_ratesMessage);
    m_notice = vessaLabel(QString(), 12, VessaTheme::Token::Steel);
    vessaSetIdentifier(m_notice, QStringLiteral("io-export-notice"));
    m_frame->addContent(m_notice);
}

void IOExportScreen::readInputs()
{
    const VurSyncService *sync = m_environment.sync;
    // Without a rate cache the model gets an empty packet set.
    m_model.setInputs(sync->transactions(), sync->categories(),
                      m_environment.cnbRates ? m_environment.cnbRates->packets() : CNBRateCache::Packets());
    // The first movements change the empty state even when the rows stay empty.
    showState();
}

void IOExportScreen::showState()
{
    m_warning->setVisible(m_model.periodWarning().has_value());
    const bool hasRows = !m_model.rows().isEmpty();
    m_table->setVisible(hasRows);
    // The table, the two empty states and the footer depend only on whether there are rows and
    // whether there are movements, so exactly one of the table and the two empty states is
    // visible.
    m_empty->setVisible(!hasRows && m_model.hasTransactions());
    m_syncEmpty->setVisible(!hasRows && !m_model.hasTransactions());
    m_footer->setVisible(hasRows);
    // The summary and missing-rate text are refreshed only while there are rows; without rows the
    // footer holding them is hidden.
    if (hasRows) {
        m_summary->setText(m_model.summary());
        const std::optional<QString> missing = m_model.missingWarning();
        m_missing->setText(missing.value_or(QString()));
        m_missing->setVisible(missing.has_value());
    }
    m_notice->setText(m_model.notice().value_or(QString()));
    m_notice->setVisible(m_model.notice().has_value());
    // showRates runs last, so button states follow the rows just shown.
    showRates();
}

void IOExportScreen::showRates()
{
    const CNBRateCache *rates = m_environment.cnbRates;
    const bool loading = rates && rates->isLoading();
    m_progressRow->setVisible(loading);
    if (loading) {
        // Shows the cache's progress as completed / total, for example "Kurzy ČNB: 3 / 10".
        m_progressLabel->setText(QStringLiteral("Kurzy ČNB: %1 / %2").arg(rates->completed()).arg(rates->total()));
        m_stop->setEnabled(!rates->isStopping());
    }
    // Both export buttons use the same model check, which is given whether the cache is loading.
    m_refresh->setEnabled(m_model.canRefreshRates(loading));
    m_csv->setEnabled(m_model.canExport(loading));
    m_json->setEnabled(m_model.canExport(loading));
    const std::optional<QString> message = rates ? rates->message() : std::nullopt;
    m_ratesMessage->setText(message.value_or(QString()));
    m_ratesMessage->setVisible(message.has_value());
}

void IOExportScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Each time the screen is shown, the rates for the currently needed dates are requested.
    prefetch();
}

void IOExportScreen::prefetch()
{
    fetch(m_model.neededDates());
}

void IOExportScreen::refreshRates()
{
    // The refresh button asks for the model's refresh dates rather than only the needed ones.
    fetch(m_model.refreshDates());
}

void IOExportScreen::fetch(const QStringList &days)
{
    CNBRateCache *rates = m_environment.cnbRates;
    if (!rates)
        return;
    QList<Instant> dates;
    for (const QString &day : days) {
        // Each day is parsed as yyyy-MM-dd; strings that do not parse are dropped.
        if (const std::optional<Instant> date = CNBDates::parse(day, QStringLiteral("yyyy-MM-dd")))
            dates.append(*date);
    }
    // When nothing parses, the cache is not called at all.
    if (dates.isEmpty())
        return;
    // The run belongs to the shared cache, which ignores it while another is loading; the
    // screen follows it only through the cache's values.
    rates->refresh(dates, false);
}

void IOExportScreen::save(bool json)
{
    const CNBRateCache *rates = m_environment.cnbRates;
    // The same check as the enabled state of the buttons is repeated here, so a direct call to
    // save is refused while export is not possible.
    if (!m_model.canExport(rates && rates->isLoading()))
        return;
    const std::optional<QByteArray> bytes = m_model.fileData(json);
    // The model may have no file data, and then nothing is written.
    if (!bytes)
        return;
    ExportFileWriter::save(*bytes, m_model.fileName(json),
                           json ? QStringLiteral("application/json") : QStringLiteral("text/csv"),
                           [screen = QPointer<IOExportScreen>(this)](bool written) {
                               if (screen)
                                   screen->m_model.saved(written);
                           });
}

void IOExportScreen::accountMaybeChanged()
{
    const QString key = accountKeyOf(m_environment.sync);
    // The model is reset only when the key really differs from the last one seen, so selecting the
    // same account keeps the period, switches and rows.
    if (key == m_accountKey)
        return;
    m_accountKey = key;
    m_model.resetForAccount();
}

} // namespace zorvik
