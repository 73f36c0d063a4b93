#pragma once

#include "core/accounts/vur_sync_service.h"
#include "support/app/test_app_container.h"
#include "support/run_sync.h"

#include <QTest>
#include <QUuid>

namespace zorvik {

// Two accounts of the fake bank, each synced once: "Domácnost", then "Firma", which stays
// active. Gives Domácnost's id, or a null one once a step failed (the test has failed then).
inline QUuid syncTwoAccounts(TestAppContainer &app)
{
    VurSyncService *sync = app.services().sync();
    const QUuid other = app.addAccount(QStringLiteral("Domácnost"), TestAppContainer::tokenB);
    if (other.isNull() || !runSyncToEnd(*sync, app.clock))
        return {};
    if (app.addAccount(QStringLiteral("Firma"), TestAppContainer::tokenA).isNull() || !runSyncToEnd(*sync, app.clock))
        return {};
    return other;
}

} // namespace zorvik
