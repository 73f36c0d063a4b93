#pragma once

#include "ui/kit/view_environment.h"

#include <QWidget>

namespace zorvik {

class VessaEmptyState;

// The empty state of data only a synchronisation brings. Without a token it offers the
// token settings; with one, the sync control, unless the window's toolbar already has it.
// It follows the token as it comes and goes.
class VessaSyncEmptyState final : public QWidget {
    Q_OBJECT

public:
    static inline const QString setTokenTitle = QStringLiteral("Nastavit token");

    VessaSyncEmptyState(const ViewEnvironment &environment, const QString &symbol, const QString &message,
                        const QString &title, qreal minHeight, QWidget *parent = nullptr);

    VessaEmptyState *emptyState() const { return m_state; }

private:
    void rebuild();

    ViewEnvironment m_environment;
    QString m_symbol;
    QString m_message;
    QString m_title;
    qreal m_minHeight;
    VessaEmptyState *m_state = nullptr;
};

} // namespace zorvik
