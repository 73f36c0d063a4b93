#pragma once

#include "ui/design/vessa_popover.h"

#include <QHash>

class QCheckBox;
class QLabel;
class QToolButton;

namespace zorvik {

class MovementTablePreferences;
class VessaButton;
class VessaSegmentedControl;

// The table options popover: the optional columns' toggles, the row density and the
// reset, written into the shared table preferences at once. Its surface is 380 × 510 at
// every text size.
class MovementTableOptions : public VessaPopover {
    Q_OBJECT

public:
    static constexpr int surfaceWidth = 380;
    static constexpr int surfaceHeight = 510;
    static constexpr qreal noteSize = 12;
    static inline const QString columnsNote = QStringLiteral(
        "Datum, protistrana a částka zůstávají viditelné. Šířku změníš tažením hranice záhlaví, pořadí tažením názvu "
        "sloupce.");
    static inline const QString storageNote =
        QStringLiteral("Sloupce, šířky a hustota se pamatují na tomto počítači pro všechny účty.");

    MovementTableOptions(MovementTablePreferences *preferences, QWidget *anchor);

    QCheckBox *toggle(const QString &columnID) const { return m_toggles.value(columnID); }
    VessaSegmentedControl *densityPicker() const { return m_density; }
    VessaButton *resetButton() const { return m_reset; }

    // The header's "Upravit tabulku" button: icon only; a click opens the popover below
    // it, another click (or one outside) closes it.
    static QToolButton *createButton(MovementTablePreferences *preferences, QWidget *parent);

private:
    void refresh();

    MovementTablePreferences *m_preferences;
    QHash<QString, QCheckBox *> m_toggles;
    VessaSegmentedControl *m_density;
    VessaButton *m_reset;
};

} // namespace zorvik
