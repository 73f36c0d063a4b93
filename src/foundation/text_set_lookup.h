#pragma once

#include <QSet>
#include <QString>
#include <array>

namespace zorvik {

// A few texts looked for in a long list (the ids a change names among 100 000
// movements): a bitmap of each text's last two characters answers most questions
// without hashing the text. The set must outlive the lookup.
class TextSetLookup {
public:
    explicit TextSetLookup(const QSet<QString> &texts) : m_texts(texts)
    {
        for (const QString &text : texts) {
            const unsigned bit = key(text);
            m_bits[bit / 64] |= quint64(1) << (bit % 64);
        }
    }

    bool contains(const QString &text) const
    {
        if (m_texts.isEmpty())
            return false;
        const unsigned bit = key(text);
        return (m_bits[bit / 64] >> (bit % 64) & 1) && m_texts.contains(text);
    }

private:
    static unsigned key(const QString &text)
    {
        const qsizetype n = text.size();
        const unsigned last = n > 0 ? text.at(n - 1).unicode() & 0xff : 0;
        const unsigned before = n > 1 ? text.at(n - 2).unicode() & 0xff : 0;
        return last << 8 | before;
    }

    const QSet<QString> &m_texts;
    std::array<quint64, 1024> m_bits{};
};

} // namespace zorvik
