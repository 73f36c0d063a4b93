/*
 * Loads the column customisation and density from the settings store on construction and writes
 * each back whenever it is set, signalling observers and reporting failed writes.
 */
#include "core/movements/movement_table_preferences.h"

#include "core/kit/assign_if_changed.h"
#include "platform/settings_store.h"

namespace zorvik {

MovementTablePreferences::MovementTablePreferences(SettingsStore *store, QObject *parent)
    : QObject(parent), m_store(store)
{
    if (!store)
        return;
    // A failed read keeps the default, and unknown density text falls back to it.
    if (const auto columns = store->bytes(columnsKey); columns.ok())
        m_customization = MovementColumnCustomization::fromJson(columns.value);
    if (const auto density = store->text(densityKey); density.ok())
        m_density = movementTableDensityFromRawValue(density.value).value_or(defaultMovementTableDensity);
}

void MovementTablePreferences::setCustomization(const MovementColumnCustomization &customization)
{
    assignAndNotify(this, m_customization, customization, &MovementTablePreferences::customizationChanged);
    // The store is written on every call, even when the value was unchanged and no signal went
    // out.
    if (m_store && !m_store->setBytes(columnsKey, customization.toJson()))
        Q_EMIT writeFailed();
}

void MovementTablePreferences::setDensity(MovementTableDensity density)
{
    assignAndNotify(this, m_density, density, &MovementTablePreferences::densityChanged);
    if (m_store && !m_store->setText(densityKey, movementTableDensityRawValue(density)))
        Q_EMIT writeFailed();
}

void MovementTablePreferences::reset()
{
    setCustomization(MovementColumnCustomization());
    setDensity(MovementTableDensity::comfortable);
}

} // namespace zorvik
