#pragma once

#include <exception>

namespace zorvik {

// Thrown by an asynchronous operation whose CancellationToken was cancelled; kept
// apart from every failure so that callers never report a cancel as an error.
class OperationCancelled : public std::exception {
public:
    const char *what() const noexcept override { return "operation cancelled"; }
};

} // namespace zorvik
