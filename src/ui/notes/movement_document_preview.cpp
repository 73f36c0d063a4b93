#include "ui/notes/movement_document_preview.h"

#include "ui/design/vessa_button.h"
#include "ui/design/vessa_theme.h"
#include "ui/notes/movement_document_viewer.h"
#include "ui/notes/notes_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace zorvik {

MovementDocumentPreview::MovementDocumentPreview(const ViewEnvironment &environment, const QString &transactionID,
                                                 const QUuid &scope, const std::optional<QUuid> &selectedDocumentID,
                                                 QWidget *parent)
    : QDialog(parent), m_body(new QWidget), m_selectedDocumentID(selectedDocumentID)
{
    setWindowTitle(title);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose);
    // The same size at every text size; only the title grows.
    setFixedSize(side, side);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(padding, padding, padding, padding);
    outer->addWidget(m_body);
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

    // Escape rejects the dialog as "Zavřít" does.
    connect(close, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_viewer, &MovementDocumentViewer::selectedDocumentIDPicked, this, [this](const QUuid &id) {
        m_selectedDocumentID = id;
    });
}

void MovementDocumentPreview::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), VessaTheme::background());
}

} // namespace zorvik
