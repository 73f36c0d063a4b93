#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <stdexcept>

namespace zorvik {

// A desktop notification as the application posts it.
struct DesktopNotification {
    QString summary;
    QString body; // plain text; the notifier escapes it where the server reads markup
};

// The notification server reported an error for a post.
class NotifierError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The desktop's notification service. There is no consent step on the desktop: it is
// either there or not.
class Notifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether a notification server is running or can be started.
    virtual QCoro::Task<bool> isAvailable() = 0;
    // Shows the notification at once. Throws NotifierError when it could not be posted.
    virtual QCoro::Task<void> post(DesktopNotification notification) = 0;

Q_SIGNALS:
    // The user opened a notification posted through this notifier.
    void opened();
};

} // namespace zorvik
