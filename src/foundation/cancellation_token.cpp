/*
 * One CancellationState QObject is shared by a source and all its tokens. cancel() sets the flag
 * and emits cancelledNow once, and onCancelled either runs the callback at once or connects it
 * single-shot to that signal.
 */
#include "foundation/cancellation_token.h"

#include <QObject>

namespace zorvik {

class CancellationState final : public QObject {
    Q_OBJECT
public:
    bool cancelled = false;
Q_SIGNALS:
    void cancelledNow();
};

bool CancellationToken::isCancelled() const
{
    return m_state && m_state->cancelled;
}

QMetaObject::Connection CancellationToken::onCancelled(QObject *context, std::function<void()> callback) const
{
    if (!m_state || !callback)
        return {};
    if (m_state->cancelled) {
        callback();
        return {};
    }
    // A null context makes the state itself the receiver, so the callback lasts as long as the
    // state does.
    QObject *receiver = context ? context : m_state.get();
    return QObject::connect(m_state.get(), &CancellationState::cancelledNow, receiver, std::move(callback),
                            Qt::SingleShotConnection);
}

CancellationSource::CancellationSource() : m_state(std::make_shared<CancellationState>()) {}

void CancellationSource::cancel()
{
    if (m_state->cancelled)
        return;
    m_state->cancelled = true;
    // An observer may drop the last source or token while we emit.
    const std::shared_ptr<CancellationState> keep = m_state;
    Q_EMIT keep->cancelledNow();
}

bool CancellationSource::isCancelled() const
{
    return m_state->cancelled;
}

} // namespace zorvik

#include "cancellation_token.moc"
