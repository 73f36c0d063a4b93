#pragma once

#include <QRegularExpression>
#include <QStringView>
#include <QtGlobal>

namespace zorvik {

// Matches `pattern` against a view without copying it into a string. Qt 6.5 gave this its
// own name and later releases warn on the old overload, which is all Qt 6.4 has.
inline QRegularExpressionMatch matchView(const QRegularExpression &pattern, QStringView text)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return pattern.matchView(text);
#else
    return pattern.match(text);
#endif
}

} // namespace zorvik
