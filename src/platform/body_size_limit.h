#pragma once

#include <QtGlobal>
#include <memory>

class QNetworkReply;

namespace zorvik {

// Aborts `reply` as soon as its body is announced (Content-Length) or seen to be larger
// than `maxBytes`, so that an oversized or endless answer is never held whole in memory.
// Ask exceeded() once the reply has finished: an abort of ours is then not a network
// failure but an answer too large to take.
class BodySizeLimit {
public:
    BodySizeLimit(QNetworkReply *reply, qint64 maxBytes);

    bool exceeded() const { return *m_exceeded; }

private:
    std::shared_ptr<bool> m_exceeded = std::make_shared<bool>(false);
};

} // namespace zorvik
