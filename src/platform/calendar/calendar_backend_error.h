#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace zorvik {

// A failure of the calendar store itself (a refused access request, a failed save,
// removal or calendar creation), with the library's own text. That text is for
// diagnosis only: the user is shown a general sentence.
class CalendarBackendError : public std::exception {
public:
    explicit CalendarBackendError(const QString &text) : m_text(text), m_utf8(text.toUtf8()) {}

    QString text() const { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

} // namespace zorvik
