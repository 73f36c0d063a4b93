#pragma once

#include "core/movements/movement_detail_navigation.h"
#include "core/movements/movement_detail_section.h"
#include "ui/kit/sheet_frame.h"
#include "ui/kit/view_environment.h"
#include "ui/notes/movement_detail_pane.h"
#include "ui/notes/movement_document_workspace.h"

#include <QPointer>
#include <QUuid>
#include <functional>
#include <optional>

class QLabel;
class QScreen;

namespace zorvik {

class VessaButton;

// The movement detail as a window-modal sheet: steps through the list it was opened
// from, finds its movement again after every change of the history, and closes itself
// when another account becomes active. Escape and the window's close go through the
// pane's own guard.
class MovementDetailView final : public SheetFrame {
    Q_OBJECT

public:
    static inline const QString goneText = QStringLiteral("Pohyb už není v aktivní historii.");
    static inline const QString closeTitle = QStringLiteral("Zavřít");
    static constexpr int sheetWidth = 700;
    static constexpr int sheetHeight = 680;
    static constexpr int minimumDocumentWidth = 640;
    static constexpr int maximumDocumentWidth = 1120;

    MovementDetailView(const ViewEnvironment &environment, const MovementDetailNavigation &navigation,
                       MovementDetailSection section, std::function<void(const QString &)> onSelect = {},
                       bool editSplit = false, QWidget *parent = nullptr);
    ~MovementDetailView() override;

    // The width for a screen's available width, or for no screen.
    static int widthFor(bool showsDocument, std::optional<int> availableWidth);

    const MovementDetailNavigation &navigation() const { return m_navigation; }
    MovementDetailSection section() const { return m_section; }
    bool showsDocument() const { return m_showsDocument; }
    MovementDetailPane *pane() const { return m_pane; }
    MovementDocumentWorkspace *workspace() const { return m_workspace; }
    QLabel *goneLabel() const { return m_gone; }

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void refresh();
    void select(const QString &id);
    void setShowsDocument(bool shows);
    void applySize();

    ViewEnvironment m_environment;
    MovementDetailNavigation m_navigation;
    MovementDetailSection m_section;
    std::function<void(const QString &)> m_onSelect;
    bool m_editSplit;
    bool m_showsDocument = false;
    std::optional<QUuid> m_selectedDocumentID;
    std::optional<QUuid> m_accountID;
    bool m_closing = false;
    QPointer<MovementDetailPane> m_pane;
    QPointer<MovementDocumentWorkspace> m_workspace;
    QPointer<QWidget> m_goneBox;
    QLabel *m_gone = nullptr;
};

} // namespace zorvik
