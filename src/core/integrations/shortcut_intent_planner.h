#pragma once

#include "core/integrations/inbound_route.h"
#include "core/integrations/shortcut_intent_error.h"

#include <QString>
#include <optional>
#include <variant>

namespace zorvik {

// What an action will ask the main window for, or why it will not.
using ShortcutPlan = std::variant<InboundRoute, ShortcutIntentError>;

namespace ShortcutIntentPlanner {

inline const QString qrTemplateReply =
    QStringLiteral("Návrh QR máš připravený ve Zorvik. Vyplníš ho až tlačítkem Použít; platba se neodesílá.");
inline const QString transactionsReply =
    QStringLiteral("Filtr pohybů máš připravený ve Zorvik. Zkontroluj ho v aplikaci.");

// The QR action's route. Absent is not empty: an empty amount is refused, while a name
// that is only white space counts as no name. A bad name wins over a bad amount.
ShortcutPlan route(const std::optional<QString> &name, const std::optional<QString> &amount, bool enabled);

// The movements action's route: the variable symbol trimmed, leading zeros kept.
ShortcutPlan transactions(const QString &vs, bool enabled);

} // namespace ShortcutIntentPlanner

} // namespace zorvik
