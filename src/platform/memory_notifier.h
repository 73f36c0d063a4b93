#pragma once

#include "platform/notifier.h"

#include <QList>

namespace zorvik {

// Notifications kept in memory, for tests and previews.
class MemoryNotifier final : public Notifier {
    Q_OBJECT
public:
    using Notifier::Notifier;

    QCoro::Task<bool> isAvailable() override { co_return available; }
    QCoro::Task<void> post(DesktopNotification notification) override
    {
        if (failPosts)
            throw NotifierError("notification refused");
        posted.append(std::move(notification));
        co_return;
    }
    // What a click on one of the posted notifications does.
    void open() { Q_EMIT opened(); }

    bool available = true;
    bool failPosts = false;
    QList<DesktopNotification> posted;
};

} // namespace zorvik
