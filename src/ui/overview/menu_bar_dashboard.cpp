/*
 * Builds the tray panel: a fixed header, four slots rebuilt on each refresh (balance, tax, month
 * figures, sync status), a sync control and three buttons. Each button emits acted before running
 * the caller's action. Signals from sync, exclusions, tax settings, the account registry, text
 * size, the day tick and the figures model all go to request. request refreshes at once while the
 * panel is visible and otherwise marks it stale, so showEvent refreshes it on opening. refresh
 * empties each slot and fills it with a newly built block; the block builders only read the sync
 * service, the settings and the figures model. setShown passes the panel's visibility on to the
 * figures model through a QPointer, since that model may be destroyed before the panel.
 */
#include "ui/overview/menu_bar_dashboard.h"

#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/kit/prague_day_tick.h"
#include "core/overview/menu_bar_figures_model.h"
#include "core/shell/dashboard_navigation.h"
#include "core/tax/reserve_month.h"
#include "core/tax/set_aside_summary.h"
#include "core/tax/tax_set_aside_settings.h"
#include "core/transfers/transfer_exclusions.h"
#include "foundation/money_format.h"
#include "platform/clock.h"
#include "ui/accounts/sync_control.h"
#include "ui/design/demo_badge.h"
#include "ui/design/merchant_icon.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/privacy_toggle.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_fitting_label.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_symbol_view.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/overview/overview_card_parts.h"
#include "ui/overview/subscription_alert_row.h"
#include "ui/tax/tax_disclaimer.h"
#include "ui/workspace/workspace_notice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// Makes a margin-free widget with a vertical layout and returns both, the layout through the out
// pointer. Callers add rows to *layout and place the returned widget themselves.
QWidget *column(int spacing, QVBoxLayout **layout)
{
    auto *widget = new QWidget;
    *layout = new QVBoxLayout(widget);
    (*layout)->setContentsMargins(0, 0, 0, 0);
    (*layout)->setSpacing(spacing);
    return widget;
}

// One of the month's two figures, with its colour as a strip on the leading edge.
class MenuMetric : public VessaCard {
public:
    // The card body has two parts: a heading of symbol and title in the metric's colour, then the
    // amount as shrinking text marked sensitive.
    MenuMetric(const QString &title, const QString &value, const QString &symbol, VessaTheme::Token color)
        : m_color(color)
    {
        QVBoxLayout *layout;
        QWidget *content = column(8, &layout);
        // One line each: a wrapping heading would leave the row's height to chance.
        auto *heading = new QHBoxLayout;
        heading->setSpacing(6);
        heading->addWidget(new VessaSymbolView(symbol, color, 12), 0, Qt::AlignVCenter);
        QLabel *label = vessaLabel(title, 12, color);
        label->setWordWrap(false);
        heading->addWidget(label, 1, Qt::AlignVCenter);
        layout->addLayout(heading);
        // Two figures share 320 px: a long one shrinks rather than being cut.
        auto *amount = new ShrinkingText(value, 26, QFont::DemiBold, VessaTheme::Token::Text, 0.5);
        amount->setObjectName(QStringLiteral("menu-metric-amount"));
        layout->addWidget(amount);
        vessaSensitive(amount);
        setContent(content);
        // One element for the title and the value; the value is masked in privacy mode
        // as the shown one is.
        vessaKeepInStep(this, "_menuMetricName", &PrivacyPreferences::shared(), &PrivacyPreferences::isEnabledChanged,
                        [this, title, value] {
                            // The accessible name is the title, a comma and a space, then either
                            // the value or the bullets name. vessaKeepInStep under the key
                            // _menuMetricName runs this again on each privacy change. With privacy
                            // on, Příjmy reads as "Příjmy, " followed by the bullets name.
                            vessaSetIdentifier(this, QStringLiteral("menu-metric"),
                                               title + QStringLiteral(", ")
                                                   + (PrivacyPreferences::shared().isEnabled()
                                                          ? VessaSensitive::bulletsAccessibleName
                                                          : value));
                        });
    }

protected:
    // Paints the card first, then clips to a rectangle rounded by 14 px and fills a 3 px strip at
    // the left edge in the metric colour. The clip makes the strip's ends follow the rounded
    // outline instead of sticking out square.
    void paintEvent(QPaintEvent *event) override
    {
        VessaCard::paintEvent(event);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 14, 14);
        painter.setClipPath(clip);
        painter.fillRect(QRectF(0, 0, 3, height()), VessaTheme::color(m_color));
    }

private:
    // The token used for the heading and the strip; it is kept so that paintEvent can draw the
    // strip.
    VessaTheme::Token m_color;
};

// The month's income and spending side by side; one above the other at the largest text,
// where two amounts no longer fit 320 px even shrunk.
QBoxLayout *monthMetrics(const QString &income, const QString &expenses)
{
    // The direction is read once, when the layout is made. It still follows the text size because
    // sizeChanged is connected to request, which rebuilds the month block.
    auto *metrics = new QBoxLayout(VessaTextPreferences::shared().size() == VessaTextSize::Largest
                                       ? QBoxLayout::TopToBottom
                                       : QBoxLayout::LeftToRight);
    metrics->setSpacing(8);
    metrics->addWidget(
        new MenuMetric(QStringLiteral("Příjmy"), income, QStringLiteral("arrow.down.left"), VessaTheme::Token::Income));
    metrics->addWidget(
        new MenuMetric(QStringLiteral("Výdaje"), expenses, QStringLiteral("arrow.up.right"), VessaTheme::Token::Expense));
    return metrics;
}

} // namespace

// A null figures makes the panel create its own MenuBarFiguresModel in concurrent mode, with this
// as parent; a model passed in is not parented here. m_figuresAlive is declared after m_figures,
// so it is initialised from the model already chosen. The day tick asks the environment's clock
// for the time, so that clock decides when the day changes.
MenuBarDashboard::MenuBarDashboard(const ViewEnvironment &environment, Actions actions, MenuBarFiguresModel *figures,
                                   QWidget *parent)
    : QWidget(parent)
    , m_environment(environment)
    , m_actions(std::move(actions))
    , m_figures(figures ? figures
                        : new MenuBarFiguresModel(environment.sync, environment.transferExclusions, environment.clock,
                                              DerivedValue<MenuBarFigures>::Mode::concurrent, this))
    , m_figuresAlive(m_figures)
    , m_day(new PragueDayTick([clock = environment.clock] { return clock->now(); }, this))
{
    setObjectName(QStringLiteral("menu-bar-dashboard"));
    VessaTheme::bindForeground(this, VessaTheme::Token::Text);
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(20, 20, 20, 20);
    main->setSpacing(16);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(new VessaMark(30), 0, Qt::AlignVCenter);
    header->addWidget(new ShrinkingText(QStringLiteral("Zorvik"), 26, QFont::DemiBold, VessaTheme::Token::Text, 0.6), 1,
                      Qt::AlignVCenter);
    header->addWidget(new PrivacyToggle(true, environment.privacy), 0, Qt::AlignVCenter);
    // The right end of the header reads Uložený účet or Bez historie; refresh sets the text.
    m_state = vessaLabel(QString(), 12, VessaTheme::Token::Muted);
    m_state->setObjectName(QStringLiteral("menu-history-state"));
    header->addWidget(m_state, 0, Qt::AlignVCenter);
    main->addLayout(header);

    // Each call appends an empty column to main and returns its layout. The order of the calls
    // below fixes where each rebuilt block sits among the fixed parts.
    const auto slot = [main] {
        QVBoxLayout *layout;
        main->addWidget(column(0, &layout));
        return layout;
    };
    m_balanceSlot = slot();
    // The exclusion notice is placed between the balance slot and the tax slot, and only when the
    // environment has transfer exclusions.
    if (environment.transferExclusions)
        main->addWidget(new TransferExclusionNotice(environment));
    m_taxSlot = slot();
    m_monthSlot = slot();
    // The sync control gets a copy of the environment with withUsesGlobalSync(false) applied.
    main->addWidget(new SyncControl(environment.withUsesGlobalSync(false)), 0, Qt::AlignLeft);
    m_statusSlot = slot();

    m_open = new VessaPrimaryButton(QStringLiteral("Otevřít Zorvik"));
    m_open->setSymbol(QStringLiteral("rectangle.on.rectangle"));
    vessaSetIdentifier(m_open, QStringLiteral("menu-bar-open-main"), m_open->text());
    main->addWidget(m_open);
    // Settings and Quit each have stretch 1 in one row, so they share its width equally.
    auto *buttons = new QBoxLayout(QBoxLayout::LeftToRight);
    m_settings = new VessaSecondaryButton(QStringLiteral("Nastavení"));
    m_settings->setSymbol(QStringLiteral("gearshape"));
    vessaSetIdentifier(m_settings, QStringLiteral("menu-bar-settings"), m_settings->text());
    m_quit = new VessaSecondaryButton(QStringLiteral("Ukončit Zorvik"));
    m_quit->setSymbol(QStringLiteral("power"));
    vessaSetIdentifier(m_quit, QStringLiteral("menu-bar-quit"), m_quit->text());
    buttons->addWidget(m_settings, 1);
    buttons->addWidget(m_quit, 1);
    main->addLayout(buttons);
    // At the largest text the two labels no longer fit side by side in 320 px.
    vessaKeepInStep(this, "_menuButtons", &VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged,
                    [buttons] {
                        buttons->setDirection(VessaTextPreferences::shared().size() == VessaTextSize::Largest
                                                  ? QBoxLayout::TopToBottom
                                                  : QBoxLayout::LeftToRight);
                    });

    // All three handlers emit acted first. Each std::function is tested before it is called, so an
    // Actions with empty members is allowed.
    connect(m_open, &QAbstractButton::clicked, this, [this] {
        Q_EMIT acted();
        if (m_actions.openMain)
            m_actions.openMain();
    });
    connect(m_settings, &QAbstractButton::clicked, this, [this] {
        Q_EMIT acted();
        // Settings first tells the navigation to show settings with no argument given, then opens
        // the main window.
        m_environment.navigation->showSettings(std::nullopt);
        if (m_actions.openMain)
            m_actions.openMain();
    });
    connect(m_quit, &QAbstractButton::clicked, this, [this] {
        Q_EMIT acted();
        if (m_actions.quit)
            m_actions.quit();
    });

    // What is shown besides the figures; the figures follow the history by themselves.
    VurSyncService *sync = environment.sync;
    // None of these six signals rebuilds anything directly; each only asks for a refresh.
    for (auto signal : {&VurSyncService::accountChanged, &VurSyncService::stateChanged,
                        &VurSyncService::isOfflineChanged, &VurSyncService::lastSuccessChanged,
                        &VurSyncService::hasTokenChanged, &VurSyncService::setAsideInputsChanged})
        connect(sync, signal, this, &MenuBarDashboard::request);
    // The exclusions, the tax settings and the account registry are connected only when the
    // environment provides them.
    if (environment.transferExclusions)
        connect(environment.transferExclusions, &TransferExclusions::entriesChanged, this, &MenuBarDashboard::request);
    if (TaxSetAsideSettings *tax = environment.taxSettings) {
        connect(tax, &TaxSetAsideSettings::percentChanged, this, &MenuBarDashboard::request);
        connect(tax, &TaxSetAsideSettings::basisChanged, this, &MenuBarDashboard::request);
    }
    if (VurAccountRegistry *registry = environment.accountRegistry())
        connect(registry, &VurAccountRegistry::activeChanged, this, &MenuBarDashboard::request);
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, &MenuBarDashboard::request);
    // Always the current month.
    connect(m_day, &PragueDayTick::dayChanged, this, &MenuBarDashboard::request);
    // Figures that finish while the panel is hidden only mark it stale, so they appear on the next
    // opening.
    connect(m_figures, &MenuBarFiguresModel::figuresChanged, this, &MenuBarDashboard::request);
    // Calls refresh directly rather than request, so the blocks exist before the first show even
    // though the panel is not visible yet. m_stale starts true and is cleared because nothing is
    // pending after this.
    refresh();
    m_stale = false;
}

// Returns the model's figures by reference; the reference is valid only while the model lives.
const MenuBarFigures &MenuBarDashboard::figures() const
{
    return m_figures->figures();
}

// Tells the figures model the panel is no longer shown. setShown checks the QPointer, so a model
// destroyed earlier is skipped.
MenuBarDashboard::~MenuBarDashboard()
{
    setShown(false);
}

// Equal values return early, so the model hears only real changes. m_shown starts false, so
// setShown(false) before any show does nothing.
void MenuBarDashboard::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (m_figuresAlive)
        m_figuresAlive->setShown(shown);
}

void MenuBarDashboard::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    setShown(false);
}

// The model is told about the show before the stale check, so it hears of it even when no rebuild
// is pending.
void MenuBarDashboard::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    setShown(true);
    if (m_stale)
        request();
}

// Every call while the panel is visible rebuilds all four blocks at once. While it is hidden, any
// number of calls only set one flag, so the panel rebuilds once when it shows.
void MenuBarDashboard::request()
{
    // A closed panel paints again when it opens.
    if (!isVisible()) {
        m_stale = true;
        return;
    }
    m_stale = false;
    refresh();
}

void MenuBarDashboard::refresh()
{
    // Without an account both flags are true, because there are no figures to wait for; monthBlock
    // then shows the no-movements sentence.
    const bool hasAccount = m_environment.sync->account().has_value();
    m_showsCurrent = !hasAccount || m_figures->isCurrent();
    m_showsAlert = !hasAccount || m_figures->hasCurrentAlerts();
    m_state->setText(hasAccount ? QStringLiteral("Uložený účet") : QStringLiteral("Bez historie"));
    // The interactive parts (privacy, synchronisation, buttons) stay; the figures are made anew.
    const auto replace = [](QVBoxLayout *slot, QWidget *content) {
        while (QLayoutItem *item = slot->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        slot->addWidget(content);
        // At once, not on the layout's later pass, so the window can fit to it now.
        content->show();
    };
    // The slots are rebuilt in panel order. monthBlock reads m_showsCurrent, so the flags above
    // must be set before this.
    replace(m_balanceSlot, balanceCard());
    replace(m_taxSlot, taxBlock());
    replace(m_monthSlot, monthBlock());
    replace(m_statusSlot, statusBlock());
}

// The label comes from the registry's active account, while the balance and currency come from
// sync->account(). Each has its own fallback: Vyber Vur účet, — Kč, and Čeká na první sync. The
// text uses fixed white shades on the balance-style card.
QWidget *MenuBarDashboard::balanceCard() const
{
    const std::optional<VurAccount> account = m_environment.sync->account();
    const VurAccountRegistry *registry = m_environment.accountRegistry();
    const std::optional<LocalVurAccount> active = registry ? registry->active() : std::nullopt;
    QVBoxLayout *layout;
    QWidget *content = column(8, &layout);
    QLabel *label = vessaLabel(active ? active->label : QStringLiteral("Vyber Vur účet"), 12, VessaTheme::Token::Text);
    label->setStyleSheet(QStringLiteral("color: rgba(255,255,255,204)"));
    layout->addWidget(label);
    // A large balance at a large text size shrinks rather than losing its last digits.
    auto *balance = new VessaFittingLabel(32, QFont::DemiBold, 0.5);
    balance->setFullText(account ? formatMoney(account->closingBalance, account->currency) : QStringLiteral("— Kč"));
    balance->setObjectName(QStringLiteral("menu-balance"));
    balance->setStyleSheet(QStringLiteral("color: white"));
    layout->addWidget(balance);
    QLabel *currency =
        vessaLabel(account ? account->currency : QStringLiteral("Čeká na první sync"), 12, VessaTheme::Token::Text);
    currency->setStyleSheet(QStringLiteral("color: rgba(255,255,255,191)"));
    layout->addWidget(currency);
    auto *card = new VessaCard;
    card->setBalance(true);
    // The whole column (label, balance and currency together) is marked sensitive, then placed in
    // the card through a plain holder widget.
    auto *holder = new QWidget;
    auto *holderLayout = new QVBoxLayout(holder);
    holderLayout->setContentsMargins(0, 0, 0, 0);
    holderLayout->addWidget(content);
    vessaSensitive(content);
    card->setContent(holder);
    return card;
}

// Without tax settings it returns an empty widget, so the slot still receives exactly one widget.
// Otherwise the block shows title, amount, caption and disclaimer for the clock's month, using the
// shared percent and basis.
QWidget *MenuBarDashboard::taxBlock() const
{
    const TaxSetAsideSettings *tax = m_environment.taxSettings;
    auto *outer = new QWidget;
    auto *outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    if (!tax)
        return outer;
    // The current month, whatever month the tax screens show.
    const SetAsideSummary summary = m_environment.sync->setAside(ReserveMonth(m_environment.clock->now()), *tax);
    QVBoxLayout *layout;
    QWidget *content = column(8, &layout);
    layout->addWidget(vessaLabel(MenuBarTexts::taxTitle(summary), 12, VessaTheme::Token::Text, QFont::DemiBold));
    QLabel *amount = vessaLabel(MenuBarTexts::taxAmount(summary), 14, VessaTheme::Token::Text, QFont::DemiBold);
    amount->setObjectName(QStringLiteral("menu-tax-amount"));
    layout->addWidget(amount);
    layout->addWidget(vessaLabel(summary.caption(), 12, VessaTheme::Token::Muted));
    layout->addWidget(new TaxDisclaimer);
    // The block's accessible name joins the title and the amount label's text with a comma.
    vessaSetIdentifier(content, QStringLiteral("menu-tax-target"),
                       MenuBarTexts::taxTitle(summary) + QStringLiteral(", ") + amount->text());
    outerLayout->addWidget(content);
    vessaSensitive(content);
    return outer;
}

// Three cases, checked in order. With no account, it shows a sentence pointing to Settings and
// Sync. With figures not current, it shows this month's header and the pending figure in both
// metrics. Otherwise it shows the shown series' header, its totals and at most one alert line.
QWidget *MenuBarDashboard::monthBlock() const
{
    QVBoxLayout *layout;
    QWidget *block = column(16, &layout);
    if (!m_environment.sync->account()) {
        layout->addWidget(vessaLabel(
            QStringLiteral("Tenhle účet ještě nemá uložené pohyby. Vyber účet v Nastavení a spusť Sync."), 12,
            VessaTheme::Token::SecondaryText));
        return block;
    }
    if (!m_showsCurrent) {
        // This month's figures are on their way: its name, and the two figures to come.
        CashflowSeries month;
        // Only the interval is filled, from the clock's now, so monthHeader can name the month;
        // the rest of the series stays default.
        month.interval = dashboardPeriodInterval(DashboardPeriod::Month, m_environment.clock->now());
        layout->addWidget(vessaLabel(MenuBarTexts::monthHeader(month), 12, VessaTheme::Token::Text));
        layout->addLayout(monthMetrics(MenuBarTexts::pendingFigure, MenuBarTexts::pendingFigure));
        return block;
    }
    const MenuBarFigures &figures = m_figures->figures();
    const CashflowSeries &shown = figures.shown;
    auto *header = new QHBoxLayout;
    header->addWidget(vessaLabel(MenuBarTexts::monthHeader(shown), 12, VessaTheme::Token::Text), 1);
    // The demo badge is added only when the shown series is in demo mode.
    if (shown.mode == DashboardDataMode::Demo)
        header->addWidget(new DemoBadge);
    layout->addLayout(header);

    layout->addLayout(monthMetrics(formatMoney(shown.totals.income, shown.currency),
                                   formatMoney(shown.totals.expenses, shown.currency)));

    // The alert line depends on the alert state. While alerts are pending there is nothing; a demo
    // alert set gives a fixed demo line; otherwise the first real alert is shown, if there is any.
    if (figures.alertsPending) {
        // The line comes with the subscription values.
    } else if (figures.alertSet.isDemo) {
        auto *line = new QWidget;
        line->setObjectName(QStringLiteral("menu-demo-alert"));
        auto *row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        // The demo line's icon is resolved from a fixed merchant name at size 20.
        row->addWidget(new MerchantIcon(resolveMerchantBrand({QStringLiteral("ChatGPT")}), 20), 0, Qt::AlignVCenter);
        row->addWidget(vessaLabel(MenuBarTexts::demoAlert, 12, VessaTheme::Token::Warning), 1);
        layout->addWidget(line);
        vessaSensitive(line);
    } else if (!figures.alertSet.alerts.isEmpty()) {
        layout->addWidget(new SubscriptionAlertRow(figures.alertSet.alerts.first()));
    }
    return block;
}

// The saved-data line appears only when savedDataLine returns a value for the offline flag, the
// last success and the system time zone. The status sentence is always added, in the Expense
// colour when status.isFailure is set.
QWidget *MenuBarDashboard::statusBlock() const
{
    const VurSyncService *sync = m_environment.sync;
    QVBoxLayout *layout;
    QWidget *block = column(8, &layout);
    if (const std::optional<QString> saved =
            MenuBarTexts::savedDataLine(sync->isOffline(), sync->lastSuccess(), QTimeZone::systemTimeZone()))
        layout->addWidget(vessaLabel(*saved, 12, VessaTheme::Token::Muted));
    const MenuBarTexts::Status status = MenuBarTexts::status(sync->state(), sync->account().has_value(), sync->hasToken());
    QLabel *sentence =
        vessaLabel(status.text, 12, status.isFailure ? VessaTheme::Token::Expense : VessaTheme::Token::Muted);
    sentence->setObjectName(QStringLiteral("menu-sync-status"));
    layout->addWidget(sentence);
    return block;
}

// Walks every descendant widget in findChildren order and keeps the non-empty texts of QLabel and
// ShrinkingText widgets; other widget types add nothing.
QStringList MenuBarDashboard::texts() const
{
    QStringList out;
    for (const QWidget *widget : findChildren<QWidget *>()) {
        QString text;
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            text = label->text();
        else if (const auto *shrinking = qobject_cast<const ShrinkingText *>(widget))
            text = shrinking->text();
        if (!text.isEmpty())
            out << text;
    }
    return out;
}

} // namespace zorvik
