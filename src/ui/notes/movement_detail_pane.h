#pragma once

#include "core/bank/vur_transaction.h"
#include "core/movements/movement_detail_guard.h"
#include "core/movements/movement_detail_section.h"
#include "ui/notes/movement_split_editor.h"
#include "ui/kit/view_environment.h"

#include <QMessageBox>
#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace zorvik {

class MovementSplitEditor;
class VessaButton;
class VessaSegmentedControl;
class VessaSensitive;

// What a host hands a detail pane. Empty `previous`/`next` mean there is no neighbour;
// an empty `onDocumentPreviewChange` hides the document toggle. The section belongs to
// the host: the pane asks for a change through `onSectionChange` and shows what the
// host pushes back with setSection().
struct MovementDetailPaneInputs {
    using FlagReport = std::function<void(bool)>;
    VurTransaction transaction;
    MovementDetailSection section = MovementDetailSection::data;
    std::function<void(MovementDetailSection)> onSectionChange;
    bool compact = false;
    std::function<void()> close;
    std::function<void()> previous;
    std::function<void()> next;
    bool startsWithSplitEditor = false;
    FlagReport onDirtyChange;
    FlagReport onBusyChange;
    bool documentPreviewShown = false;
    FlagReport onDocumentPreviewChange;
    std::function<void(const QUuid &)> onPreviewDocument;
};

// One movement with everything the user can do with it, in four sections. It guards its
// own stepping, closing and section changes against unsaved edits and a running import,
// and tells the host both flags. A pane shows one movement for its whole life.
class MovementDetailPane final : public QWidget {
    Q_OBJECT

public:
    static inline const QString headerTitle = QStringLiteral("Detail pohybu");
    static inline const QString discardTitle = QStringLiteral("Zahodit neuložené změny?");
    static inline const QString discardMessage =
        QStringLiteral("Vlastní název, poznámka nebo rozdělení ještě nejsou uložené.");
    static inline const QString keepEditingTitle = QStringLiteral("Pokračovat v úpravách");
    static inline const QString discardAction = QStringLiteral("Zahodit změny");
    static inline const QString sectionPickerName = QStringLiteral("Část detailu");
    static inline const QString documentToggleTitle = QStringLiteral("Doklad vedle platby");
    static constexpr int compactMargin = 16;
    static constexpr int sheetMargin = 24;
    static constexpr qreal titleSize = 16;
    static constexpr qreal amountSize = 26;

    MovementDetailPane(const ViewEnvironment &environment, MovementDetailPaneInputs inputs,
                       QWidget *parent = nullptr);
    ~MovementDetailPane() override;

    // The host's answers to the pane's requests.
    void setSection(MovementDetailSection section);
    void setDocumentPreviewShown(bool shown);
    // The same movement as reloaded by the service.
    void setTransaction(const VurTransaction &transaction);
    // The host's list changed around the movement; empty for no neighbour.
    void setNeighbours(std::function<void()> previous, std::function<void()> next);

    const VurTransaction &transaction() const { return m_inputs.transaction; }
    MovementDetailSection section() const { return m_inputs.section; }
    bool isCompact() const { return m_inputs.compact; }
    MovementDetailGuard &guard() { return m_guard; }
    bool isSplitEditorOpen() const { return m_splitEditor; }

    // The guarded actions, as the buttons, Escape and the privacy cover run them.
    void requestPrevious();
    void requestNext();
    void requestClose();
    void requestSection(MovementDetailSection section);
    // Opens the split editor as the split button does; nothing without a scope token.
    void openSplitEditor();

    // For tests.
    QLabel *titleLabel() const { return m_title; }
    QLabel *amountLabel() const { return m_amount; }
    VessaButton *previousButton() const { return m_previous; }
    VessaButton *nextButton() const { return m_next; }
    VessaButton *closeButton() const { return m_close; }
    VessaButton *documentToggle() const { return m_documentToggle; }
    VessaSegmentedControl *sectionPicker() const { return m_picker; }
    VessaSensitive *sensitive() const { return m_sensitive; }
    QWidget *sectionContent() const { return m_content; }
    QMessageBox *confirmation() const { return m_confirmation; }
    MovementSplitEditor *splitEditor() const { return m_splitEditor; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuildSection();
    void refreshTitle();
    void applyEnabled();
    void confirm();
    void finishSplitEditor();
    QWidget *dataSection();
    QWidget *categoriesSection();
    QWidget *documentsSection();
    QWidget *counterpartySection();

    ViewEnvironment m_environment;
    MovementDetailPaneInputs m_inputs;
    MovementDetailGuard m_guard;
    std::optional<QString> m_splitScope;
    bool m_firstShow = true;
    bool m_dying = false;
    QWidget *m_body;
    QVBoxLayout *m_layout;
    QLabel *m_title;
    QLabel *m_amount;
    VessaButton *m_previous;
    VessaButton *m_next;
    VessaButton *m_close;
    VessaButton *m_documentToggle = nullptr;
    VessaSegmentedControl *m_picker;
    VessaSensitive *m_sensitive;
    QPointer<QWidget> m_content;
    QPointer<MovementSplitEditor> m_splitEditor;
    QPointer<QMessageBox> m_confirmation;
};

} // namespace zorvik
