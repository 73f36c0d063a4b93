/*
 * Shows the overview screen and updates it lazily. Change signals only add bits to m_dirty and ask
 * the RefreshWhenShown gate, which runs catchUp. catchUp rebuilds the whole body when the wanted
 * state (welcome, first load or cards) differs from the built one, and otherwise redoes only the
 * dirty parts: card rows, figures and the data disclosure. Figures come from m_figures in
 * generations; applyFigures stores the newest in m_shown and refills the cards that follow the
 * period. Factories make each card into its own slot, and an event filter on each card keeps a row
 * visible only while one of its cards shows. The customisation sheet opens from the navigation
 * flag and clears that flag however it ends.
 */
#include "ui/overview/overview_dashboard.h"

#include "core/accounts/vur_sync_service.h"
#include "core/kit/prague_day_tick.h"
#include "core/shell/dashboard_navigation.h"
#include "core/tax/set_aside_summary.h"
#include "core/tax/tax_set_aside_settings.h"
#include "core/transfers/transfer_exclusions.h"
#include "platform/clock.h"
#include "ui/accounts/vessa_sync_empty_state.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_period_picker.h"
#include "ui/design/vessa_section_heading.h"
#include "ui/kit/refresh_when_shown.h"
#include "ui/overview/dashboard_data_disclosure.h"
#include "ui/overview/overview_customization_sheet.h"
#include "ui/overview/vur_welcome_card.h"
#include "ui/workspace/workspace_notice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// Dynamic property set on every widget a factory makes, so card() can tell the card apart from a
// mask's cover and holder in the same slot.
constexpr const char *cardProperty = "_overviewCard";

// Bit flags that are combined with OR; AllDirty sets all three bits.
enum Dirty { LayoutDirty = 1, FiguresDirty = 2, DisclosureDirty = 4, AllDirty = 7 };

void clearLayout(QWidget *slot)
{
    // Covers of masked cards stand in the slot in the card's place: all children go.
    const QList<QWidget *> children = slot->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    qDeleteAll(children);
}

} // namespace

OverviewDashboard::OverviewDashboard(const ViewEnvironment &environment, const OverviewCardFactories &factories,
                                     QWidget *parent)
    : ScreenFrame(DashboardSection::Overview, QString(), Column::scrolling, parent)
    , m_environment(environment)
    , m_factories(factories)
    , m_day(new PragueDayTick([clock = environment.clock] { return clock->now(); }, this))
    , m_picker(new VessaPeriodPicker(DashboardPeriod::Month))
    , m_customize(new VessaSecondaryButton)
    , m_body(new QWidget)
{
    // A child, so that the figures of a screen left for another fall silent with it.
    m_figures.setParent(this);
    vessaSetIdentifier(this, QStringLiteral("screen-overview"));
    m_picker->setObjectName(QStringLiteral("overview-period"));
    addAccessory(m_picker);
    m_customize->setSymbol(QStringLiteral("slider.horizontal.3"));
    m_customize->setToolTip(QStringLiteral("Vybrat karty, pořadí a výchozí období"));
    vessaSetIdentifier(m_customize, QStringLiteral("overview-customize"), QStringLiteral("Přizpůsobit Přehled"));
    addAccessory(m_customize);
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(ScreenFrame::spacing);
    addContent(m_body);

    // A first catch-up rebuilds everything anyway, because nothing has been built yet.
    m_dirty = AllDirty;
    m_gate = new RefreshWhenShown(this, [this] { catchUp(); });
    // mark(bits) makes a slot that records those bits and asks the gate, so every signal below
    // feeds the same lazy path.
    const auto mark = [this](int what) { return [this, what] { markDirty(what); }; };

    VurSyncService *sync = environment.sync;
    connect(sync, &VurSyncService::accountChanged, this, mark(FiguresDirty));
    connect(sync, &VurSyncService::hasTokenChanged, this, mark(FiguresDirty));
    connect(sync, &VurSyncService::historyChanged, this, mark(FiguresDirty));
    connect(sync, &VurSyncService::categoriesChanged, this, mark(FiguresDirty));
    // Optional services are connected only when the environment provides them.
    if (environment.transferExclusions)
        connect(environment.transferExclusions, &TransferExclusions::entriesChanged, this, mark(FiguresDirty));
    connect(sync, &VurSyncService::setAsideInputsChanged, this, mark(DisclosureDirty));
    if (TaxSetAsideSettings *tax = environment.taxSettings) {
        for (auto signal : {&TaxSetAsideSettings::monthChanged, &TaxSetAsideSettings::percentChanged,
                            &TaxSetAsideSettings::basisChanged})
            connect(tax, signal, this, mark(DisclosureDirty));
    }
    if (environment.overviewPreferences)
        connect(environment.overviewPreferences, &OverviewPreferences::configurationChanged, this,
                mark(LayoutDirty | FiguresDirty));
    // The text size changes the wide threshold, so the rows have to be laid out again.
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this, mark(LayoutDirty));
    // The current period and "today" move at midnight.
    connect(m_day, &PragueDayTick::dayChanged, this, mark(FiguresDirty | DisclosureDirty));

    connect(m_picker, &VessaPeriodPicker::periodChanged, this, [this](DashboardPeriod picked) {
        setSelectedPeriod(picked);
    });
    // Both signals call applyFigures, which waits while a computation is running and skips a
    // generation it has already applied.
    connect(&m_figures, &DerivedValueSignals::valueChanged, this, &OverviewDashboard::applyFigures);
    connect(&m_figures, &DerivedValueSignals::isComputingChanged, this, &OverviewDashboard::applyFigures);

    DashboardNavigation *navigation = environment.navigation;
    // The button only sets the navigation flag; the flag's change handler opens the sheet, so the
    // all-hidden card's button and any other requester take the same path.
    connect(m_customize, &QAbstractButton::clicked, navigation,
            [navigation] { navigation->setShowingOverviewCustomization(true); });
    connect(navigation, &DashboardNavigation::showingOverviewCustomizationChanged, this, [this] {
        if (m_environment.navigation->showingOverviewCustomization())
            openCustomization();
    });

    // The first build goes through the gate like every later change.
    m_gate->request();
    // A flag that was already set before this screen existed opens the sheet at once, because no
    // change signal will come for it.
    if (navigation->showingOverviewCustomization())
        openCustomization();
}

OverviewDashboard::~OverviewDashboard()
{
    // A sheet closed with its screen still clears the flag; it must not reach this screen.
    if (m_sheet)
        m_sheet->disconnect(this);
    // Deleting a null QPointer does nothing; when a sheet is deleted, its destroyed connection
    // still clears the navigation flag, since that connection is made with the navigation as
    // context.
    delete m_sheet;
    // The cards go after this; their hiding must not reach the rows.
    m_cards = nullptr;
}

int OverviewDashboard::wideThreshold(VessaTextSize size)
{
    // The thresholds grow by a quarter of the base for each text step: 740 × 1.25 = 925 and 740 ×
    // 1.5 = 1110.
    switch (size) {
    case VessaTextSize::Standard:
        return 740;
    case VessaTextSize::Larger:
        return 925;
    case VessaTextSize::Largest:
        return 1110;
    }
    // Fallback for a size value outside the enum.
    return 740;
}

DashboardPeriod OverviewDashboard::period() const
{
    // A period the user picked in this session wins over the saved default; without preferences
    // the default is Month.
    if (m_selectedPeriod)
        return *m_selectedPeriod;
    return m_environment.overviewPreferences ? m_environment.overviewPreferences->configuration().defaultPeriod
                                             : DashboardPeriod::Month;
}

void OverviewDashboard::setSelectedPeriod(DashboardPeriod period)
{
    // Kept also when it equals the default, so a new default does not move it.
    const bool changed = period != this->period();
    m_selectedPeriod = period;
    m_picker->setPeriod(period);
    if (changed)
        markDirty(FiguresDirty);
}

QWidget *OverviewDashboard::card(OverviewCard card) const
{
    QWidget *slot = m_slots.value(card);
    if (!slot)
        return nullptr;
    // A masked card stands inside its cover's holder.
    for (QWidget *child : slot->findChildren<QWidget *>()) {
        if (child->property(cardProperty).toBool())
            return child;
    }
    return nullptr;
}

OverviewDashboard::State OverviewDashboard::wantedState() const
{
    const VurSyncService *sync = m_environment.sync;
    // An account means statements exist; a token without an account means the first
    // synchronisation is still due; neither means the welcome.
    if (sync->account())
        return State::Cards;
    return sync->hasToken() ? State::FirstLoad : State::Welcome;
}

void OverviewDashboard::markDirty(int what)
{
    m_dirty |= what;
    m_gate->request();
}

void OverviewDashboard::catchUp()
{
    // The pending bits are read and cleared at once, so a change marked during this catch-up asks
    // for another pass instead of being lost.
    const int dirty = std::exchange(m_dirty, 0);
    const State wanted = wantedState();
    if (!m_built || wanted != m_state) {
        m_state = wanted;
        rebuildBody();
        // A full rebuild covers every part, so any pending bits are dropped.
        m_dirty = 0;
        if (m_state == State::Cards) {
            rebuildCards();
            // Comes after rebuildCards so the period cards' slots exist when the figures arrive.
            requestFigures();
            rebuildDisclosure();
        }
        updateHeading();
        return;
    }
    if (m_state == State::Cards) {
        if (dirty & LayoutDirty)
            rebuildCards();
        if (dirty & FiguresDirty)
            requestFigures();
        if (dirty & DisclosureDirty)
            rebuildDisclosure();
    }
    updateHeading();
}

void OverviewDashboard::rebuildBody()
{
    m_built = true;
    clearLayout(m_body);
    m_slots.clear();
    m_rows.clear();
    m_cards = nullptr;
    m_allHidden = nullptr;
    m_welcome = nullptr;
    m_disclosure = nullptr;
    m_disclosureSlot = nullptr;
    // The old figures and any running computation go, so figures from a previous state or account
    // never fill the new cards.
    m_shown.reset();
    m_figures.cancel();
    auto *layout = static_cast<QVBoxLayout *>(m_body->layout());
    // The welcome card replaces the heading; the other states keep it.
    setHeadingVisible(m_state != State::Welcome);
    switch (m_state) {
    case State::Welcome:
        m_welcome = new VurWelcomeCard(m_environment);
        layout->addWidget(m_welcome);
        break;
    case State::FirstLoad:
        layout->addWidget(new VessaSyncEmptyState(
            m_environment, QStringLiteral("building.columns"),
            QStringLiteral("Účet máš připojený. Tlačítkem Synchronizovat v horní liště načti jeho zůstatek a pohyby."),
            QStringLiteral("Připraveno k prvnímu načtení"), 220));
        break;
    case State::Cards: {
        if (m_environment.transferExclusions)
            layout->addWidget(new TransferExclusionNotice(m_environment));
        if (m_environment.workspace)
            layout->addWidget(new WorkspaceNotice(m_environment));
        m_cards = new QWidget;
        auto *rows = new QVBoxLayout(m_cards);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(ScreenFrame::spacing);
        layout->addWidget(m_cards);
        m_disclosureSlot = new QWidget;
        auto *slotLayout = new QVBoxLayout(m_disclosureSlot);
        slotLayout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_disclosureSlot);
        break;
    }
    }
}

bool OverviewDashboard::computeWide() const
{
    // The whole area, margins included, decides, so the scroll bar never flips it.
    return width() >= wideThreshold(VessaTextPreferences::shared().size());
}

void OverviewDashboard::rebuildCards()
{
    if (!m_cards)
        return;
    clearLayout(m_cards);
    m_slots.clear();
    m_allHidden = nullptr;
    // Stores the mode, so resizeEvent rebuilds only when the width crosses the threshold.
    m_wide = computeWide();
    auto *rowsLayout = static_cast<QVBoxLayout *>(m_cards->layout());

    QList<OverviewCard> visible;
    if (m_environment.overviewPreferences) {
        for (OverviewCard card : m_environment.overviewPreferences->configuration().visible()) {
            // A card whose view is not built yet stays out of the rows.
            if (m_factories.contains(card))
                visible.append(card);
        }
    }
    // Splits the visible cards into rows for the current mode.
    m_rows = overviewCardRows(visible, m_wide);
    // No rows happen when every card is hidden, when there are no preferences, or when no visible
    // card has a factory; each case shows the same all-hidden card.
    if (m_rows.isEmpty()) {
        auto *card = new VessaCard;
        card->setTitle(QStringLiteral("Přehled máš připravený podle sebe"));
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        column->addWidget(vessaLabel(
            QStringLiteral("Všechny karty jsou skryté. Můžeš je znovu zapnout přes Přizpůsobit Přehled."), 14,
            VessaTheme::Token::Text));
        auto *choose = new VessaSecondaryButton(QStringLiteral("Vybrat karty"));
        choose->setSymbol(QStringLiteral("slider.horizontal.3"));
        vessaSetIdentifier(choose, QStringLiteral("overview-choose-cards"), choose->text());
        connect(choose, &QAbstractButton::clicked, m_environment.navigation,
                [navigation = m_environment.navigation] { navigation->setShowingOverviewCustomization(true); });
        column->addWidget(choose, 0, Qt::AlignLeft);
        card->setContent(content);
        vessaSetIdentifier(card, QStringLiteral("overview-all-hidden"));
        m_allHidden = card;
        rowsLayout->addWidget(card);
        return;
    }
    for (const QList<OverviewCard> &cards : std::as_const(m_rows)) {
        auto *row = new QWidget;
        // Each row is named after its first card.
        vessaSetIdentifier(row, QStringLiteral("overview-row-") + overviewCardRawValue(cards.first()));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(ScreenFrame::spacing);
        // Only this exact pair, in this order, gives Attention its fixed 292 px width while
        // Cashflow takes the rest; in any other row the cards share the width equally.
        const bool cashflowBesideAttention =
            cards == QList<OverviewCard>{OverviewCard::Cashflow, OverviewCard::Attention};
        for (OverviewCard card : cards) {
            auto *slot = new QWidget;
            vessaSetIdentifier(slot, QStringLiteral("overview-card-") + overviewCardRawValue(card));
            auto *slotLayout = new QVBoxLayout(slot);
            slotLayout->setContentsMargins(0, 0, 0, 0);
            if (cashflowBesideAttention && card == OverviewCard::Attention) {
                slot->setFixedWidth(attentionBesideCashflowWidth);
                line->addWidget(slot, 0, Qt::AlignTop);
            } else {
                line->addWidget(slot, 1, Qt::AlignTop);
            }
            m_slots.insert(card, slot);
        }
        rowsLayout->addWidget(row);
    }
    for (auto it = m_slots.cbegin(); it != m_slots.cend(); ++it) {
        // Cards that do not follow the period are filled at once; period cards wait for figures
        // unless some are already shown.
        if (!m_factories.value(it.key()).followsPeriod || m_shown)
            fillCard(it.key());
    }
}

bool OverviewDashboard::eventFilter(QObject *watched, QEvent *event)
{
    // A card that stands out of view (budgets without a budget) takes its row with it,
    // so no empty row adds a gap.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        updateRows();
    return ScreenFrame::eventFilter(watched, event);
}

void OverviewDashboard::updateRows()
{
    // With the all-hidden card, or outside the cards state, there are no card rows to manage.
    if (!m_cards || m_allHidden)
        return;
    for (QWidget *row : m_cards->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        bool any = false;
        for (QWidget *slot : row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // A widget that is not a slot gets the Balance fallback; the check below rejects it,
            // because Balance's slot is a different widget.
            const OverviewCard card = m_slots.key(slot, OverviewCard::Balance);
            QWidget *content = m_slots.value(card) == slot ? this->card(card) : nullptr;
            // A slot with no card yet counts as showing, so a row is hidden only when every one of
            // its cards is present and hidden.
            any = any || !content || !content->isHidden();
        }
        row->setVisible(any);
    }
}

void OverviewDashboard::fillCard(OverviewCard card)
{
    QWidget *slot = m_slots.value(card);
    const OverviewCardFactory factory = m_factories.value(card);
    // Nothing happens for a card without a slot or a maker, or while there is no account.
    if (!slot || !factory.make)
        return;
    const std::optional<VurAccount> account = m_environment.sync->account();
    if (!account)
        return;
    clearLayout(slot);
    // Cards made before any figures exist get an empty set rather than none.
    static const OverviewFigures none;
    const OverviewCardContext context{m_environment, *account, m_environment.sync->transactions().size(),
                                      m_shown ? *m_shown : none};
    QWidget *content = factory.make(context);
    // A factory may return null, which leaves the slot empty.
    if (!content)
        return;
    content->setProperty(cardProperty, true);
    slot->layout()->addWidget(content);
    // Lets eventFilter see the card hide or show so its row can follow.
    content->installEventFilter(this);
    updateRows();
}

void OverviewDashboard::fillPeriodCards()
{
    for (auto it = m_slots.cbegin(); it != m_slots.cend(); ++it) {
        if (m_factories.value(it.key()).followsPeriod)
            fillCard(it.key());
    }
}

void OverviewDashboard::requestFigures()
{
    const VurSyncService *sync = m_environment.sync;
    OverviewInputs inputs;
    inputs.account = sync->account();
    inputs.transactions = sync->transactions();
    inputs.categories = sync->categories();
    inputs.transferAccounts = sync->transferAccounts();
    inputs.period = period();
    inputs.now = m_environment.clock->now();
    // The inputs move into the job, so the computation uses this snapshot even if the sync data
    // changes meanwhile.
    m_figures.request([inputs = std::move(inputs)] { return OverviewFigures::make(inputs); });
    // Applies at once if the value is already there; during a computation applyFigures returns and
    // the signals call it again later.
    applyFigures();
}

void OverviewDashboard::applyFigures()
{
    if (m_figures.isComputing() || m_state != State::Cards || m_figures.generation() == m_appliedGeneration)
        return;
    // Recording the generation stops the second signal of the same result from refilling the cards
    // twice.
    m_appliedGeneration = m_figures.generation();
    m_shown = m_figures.value();
    fillPeriodCards();
    updateHeading();
}

void OverviewDashboard::rebuildDisclosure()
{
    if (!m_disclosureSlot || !m_environment.taxSettings)
        return;
    // The expanded state survives the rebuild, so new tax inputs do not collapse the open
    // disclosure.
    const bool expanded = m_disclosure && m_disclosure->isExpanded();
    clearLayout(m_disclosureSlot);
    const TaxSetAsideSettings &tax = *m_environment.taxSettings;
    // The summary is made for the month set in the tax settings, not for the overview's period.
    m_disclosure = new DashboardDataDisclosure(m_environment.sync->setAside(tax.month(), tax));
    m_disclosure->setExpanded(expanded);
    m_disclosureSlot->layout()->addWidget(m_disclosure);
}

void OverviewDashboard::updateHeading()
{
    heading()->setSubtitle(dashboardPeriodRangeLabel(period(), m_environment.clock->now()));
    // Showing the default is not a choice of the user's.
    const QSignalBlocker quiet(m_picker);
    m_picker->setPeriod(period());
}

void OverviewDashboard::resizeEvent(QResizeEvent *event)
{
    ScreenFrame::resizeEvent(event);
    // Only crossing the threshold rebuilds; other resizes leave the rows as they are.
    if (m_state == State::Cards && m_cards && computeWide() != m_wide)
        rebuildCards();
}

void OverviewDashboard::openCustomization()
{
    // One sheet at a time; a repeated request while one is open does nothing.
    if (m_sheet)
        return;
    OverviewPreferences *preferences = m_environment.overviewPreferences;
    // Without preferences there is nothing to edit, so no sheet opens.
    if (!preferences)
        return;
    m_sheet = new OverviewCustomizationSheet(m_environment, preferences->configuration(),
                                             [this, preferences](const OverviewConfiguration &layout) {
                                                 preferences->save(layout);
                                                 // The session's period is dropped so the newly saved
                                                 // default shows; the new layout arrives through
                                                 // configurationChanged.
                                                 m_selectedPeriod.reset();
                                                 markDirty(FiguresDirty);
                                             },
                                             this);
    // However the sheet ends, the flag goes back, so the next request opens it again.
    connect(m_sheet, &QObject::destroyed, m_environment.navigation,
            [navigation = m_environment.navigation] { navigation->setShowingOverviewCustomization(false); });
    // Clears the flag as soon as the sheet ends and deletes it later; m_sheet becomes null when
    // the sheet is destroyed, which allows the next open.
    connect(m_sheet, &QDialog::finished, this, [this] {
        m_environment.navigation->setShowingOverviewCustomization(false);
        if (m_sheet)
            m_sheet->deleteLater();
    });
    m_sheet->open();
}

} // namespace zorvik
