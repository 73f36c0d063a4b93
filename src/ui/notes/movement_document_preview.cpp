#include "ui/notes/movement_document_preview.h"

#include "ui/design/vessa_button.h"
#include "ui/design/vessa_theme.h"
#include "ui/notes/movement_document_viewer.h"
#include "ui/notes/notes_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace zorvik {

MovementDocumentPreview::MovementDocumentPreview(const ViewEnvironment &environment, const QString &transactionID,
                                                 const QUuid &scope, const std::optional<QUuid> &selectedDocumentID,
                                                 QWidget *parent)
    : SheetFrame(QString(), parent), m_body(new QWidget), m_selectedDocumentID(selectedDocumentID)
{
    // Headed by its own row with "Zavřít" beside the title, so the document gets the height.
    setWindowTitle(title);
    // The same size at every text size; only the title grows.
    keepFixedSize(side, side);
    column()->setContentsMargins(padding, padding, padding, padding);
    buttonRow()->setContentsMargins(0, 0, 0, 0);
    column()->addWidget(m_body, 1);
    auto *layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(notesText(title, titleSize, VessaTheme::Token::Text, QFont::DemiBold), 1);
    auto *close = new VessaSecondaryButton(QStringLiteral("Zavřít"));
    close->setObjectName(QStringLiteral("movement-document-preview-close"));
    titleRow->addWidget(close);
    layout->addLayout(titleRow);

    m_viewer = new MovementDocumentViewer(environment, transactionID, scope, selectedDocumentID);
    layout->addWidget(m_viewer, 1);

    // Escape rejects the sheet as "Zavřít" does.
    connect(close, &QAbstractButton::clicked, this, &SheetFrame::reject);
    connect(m_viewer, &MovementDocumentViewer::selectedDocumentIDPicked, this, [this](const QUuid &id) {
        m_selectedDocumentID = id;
    });
}

} // namespace zorvik
