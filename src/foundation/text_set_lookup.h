#pragma once

#include <QSet>
#include <QString>
#include <algorithm>
#include <array>

namespace zorvik {

// A few texts looked for in a long list (the ids a change names among 100 000
// movements): a bitmap over a short key of each text answers most questions without
// hashing the text. The set must outlive the lookup.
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
        // Every character counts: ids numbered in a run share most of their digits, and
        // their last four alone would reach only 10 000 of the bitmap's 65 536 bits (a
        // batch of 1 000 ids then let every tenth movement through to the hash).
        quint32 mixed = 2166136261u;
        for (const QChar c : text)
            mixed = (mixed ^ c.unicode()) * 16777619u;
        return (mixed ^ mixed >> 16) & 0xffff;
    }

private:

    const QSet<QString> &m_texts;
    std::array<quint64, 1024> m_bits{};
};

} // namespace zorvik
