#pragma once

#include "core/bank/movement_split.h"

#include <QSharedData>
#include <QSharedDataPointer>
#include <optional>
#include <utility>

namespace zorvik {

// A movement's split, if any, behind one shared pointer: few movements are split, and
// every copy of a movement list copies this field. Copies share the split until one of
// them changes it (copy on write).
class OptionalSplit {
public:
    OptionalSplit() noexcept = default;
    OptionalSplit(std::nullopt_t) noexcept {}
    OptionalSplit(MovementSplit split) : m_shared(new Shared(std::move(split))) {}
    OptionalSplit(std::optional<MovementSplit> split)
    {
        if (split)
            m_shared = new Shared(std::move(*split));
    }

    OptionalSplit &operator=(std::nullopt_t) noexcept
    {
        reset();
        return *this;
    }

    bool has_value() const noexcept { return m_shared.constData() != nullptr; }
    explicit operator bool() const noexcept { return has_value(); }
    const MovementSplit &operator*() const noexcept { return m_shared->split; }
    const MovementSplit *operator->() const noexcept { return &m_shared->split; }
    // Changing access: the split is copied first while another movement shares it.
    MovementSplit &operator*() { return m_shared->split; }
    MovementSplit *operator->() { return &m_shared->split; }
    const MovementSplit &value() const
    {
        if (!has_value())
            throw std::bad_optional_access();
        return m_shared->split;
    }
    void reset() noexcept { m_shared.reset(); }

    operator std::optional<MovementSplit>() const
    {
        return has_value() ? std::optional<MovementSplit>(m_shared->split) : std::nullopt;
    }

    friend bool operator==(const OptionalSplit &a, const OptionalSplit &b)
    {
        if (a.m_shared == b.m_shared)
            return true;
        return a.has_value() && b.has_value() && a.m_shared->split == b.m_shared->split;
    }
    friend bool operator==(const OptionalSplit &a, std::nullopt_t) noexcept { return !a.has_value(); }
    friend bool operator==(const OptionalSplit &a, const std::optional<MovementSplit> &b)
    {
        return a.has_value() == b.has_value() && (!b || a.m_shared->split == *b);
    }
    friend bool operator==(const OptionalSplit &a, const MovementSplit &b) { return a.has_value() && a.m_shared->split == b; }

private:
    struct Shared : QSharedData {
        explicit Shared(MovementSplit value) : split(std::move(value)) {}
        MovementSplit split;
    };

    QSharedDataPointer<Shared> m_shared;
};

} // namespace zorvik
