/*
 * Builds the document card and keeps it in step with a MovementDocumentViewerModel. Each model
 * change runs apply(), which chooses what is visible among the no-document text, picker, controls,
 * missing and loading rows and the canvas. apply() rebuilds the picker only when its list changed
 * and hands the payload to the canvas once the state is loaded. The canvas drives the preview
 * controller, whose change signals run applyControls() to update the paging buttons, the page
 * label and the unreadable warning. A user's pick in the combo box goes to the model, whose picked
 * signal is forwarded as selectedDocumentIDPicked. The model is refreshed once at construction and
 * again whenever the account registry changes its active account.
 */
#include "ui/notes/movement_document_viewer.h"

#include "core/accounts/vur_accounts_model.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_activity_indicator.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_painting.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/notes/movement_document_canvas.h"
#include "ui/notes/movement_document_preview_controller.h"
#include "ui/notes/notes_widgets.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// Returns a closure the model calls to learn the active account's id. The accounts model is held
// through a QPointer, so the closure gives nullopt once that model is gone, when it has no
// registry, or when no account is active.
MovementDocumentViewerModel::ActiveAccount activeAccount(VurAccountsModel *accounts)
{
    return [accounts = QPointer<VurAccountsModel>(accounts)]() -> std::optional<QUuid> {
        if (!accounts || !accounts->registry())
            return std::nullopt;
        const auto active = accounts->registry()->active();
        return active ? std::optional(active->id) : std::nullopt;
    };
}

// An icon-only secondary button. The title is its tooltip and accessible name, and also its
// identifier unless a separate one is given.
VessaButton *viewerButton(const QString &title, const QString &symbol, const QString &identifier = {})
{
    auto *button = new VessaSecondaryButton();
    button->setSymbol(symbol);
    button->setToolTip(title);
    vessaSetIdentifier(button, identifier.isEmpty() ? title : identifier, title);
    return button;
}

} // namespace

MovementDocumentViewer::MovementDocumentViewer(const ViewEnvironment &environment, const QString &transactionID,
                                               const std::optional<QUuid> &scope,
                                               const std::optional<QUuid> &selectedDocumentID, QWidget *parent)
    : QWidget(parent), m_model(environment.notes, activeAccount(environment.accounts), transactionID, scope),
      m_controller(new MovementDocumentPreviewController(this)), m_card(new QWidget)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_card);

    auto *layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->setSpacing(spacing);
    auto *title = notesText(heading, headingSize, VessaTheme::Token::Text, QFont::DemiBold);
    title->setAccessibleDescription(QStringLiteral("heading"));
    layout->addWidget(title);

    m_noDocument = notesText(noDocumentText, notesBodySize, VessaTheme::Token::SecondaryText);
    layout->addWidget(m_noDocument);

    m_picker = new QComboBox;
    vessaSetIdentifier(m_picker, QStringLiteral("movement-document-picker"), QStringLiteral("Přiložený doklad"));
    VessaTextPreferences::bindFont(m_picker, notesBodySize);
    layout->addWidget(m_picker);

    m_controls = new QWidget;
    auto *controls = new QHBoxLayout(m_controls);
    controls->setContentsMargins(0, 0, 0, 0);
    auto *zoomOut = viewerButton(QStringLiteral("Zmenšit"), QStringLiteral("minus.magnifyingglass"));
    auto *zoomIn = viewerButton(QStringLiteral("Přiblížit"), QStringLiteral("plus.magnifyingglass"),
                              QStringLiteral("movement-document-zoom"));
    auto *fit = new VessaSecondaryButton(QStringLiteral("Přizpůsobit"));
    m_previous = viewerButton(QStringLiteral("Předchozí strana"), QStringLiteral("chevron.left"));
    // Shows "0 / 0" until the first applyControls() replaces it.
    m_page = notesText(QStringLiteral("0 / 0"), notesBodySize, VessaTheme::Token::Text);
    m_page->setObjectName(QStringLiteral("movement-document-page"));
    m_page->setWordWrap(false);
    m_next = viewerButton(QStringLiteral("Další strana"), QStringLiteral("chevron.right"),
                        QStringLiteral("movement-document-next-page"));
    controls->addWidget(zoomOut);
    controls->addWidget(zoomIn);
    controls->addWidget(fit);
    // The stretch after the zoom group pushes the paging buttons and the page label to the right
    // edge.
    controls->addSpacing(4);
    controls->addStretch(1);
    controls->addWidget(m_previous);
    controls->addWidget(m_page);
    controls->addWidget(m_next);
    layout->addWidget(m_controls);

    m_warning = notesText(unreadableText, notesBodySize, VessaTheme::Token::Warning);
    layout->addWidget(m_warning);
    m_missing = notesText(missingText, notesBodySize, VessaTheme::Token::Warning);
    layout->addWidget(m_missing);

    m_loading = new QWidget;
    auto *loading = new QHBoxLayout(m_loading);
    loading->addStretch(1);
    loading->addWidget(new VessaActivityIndicator(16));
    loading->addWidget(notesText(loadingText, notesBodySize, VessaTheme::Token::SecondaryText));
    loading->addStretch(1);
    // The loading row and the canvas both stretch, but apply() shows them for different states, so
    // at most one takes the space.
    layout->addWidget(m_loading, 1);

    m_canvas = new MovementDocumentCanvas(m_controller, environment.privacy);
    vessaSetIdentifier(m_canvas, QStringLiteral("movement-document-content"), MovementDocumentCanvas::accessibleLabel);
    layout->addWidget(m_canvas, 1);
    // Takes the rest only while neither the canvas nor the loading row is shown.
    layout->addStretch(0);

    vessaSensitive(m_card, false);

    connect(zoomOut, &QAbstractButton::clicked, m_controller, &MovementDocumentPreviewController::zoomOut);
    connect(zoomIn, &QAbstractButton::clicked, m_controller, &MovementDocumentPreviewController::zoomIn);
    connect(fit, &QAbstractButton::clicked, m_controller, &MovementDocumentPreviewController::fit);
    connect(m_previous, &QAbstractButton::clicked, m_controller, &MovementDocumentPreviewController::previousPage);
    connect(m_next, &QAbstractButton::clicked, m_controller, &MovementDocumentPreviewController::nextPage);
    // All five signals go to applyControls(), which reads every value, so any single change
    // redraws the whole control row.
    for (auto signal : {&MovementDocumentPreviewController::pageChanged, &MovementDocumentPreviewController::countChanged,
                        &MovementDocumentPreviewController::canGoBackChanged,
                        &MovementDocumentPreviewController::canGoForwardChanged,
                        &MovementDocumentPreviewController::failedChanged})
        connect(m_controller, signal, this, &MovementDocumentViewer::applyControls);
    // activated fires only on a user choice, not on setCurrentIndex() in apply(), so syncing the
    // picker never sends a pick back into the model.
    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        m_model.pick(m_picker->itemData(index).toUuid());
    });
    connect(&m_model, &MovementDocumentViewerModel::picked, this, &MovementDocumentViewer::selectedDocumentIDPicked);
    connect(&m_model, &MovementDocumentViewerModel::changed, this, &MovementDocumentViewer::apply);
    // Without a registry the model is refreshed only once, below.
    if (environment.accounts && environment.accounts->registry())
        connect(environment.accounts->registry(), &VurAccountRegistry::activeChanged, &m_model,
                &MovementDocumentViewerModel::refresh);

    // The selection is set before the first refresh, so that refresh already resolves it.
    m_model.setSelectedDocumentID(selectedDocumentID);
    m_model.refresh();
}

void MovementDocumentViewer::apply()
{
    using State = MovementDocumentViewerModel::State;
    const State state = m_model.state();
    const std::optional<MovementDocument> selected = m_model.selected();
    // Every state except noDocument shows the picker and the controls; the controls accept input
    // only when loaded.
    const bool hasDocument = state != State::noDocument;

    m_noDocument->setVisible(!hasDocument);
    m_picker->setVisible(hasDocument);
    m_controls->setVisible(hasDocument);
    m_controls->setEnabled(state == State::loaded);
    m_missing->setVisible(state == State::missing);
    m_loading->setVisible(state == State::loading);
    m_canvas->setVisible(state == State::loaded);

    if (hasDocument) {
        // The key joins each document's id and name, so the combo box is cleared and refilled only
        // when a document is added, removed, reordered or renamed.
        QStringList rows;
        const QList<MovementDocument> documents = m_model.documents();
        for (const MovementDocument &document : documents)
            rows.append(document.id.toString() + document.name);
        const QString pickerKey = rows.join(u'\n');
        if (pickerKey != m_pickerKey) {
            m_pickerKey = pickerKey;
            m_picker->clear();
            for (const MovementDocument &document : documents)
                m_picker->addItem(document.name, document.id);
        }
        // selected is read without a check here, so every state other than noDocument relies on
        // the model having a selection. If its id is not listed, findData gives -1 and the combo
        // box shows no item.
        m_picker->setCurrentIndex(m_picker->findData(selected->id));
    }
    // The canvas reloads only when the digest differs, so repeated model changes keep the page and
    // zoom.
    if (state == State::loaded)
        m_canvas->display(m_model.payload(), *selected);
    // Also run here because the warning depends on the model state, which no controller signal
    // reports.
    applyControls();
}

void MovementDocumentViewer::applyControls()
{
    const bool loaded = m_model.state() == MovementDocumentViewerModel::State::loaded;
    // The warning appears only when the model has the bytes but the view ended up with no
    // document.
    m_warning->setVisible(loaded && m_controller->failed());
    m_previous->setEnabled(m_controller->canGoBack());
    m_next->setEnabled(m_controller->canGoForward());
    const QString page = QString::number(m_controller->page());
    const QString count = QString::number(m_controller->count());
    m_page->setText(page + QStringLiteral(" / ") + count);
    // The label reads "2 / 5" while screen readers hear "Strana 2 z 5".
    m_page->setAccessibleName(QStringLiteral("Strana ") + page + QStringLiteral(" z ") + count);
}

// Paints the rounded card background and a 1-pixel border over the whole widget.
void MovementDocumentViewer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(shape, VessaTheme::background());
    vessaStrokeRoundedRect(painter, QRectF(rect()), cornerRadius, VessaTheme::border(), 1);
}

} // namespace zorvik
