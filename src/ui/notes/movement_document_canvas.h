#pragma once

#include "core/notes/movement_document.h"

#include <QBuffer>
#include <QPointer>
#include <QWidget>
#include <optional>

class QPdfDocument;
class QPdfView;

namespace zorvik {

class MovementDocumentPreviewController;
class PrivacyPreferences;

// Shows the PDF bytes of one document (images arrive already wrapped as a one-page PDF)
// and keeps its controller in step. The document is rebuilt only when the digest
// changes, so zoom and page survive every other update; privacy mode empties the view
// and forgets the digest, and turning it off loads the document anew, fitted, at page 1.
class MovementDocumentCanvas final : public QWidget {
    Q_OBJECT

public:
    static inline const QString accessibleLabel = QStringLiteral("Obsah přiloženého dokladu");

    explicit MovementDocumentCanvas(MovementDocumentPreviewController *controller,
                                    PrivacyPreferences *privacy = nullptr, QWidget *parent = nullptr);
    ~MovementDocumentCanvas() override;

    // Points the controller at this canvas's view and shows `data` for `document`.
    void display(const QByteArray &data, const MovementDocument &document);
    void setController(MovementDocumentPreviewController *controller);

    QPdfView *pdfView() const { return m_view; }
    const std::optional<QString> &digest() const { return m_digest; }

private:
    void apply();
    void load();
    void scheduleRefresh();

    QPointer<MovementDocumentPreviewController> m_controller;
    PrivacyPreferences *m_privacy;
    QPdfView *m_view;
    QPdfDocument *m_document;
    QByteArray m_bytes;
    QBuffer m_buffer;
    QByteArray m_data;
    std::optional<MovementDocument> m_record;
    std::optional<QString> m_digest;
};

} // namespace zorvik
