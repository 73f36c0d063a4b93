#pragma once

#include "core/movements/movement_filter.h"
#include "foundation/instant.h"

#include <QList>
#include <QString>
#include <optional>

namespace zorvik {

struct CategoryValue;

// The choices of the filter form, each with the value it writes into the filter.
struct MovementFilterOptions {
    template <typename Value>
    struct Option {
        QString title;
        Value value;
        friend bool operator==(const Option &, const Option &) = default;
    };

    static inline const QString unavailableCategoryWarning = QStringLiteral(
        "Kategorie z uloženého filtru není v tomto účtu dostupná. Výběr zůstává omezený touto kategorií.");
    static inline const QString amountNote = QStringLiteral(
        "Částka je bez znaménka, v měně pohybu. Příjmy a výdaje vynechávají vlastní převody; ty mají samostatný filtr.");

    static QList<Option<std::optional<MovementFilter::Documents>>> documents();
    static QList<Option<MovementFilter::Direction>> directions();
    // All, uncategorised, the filter's own unknown id when no category has it, then every
    // category in the given order, archived ones marked.
    static QList<Option<MovementFilter::Category>> categories(const MovementFilter &filter,
                                                              const QList<CategoryValue> &categories);
    // All, then the account's codes and the filter's own, each once, ascending.
    static QList<Option<std::optional<QString>>> currencies(const MovementFilter &filter, const QStringList &currencies);
    // The filter names a category the account does not have.
    static bool isCategoryUnavailable(const MovementFilter &filter, const QList<CategoryValue> &categories);

    // "Výdaje bez dokladu": documents first, then the direction; nothing else changes.
    static MovementFilter missingDocumentExpenses(MovementFilter filter);
    // The Prague day `year-month-day` at the Prague time of day of `kept`, so picking
    // the day an instant already falls on returns that very instant.
    static Instant pickedDay(Instant kept, int year, int month, int day);
};

} // namespace zorvik
