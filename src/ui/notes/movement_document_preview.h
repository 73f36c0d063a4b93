#pragma once

#include "ui/kit/view_environment.h"

#include "ui/kit/sheet_frame.h"

#include <QUuid>
#include <optional>

namespace zorvik {

class MovementDocumentViewer;

// The sheet "Náhled dokladu": the document viewer at a fixed 640 × 640 over the window.
// Its selection is its own, starting at the document it was opened for.
class MovementDocumentPreview final : public SheetFrame {
    Q_OBJECT

public:
    static inline const QString title = QStringLiteral("Náhled dokladu");
    static constexpr int side = 640;
    static constexpr int padding = 16;
    static constexpr int spacing = 12;
    static constexpr qreal titleSize = 16;

    MovementDocumentPreview(const ViewEnvironment &environment, const QString &transactionID, const QUuid &scope,
                            const std::optional<QUuid> &selectedDocumentID, QWidget *parent = nullptr);

    MovementDocumentViewer *viewer() const { return m_viewer; }
    // Title row and viewer, for the presenter's privacy mask.
    QWidget *body() const { return m_body; }
    const std::optional<QUuid> &selectedDocumentID() const { return m_selectedDocumentID; }

private:
    QWidget *m_body;
    MovementDocumentViewer *m_viewer;
    std::optional<QUuid> m_selectedDocumentID;
};

} // namespace zorvik
