#pragma once

#include <QFuture>
#include <QtGlobal>

#include <type_traits>
#include <utility>

namespace zorvik {

// A future that already holds `value`. Qt 6.6 renamed the call and later releases warn on
// the old name, which is all Qt 6.4 has.
template <typename T>
QFuture<std::decay_t<T>> readyFuture(T &&value)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    return QtFuture::makeReadyValueFuture(std::forward<T>(value));
#else
    return QtFuture::makeReadyFuture(std::forward<T>(value));
#endif
}

} // namespace zorvik
