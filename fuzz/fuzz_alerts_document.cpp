// Arbitrary text as the stored currency alerts document gives rules and events or the
// unreadable state, never a crash.
#include "core/fx/currency_alert_notifying.h"
#include "core/fx/currency_alerts_model.h"
#include "fuzz_input.h"
#include "platform/clock.h"
#include "platform/memory_settings_store.h"

namespace {

// Loading the document never notifies.
class NoNotifications final : public zorvik::CurrencyAlertNotifying {
public:
    QCoro::Task<zorvik::CurrencyNotificationPermission> permission() override
    {
        co_return zorvik::CurrencyNotificationPermission::denied;
    }
    QCoro::Task<bool> requestPermission() override { co_return false; }
    QCoro::Task<void> post(zorvik::CurrencyAlertEvent) override { co_return; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static NoNotifications notifications;
    static zorvik::ManualClock clock(zorvik::Instant(790'000'000));
    zorvik::MemorySettingsStore defaults;
    if (!defaults.setText(zorvik::CurrencyAlertsModel::documentKey,
                          QString::fromUtf8(zorvik::fuzz::bytes(data, size))))
        std::abort();
    zorvik::CurrencyAlertsModel model(defaults, notifications, clock);
    (void)model.isAvailable();
    return 0;
}
