#pragma once

#include "platform/settings_store.h"

#include <QMap>
#include <QSet>

namespace zorvik {

// User defaults kept in memory, for tests and previews. Values are kept as the
// file-backed store keeps them, so code tested here reads back what it would there.
class MemorySettingsStore final : public SettingsStore {
public:
    SettingsValue value(const QString &key) const override { return m_values.value(key); }
    bool setValue(const QString &key, const SettingsValue &value) override
    {
        if (failWrites)
            return false;
        if (value.isAbsent())
            return remove(key);
        const std::optional<SettingsValue> stored = storableSettingsValue(value);
        if (!stored)
            return false;
        m_values.insert(key, *stored);
        unreadable.remove(key);
        return true;
    }
    bool remove(const QString &key) override
    {
        if (failWrites)
            return false;
        m_values.remove(key);
        unreadable.remove(key);
        return true;
    }
    bool removeWithPrefix(const QString &prefix) override
    {
        if (failWrites)
            return false;
        for (auto it = m_values.begin(); it != m_values.end();)
            it = it.key().startsWith(prefix) ? m_values.erase(it) : std::next(it);
        unreadable.removeIf([&](const QString &key) { return key.startsWith(prefix); });
        return true;
    }
    bool setValues(const QMap<QString, SettingsValue> &values) override
    {
        if (failWrites)
            return false;
        QMap<QString, SettingsValue> next = m_values;
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (it->isAbsent()) {
                next.remove(it.key());
                continue;
            }
            const std::optional<SettingsValue> stored = storableSettingsValue(*it);
            if (!stored)
                return false;
            next.insert(it.key(), *stored);
        }
        m_values = next;
        for (auto it = values.begin(); it != values.end(); ++it)
            unreadable.remove(it.key());
        return true;
    }
    QStringList keys() const override { return m_values.keys(); }
    bool holdsUnreadable(const QString &key) const override { return unreadable.contains(key); }

    // Lets tests see how callers handle a write that could not be stored.
    bool failWrites = false;
    // Keys of rows as a newer version might have left them: read as absent, yet not
    // nothing; a write under the key replaces them, as in the file-backed store.
    QSet<QString> unreadable;

private:
    QMap<QString, SettingsValue> m_values;
};

} // namespace zorvik
