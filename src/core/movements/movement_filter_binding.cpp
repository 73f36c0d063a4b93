/*
 * Wraps one MovementFilter in a QObject; every change, including edit(), goes through setFilter
 * and assignAndNotify, so filterChanged comes from one place.
 */
#include "core/movements/movement_filter_binding.h"

#include "core/kit/assign_if_changed.h"

namespace zorvik {

MovementFilterBinding::MovementFilterBinding(QObject *parent) : QObject(parent) {}

MovementFilterBinding::MovementFilterBinding(const MovementFilter &filter, QObject *parent)
    : QObject(parent), m_filter(filter)
{
}

void MovementFilterBinding::setFilter(const MovementFilter &filter)
{
    assignAndNotify(this, m_filter, filter, &MovementFilterBinding::filterChanged);
}

} // namespace zorvik
