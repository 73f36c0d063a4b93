#pragma once

#include <optional>

namespace zorvik {

// The error of type Error that body throws, or nothing when it returns; other errors pass.
template <typename Error, typename Body>
std::optional<Error> caught(Body body)
{
    try {
        body();
    } catch (const Error &e) {
        return e;
    }
    return std::nullopt;
}

} // namespace zorvik
