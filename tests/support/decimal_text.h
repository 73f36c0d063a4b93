#pragma once

#include "foundation/decimal.h"

#include <QString>

namespace zorvik::testdata {

// A decimal a test writes out; the text is always valid.
inline Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

} // namespace zorvik::testdata
