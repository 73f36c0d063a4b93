#pragma once

#include <QString>

namespace zorvik {

// The shortest decimal text that reads back to the same double, never in exponent form,
// with ".0" after a whole number ("12.0", "-3.5"). Stored ids are digests of it, so it
// must not depend on the locale or on Qt's own number formatting.
QString shortestFixedText(double value);

} // namespace zorvik
