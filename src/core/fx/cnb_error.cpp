/*
 * Gives a fixed diagnostic text per kind, with a generic one for a value outside the enum.
 */
#include "core/fx/cnb_error.h"

namespace zorvik {

const char *CNBError::what() const noexcept
{
    switch (m_kind) {
    case Kind::invalidData: return "ČNB: invalid data";
    case Kind::unavailable: return "ČNB: unavailable";
    case Kind::busy: return "ČNB: busy";
    }
    return "ČNB error";
}

} // namespace zorvik
