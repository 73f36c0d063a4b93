/*
 * Declares the card that edits one movement's private note and tags and lists its attached
 * documents, with the state kept in a MovementNotesCardModel held by value. The host passes
 * optional callbacks: two take the dirty and busy flags, and one takes the id of a document to
 * preview. The show and hide handlers are overridden for the on-screen reporting, and the
 * drag-and-drop handlers are overridden alongside the attach button. The chooser, the removal
 * confirmation and the preview are tracked through QPointer, so each reads null once Qt destroys
 * it.
 */
#pragma once

#include "core/notes/movement_notes_card_model.h"
#include "ui/design/vessa_card.h"
#include "ui/kit/view_environment.h"
#include "ui/notes/movement_document_preview.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QUuid>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

namespace zorvik {

class VessaButton;

// "Poznámka a doklady": the private note, tags and attached receipts of one movement.
// The host learns of an unsaved edit (dirty) and of a running import (busy) on changes
// only, and of false for both when the card leaves the screen.
class MovementNotesCard final : public VessaCard {
    Q_OBJECT

public:
    static inline const QString cardTitle = QStringLiteral("Poznámka a doklady");
    static inline const QString helpText = QStringLiteral(
        "Vlastní údaje jsou jen u tohoto pohybu a účtu. Doklady se přidávají samostatně jako místní kopie: PDF, "
        "JPEG, PNG nebo HEIC, nejvýše 10 MB každý.");
    static inline const QString attachTitle = QStringLiteral("Přiložit doklad…");
    static inline const QString readingTitle = QStringLiteral("Načítám doklad…");
    static inline const QString removeTitle = QStringLiteral("Odebrat doklad z tohoto pohybu?");
    static inline const QString removeAction = QStringLiteral("Odebrat doklad");
    static inline const QString removeMessage =
        QStringLiteral("Původní soubor, ze kterého jsi doklad přiložil, zůstane zachovaný.");
    static constexpr qreal editorHeight = 85;

    using FlagReport = std::function<void(bool)>;
    using PreviewHandler = std::function<void(const QUuid &documentID)>;

    // Each callback defaults to an empty std::function, so a host may pass only the ones it needs;
    // scope is an optional account id.
    MovementNotesCard(const ViewEnvironment &environment, const QString &transactionID,
                      const std::optional<QUuid> &scope, FlagReport onDirtyChange = {},
                      FlagReport onBusyChange = {}, PreviewHandler onPreviewDocument = {},
                      QWidget *parent = nullptr);
    ~MovementNotesCard() override;

    // Returns a non-const reference, so callers can act on the model directly rather than only
    // through the widgets.
    MovementNotesCardModel &model() { return m_model; }
    // The sheets and dialogs the card has open, for tests.
    QFileDialog *fileChooser() const { return m_chooser; }
    QMessageBox *removalConfirmation() const { return m_confirmation; }
    MovementDocumentPreview *preview() const { return m_preview; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void rebuildRows();
    void applyEnabled();
    void openChooser();
    void openPreview(const MovementDocument &document);
    void saveCopy(const MovementDocument &document);
    void confirmRemoval(const MovementDocument &document);
    void disappear();

    ViewEnvironment m_environment;
    MovementNotesCardModel m_model;
    FlagReport m_onDirtyChange;
    FlagReport m_onBusyChange;
    PreviewHandler m_onPreviewDocument;
    bool m_onScreen = false;

    QPlainTextEdit *m_editor;
    QLineEdit *m_tags;
    VessaButton *m_save;
    QWidget *m_rows;
    QVBoxLayout *m_rowsLayout;
    VessaButton *m_attach;
    QLabel *m_notice;
    QLabel *m_warning;
    // A QPointer turns null when its dialog is destroyed, so fileChooser(), removalConfirmation()
    // and preview() return nullptr rather than a dangling pointer once a dialog is gone.
    QPointer<QFileDialog> m_chooser;
    QPointer<QMessageBox> m_confirmation;
    QPointer<MovementDocumentPreview> m_preview;
};

} // namespace zorvik
