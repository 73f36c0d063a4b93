#pragma once

#include "ui/notes/movement_detail_pane.h"

#include <QWidget>

namespace zorvik {

// The detail pane as a rounded, bordered column beside the movements table. The host
// decides everything; the column is always compact and never opens the split editor.
class MovementInspector final : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal radius = 14;
    static inline const QString identifier = QStringLiteral("movement-inspector");

    MovementInspector(const ViewEnvironment &environment, MovementDetailPaneInputs inputs,
                      QWidget *parent = nullptr);

    MovementDetailPane *pane() const { return m_pane; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    MovementDetailPane *m_pane;
};

} // namespace zorvik
