#pragma once

#include <QHashFunctions>
#include <QString>
#include <exception>

namespace zorvik {

// Why an export or a removal was refused. Failures of the calendar store itself are
// CalendarBackendError instead.
class CalendarExportError : public std::exception {
public:
    enum class Kind {
        denied, // no full access, or the user did not grant it
        noCalendar, // own calendar missing, not ours, read-only or impossible to create
        ownershipChanged, // the event is gone, moved, carries another URL or repeats
        duplicate, // several events of the own calendar carry the reminder's URL
        operationFailed, // the store saved an event without giving it an identifier
    };

    explicit CalendarExportError(Kind kind) : m_kind(kind) {}

    Kind kind() const { return m_kind; }
    // The sentence the user reads. `operationFailed` gives the general one, which also
    // stands for every failure of the calendar store itself.
    QString message() const;
    const char *what() const noexcept override;

    friend bool operator==(const CalendarExportError &a, const CalendarExportError &b) { return a.m_kind == b.m_kind; }
    friend size_t qHash(const CalendarExportError &e, size_t seed = 0) noexcept { return ::qHash(int(e.m_kind), seed); }

private:
    Kind m_kind;
};

} // namespace zorvik
