#pragma once

#include "core/fx/cnb_daily_rates.h"
#include "core/fx/currency_alert_event.h"
#include "core/fx/currency_alert_rule.h"
#include "foundation/decimal.h"
#include "foundation/instant.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace zorvik {

class CNBRateCache;
class CurrencyAlertsModel;

// The texts, states and the save step of the alerts panel and its editor.
class CurrencyAlertViews {
public:
    CurrencyAlertViews() = delete;

    static inline const QString explanation = QStringLiteral(
        "Hranice platí pro jednu jednotku měny v Kč. Při uložení ověříme poslední dnešní lístek; další kontroly "
        "běží při spuštěné aplikaci. Nové hlášení vznikne při prvním splnění podmínky a pak až po jejím opuštění "
        "a dalším překročení.");
    static inline const QString noRules = QStringLiteral("Zatím nemáš žádné kurzové upozornění.");
    static inline const QString noEvents = QStringLiteral("Zatím žádná splněná podmínka.");
    static inline const QString editorNote = QStringLiteral(
        "Zadej kladnou hranici nejvýše 1 000 000 000 Kč. Kurz i u měn kotovaných po stovkách převádíme na jednu "
        "jednotku. Záznamy upozornění a pravidla zůstávají na tomto počítači.");
    static inline const QString resetMessage =
        QStringLiteral("Odstraní poškozené nastavení upozornění a jejich hlášení z tohoto počítače.");

    static bool canAdd(const CurrencyAlertsModel &alerts);
    // EUR below the newest ticket's EUR unit rate (unrounded), else below 25.
    static CurrencyAlertRule newRule(const std::optional<CNBDailyRates> &latest);
    static QString ruleStatus(const CurrencyAlertRule &rule);
    static QString deliveryText(CurrencyAlertEvent::Delivery delivery);
    // The time the event was recorded and how far its notification got.
    static QString eventDetail(const CurrencyAlertEvent &event);
    static QString eventCount(qsizetype count);

    // cs_CZ without grouping: 24.315 → "24,315"; reads back through readThreshold.
    static QString thresholdText(const Decimal &threshold);
    // A positive amount of at most 1 000 000 000.
    static std::optional<Decimal> readThreshold(const QString &text);
    // `codes` and the rule's own currency, once each, sorted.
    static QStringList editorCodes(const QStringList &codes, const QString &ruleCurrency);
    // Saves the rule with the editor's inputs; when stored, evaluates today's cached ticket
    // unless today's check failed. True when the model accepted the rule.
    static bool save(CurrencyAlertsModel &alerts, const CNBRateCache &rates, CurrencyAlertRule rule,
                     const QString &code, CurrencyAlertRule::Condition condition, const QString &threshold,
                     Instant now);
};

} // namespace zorvik
