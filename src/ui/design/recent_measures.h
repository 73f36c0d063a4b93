#pragma once

#include <array>
#include <cstddef>
#include <utility>

namespace zorvik {

// The last few sizes a text measured at given widths: layouts ask for the same few widths
// on every pass, and shaping a wrapped text costs far more than looking one up. The owner
// clears them when what shapes the text changes.
template <typename Width, typename Size, std::size_t Count = 4>
class RecentMeasures {
public:
    const Size *find(Width width) const
    {
        for (std::size_t i = 0; i < m_count; ++i)
            if (m_entries[i].first == width)
                return &m_entries[i].second;
        return nullptr;
    }

    void add(Width width, Size size)
    {
        m_entries[m_next] = {width, std::move(size)};
        m_next = (m_next + 1) % Count;
        m_count = m_count < Count ? m_count + 1 : Count;
    }

    void clear()
    {
        m_next = 0;
        m_count = 0;
    }

private:
    std::array<std::pair<Width, Size>, Count> m_entries{};
    std::size_t m_next = 0;
    std::size_t m_count = 0;
};

} // namespace zorvik
