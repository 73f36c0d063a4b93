#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <exception>

namespace zorvik {

// Why the reminder templates could not be read. The calendar screen decides what the
// user sees.
class ReminderTemplateError : public std::exception {
public:
    enum class Kind {
        notFound, // the resource is missing
        unreadable, // it could not be read
        malformed, // not JSON, or a key missing or of the wrong type
        corrupt, // decoded, but a rule is broken
    };

    explicit ReminderTemplateError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }
    const char *what() const noexcept override;
    friend bool operator==(const ReminderTemplateError &a, const ReminderTemplateError &b)
    {
        return a.m_kind == b.m_kind;
    }

private:
    Kind m_kind;
};

// One dated obligation of a self-employed person, as shipped with the application: one
// reminder per listed month of every year.
struct ReminderTemplate {
    QString id; // part of reminder ids and so of exported events' keys: never renamed
    QString title;
    QList<int> months; // 1 = January ... 12 = December
    int day = 1; // 1 to 28, so it exists in every month
    QString detail;

    friend bool operator==(const ReminderTemplate &, const ReminderTemplate &) = default;

    // The templates shipped with the application, in file order. Nothing is cached: each
    // call reads the resource again. Throws ReminderTemplateError.
    static QList<ReminderTemplate> load();
    // The same from a file of the given path.
    static QList<ReminderTemplate> loadFile(const QString &path);
    // A JSON array of templates, checked against the rules. Throws malformed or corrupt.
    static QList<ReminderTemplate> decode(const QByteArray &json);

    // The path of the shipped file among the application's resources.
    static QString resourcePath();
};

} // namespace zorvik
