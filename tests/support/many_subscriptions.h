#pragma once

// A synchronisation service over an in-memory store whose history pays `count` services
// three monthly payments each (every tenth in euros), a note on the first 400 of them,
// its figures made at once; with a view environment for the subscriptions screen.
#include "core/subscriptions/subscription_decision_store.h"
#include "core/subscriptions/subscription_detector.h"
#include "foundation/prague_calendar.h"
#include "support/screen_service_host.h"

#include <algorithm>

namespace zorvik::synctest {

class ManySubscriptions : public ScreenServiceHost {
public:
    explicit ManySubscriptions(int count) : ScreenServiceHost(Unopened{})
    {
        StoredVurHistory history = storedHistory(local, QStringLiteral("123456"));
        history.transactions.clear();
        for (int s = 0; s < count; ++s)
            for (int m = 0; m < 3; ++m) {
                VurTransaction t;
                t.id = QString::number(1000000 + s * 3 + m);
                t.date = PragueCalendar::addingDays(synctest::now, -10 - 30 * m - (s % 7));
                t.amount = Decimal::fromInt(-(99 + s));
                t.currency = s % 10 == 0 ? QStringLiteral("EUR") : QStringLiteral("CZK");
                t.counterpart = QStringLiteral("Služba %1").arg(s);
                history.transactions.append(t);
            }
        SubscriptionDecisionStore decisions(prefs, *clock);
        for (int s = 0; s < std::min(400, count); ++s) {
            SubscriptionDetails details;
            details.note = QStringLiteral("Poznámka ke službě %1, rodinný tarif").arg(s);
            const QString id = SubscriptionDetector::serviceID(
                SubscriptionDetector::serviceKey(history.transactions[s * 3]), *local.accountKey);
            (void)decisions.saveDetails(details, id, accountScope(local.id));
        }
        open(std::move(history), true);
    }
};

} // namespace zorvik::synctest
