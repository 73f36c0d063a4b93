#pragma once

#include "core/views/movement_view_profile.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

// What the work-view bar offers for one state of the choice, the table and the account's
// stored views. The bar only binds these.
struct MovementViewBarState {
    using Choice = MovementViewProfile::Choice;

    struct PickerEntry {
        std::optional<Choice> choice; // none: the manual layout
        QString title;
        friend bool operator==(const PickerEntry &, const PickerEntry &) = default;
    };

    enum class Arrangement { wide, narrow };

    static inline const QString manualTitle = QStringLiteral("Ruční nastavení");

    // "Ruční nastavení", the built-ins, then every custom view in stored order.
    static QList<PickerEntry> pickerEntries(const QList<MovementViewProfile> &views);
    static QList<MovementViewProfile> pinnedViews(const QList<MovementViewProfile> &views);
    // The stored view a custom choice names; none for a built-in, none or a deleted view.
    static std::optional<MovementViewProfile> chosenView(const std::optional<Choice> &choice,
                                                         const QList<MovementViewProfile> &views);

    // The strip belongs to the standard text size; at larger sizes only the wide row
    // carries the pinned views, as a menu.
    static bool showsPinnedStrip(bool standardTextSize, const QList<MovementViewProfile> &views);
    static bool showsPinnedMenu(bool standardTextSize, Arrangement arrangement,
                                const QList<MovementViewProfile> &views);
    // The wide row whenever its minimum width fits.
    static Arrangement arrangement(int availableWidth, int wideMinimumWidth);

    // Whether "Uložit pohled" of the editor can run.
    static bool canSaveView(const QString &name, bool workspaceAvailable, const std::optional<QUuid> &activeAccount,
                            const QUuid &scope);
};

} // namespace zorvik
