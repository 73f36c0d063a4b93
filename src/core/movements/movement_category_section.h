#pragma once

#include "core/bank/vur_transaction.h"

#include <QString>

namespace zorvik {

// The buttons of a detail pane's category card.
namespace MovementCategorySection {

inline const QString reapplyTitle = QStringLiteral("Znovu použít pravidla");
inline const QString splitTitle = QStringLiteral("Rozdělit pohyb…");
inline const QString editSplitTitle = QStringLiteral("Upravit rozdělení…");
inline const QString splitHint =
    QStringLiteral("Původní bankovní pohyb zůstává jeden. Rozdělení používají kategorie, rozpočty a reporty.");

// Only a category chosen by hand on an unsplit movement can go back to the rules.
bool offersRuleReapply(const VurTransaction &movement);
QString splitButtonTitle(const VurTransaction &movement);
// An existing split stays editable on a movement that has since become an own transfer,
// so that it can still be removed.
bool splitButtonEnabled(const VurTransaction &movement, bool localStoreAvailable, bool isSyncRunning,
                        bool isOwnTransfer);

} // namespace MovementCategorySection

} // namespace zorvik
