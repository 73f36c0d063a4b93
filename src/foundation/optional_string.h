#pragma once

#include <QString>
#include <atomic>
#include <optional>
#include <type_traits>
#include <utility>

namespace zorvik {

// An optional text in the space of one pointer: a history holds several per movement,
// in more than one list, and most of them repeat from movement to movement. A present
// text lives in a shared, counted box that copies share, so equal texts made one of
// another (or given the same box when read) cost their characters once. The text is
// never changed in place: assigning gives the holder a box of its own. A present text is
// never null, so "present and empty" stays apart from absent.
class OptionalString {
    template <typename T>
    static constexpr bool isText = std::is_constructible_v<QString, T> &&
                                   !std::is_same_v<std::remove_cvref_t<T>, QString> &&
                                   !std::is_same_v<std::remove_cvref_t<T>, OptionalString>;

public:
    OptionalString() noexcept = default;
    OptionalString(std::nullopt_t) noexcept {}
    OptionalString(const QString &text) : m_box(boxOf(QString(text))) {}
    OptionalString(QString &&text) : m_box(boxOf(std::move(text))) {}
    OptionalString(const std::optional<QString> &text)
    {
        if (text)
            m_box = boxOf(QString(*text));
    }
    OptionalString(std::optional<QString> &&text)
    {
        if (text)
            m_box = boxOf(std::move(*text));
    }
    template <typename T>
        requires isText<T>
    explicit(!std::is_convertible_v<T, QString>) OptionalString(T &&text) : OptionalString(QString(std::forward<T>(text)))
    {
    }

    OptionalString(const OptionalString &other) noexcept : m_box(other.m_box) { hold(); }
    OptionalString(OptionalString &&other) noexcept : m_box(std::exchange(other.m_box, nullptr)) {}
    OptionalString &operator=(const OptionalString &other) noexcept
    {
        OptionalString copy(other);
        std::swap(m_box, copy.m_box);
        return *this;
    }
    OptionalString &operator=(OptionalString &&other) noexcept
    {
        if (this != &other) {
            release();
            m_box = std::exchange(other.m_box, nullptr);
        }
        return *this;
    }
    ~OptionalString() { release(); }

    OptionalString &operator=(std::nullopt_t) noexcept
    {
        reset();
        return *this;
    }

    bool has_value() const noexcept { return m_box != nullptr; }
    explicit operator bool() const noexcept { return has_value(); }
    const QString &operator*() const noexcept { return m_box ? m_box->text : absentText; }
    const QString *operator->() const noexcept { return &**this; }
    const QString &value() const
    {
        if (!has_value())
            throw std::bad_optional_access();
        return m_box->text;
    }
    QString value_or(QString fallback) const { return has_value() ? m_box->text : std::move(fallback); }
    void reset() noexcept
    {
        release();
        m_box = nullptr;
    }
    // Whether both hold the very same box (then they are equal without comparing).
    bool sharesBoxWith(const OptionalString &other) const noexcept { return m_box == other.m_box; }

    operator std::optional<QString>() const { return has_value() ? std::optional<QString>(m_box->text) : std::nullopt; }

    friend bool operator==(const OptionalString &a, const OptionalString &b) noexcept
    {
        return a.m_box == b.m_box || (a.has_value() && b.has_value() && a.m_box->text == b.m_box->text);
    }
    friend bool operator==(const OptionalString &a, std::nullopt_t) noexcept { return !a.has_value(); }
    friend bool operator==(const OptionalString &a, const std::optional<QString> &b) noexcept
    {
        return a.has_value() == b.has_value() && (!b || a.m_box->text == *b);
    }
    template <typename T>
        requires(!std::is_same_v<T, OptionalString> && !std::is_same_v<T, std::optional<QString>> &&
                 !std::is_same_v<T, std::nullopt_t> && requires(const QString &s, const T &t) { s == t; })
    friend bool operator==(const OptionalString &a, const T &b)
    {
        return a.has_value() && a.m_box->text == b;
    }

private:
    struct Box {
        std::atomic<int> holders;
        QString text;
    };

    // Qt gives the empty text of some operations as the null QString; a present text is
    // kept non-null. Every present empty text shares one box that is never freed.
    static Box *boxOf(QString &&text)
    {
        if (text.isEmpty()) {
            static Box empty{1, QString::fromRawData(reinterpret_cast<const QChar *>(u""), 0)};
            empty.holders.fetch_add(1, std::memory_order_relaxed);
            return &empty;
        }
        return new Box{1, std::move(text)};
    }
    void hold() const noexcept
    {
        if (m_box)
            m_box->holders.fetch_add(1, std::memory_order_relaxed);
    }
    void release() noexcept
    {
        if (m_box && m_box->holders.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete m_box;
    }

    static inline const QString absentText{};
    Box *m_box = nullptr;
};

static_assert(sizeof(OptionalString) == sizeof(void *));

} // namespace zorvik
