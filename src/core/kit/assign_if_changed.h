#pragma once

#include <QObject>

#include <utility>

namespace zorvik {

// The one "assign and tell only on a real change" step of every observable model:
// a setter emits its NOTIFY signal only when this returns true.
template <typename T, typename U>
bool assignIfChanged(T &field, U &&value)
{
    if (field == value)
        return false;
    field = std::forward<U>(value);
    return true;
}

// Emits `signal` of `object` when `value` differs from `field`, after storing it.
template <typename Object, typename T, typename U, typename Signal>
bool assignAndNotify(Object *object, T &field, U &&value, Signal signal)
{
    if (!assignIfChanged(field, std::forward<U>(value)))
        return false;
    Q_EMIT(object->*signal)();
    return true;
}

} // namespace zorvik
