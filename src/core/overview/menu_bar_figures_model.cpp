#include "core/overview/menu_bar_figures_model.h"

#include "core/accounts/vur_sync_service.h"
#include "core/kit/prague_day_tick.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "core/transfers/transfer_exclusions.h"
#include "foundation/prague_calendar.h"
#include "platform/clock.h"

#include <algorithm>
#include <utility>

namespace zorvik {

struct MenuBarFiguresModel::Requested {
    // The movements by the service's revision: holding the list itself would keep a
    // superseded one alive.
    quint64 revision = 0;
    std::optional<VurAccount> account;
    QStringList transferAccounts;
    QString scope;
    QSet<QString> excludedServiceIDs;
    Instant day;
    bool withAlerts = true;

    friend bool operator==(const Requested &, const Requested &) = default;
};

MenuBarFiguresModel::~MenuBarFiguresModel() = default;

MenuBarFiguresModel::MenuBarFiguresModel(VurSyncService *sync, TransferExclusions *exclusions, const Clock *clock,
                                         DerivedValue<MenuBarFigures>::Mode mode, QObject *parent)
    : QObject(parent)
    , m_sync(sync)
    , m_clock(clock ? clock : &systemClock())
    , m_figures(MenuBarFigures(), mode)
    , m_day(new PragueDayTick([clock = m_clock] { return clock->now(); }, this))
    , m_quiet(new QTimer(this))
{
    m_quiet->setSingleShot(true);
    m_quiet->setInterval(quietDelay);
    connect(m_quiet, &QTimer::timeout, this, &MenuBarFiguresModel::request);
    for (auto signal : {&VurSyncService::accountChanged, &VurSyncService::transactionsChanged,
                        &VurSyncService::storedHistoryChanged, &VurSyncService::subscriptionDecisionsChanged,
                        &VurSyncService::subscriptionDetailsChanged, &VurSyncService::subscriptionValuesChanged})
        connect(sync, signal, this, &MenuBarFiguresModel::schedule);
    if (exclusions)
        connect(exclusions, &TransferExclusions::entriesChanged, this, &MenuBarFiguresModel::schedule);
    // Always the current month.
    connect(m_day, &PragueDayTick::dayChanged, this, &MenuBarFiguresModel::schedule);
    // Equal figures made from newer inputs are current too: the renewal says so.
    m_figures.setRenewsEqualValues(true);
    for (auto signal : {&DerivedValueSignals::valueChanged, &DerivedValueSignals::valueRenewed})
        connect(&m_figures, signal, this, [this] {
            // Only the latest request's figures are ever published.
            m_made = std::make_unique<Requested>(*m_requested);
            Q_EMIT figuresChanged();
            if (std::exchange(m_alertsFollow, false))
                schedule();
        });
    request();
}

MenuBarInputs MenuBarFiguresModel::inputs(const VurSyncService &sync, Instant now)
{
    MenuBarInputs inputs;
    inputs.account = sync.account();
    inputs.transactions = sync.transactions();
    inputs.transferAccounts = sync.transferAccounts();
    inputs.scope = sync.storedHistory().accountKey.value_or(QStringLiteral("demo"));
    inputs.excludedServiceIDs = sync.excludedSubscriptionIDs();
    inputs.now = now;
    // Values made of other movements (replaced ones, another account's) name none of these.
    inputs.subscriptions = sync.subscriptionSnapshot();
    if (inputs.subscriptions->revision != sync.transactionsRevision())
        inputs.subscriptions = nullptr;
    // While newer ones are made, the published values may still have named these very
    // movements; otherwise the month comes first, and the publication asks again.
    inputs.withAlerts = !sync.isComputingSubscriptionValues()
                        || (inputs.account && inputs.subscriptions
                            && inputs.subscriptions->naming(inputs.transactions,
                                                            TransferExclusionSet(inputs.transferAccounts, inputs.account),
                                                            inputs.scope));
    return inputs;
}

MenuBarFiguresModel::Requested MenuBarFiguresModel::requestedNow(const MenuBarInputs &inputs) const
{
    return {m_sync->transactionsRevision(),
            inputs.account,
            inputs.transferAccounts,
            inputs.scope,
            inputs.excludedServiceIDs,
            PragueCalendar::startOfDay(inputs.now),
            inputs.withAlerts};
}

bool MenuBarFiguresModel::isCurrent() const
{
    if (!m_made)
        return false;
    Requested now = requestedNow(inputs(*m_sync, m_clock->now()));
    // Figures with the alert stay current while the subscription values are made again.
    now.withAlerts = m_made->withAlerts;
    return *m_made == now;
}

bool MenuBarFiguresModel::hasCurrentAlerts() const
{
    return isCurrent() && m_made->withAlerts;
}

void MenuBarFiguresModel::schedule()
{
    // A publication sets the account, the movements and the choices one after another: the
    // figures are asked for once, after the last of them.
    if (m_figures.mode() == DerivedValue<MenuBarFigures>::Mode::synchronous
        || DerivedValueSignals::isSynchronousEverywhere()) {
        request();
        return;
    }
    if (m_shown == 0) {
        m_quiet->start();
        return;
    }
    if (m_scheduled)
        return;
    m_scheduled = true;
    QMetaObject::invokeMethod(this, &MenuBarFiguresModel::request, Qt::QueuedConnection);
}

void MenuBarFiguresModel::setShown(bool shown)
{
    m_shown = std::max(0, m_shown + (shown ? 1 : -1));
    if (m_shown > 0 && m_quiet->isActive())
        request();
}

bool MenuBarFiguresModel::isWaitingForQuiet() const
{
    return m_quiet->isActive();
}

void MenuBarFiguresModel::request()
{
    m_scheduled = false;
    m_quiet->stop();
    MenuBarInputs next = inputs(*m_sync, m_clock->now());
    Requested requested = requestedNow(next);
    if (m_requested && *m_requested == requested) {
        // Back to what the published figures were made from (another account and back
        // before they were asked for): they are current again without a run.
        if (m_made && *m_made == requested)
            Q_EMIT figuresChanged();
        return;
    }
    // The month on view waits (another account, or other movements, or the first time): it
    // comes first, and the alert, when it has to read every movement, in a run of its own
    // after it. Read from the payments the subscription values grouped, it costs nothing.
    if (next.withAlerts && (!m_made || m_made->account != requested.account || m_made->revision != requested.revision)
        && m_figures.mode() == DerivedValue<MenuBarFigures>::Mode::concurrent
        && !DerivedValueSignals::isSynchronousEverywhere()
        && SubscriptionAlerts::readsEveryMovement(next.account, next.transactions, next.scope, next.now,
                                                  TransferExclusionSet(next.transferAccounts, next.account),
                                                  next.subscriptions.get())) {
        next.withAlerts = false;
        requested.withAlerts = false;
        m_alertsFollow = true;
    }
    m_requested = std::make_unique<Requested>(std::move(requested));
    m_figures.request([inputs = std::move(next)] { return MenuBarFigures::make(inputs); });
}

} // namespace zorvik
