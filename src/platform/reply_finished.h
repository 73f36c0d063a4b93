#pragma once

#include "platform/signal_or_destroyed.h"

#include <QNetworkReply>

namespace zorvik {

// Awaits the end of a reply. Qt warns against deleting a reply in a slot of its finished
// signal, and the code going on may delete the client, its session and so the reply: it
// goes on from a posted event instead, after everything that hears the signal. A reply
// deleted before then (its session went with the client) ends the wait as well;
// await_resume() is then false, and neither the reply nor its client may be touched.
class ReplyFinished : public SignalOrDestroyed<QNetworkReply, void (QNetworkReply::*)()> {
public:
    explicit ReplyFinished(QNetworkReply *reply) : SignalOrDestroyed(reply, &QNetworkReply::finished) {}

    bool await_ready() const noexcept { return !m_sender || m_sender->isFinished(); }
};

// Deletes an object from the event loop; the deleter of a reply held by a waiting frame.
struct DeleteLater {
    void operator()(QObject *object) const { object->deleteLater(); }
};

} // namespace zorvik
