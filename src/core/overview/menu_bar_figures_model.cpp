#include "core/overview/menu_bar_figures_model.h"

#include "core/accounts/vur_sync_service.h"
#include "core/kit/prague_day_tick.h"
#include "core/transfers/transfer_exclusions.h"
#include "foundation/prague_calendar.h"
#include "platform/clock.h"

#include <algorithm>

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
                        &VurSyncService::subscriptionDetailsChanged})
        connect(sync, signal, this, &MenuBarFiguresModel::schedule);
    if (exclusions)
        connect(exclusions, &TransferExclusions::entriesChanged, this, &MenuBarFiguresModel::schedule);
    // Always the current month.
    connect(m_day, &PragueDayTick::dayChanged, this, &MenuBarFiguresModel::schedule);
    connect(&m_figures, &DerivedValueSignals::valueChanged, this, &MenuBarFiguresModel::figuresChanged);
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
    return inputs;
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
    Requested requested{m_sync->transactionsRevision(), next.account, next.transferAccounts, next.scope,
                        next.excludedServiceIDs, PragueCalendar::startOfDay(next.now)};
    if (m_requested && *m_requested == requested)
        return;
    m_requested = std::make_unique<Requested>(std::move(requested));
    m_figures.request([inputs = std::move(next)] { return MenuBarFigures::make(inputs); });
}

} // namespace zorvik
