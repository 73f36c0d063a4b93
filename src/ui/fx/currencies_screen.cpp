/*
 * Builds the currencies screen. It has a heading with a rate refresh button, a status line with a
 * three-way panel picker and a freshness card, three panels for rates, spending and alerts, and a
 * footer that explains conversions. The rates panel is built at once; the spending and alerts
 * cards are created the first time their panel is chosen. One list of currency codes is drawn from
 * the latest rates, the preferences and the currencies found in the account's movements. It is
 * recomputed whenever any of these changes and is pushed to the converter, history, table and
 * alerts cards. The screen also tells the daily refresh when it is shown or hidden, and switches
 * to the alerts panel when an open request is pending.
 */
#include "ui/fx/currencies_screen.h"

#include "core/accounts/vur_sync_service.h"
#include "core/fx/cnb_rate_cache.h"
#include "core/fx/cnb_today_refresh.h"
#include "core/fx/cnb_transport.h"
#include "core/fx/currency_alerts_model.h"
#include "core/fx/currency_catalog.h"
#include "core/fx/currency_freshness.h"
#include "core/fx/currency_preferences.h"
#include "core/fx/currency_rate_list.h"
#include "core/movements/workspace_search_state.h"
#include "platform/clock.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_search_input.h"
#include "ui/design/vessa_segmented_control.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_shown.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/workspace_search_field.h"
#include "ui/fx/currency_alerts_card.h"
#include "ui/fx/currency_converter_card.h"
#include "ui/fx/currency_freshness_card.h"
#include "ui/fx/currency_history_card.h"
#include "ui/fx/currency_rates_table.h"
#include "ui/fx/foreign_currency_spending_card.h"
#include "ui/fx/fx_texts.h"
#include "ui/kit/refresh_when_shown.h"
#include "ui/kit/scene_activity.h"
#include "ui/kit/screen_frame.h"

#include <QBoxLayout>
#include <QHideEvent>
#include <QSet>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace zorvik {

namespace {

const QString ratesPagePath = QStringLiteral("/cs/financni-trhy/devizovy-trh/kurzy-devizoveho-trhu/kurzy-devizoveho-trhu/");

// Keeps only the host of the configured base URL and always uses https with the fixed page path,
// whatever scheme or path the base URL has.
QUrl ratesPage()
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(CNBTransport::configuredBaseUrl().host());
    url.setPath(ratesPagePath);
    return url;
}

// Makes a vertical column with no margins and returns its layout through the out-parameter, so
// callers get both the widget and its layout from one call.
QWidget *column(QWidget *parent, int spacing, QVBoxLayout **layout)
{
    auto *widget = new QWidget(parent);
    *layout = new QVBoxLayout(widget);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(spacing);
    return widget;
}

} // namespace

CurrenciesScreen::CurrenciesScreen(const ViewEnvironment &environment, QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_preferences(environment.currencyPreferences)
    , m_timeline(new QTimer(this))
{
    // A child, so that the figures of a screen left for another fall silent with it.
    m_movementCurrencies.setParent(this);
    vessaSetIdentifier(this, QStringLiteral("screen-currencies"));
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    m_frame = new ScreenFrame(DashboardSection::Currencies, QStringLiteral("Kurzy ČNB a orientační přepočty"));
    root->addWidget(m_frame);
    buildHeading();
    QVBoxLayout *status = nullptr;
    auto *statusLine = column(nullptr, 12, &status);
    // The segment order must match the Panel enum: the picker's index is cast straight to Panel,
    // and setPanel writes int(panel) back to the picker.
    m_panelPicker = new VessaSegmentedControl(
        {QStringLiteral("Kurzy a historie"), QStringLiteral("Moje výdaje"), QStringLiteral("Upozornění")},
        {QStringLiteral("rates"), QStringLiteral("spending"), QStringLiteral("alerts")}, QStringLiteral("currency-panel"),
        QStringLiteral("Část přehledu měn"));
    m_panelPicker->setMaximumWidth(500);
    status->addWidget(m_panelPicker, 0, Qt::AlignLeft);
    m_freshness = new CurrencyFreshnessCard(environment);
    status->addWidget(m_freshness);
    m_frame->setStatusLine(statusLine);
    QWidget *body = m_frame->contentArea();

    QVBoxLayout *rates = nullptr;
    m_ratesPanel = column(body, 16, &rates);
    m_strip = new CurrencyFavoritesStrip(*m_preferences, environment, m_ratesPanel);
    rates->addWidget(m_strip);
    // The converter takes the loop's token, which the destructor cancels; manual refreshes carry
    // the same token.
    m_converter = new CurrencyConverterCard(*m_preferences, environment, m_loop.token());
    // A choice made in the history card goes to useInConverter, which sets the converter's date
    // and source and then scrolls to the converter.
    m_history = new CurrencyHistoryCard(environment,
                                        [this](Instant date, const QString &code) { useInConverter(date, code); });
    // Converter and history are stacked here; applyWidth turns this layout sideways when the
    // screen is wide.
    m_pair = new QBoxLayout(QBoxLayout::TopToBottom);
    m_pair->setSpacing(16);
    m_pair->addWidget(m_converter, 0, Qt::AlignTop);
    m_pair->addWidget(m_history, 1);
    rates->addLayout(m_pair);
    m_table = new CurrencyRatesTable(*m_preferences, environment);
    rates->addWidget(m_table);
    m_frame->addContent(m_ratesPanel);

    // The other two panels keep their places; their cards come when first shown.
    QVBoxLayout *spending = nullptr;
    m_spendingPanel = column(body, 16, &spending);
    m_spendingPanel->hide();
    m_frame->addContent(m_spendingPanel);
    QVBoxLayout *alerts = nullptr;
    m_alertsPanel = column(body, 16, &alerts);
    m_alertsPanel->hide();
    m_frame->addContent(m_alertsPanel);
    // The explanation footer sits below all three panels and stays visible whichever panel is
    // shown.
    m_frame->addContent(buildExplanation());

    connect(m_panelPicker, &VessaSegmentedControl::currentIndexChanged, this,
            [this](int index) { setPanel(static_cast<Panel>(index)); });
    CNBRateCache *cache = environment.cnbRates;
    // Any change of the rate packets, the loading state or the attempts recomputes the codes and
    // the refresh button's state.
    for (auto signal : {&CNBRateCache::packetsChanged, &CNBRateCache::isLoadingChanged, &CNBRateCache::attemptsChanged})
        connect(cache, signal, this, [this] {
            refreshCodes();
            updateRefreshButton();
        });
    for (auto signal : {&CurrencyPreferences::favoritesChanged, &CurrencyPreferences::sourceChanged,
                        &CurrencyPreferences::targetChanged})
        connect(m_preferences, signal, this, &CurrenciesScreen::refreshCodes);
    if (environment.sync) {
        // Changed transactions reach countMovementCurrencies through the gate's request rather
        // than by a direct call.
        auto *gate = new RefreshWhenShown(this, [this] { countMovementCurrencies(); });
        connect(environment.sync, &VurSyncService::transactionsChanged, gate, &RefreshWhenShown::request);
        connect(environment.sync, &VurSyncService::accountChanged, this, &CurrenciesScreen::refreshAccount);
    }
    // While the screen is hidden, a pending open request waits for showEvent to take it.
    connect(environment.currencyAlerts, &CurrencyAlertsModel::openPendingChanged, this, [this] {
        if (isVisible())
            takeOpenRequest();
    });
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, &CurrenciesScreen::applyWidth);
    // The search command scrolls the rates table into view, on the rates panel only.
    connect(m_table->searchInput()->search()->state(), &WorkspaceSearchState::focusRequestChanged, this, [this] {
        if (m_panel == Panel::rates)
            scrollTo(m_table, false);
    });
    // Polled every 15 seconds, so the refresh button's enabled state and help text follow the
    // clock and not only the cache's signals.
    connect(m_timeline, &QTimer::timeout, this, &CurrenciesScreen::updateRefreshButton);
    m_timeline->start(15000);

    // The movements' currencies join the codes when known: at once from the service's
    // index, else from a worker. Followed from here on, so that the cards take their
    // codes once.
    countMovementCurrencies();
    connect(&m_movementCurrencies, &DerivedValueSignals::valueChanged, this, &CurrenciesScreen::refreshCodes);
    // Reads any value that countMovementCurrencies may already have set synchronously, since the
    // change signal was not yet connected when it ran.
    refreshCodes();
    updateRefreshButton();
    refreshAccount();
    // Builds nothing new, because the rates panel already exists, but brings the picker and the
    // visibility of the three panels into line.
    setPanel(Panel::rates);
    applyWidth();
}

CurrenciesScreen::~CurrenciesScreen()
{
    // Withdraws this screen from the daily refresh, then cancels the loop whose token the
    // converter and manual refreshes carry.
    if (CNBTodayRefresh *refresh = m_environment.cnbTodayRefresh)
        refresh->hide(this);
    m_loop.cancel();
}

QScrollArea *CurrenciesScreen::scrollArea() const
{
    return m_frame->scrollArea();
}

void CurrenciesScreen::buildHeading()
{
    m_refresh = new VessaButton(QStringLiteral("Obnovit kurzy"));
    m_refresh->setSymbol(QStringLiteral("arrow.clockwise"));
    vessaSetIdentifier(m_refresh, QStringLiteral("refresh-cnb"), QStringLiteral("Obnovit kurzy"));
    connect(m_refresh, &QAbstractButton::clicked, this, [this] {
        // A manual refresh asks only for the current instant's rates, under the loop's token.
        const QList<Instant> today{m_environment.clock->now()};
        m_environment.cnbRates->refresh(today, true, m_loop.token());
    });
    m_frame->addAccessory(m_refresh);
}

QWidget *CurrenciesScreen::buildExplanation()
{
    QVBoxLayout *layout = nullptr;
    auto *foot = column(nullptr, 12, &layout);
    vessaSetIdentifier(foot, QStringLiteral("currency-data-explanation"));
    m_noAccount = fxLabel(QStringLiteral("Veřejné kurzy i převodník můžeš používat bez připojeného bankovního účtu."), 12,
                          VessaTheme::Token::SecondaryText);
    layout->addWidget(m_noAccount);
    m_account = fxLabel(QString(), 12, VessaTheme::Token::SecondaryText);
    vessaSetIdentifier(m_account, QStringLiteral("currency-account-line"));
    layout->addWidget(m_account);
    // From this point the account line sits inside a mask holder, which refreshAccount shows or
    // hides instead of the label itself.
    vessaSensitive(m_account);

    auto *toggle = new VessaButton(QStringLiteral("Jak přepočítáváme měny"));
    toggle->setCheckable(true);
    toggle->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    vessaSetIdentifier(toggle, QStringLiteral("currency-explanation-toggle"), QStringLiteral("Jak přepočítáváme měny"));
    layout->addWidget(toggle, 0, Qt::AlignLeft);
    // Few read how the conversion works: its lines are made when first asked for.
    connect(toggle, &QAbstractButton::toggled, this, [this, foot, layout](bool open) {
        // The details are built on the first toggle, whether it opens or closes, and are only
        // shown or hidden after that.
        if (!m_explanationDetails) {
            m_explanationDetails = buildExplanationDetails(foot);
            layout->addWidget(m_explanationDetails);
        }
        m_explanationDetails->setVisible(open);
    });
    return foot;
}

QWidget *CurrenciesScreen::buildExplanationDetails(QWidget *parent)
{
    QVBoxLayout *detailLayout = nullptr;
    auto *details = column(parent, 8, &detailLayout);
    detailLayout->addWidget(fxLabel(
        QStringLiteral("Přepočet používá jeden kurzovní lístek: částka × kurz zdrojové měny / kurz cílové měny. Množství "
                       "ČNB (například 100 JPY) převádíme na jednu jednotku. Výsledek zaokrouhlujeme podle cílové měny až "
                       "při zobrazení. Kurz banky nebo karetní společnosti se může lišit."),
        12, VessaTheme::Token::SecondaryText));
    detailLayout->addWidget(fxLabel(QStringLiteral("IO export dál používá kurz pro den pohybu. Volby převodníku ani oblíbené "
                                                   "měny nemění historii účtu."),
                                    12, VessaTheme::Token::SecondaryText));
    auto *link = fxLabel(QString(), 12, VessaTheme::Token::Brand);
    link->setTextFormat(Qt::RichText);
    // The page address is HTML-escaped before it goes into the href.
    link->setText(QStringLiteral("<a href=\"%1\">Zdroj a pravidla kurzů ČNB</a>").arg(ratesPage().toString().toHtmlEscaped()));
    link->setOpenExternalLinks(true);
    vessaSetIdentifier(link, QStringLiteral("currency-cnb-link"), QStringLiteral("Zdroj a pravidla kurzů ČNB"));
    detailLayout->addWidget(link);
    return details;
}

void CurrenciesScreen::refreshAccount()
{
    // With no sync service there is never an account, so only the no-account line is shown.
    const auto account = m_environment.sync ? m_environment.sync->account() : std::nullopt;
    vessaSetShown(m_noAccount, !account);
    // The mask's holder stands in the layout for the line.
    vessaSetShown(m_account->parentWidget(), bool(account));
    if (account) {
        // Shows the account's currency and its closing balance, formatted in that currency.
        m_account->setText(QStringLiteral("Načtený účet · ") + account->currency + QStringLiteral(" · zůstatek ")
                           + CurrencyCatalog::amountText(account->closingBalance, account->currency));
    }
}

void CurrenciesScreen::countMovementCurrencies()
{
    if (!m_environment.sync)
        return;
    if (std::optional<QStringList> known = m_environment.sync->movementCurrenciesIfMade()) {
        // The current mode is saved and restored so that only this already known list lands
        // synchronously; later requests use the previous mode.
        const DerivedValue<QStringList>::Mode mode = m_movementCurrencies.mode();
        m_movementCurrencies.setMode(DerivedValue<QStringList>::Mode::synchronous);
        m_movementCurrencies.request([codes = std::move(*known)] { return codes; });
        m_movementCurrencies.setMode(mode);
        return;
    }
    // The worker captures the transactions by value and keeps each currency once, in first-seen
    // order, before sorting: EUR, CZK, EUR gives EUR, CZK, which becomes CZK, EUR.
    m_movementCurrencies.request([transactions = m_environment.sync->transactions()] {
        QStringList codes;
        QSet<QString> seen;
        for (const VurTransaction &transaction : transactions) {
            if (!seen.contains(transaction.currency)) {
                seen.insert(transaction.currency);
                codes.append(transaction.currency);
            }
        }
        // As the index lists them.
        std::sort(codes.begin(), codes.end());
        return codes;
    });
}

void CurrenciesScreen::refreshCodes()
{
    m_codes = CurrencyRateList::screenCodes(m_environment.cnbRates->latest(), m_preferences->favorites(),
                                            m_preferences->source(), m_preferences->target(),
                                            m_movementCurrencies.value());
    // Only the converter gets CZK put in front; the other cards take the list as computed.
    m_converter->setCodes(QStringList{QStringLiteral("CZK")} + m_codes);
    m_history->setCodes(m_codes);
    m_table->setCodes(m_codes);
    // The alerts card exists only after its panel has been shown once; buildPanel gives it the
    // codes at that point.
    if (m_alerts)
        m_alerts->setCodes(m_codes);
}

void CurrenciesScreen::updateRefreshButton()
{
    const Instant now = m_environment.clock->now();
    // Both the enabled state and the tooltip are derived from the rate cache and the current
    // instant.
    m_refresh->setEnabled(CurrencyFreshness::canRefreshManually(*m_environment.cnbRates, now));
    m_refresh->setToolTip(CurrencyFreshness::refreshHelp(*m_environment.cnbRates, now));
}

void CurrenciesScreen::buildPanel(Panel panel)
{
    // Each card is created at most once, guarded by its pointer.
    if (panel == Panel::spending && !m_spending) {
        m_spending = new ForeignCurrencySpendingCard(m_environment);
        m_spendingPanel->layout()->addWidget(m_spending);
        // The whole card, month picker included, goes under the mask, with no way to lift it.
        vessaSensitive(m_spending);
    } else if (panel == Panel::alerts && !m_alerts) {
        m_alerts = new CurrencyAlertsCard(m_environment);
        vessaSensitive(m_alerts);
        m_alertsPanel->layout()->addWidget(m_alerts);
        // Hands over the codes at once, because refreshCodes skipped this card while it did not
        // exist.
        m_alerts->setCodes(m_codes);
    }
}

void CurrenciesScreen::setPanel(Panel panel)
{
    // Built first, so the card is already in its panel before the panel is shown.
    buildPanel(panel);
    m_panel = panel;
    m_panelPicker->setCurrentIndex(int(panel));
    // Exactly one of the three panels is shown.
    vessaSetShown(m_ratesPanel, panel == Panel::rates);
    vessaSetShown(m_spendingPanel, panel == Panel::spending);
    vessaSetShown(m_alertsPanel, panel == Panel::alerts);
}

void CurrenciesScreen::applyWidth()
{
    // Width and the text-size factor decide this together; it runs on each resize and each
    // text-size change.
    m_wide = CurrencyRateList::isWide(width(), VessaTextPreferences::shared().factor());
    m_pair->setDirection(m_wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // The converter's width is limited only when the cards sit side by side; when stacked, it
    // takes the full width.
    m_converter->setMaximumWidth(m_wide ? converterMaximumWidth : QWIDGETSIZE_MAX);
}

void CurrenciesScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyWidth();
}

void CurrenciesScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A request that arrived while the screen was hidden is taken here.
    takeOpenRequest();
    if (CNBTodayRefresh *refresh = m_environment.cnbTodayRefresh)
        refresh->show(this, [scene = QPointer<SceneActivity>(m_environment.scene)] { return scene && scene->isActive(); });
}

void CurrenciesScreen::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A minimised window still shows the screen; the refresh only waits for it to come back.
    if (CNBTodayRefresh *refresh = m_environment.cnbTodayRefresh; refresh && !event->spontaneous())
        refresh->hide(this);
}

void CurrenciesScreen::takeOpenRequest()
{
    CurrencyAlertsModel *alerts = m_environment.currencyAlerts;
    if (!alerts->openPending())
        return;
    // Cleared before switching, so the request is taken only once even if a second show follows.
    alerts->setOpenPending(false);
    setPanel(Panel::alerts);
}

void CurrenciesScreen::useInConverter(Instant date, const QString &code)
{
    m_converter->setDate(date);
    // The source is set through the preferences, whose sourceChanged signal also recomputes the
    // codes.
    m_preferences->setSource(code);
    scrollTo(m_converter, true);
}

void CurrenciesScreen::scrollTo(QWidget *target, bool animated)
{
    QScrollBar *bar = scrollArea()->verticalScrollBar();
    // The target's top within the scrolled content, capped at the bar's maximum: a card at 1200 px
    // with a maximum of 900 scrolls to 900.
    const int top = qMin(target->mapTo(scrollArea()->widget(), QPoint(0, 0)).y(), bar->maximum());
    if (!animated) {
        bar->setValue(top);
        return;
    }
    // A half-second ease-out on the bar's value, deleted when it stops; the search command uses
    // the immediate jump instead.
    auto *animation = new QPropertyAnimation(bar, "value", this);
    animation->setDuration(500);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    animation->setEndValue(top);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace zorvik
