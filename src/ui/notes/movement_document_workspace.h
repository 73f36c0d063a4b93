#pragma once

#include "core/notes/movement_document_arrangement.h"
#include "ui/kit/view_environment.h"
#include "ui/notes/movement_document_viewer.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <optional>

namespace zorvik {

class VessaButton;
class VessaSegmentedControl;

// Puts a movement's document beside the host's payment view when the width allows, else
// one of the two at a time with a "Platba"/"Doklad" picker. Whether a document is shown
// and which one belong to the host: it pushes them in and hears the close button and the
// viewer's picks. Changing arrangement only moves the two panes, so an unsaved edit and
// the loaded page survive.
class MovementDocumentWorkspace final : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 12;
    static constexpr int paneSpacing = 16;
    static inline const QString paymentTitle = QStringLiteral("Platba");
    static inline const QString documentTitle = QStringLiteral("Doklad");

    MovementDocumentWorkspace(const ViewEnvironment &environment, const QString &transactionID,
                              const std::optional<QUuid> &scope, bool showsDocument,
                              const std::optional<QUuid> &selectedDocumentID, QWidget *editor,
                              QWidget *parent = nullptr);

    bool showsDocument() const { return m_showsDocument; }
    void setShowsDocument(bool shows);
    void setSelectedDocumentID(const std::optional<QUuid> &id);

    MovementDocumentPane focusedPane() const { return m_focused; }
    MovementDocumentArrangement arrangement() const;
    QWidget *editor() const { return m_editor; }
    MovementDocumentViewer *viewer() const { return m_viewer; }
    QWidget *pickerRow() const { return m_pickerRow; }
    VessaSegmentedControl *panePicker() const { return m_picker; }

Q_SIGNALS:
    // The close button; the host decides.
    void showsDocumentChangeRequested(bool shows);
    void selectedDocumentIDPicked(const QUuid &id);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuildViewer();
    void relayout();
    void setFocusedPane(MovementDocumentPane pane);

    ViewEnvironment m_environment;
    QString m_transactionID;
    std::optional<QUuid> m_scope;
    bool m_showsDocument;
    std::optional<QUuid> m_selectedDocumentID;
    MovementDocumentPane m_focused = MovementDocumentPane::payment;
    QPointer<QWidget> m_editor;
    QPointer<MovementDocumentViewer> m_viewer;
    QWidget *m_pickerRow;
    VessaSegmentedControl *m_picker;
    VessaButton *m_close;
};

} // namespace zorvik
