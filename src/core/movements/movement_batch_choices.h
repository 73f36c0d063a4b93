#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace zorvik {

struct CategoryValue;
struct VurTransaction;
class MovementTransactionsView;

// What the selection bar and the batch panel derive from the shown movements and the
// selection.
struct MovementBatchChoices {
    static inline const QString barNote =
        QStringLiteral("Součet celých bankovních částek se znaménkem, včetně převodů. Každá měna zvlášť.");
    static inline const QString panelNote = QStringLiteral(
        "Výběr platí jen pro právě zobrazené pohyby. Příjmy a výdaje zařazuj zvlášť; ruční volbu při příštím Sync "
        "zachováme.");

    // The shown movements whose ids are selected, in display order, each once.
    static QList<VurTransaction> selectedShown(const QList<VurTransaction> &rows, const QSet<QString> &selected);
    static QList<VurTransaction> selectedShown(const MovementTransactionsView &rows, const QSet<QString> &selected);
    // Every row whose id is selected, in display order, repeated ids too: what is
    // worked out from the selected rows alone comes out the same from these, without
    // walking every row again.
    static QList<VurTransaction> selectedRows(const QList<VurTransaction> &rows, const QSet<QString> &selected);
    static QList<VurTransaction> selectedRows(const MovementTransactionsView &rows, const QSet<QString> &selected);
    // Active categories, in the given order, whose kind takes every selected shown amount;
    // all active ones when none of the selection is shown.
    static QList<CategoryValue> categories(const QList<VurTransaction> &rows, const QSet<QString> &selected,
                                           const QList<CategoryValue> &categories);
    // The target once the choices changed: kept while still offered, else none ("Nezařazeno").
    static std::optional<QString> keptTarget(const std::optional<QString> &target, const QList<CategoryValue> &choices);

    static QString countText(int count) { return QStringLiteral("Vybráno: ") + QString::number(count); }
    static QString selectShownTitle(int shown)
    {
        return QStringLiteral("Vybrat zobrazené (") + QString::number(shown) + QLatin1Char(')');
    }
    // The accessible label of one total of the bar.
    static QString totalLabel(const QString &currency, const QString &formatted)
    {
        return QStringLiteral("Součet výběru v ") + currency + QStringLiteral(": ") + formatted;
    }
};

} // namespace zorvik
