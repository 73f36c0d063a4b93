/*
 * Shows one bank movement in a sheet or a compact pane. It has a header with stepping and close
 * buttons, the title and amount, an optional document-preview toggle, a section picker, and one
 * section body that is torn down and rebuilt when the section or the movement changes. Every step,
 * close and section switch goes through MovementDetailGuard, which calls confirm() for the discard
 * dialog. The embedded notes card, profile sheet and split editor feed the guard's dirty and busy
 * flags. The section and the preview flag belong to the host: the pane asks for changes through
 * callbacks and shows only what the host pushes back.
 */
#include "ui/notes/movement_detail_pane.h"

#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "core/categories/movement_allocation.h"
#include "core/categories/movement_rule_draft.h"
#include "core/movements/counterparty_identity.h"
#include "core/movements/movement_category_section.h"
#include "core/movements/movement_detail_data.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "core/transfers/transfer_exclusions.h"
#include "core/workspace/account_workspace.h"
#include "foundation/money_format.h"
#include "ui/categories/sorting_rule_editor.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_segmented_control.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/categories/movement_category_picker.h"
#include "ui/kit/confirmation.h"
#include "ui/notes/counterparty_profile_sheet.h"
#include "ui/notes/movement_document_preview.h"
#include "ui/notes/movement_invoice_card.h"
#include "ui/notes/movement_notes_card.h"
#include "ui/notes/movement_split_editor.h"
#include "ui/notes/notes_widgets.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// Titles are paired with sectionKeys() by position, and the picker index is read as int(section),
// so both lists must follow the order of allMovementDetailSections().
QStringList sectionTitles()
{
    return {QStringLiteral("Údaje"), QStringLiteral("Kategorie"), QStringLiteral("Doklady"),
            QStringLiteral("Protistrana")};
}

QStringList sectionKeys()
{
    QStringList keys;
    // Keys are the raw values of the sections themselves, so their order is always that of
    // allMovementDetailSections().
    for (MovementDetailSection section : allMovementDetailSections())
        keys << rawValue(section);
    return keys;
}

bool isOwnTransfer(const ViewEnvironment &environment, const VurTransaction &movement)
{
    // Without a transfer-exclusion store the set is built from an empty IBAN list, and only the
    // synced account is left to decide whether the movement counts as a transfer.
    const QStringList ibans = environment.transferExclusions ? environment.transferExclusions->ibans() : QStringList();
    return TransferExclusionSet(ibans, environment.sync->account()).isTransfer(movement);
}

} // namespace

// The guard is built with the host's dirty and busy callbacks, so the host hears both flags
// straight from it.
MovementDetailPane::MovementDetailPane(const ViewEnvironment &environment, MovementDetailPaneInputs inputs,
                                       QWidget *parent)
    : QWidget(parent), m_environment(environment), m_inputs(std::move(inputs)),
      m_guard(m_inputs.onDirtyChange, m_inputs.onBusyChange), m_body(new QWidget)
{
    vessaSetIdentifier(this, QStringLiteral("movement-detail"), headerTitle);
    setFocusPolicy(Qt::StrongFocus);
    // The guard calls onConfirm when a guarded request meets unsaved edits, and onDiscard once the
    // user agrees to drop them; discarding closes the split editor, which also clears its dirty
    // mark.
    m_guard.onConfirm = [this] { confirm(); };
    m_guard.onDiscard = [this] { finishSplitEditor(); };

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_body);
    m_layout = new QVBoxLayout(m_body);
    // A compact pane uses a 16 px inset on every side; a sheet uses 24 px.
    const int margin = m_inputs.compact ? compactMargin : sheetMargin;
    m_layout->setContentsMargins(margin, margin, margin, margin);
    m_layout->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->addWidget(notesText(headerTitle, titleSize, VessaTheme::Token::Text, QFont::DemiBold), 1);
    // The tooltip and the accessibility name of each header icon button share one title.
    auto iconButton = [](const QString &title, const QString &symbol, const QString &identifier) {
        auto *button = new VessaSecondaryButton();
        button->setSymbol(symbol);
        button->setToolTip(title);
        vessaSetIdentifier(button, identifier, title);
        return button;
    };
    m_previous = iconButton(QStringLiteral("Předchozí pohyb"), QStringLiteral("chevron.left"),
                            QStringLiteral("movement-previous"));
    m_next = iconButton(QStringLiteral("Další pohyb"), QStringLiteral("chevron.right"), QStringLiteral("movement-next"));
    m_close = iconButton(QStringLiteral("Zavřít detail"), QStringLiteral("xmark"),
                         QStringLiteral("movement-detail-close"));
    header->addWidget(m_previous);
    header->addWidget(m_next);
    header->addWidget(m_close);
    m_layout->addLayout(header);
    // The header buttons call the guarded request methods, never the host callbacks directly.
    connect(m_previous, &QAbstractButton::clicked, this, &MovementDetailPane::requestPrevious);
    connect(m_next, &QAbstractButton::clicked, this, &MovementDetailPane::requestNext);
    connect(m_close, &QAbstractButton::clicked, this, &MovementDetailPane::requestClose);

    m_title = selectableText(notesText({}, titleSize, VessaTheme::Token::Text, QFont::DemiBold));
    m_title->setObjectName(QStringLiteral("movement-detail-title"));
    m_layout->addWidget(m_title);
    m_amount = selectableText(notesText(formatMoney(m_inputs.transaction.amount, m_inputs.transaction.currency), amountSize,
                                    VessaTheme::Token::Text, QFont::DemiBold));
    m_amount->setObjectName(QStringLiteral("movement-detail-amount"));
    m_layout->addWidget(m_amount);

    if (m_inputs.onDocumentPreviewChange) {
        m_documentToggle = new VessaSecondaryButton(documentToggleTitle);
        m_documentToggle->setSymbol(QStringLiteral("text.page.badge.magnifyingglass"));
        m_documentToggle->setCheckable(true);
        m_documentToggle->setChecked(m_inputs.documentPreviewShown);
        vessaSetIdentifier(m_documentToggle, QStringLiteral("movement-document-toggle"), documentToggleTitle);
        m_documentToggle->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        // The host answers through setDocumentPreviewShown; the toggle keeps no state of its own.
        connect(m_documentToggle, &QAbstractButton::clicked, this, [this] {
            // Example: with documentPreviewShown false, the click has already checked the button.
            // It is unchecked again here and the host is asked for true; the button becomes
            // checked only if the host answers through setDocumentPreviewShown.
            const bool wanted = !m_inputs.documentPreviewShown;
            m_documentToggle->setChecked(m_inputs.documentPreviewShown);
            m_inputs.onDocumentPreviewChange(wanted);
        });
        m_layout->addWidget(m_documentToggle, 0, Qt::AlignLeft);
    }

    m_picker = new VessaSegmentedControl(sectionTitles(), sectionKeys(), QStringLiteral("movement-detail-section"),
                                         sectionPickerName);
    // Picker indices and section enum values share one numbering, so int(section) selects the
    // matching segment.
    m_picker->setCurrentIndex(int(m_inputs.section));
    connect(m_picker, &VessaSegmentedControl::currentIndexChanged, this, [this](int index) {
        // The picker shows the host's section until the guarded change goes through.
        m_picker->setCurrentIndex(int(m_inputs.section));
        // QList::value returns a default-constructed section for an index outside the list.
        requestSection(allMovementDetailSections().value(index));
    });
    m_layout->addWidget(m_picker, 0, Qt::AlignLeft);

    // The privacy cover closes through the guarded path, so unsaved edits still bring up the
    // discard dialog.
    m_sensitive = new VessaSensitive(m_body, !m_inputs.compact, [this] { requestClose(); }, m_environment.privacy);

    // Alias edits in the workspace settings reach the title without a reload.
    if (m_environment.workspace)
        connect(m_environment.workspace, &AccountWorkspace::settingsChanged, this, &MovementDetailPane::refreshTitle);
    if (m_environment.sync) {
        for (auto signal : {&VurSyncService::categoriesChanged, &VurSyncService::accountChanged,
                            &VurSyncService::localStoreAvailableChanged, &VurSyncService::isSyncRunningChanged})
            connect(m_environment.sync, signal, this, [this] {
                // Service changes rebuild only the data section, and the categories section only
                // while no split editor is open; an open editor is left as it is.
                if (m_inputs.section == MovementDetailSection::data
                    || (m_inputs.section == MovementDetailSection::categories && !m_splitEditor))
                    rebuildSection();
            });
    }
    // The body must exist before applyEnabled, which reads the guard's busy flag and the neighbour
    // callbacks.
    refreshTitle();
    rebuildSection();
    applyEnabled();
}

MovementDetailPane::~MovementDetailPane()
{
    // The guard hears disappear() first, just as it does on a real hide.
    m_guard.disappear();
    // Embedded views report as they go; they must go while the pane still listens.
    m_dying = true;
    // The body goes at once rather than through deleteLater. If the split editor sat inside it,
    // the QPointer is now null and the next delete does nothing. Otherwise a rebuild may have left
    // the editor without a parent, and it is freed here.
    delete m_content;
    delete m_splitEditor;
}

void MovementDetailPane::setSection(MovementDetailSection section)
{
    if (m_inputs.section == section)
        return;
    // The section is stored before the picker moves. If setCurrentIndex echoes
    // currentIndexChanged, the echoed requestSection then finds no change and returns.
    m_inputs.section = section;
    m_picker->setCurrentIndex(int(section));
    rebuildSection();
}

void MovementDetailPane::setDocumentPreviewShown(bool shown)
{
    // This only mirrors the host's answer and fires no callback, so it cannot loop with the
    // toggle's click handler.
    m_inputs.documentPreviewShown = shown;
    if (m_documentToggle)
        m_documentToggle->setChecked(shown);
}

void MovementDetailPane::setTransaction(const VurTransaction &transaction)
{
    // An identical reload changes nothing and keeps the current widgets.
    if (transaction == m_inputs.transaction)
        return;
    m_inputs.transaction = transaction;
    // The amount and the title sit in the header, so they update whatever section is shown.
    m_amount->setText(formatMoney(transaction.amount, transaction.currency));
    refreshTitle();
    // The notes card and the profile follow the stores themselves and may hold typed text.
    if ((m_inputs.section == MovementDetailSection::data || m_inputs.section == MovementDetailSection::categories)
        && !m_splitEditor)
        rebuildSection();
}

void MovementDetailPane::setNeighbours(std::function<void()> previous, std::function<void()> next)
{
    // An empty function disables the matching button through applyEnabled.
    m_inputs.previous = std::move(previous);
    m_inputs.next = std::move(next);
    applyEnabled();
}

void MovementDetailPane::requestPrevious()
{
    // With no neighbour the request is dropped before the guard sees it.
    if (m_inputs.previous)
        m_guard.request(m_inputs.previous);
}

void MovementDetailPane::requestNext()
{
    if (m_inputs.next)
        m_guard.request(m_inputs.next);
}

void MovementDetailPane::requestClose()
{
    // Closing always goes through the guard, so unsaved edits bring up the discard dialog first.
    m_guard.request(m_inputs.close);
}

void MovementDetailPane::requestSection(MovementDetailSection section)
{
    // A request for the section already shown is ignored and never prompts.
    if (section == m_inputs.section)
        return;
    m_guard.request([this, section] {
        // The editor is closed first, which clears its dirty mark before the section changes. With
        // no host callback, the pane switches itself.
        finishSplitEditor();
        if (m_inputs.onSectionChange)
            m_inputs.onSectionChange(section);
        else
            setSection(section);
    });
}

void MovementDetailPane::openSplitEditor()
{
    // Only one editor can be open at a time. A missing service or a nullopt scope leaves it
    // closed.
    if (m_splitEditor || !m_environment.sync)
        return;
    const std::optional<QString> scope = m_environment.sync->splitScope();
    if (!scope)
        return;
    // The scope token is kept while the editor is open and reset in finishSplitEditor.
    m_splitScope = scope;
    m_splitEditor = new MovementSplitEditor(m_environment, m_inputs.transaction, *scope,
                                            [this] { finishSplitEditor(); });
    // An open editor counts as unsaved from its first moment.
    m_guard.setDirty(true);
    // In another section the editor is built now but shows only when categoriesSection returns it.
    if (m_inputs.section == MovementDetailSection::categories)
        rebuildSection();
}

void MovementDetailPane::finishSplitEditor()
{
    // This is read before the pointer is cleared, so a call with no editor open neither clears the
    // dirty flag nor rebuilds.
    const bool wasOpen = m_splitEditor;
    m_splitScope.reset();
    if (m_splitEditor) {
        // The editor is hidden now because deleteLater frees it only on a later event-loop pass.
        m_splitEditor->hide();
        m_splitEditor->deleteLater();
    }
    m_splitEditor = nullptr;
    if (wasOpen) {
        m_guard.setDirty(false);
        if (m_inputs.section == MovementDetailSection::categories)
            rebuildSection();
    }
}

void MovementDetailPane::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_guard.appear();
    // std::exchange makes this run only on the first show; a show after a hide never reopens the
    // editor.
    if (std::exchange(m_firstShow, false) && m_inputs.startsWithSplitEditor
        && m_inputs.section == MovementDetailSection::categories)
        openSplitEditor();
}

void MovementDetailPane::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Spontaneous hides, such as a window being minimised, leave the guard as it is.
    if (!event->spontaneous())
        m_guard.disappear();
}

void MovementDetailPane::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape runs the same guarded close as the close button and is not passed on.
        requestClose();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MovementDetailPane::paintEvent(QPaintEvent *)
{
    // The pane paints the theme background itself, and rebuildSection leaves the scroll areas
    // transparent over it.
    QPainter(this).fillRect(rect(), VessaTheme::background());
}

void MovementDetailPane::refreshTitle()
{
    const VurTransaction &movement = m_inputs.transaction;
    QString title = movement.title();
    if (m_environment.workspace) {
        const auto &aliases = m_environment.workspace->settings().counterpartyAliases;
        // A workspace alias for the counterparty replaces the bank's title. Without a workspace or
        // a matching alias, the bank title stays.
        const auto found = aliases.constFind(CounterpartyIdentity(movement).id);
        if (found != aliases.constEnd())
            title = *found;
    }
    m_title->setText(title);
}

void MovementDetailPane::applyEnabled()
{
    // While the guard is busy, every header button and the picker are disabled; the stepping
    // buttons also need a neighbour callback.
    const bool busy = m_guard.busy();
    m_previous->setEnabled(m_inputs.previous && !busy);
    m_next->setEnabled(m_inputs.next && !busy);
    m_close->setEnabled(!busy);
    m_picker->setEnabled(!busy);
}

void MovementDetailPane::confirm()
{
    // The QPointer is non-null while an earlier dialog still exists, so a second request opens no
    // second box.
    if (m_confirmation)
        return;
    Confirmation confirmation;
    confirmation.title = discardTitle;
    confirmation.text = discardMessage;
    confirmation.action = discardAction;
    confirmation.cancel = keepEditingTitle;
    // The answer goes back to the guard, which decides what happens to the pending request.
    m_confirmation = confirmDestructive(this, confirmation, [this](bool confirmed) {
        if (confirmed)
            m_guard.discard();
        else
            m_guard.keepEditing();
    });
}

void MovementDetailPane::rebuildSection()
{
    if (m_splitEditor)
        m_splitEditor->setParent(nullptr); // survives the old scroll view
    // The old body is freed after the current event returns, so a rebuild started from one of its
    // own widgets does not delete that widget mid-call.
    if (m_content)
        m_content->deleteLater();
    QWidget *content = nullptr;
    // The counterparty sheet goes in without a scroll area; every other section is stacked above a
    // stretch inside one.
    if (m_inputs.section == MovementDetailSection::counterparty) {
        content = counterpartySection();
    } else {
        auto *scroll = new QScrollArea;
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        auto *inner = new QWidget;
        auto *stack = new QVBoxLayout(inner);
        stack->setContentsMargins(0, 0, 4, 0);
        stack->setSpacing(16);
        switch (m_inputs.section) {
        case MovementDetailSection::data:
            stack->addWidget(dataSection());
            break;
        case MovementDetailSection::categories:
            stack->addWidget(categoriesSection());
            break;
        // The documents section falls to the default case.
        default:
            stack->addWidget(documentsSection());
            break;
        }
        stack->addStretch(1);
        scroll->setWidget(inner);
        // The scroll area fills its widget with the window colour; below a short card the
        // sheet's own background shows instead.
        inner->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        content = scroll;
    }
    m_content = content;
    // The new body takes all spare height below the picker.
    m_layout->addWidget(content, 1);
}

QWidget *MovementDetailPane::dataSection()
{
    const VurTransaction &movement = m_inputs.transaction;
    VurSyncService *sync = m_environment.sync;
    std::optional<QString> categoryName;
    // categoryName stays empty when the movement has no category or its id is not in the service's
    // list.
    if (movement.categoryID)
        for (const CategoryValue &category : sync->categories())
            if (category.id == *movement.categoryID) {
                categoryName = category.name;
                break;
            }
    const MovementDetailData data{movement, sync->account(), categoryName};

    auto *card = new VessaCard;
    card->setTitle(QStringLiteral("Údaje z banky"));
    auto *body = new QWidget;
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    for (const MovementDetailData::Field &field : data.fields()) {
        auto *row = new QWidget;
        auto *column = new QVBoxLayout(row);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(3);
        column->addWidget(notesText(field.label, notesHelpSize, VessaTheme::Token::SecondaryText));
        column->addWidget(selectableText(notesText(field.value, notesSheetBodySize, VessaTheme::Token::Text)));
        row->setAccessibleName(field.label + QStringLiteral(", ") + field.value);
        rows->addWidget(row);
    }
    auto *rule = new VessaSecondaryButton(QStringLiteral("Vytvořit pravidlo z platby…"));
    vessaSetIdentifier(rule, QStringLiteral("movement-detail-create-rule"), rule->text());
    // Rules can be created only while the local store is available.
    rule->setEnabled(sync->localStoreAvailable());
    rule->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    connect(rule, &QAbstractButton::clicked, this, [this] {
        VurSyncService *sync = m_environment.sync;
        // The draft is built at click time from the current transaction and categories, not from
        // those the section was built with.
        auto *editor = new SortingRuleEditor(m_environment, MovementRuleDraft::make(m_inputs.transaction, sync->categories()), this);
        // The editor is parented to the pane and deletes itself once closed.
        editor->setAttribute(Qt::WA_DeleteOnClose);
        editor->open();
    });
    rows->addWidget(rule, 0, Qt::AlignLeft);
    card->setContent(body);
    return card;
}

QWidget *MovementDetailPane::categoriesSection()
{
    // An open split editor replaces the whole categories card.
    if (m_splitEditor)
        return m_splitEditor;
    const VurTransaction &movement = m_inputs.transaction;
    VurSyncService *sync = m_environment.sync;
    auto *card = new VessaCard;
    card->setTitle(QStringLiteral("Zařazení pohybu"));
    auto *body = new QWidget;
    auto *rows = new QVBoxLayout(body);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    rows->addWidget(new MovementCategoryPicker(movement, m_environment));
    if (MovementCategorySection::offersRuleReapply(movement)) {
        auto *reapply = new VessaSecondaryButton(MovementCategorySection::reapplyTitle);
        reapply->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        connect(reapply, &QAbstractButton::clicked, this, [this] {
            m_environment.sync->assignCategory(m_inputs.transaction.id, std::nullopt, false);
        });
        rows->addWidget(reapply, 0, Qt::AlignLeft);
    }
    if (movement.split) {
        // Category ids are mapped to names for the allocation text.
        QHash<QString, QString> names;
        for (const CategoryValue &category : sync->categories())
            names.insert(category.id, category.name);
        rows->addWidget(selectableText(notesText(MovementAllocation::allocationDescription(movement, names), notesSheetBodySize, VessaTheme::Token::Text)));
    }
    auto *split = new VessaSecondaryButton(MovementCategorySection::splitButtonTitle(movement));
    vessaSetIdentifier(split, QStringLiteral("movement-split-open"), split->text());
    split->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // Whether splitting is allowed depends on the local store, a running sync, and whether the
    // movement counts as an own transfer.
    split->setEnabled(MovementCategorySection::splitButtonEnabled(movement, sync->localStoreAvailable(),
                                                                 sync->isSyncRunning(),
                                                                 isOwnTransfer(m_environment, movement)));
    connect(split, &QAbstractButton::clicked, this, &MovementDetailPane::openSplitEditor);
    rows->addWidget(split, 0, Qt::AlignLeft);
    rows->addWidget(notesText(MovementCategorySection::splitHint, notesHelpSize, VessaTheme::Token::SecondaryText));
    card->setContent(body);
    return card;
}

QWidget *MovementDetailPane::documentsSection()
{
    auto *card = new MovementNotesCard(
        m_environment, m_inputs.transaction.id, notesActiveAccount(m_environment.accounts),
        [this](bool dirty) {
            // These callbacks can fire while the destructor deletes the card; m_dying keeps them
            // away from the guard.
            if (!m_dying)
                m_guard.setDirty(dirty);
        },
        [this](bool busy) {
            if (m_dying)
                return;
            // Busy reports also re-run applyEnabled, so the header locks while the card works.
            m_guard.setBusy(busy);
            applyEnabled();
        },
        m_inputs.onPreviewDocument);
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(card);
    // The invoice card is parented to the section and goes with it.
    column->addWidget(new MovementInvoiceCard(m_environment, m_inputs.transaction, section));
    return section;
}

QWidget *MovementDetailPane::counterpartySection()
{
    // The profile sheet reports only dirtiness, not busy, and receives the host's close callback
    // unguarded.
    return new CounterpartyProfileSheet(
        m_environment, m_inputs.transaction,
        [this](bool dirty) {
            if (!m_dying)
                m_guard.setDirty(dirty);
        },
        m_inputs.transaction.currency, m_inputs.close);
}

} // namespace zorvik
