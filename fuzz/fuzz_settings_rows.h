#pragma once

#include "platform/memory_settings_store.h"
#include "platform/sqlite_settings_store.h"

#include <QByteArray>
#include <QSet>
#include <QVariant>
#include <array>

// The user defaults as the settings file gives them to a reader: rows of any type and
// content under the keys the reader looks at.
namespace zorvik::fuzz {

// A memory store that, like the file's store, keeps a row it cannot decode as
// unreadable rather than absent.
class SettingsRows final : public SettingsStore {
public:
    SettingsValue value(const QString &key) const override { return m_values.value(key); }
    bool setValue(const QString &key, const SettingsValue &value) override
    {
        m_unreadable.remove(key);
        return m_values.setValue(key, value);
    }
    bool remove(const QString &key) override
    {
        m_unreadable.remove(key);
        return m_values.remove(key);
    }
    bool removeWithPrefix(const QString &prefix) override
    {
        m_unreadable.removeIf([&](const QString &key) { return key.startsWith(prefix); });
        return m_values.removeWithPrefix(prefix);
    }
    bool setValues(const QMap<QString, SettingsValue> &values) override
    {
        if (!m_values.setValues(values))
            return false;
        for (auto it = values.begin(); it != values.end(); ++it)
            m_unreadable.remove(it.key());
        return true;
    }
    QStringList keys() const override { return m_values.keys(); }
    bool holdsUnreadable(const QString &key) const override { return m_unreadable.contains(key); }

    // One row per key in turn: a byte for the row's type (the store's six, or no row),
    // a big-endian 32-bit length and that many bytes of the value column (what is left
    // when fewer). Rows that are not there leave their keys absent.
    SettingsRows(const QByteArray &input, const QStringList &keys)
    {
        static const std::array<QString, 6> types{
            QStringLiteral("text"),  QStringLiteral("number"),   QStringLiteral("boolean"),
            QStringLiteral("bytes"), QStringLiteral("textList"), QStringLiteral("dictionary")};
        qsizetype at = 0;
        for (const QString &key : keys) {
            if (input.size() - at < 5)
                return;
            const auto type = static_cast<unsigned char>(input[at]);
            quint32 length = 0;
            for (int i = 1; i <= 4; ++i)
                length = (length << 8) | static_cast<unsigned char>(input[at + i]);
            at += 5;
            const QByteArray column = input.mid(at, qMin(qsizetype(length), input.size() - at));
            at += column.size();
            if (type >= types.size())
                continue;
            const auto decoded = SqliteSettingsStore::decodeRow(types[type], QVariant(column));
            if (!decoded || !m_values.setValue(key, *decoded))
                m_unreadable.insert(key);
        }
    }

private:
    MemorySettingsStore m_values;
    QSet<QString> m_unreadable;
};

} // namespace zorvik::fuzz
