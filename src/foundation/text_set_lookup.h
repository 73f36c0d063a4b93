#pragma once

#include <QSet>
#include <QString>
#include <algorithm>
#include <array>

namespace zorvik {

// A few texts looked for in a long list (the ids a change names among 100 000
// movements): a bitmap over each text's last four characters answers most questions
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

    bool contains(const QString &text) const { return contains(text, key(text)); }
    // The same with `text`'s key made before: the text itself is read only when the
    // key's bit is set.
    bool contains(const QString &text, unsigned textKey) const
    {
        if (m_texts.isEmpty())
            return false;
        return (m_bits[textKey / 64] >> (textKey % 64) & 1) && m_texts.contains(text);
    }

    static unsigned key(const QString &text)
    {
        // Ids differ most in their last digits.
        unsigned mixed = 0;
        for (qsizetype i = std::max<qsizetype>(0, text.size() - 4); i < text.size(); ++i)
            mixed = mixed * 31 + text.at(i).unicode();
        return (mixed ^ mixed >> 16) & 0xffff;
    }

private:

    const QSet<QString> &m_texts;
    std::array<quint64, 1024> m_bits{};
};

} // namespace zorvik
