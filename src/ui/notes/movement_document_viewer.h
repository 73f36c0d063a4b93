#pragma once

#include "core/notes/movement_document_viewer_model.h"
#include "ui/kit/view_environment.h"

#include <QUuid>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;

namespace zorvik {

class MovementDocumentCanvas;
class MovementDocumentPreviewController;
class VessaButton;

// The card that shows one of a movement's documents: heading, document picker, zoom and
// paging controls and the canvas, or a loading, missing-copy or no-document state. The
// selection belongs to the parent: it is pushed in with setSelectedDocumentID() and only a
// pick by the user goes back out through selectedDocumentIDPicked(). Masked as a whole in
// privacy mode.
class MovementDocumentViewer final : public QWidget {
    Q_OBJECT

public:
    static inline const QString heading = QStringLiteral("Doklad");
    static inline const QString noDocumentText =
        QStringLiteral("K tomuto pohybu zatím není přiložený doklad. Přidej jej v části Doklady.");
    static inline const QString unreadableText = QStringLiteral("Obsah dokladu nelze zobrazit. Zkus soubor znovu přiložit.");
    static inline const QString missingText =
        QStringLiteral("Doklad chybí nebo neodpovídá uložené kopii. Znovu jej přilož v části Doklady.");
    static inline const QString loadingText = QStringLiteral("Načítám doklad…");
    static constexpr qreal padding = 16;
    static constexpr qreal spacing = 12;
    static constexpr qreal cornerRadius = 14;
    static constexpr qreal headingSize = 16;

    MovementDocumentViewer(const ViewEnvironment &environment, const QString &transactionID,
                           const std::optional<QUuid> &scope, const std::optional<QUuid> &selectedDocumentID,
                           QWidget *parent = nullptr);

    void setSelectedDocumentID(const std::optional<QUuid> &id) { m_model.setSelectedDocumentID(id); }
    const MovementDocumentViewerModel &model() const { return m_model; }
    MovementDocumentPreviewController *controller() const { return m_controller; }
    MovementDocumentCanvas *canvas() const { return m_canvas; }

Q_SIGNALS:
    void selectedDocumentIDPicked(const QUuid &id);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void apply();
    void applyControls();

    MovementDocumentViewerModel m_model;
    MovementDocumentPreviewController *m_controller;
    QWidget *m_card;
    QLabel *m_noDocument;
    QComboBox *m_picker;
    QWidget *m_controls;
    VessaButton *m_previous;
    VessaButton *m_next;
    QLabel *m_page;
    QLabel *m_warning;
    QLabel *m_missing;
    QWidget *m_loading;
    MovementDocumentCanvas *m_canvas;
    QString m_pickerKey;
};

} // namespace zorvik
