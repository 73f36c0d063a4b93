#pragma once

#include <optional>
#include <utility>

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

// The kind of the Error that body throws, or nothing when it returns.
template <typename Error, typename Body>
auto caughtKind(Body body) -> std::optional<decltype(std::declval<const Error &>().kind())>
{
    if (const auto error = caught<Error>(body))
        return error->kind();
    return std::nullopt;
}

} // namespace zorvik
