#pragma once

#include "core/movements/movement_column_customization.h"
#include "core/movements/movement_table_density.h"

#include <QObject>

namespace zorvik {

class SettingsStore;

// The movements table's column customisation and density, shared by every account and
// kept in the user defaults. Unreadable stored values read as the defaults. Main thread.
class MovementTablePreferences : public QObject {
    Q_OBJECT
    Q_PROPERTY(zorvik::MovementColumnCustomization customization READ customization WRITE setCustomization NOTIFY
                   customizationChanged)

public:
    static inline const QString columnsKey = QStringLiteral("zorvik.movements.table.columns.v1");
    static inline const QString densityKey = QStringLiteral("zorvik.movements.table.density.v1");

    // Without a store the values live in memory only.
    explicit MovementTablePreferences(SettingsStore *store = nullptr, QObject *parent = nullptr);

    const MovementColumnCustomization &customization() const { return m_customization; }
    MovementTableDensity density() const { return m_density; }

    // Both write the store at once; observers hear only a real change.
    void setCustomization(const MovementColumnCustomization &customization);
    void setDensity(MovementTableDensity density);
    // The table options' reset: the empty customisation and comfortable rows.
    void reset();

Q_SIGNALS:
    void customizationChanged();
    void densityChanged();
    // A value could not be stored; it still holds for this session.
    void writeFailed();

private:
    SettingsStore *m_store;
    MovementColumnCustomization m_customization;
    MovementTableDensity m_density = defaultMovementTableDensity;
};

} // namespace zorvik
