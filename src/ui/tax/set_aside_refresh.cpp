/*
 * Wraps a view in a RefreshWhenShown gate and connects four change signals to it: set-aside inputs
 * from the sync service, plus month, percent and basis from the tax settings. Any of them re-runs
 * the given refresh.
 */
#include "ui/tax/set_aside_refresh.h"

#include "core/accounts/vur_sync_service.h"
#include "core/tax/tax_set_aside_settings.h"
#include "ui/kit/refresh_when_shown.h"

namespace zorvik {

RefreshWhenShown *refreshOnSetAsideChanges(QWidget *view, const ViewEnvironment &environment,
                                           std::function<void()> refresh)
{
    // Every connection below has the gate as its receiver, so Qt drops them when the gate is
    // destroyed.
    auto *gate = new RefreshWhenShown(view, std::move(refresh));
    TaxSetAsideSettings *settings = environment.taxSettings;
    QObject::connect(environment.sync, &VurSyncService::setAsideInputsChanged, gate, &RefreshWhenShown::request);
    QObject::connect(settings, &TaxSetAsideSettings::monthChanged, gate, &RefreshWhenShown::request);
    QObject::connect(settings, &TaxSetAsideSettings::percentChanged, gate, &RefreshWhenShown::request);
    QObject::connect(settings, &TaxSetAsideSettings::basisChanged, gate, &RefreshWhenShown::request);
    return gate;
}

} // namespace zorvik
