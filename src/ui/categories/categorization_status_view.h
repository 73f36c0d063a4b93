#pragma once

#include "ui/kit/view_environment.h"

#include <QWidget>

class QLabel;

namespace zorvik {

class VessaSymbolView;
class VurSyncService;

// The service's category error (with a warning symbol) or else its notice, in one line
// that takes no space while there is neither.
class CategorizationStatusView : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal textSize = 14;

    explicit CategorizationStatusView(const ViewEnvironment &environment, QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }

private:
    void refresh();

    VurSyncService *m_sync;
    VessaSymbolView *m_symbol;
    QLabel *m_label;
};

} // namespace zorvik
