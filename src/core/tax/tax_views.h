#pragma once

#include "core/qr/qr_payee_template_value.h"
#include "core/qr/qr_prefill_request.h"
#include "core/tax/set_aside_summary.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

struct VurTransaction;

// What the tax views show, as pure functions of the month's summary and the settings, so
// every view can ask again on each change instead of keeping figures of its own.
namespace TaxViews {

inline const QString noDataAmount = QStringLiteral("— Kč");

// The month has at least one CZK movement, own transfers included.
bool hasData(const SetAsideSummary &summary);
// "březen 2026"
QString monthTitle(const ReserveMonth &month);
QString basisTitle(SetAsideBasis basis);
// "Procento odkladu: 15 %"
QString percentLabel(int percent);

// The figures column of the tax screen; absent lines are not shown.
struct Figures {
    QString heading;
    QString income;
    QString expenses;
    QString baseLabel;
    QString base;
    QString count;
    std::optional<QString> transfers;
    std::optional<QString> currencies;
    std::optional<QString> negativeBase;

    friend bool operator==(const Figures &, const Figures &) = default;
};
// The base row's label follows `basis` of the settings.
Figures figures(const SetAsideSummary &summary, SetAsideBasis basis);

// The progress ring with its texts, in the order its states are decided.
struct ProgressTile {
    enum class State { otherCurrencies, noMovements, nothingSaved, zeroTarget, partlySaved, targetReached };

    State state = State::noMovements;
    QString title;
    QString center;   // "—" without CZK movements
    double share = 0; // the coloured part of the ring, 0 to 1
    QString headline; // "40 %", "Cíl 3 000,00 Kč"; empty without movements
    QString detail;

    friend bool operator==(const ProgressTile &, const ProgressTile &) = default;
};
ProgressTile progressTile(const SetAsideSummary &summary);

// The manual reserve of the month as the amount field shows it ("1 500,5"), 0 without one.
QString reserveDraft(const ReserveMonth &month, const QMap<QString, Decimal> &reserves);

// ---- the QR payment of the set-aside

enum class TemplateArea { unavailable, empty, choose };
TemplateArea templateArea(bool hasActiveAccount, bool templatesAvailable, bool hasTemplates);

struct TemplateRow {
    QString id;
    QString title;
    bool enabled = true;

    friend bool operator==(const TemplateRow &, const TemplateRow &) = default;
};
inline const QString chooseTemplateTitle = QStringLiteral("Vyber šablonu…");
// The menu: the empty choice first, then every template, those not in CZK disabled.
QList<TemplateRow> templateRows(const QList<QRPayeeTemplateValue> &templates);

// The whole target, only with an estimate that fits a QR payment.
std::optional<Decimal> prefillAmount(const SetAsideSummary &summary);
struct AmountLine {
    QString text;
    bool estimate = false; // the amount itself rather than a message

    friend bool operator==(const AmountLine &, const AmountLine &) = default;
};
AmountLine amountLine(const SetAsideSummary &summary);
// A new request each time: none without an account or a chosen template.
std::optional<QRPrefillRequest> qrRequest(const SetAsideSummary &summary, const QString &selectedID,
                                          const std::optional<QUuid> &activeAccountID);
bool canPrepare(const std::optional<QRPrefillRequest> &request, const QList<QRPayeeTemplateValue> &templates,
                const std::optional<QUuid> &activeAccountID, bool templatesAvailable);

// ---- the settings summary

// "15 % · Čistý měsíční pohyb"
QString settingsLine(int percent, SetAsideBasis basis);
// "březen 2026 · už odloženo 0,00 Kč"
QString settingsMonthLine(const ReserveMonth &month, const QMap<QString, Decimal> &reserves);

} // namespace TaxViews
} // namespace zorvik
