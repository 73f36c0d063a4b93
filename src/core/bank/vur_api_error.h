/*
 * The bank interface's error type. The constructor is private, so new errors come only from the
 * static factories, which set the kind and, for throttled and unexpectedHTTP, its payload.
 * VurAPIClient maps HTTP statuses and transport failures onto these cases.
 */
#pragma once

#include "foundation/instant.h"

#include <QString>
#include <exception>

namespace zorvik {

// The bank interface's one error type; each case carries one Czech sentence.
class VurAPIError : public std::exception {
public:
    enum class Kind {
        throttled,
        unexpectedHTTP,
        historyLocked,
        tooManyRecords,
        invalidToken,
        invalidResponse,
        invalidRange,
        networkUnavailable,
        keychainUnavailable,
    };

    // The status code stays 0, so two throttled errors differ only by their instant.
    static VurAPIError throttled(Instant until) { return VurAPIError(Kind::throttled, until, 0); }
    // until stays default-constructed, the same value every non-throttled case holds.
    static VurAPIError unexpectedHTTP(int statusCode) { return VurAPIError(Kind::unexpectedHTTP, {}, statusCode); }
    static VurAPIError historyLocked() { return VurAPIError(Kind::historyLocked); }
    static VurAPIError tooManyRecords() { return VurAPIError(Kind::tooManyRecords); }
    static VurAPIError invalidToken() { return VurAPIError(Kind::invalidToken); }
    static VurAPIError invalidResponse() { return VurAPIError(Kind::invalidResponse); }
    static VurAPIError invalidRange() { return VurAPIError(Kind::invalidRange); }
    static VurAPIError networkUnavailable() { return VurAPIError(Kind::networkUnavailable); }
    static VurAPIError keychainUnavailable() { return VurAPIError(Kind::keychainUnavailable); }

    Kind kind() const { return m_kind; }
    // Payload of `throttled`; the reference instant for every other case.
    Instant until() const { return m_until; }
    // Payload of `unexpectedHTTP`; 0 for every other case.
    int statusCode() const { return m_statusCode; }

    QString message() const;
    const char *what() const noexcept override { return "VurAPIError"; }

    // Same case and equal payload.
    friend bool operator==(const VurAPIError &a, const VurAPIError &b)
    {
        // Comparing all three fields works for every kind because unused payloads always keep the
        // same defaults, e.g. any two historyLocked errors are equal.
        return a.m_kind == b.m_kind && a.m_until == b.m_until && a.m_statusCode == b.m_statusCode;
    }

private:
    explicit VurAPIError(Kind kind, Instant until = {}, int statusCode = 0)
        : m_kind(kind), m_until(until), m_statusCode(statusCode) {}

    Kind m_kind;
    Instant m_until;
    int m_statusCode;
};

} // namespace zorvik
