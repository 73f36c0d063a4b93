#pragma once

#include "core/qr/qr_prefill_planner.h"
#include "core/qr/qr_prefill_request.h"

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

// What the confirmation card of a waiting prefill request says and offers, by its plan.
struct QRPrefillConfirmationContent {
    // The buttons before "Zahodit", which is always there.
    enum class Action { apply, applyAmountOnly, createTemplate, manageAccounts };

    QString title;
    QString explanation;
    std::optional<QString> amountLine;
    bool showsEstimateNote = false;
    QList<Action> actions;

    static inline const QString inboundTitle = QStringLiteral("Odkaz z jiné appky");
    static inline const QString taxesTitle = QStringLiteral("Šablonu se nepodařilo vyplnit");
    static inline const QString estimateNote =
        QStringLiteral("Částka je orientační odhad z odkladu, ne vyměřená povinnost. Zkontroluj ji podle přehledu "
                       "ČSSZ, pojišťovny nebo finančního úřadu.");

    static QRPrefillConfirmationContent make(const QRPrefillRequest &request, const QRPrefillPlanner::Plan &plan);

    static QString actionTitle(Action action);

    friend bool operator==(const QRPrefillConfirmationContent &, const QRPrefillConfirmationContent &) = default;
};

} // namespace zorvik
