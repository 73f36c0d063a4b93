#pragma once

#include <QString>
#include <optional>
#include <type_traits>
#include <utility>

namespace zorvik {

// An optional text in the space of one QString (std::optional<QString> takes a third
// more, and a history holds several per movement). The null QString means absent; a
// present text is never null, so "present and empty" stays apart from absent.
class OptionalString {
    template <typename T>
    static constexpr bool isText = std::is_constructible_v<QString, T> &&
                                   !std::is_same_v<std::remove_cvref_t<T>, QString> &&
                                   !std::is_same_v<std::remove_cvref_t<T>, OptionalString>;

public:
    OptionalString() noexcept = default;
    OptionalString(std::nullopt_t) noexcept {}
    OptionalString(const QString &text) : m_text(text) { keepPresent(); }
    OptionalString(QString &&text) noexcept : m_text(std::move(text)) { keepPresent(); }
    OptionalString(const std::optional<QString> &text)
    {
        if (text)
            *this = *text;
    }
    OptionalString(std::optional<QString> &&text) noexcept
    {
        if (text)
            *this = std::move(*text);
    }
    template <typename T>
        requires isText<T>
    explicit(!std::is_convertible_v<T, QString>) OptionalString(T &&text) : OptionalString(QString(std::forward<T>(text)))
    {
    }

    OptionalString &operator=(std::nullopt_t) noexcept
    {
        reset();
        return *this;
    }

    bool has_value() const noexcept { return !m_text.isNull(); }
    explicit operator bool() const noexcept { return has_value(); }
    const QString &operator*() const noexcept { return m_text; }
    const QString *operator->() const noexcept { return &m_text; }
    const QString &value() const
    {
        if (!has_value())
            throw std::bad_optional_access();
        return m_text;
    }
    QString value_or(QString fallback) const { return has_value() ? m_text : std::move(fallback); }
    void reset() noexcept { m_text = QString(); }

    operator std::optional<QString>() const { return has_value() ? std::optional<QString>(m_text) : std::nullopt; }

    friend bool operator==(const OptionalString &a, const OptionalString &b) noexcept
    {
        return a.has_value() == b.has_value() && a.m_text == b.m_text;
    }
    friend bool operator==(const OptionalString &a, std::nullopt_t) noexcept { return !a.has_value(); }
    friend bool operator==(const OptionalString &a, const std::optional<QString> &b) noexcept
    {
        return a.has_value() == b.has_value() && (!b || a.m_text == *b);
    }
    template <typename T>
        requires(!std::is_same_v<T, OptionalString> && !std::is_same_v<T, std::optional<QString>> &&
                 !std::is_same_v<T, std::nullopt_t> && requires(const QString &s, const T &t) { s == t; })
    friend bool operator==(const OptionalString &a, const T &b)
    {
        return a.has_value() && a.m_text == b;
    }

private:
    // Qt gives the empty text of some operations as the null QString; a present text is
    // kept non-null with a static empty one.
    void keepPresent() noexcept
    {
        if (m_text.isNull())
            m_text = QString::fromRawData(reinterpret_cast<const QChar *>(u""), 0);
    }

    QString m_text;
};

} // namespace zorvik
