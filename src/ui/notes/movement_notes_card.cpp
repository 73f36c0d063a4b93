/*
 * Shows a movement's note, tags and attached documents and routes every action through a
 * MovementNotesCardModel. The editor and tags field push each edit into the model, and the model's
 * text and tags signals write back only when the widget differs, so the two directions do not feed
 * each other. Document rows are rebuilt from the stored note whenever the notes model's records
 * change, and save, attach, drops and every row button are gated by the model's canAct. The first
 * show of each visible period loads the model; hiding or destruction then reports clean and idle
 * to the host through the callbacks, once per period.
 */
#include "ui/notes/movement_notes_card.h"

#include "core/accounts/vur_sync_service.h"
#include "core/notes/movement_note_edit.h"
#include "core/notes/movement_notes_model.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/confirmation.h"
#include "ui/notes/movement_document_preview.h"
#include "ui/notes/notes_widgets.h"
#include "ui/kit/export_file_writer.h"
#include "ui/kit/file_dialogs.h"

#include <QDragEnterEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// Builds the model's check for whether documents may be attached: true only while the sync service
// still exists and its transaction list contains this ID. The QPointer capture makes a destroyed
// service answer false instead of being dereferenced.
std::function<bool()> attachCheck(VurSyncService *sync, const QString &transactionID)
{
    return [sync = QPointer<VurSyncService>(sync), transactionID] {
        if (!sync)
            return false;
        const VurTransactionList transactions = sync->transactions();
        return std::any_of(transactions.cbegin(), transactions.cend(),
                           [&](const VurTransaction &t) { return t.id == transactionID; });
    };
}

void styleEditor(QPlainTextEdit *editor)
{
    // The stylesheet bakes in the current theme colours as ARGB hex, so it has to be rebuilt on
    // each appearance change, which the constructor connects.
    editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: %2; border: none; "
                                         "border-radius: 8px; padding: 6px; }")
                              .arg(VessaTheme::inset().name(QColor::HexArgb), VessaTheme::text().name(QColor::HexArgb)));
}

// A document's name in at most two lines, the rest elided.
class DocumentName final : public QWidget {
public:
    explicit DocumentName(QString name) : m_name(std::move(name))
    {
        setToolTip(m_name);
        setAccessibleName(m_name);
        VessaTextPreferences::bindFont(this, notesBodySize);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        // Height is whole lines only: the number of lines lines() produces for this width, one or
        // two, times the font's line spacing.
        return int(lines(width).size()) * fontMetrics().lineSpacing();
    }
    QSize sizeHint() const override
    {
        // One pixel of slack over the measured advance lets the full name fit on one line at its
        // preferred width.
        const int width = fontMetrics().horizontalAdvance(m_name) + 1;
        return {width, heightForWidth(width)};
    }
    // The minimum is about eight average characters by one line, so a narrow pane can squeeze the
    // name down to a short elided line.
    QSize minimumSizeHint() const override { return {fontMetrics().averageCharWidth() * 8, fontMetrics().lineSpacing()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(VessaTheme::text());
        const QStringList shown = lines(width());
        for (int i = 0; i < shown.size(); ++i)
            painter.drawText(QRect(0, i * fontMetrics().lineSpacing(), width(), fontMetrics().lineSpacing()),
                             Qt::AlignLeft | Qt::AlignVCenter, shown[i]);
    }
    void changeEvent(QEvent *event) override
    {
        QWidget::changeEvent(event);
        // A font change alters line spacing and text width, so the layout must ask for new size
        // hints.
        if (event->type() == QEvent::FontChange)
            updateGeometry();
    }

private:
    QStringList lines(int width) const
    {
        QTextLayout layout(m_name, font());
        layout.beginLayout();
        QStringList shown;
        int end = 0;
        // Lines are created only until two are shown; end records where the second one stops in
        // the name.
        for (QTextLine line = layout.createLine(); line.isValid() && shown.size() < 2; line = layout.createLine()) {
            // Width is clamped to at least 1 so a zero or negative width still lays out lines
            // instead of failing.
            line.setLineWidth(qMax(1, width));
            shown.append(m_name.mid(line.textStart(), line.textLength()));
            end = line.textStart() + line.textLength();
        }
        layout.endLayout();
        // When the name runs past two lines, the rest is appended to the second line and elided on
        // the right to the width, so the cut ends in an ellipsis; a name that wraps into four
        // lines shows line one, then line two plus lines three and four cut to fit.
        if (end < m_name.size() && !shown.isEmpty())
            shown.last() = fontMetrics().elidedText(shown.last() + m_name.mid(end), Qt::ElideRight, width);
        return shown;
    }

    QString m_name;
};

} // namespace

MovementNotesCard::MovementNotesCard(const ViewEnvironment &environment, const QString &transactionID,
                                     const std::optional<QUuid> &scope, FlagReport onDirtyChange,
                                     FlagReport onBusyChange, PreviewHandler onPreviewDocument, QWidget *parent)
    : VessaCard(parent), m_environment(environment),
      m_model(environment.notes, transactionID, scope, attachCheck(environment.sync, transactionID)),
      m_onDirtyChange(std::move(onDirtyChange)), m_onBusyChange(std::move(onBusyChange)),
      m_onPreviewDocument(std::move(onPreviewDocument))
{
    setTitle(cardTitle);
    setAcceptDrops(true);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(int(spacing));

    m_editor = new QPlainTextEdit;
    vessaSetIdentifier(m_editor, QStringLiteral("movement-note"), QStringLiteral("Vlastní poznámka k pohybu"));
    m_editor->setFixedHeight(int(editorHeight));
    // Files dropped anywhere on the card are receipts, not text for the fields.
    m_editor->setAcceptDrops(false);
    VessaTextPreferences::bindFont(m_editor, notesBodySize);
    styleEditor(m_editor);
    connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, m_editor, [this] { styleEditor(m_editor); });
    layout->addWidget(m_editor);

    m_tags = new QLineEdit;
    vessaSetIdentifier(m_tags, QStringLiteral("movement-tags"), QStringLiteral("Štítky oddělené čárkou"));
    m_tags->setPlaceholderText(QStringLiteral("Například práce, účetní"));
    m_tags->setAcceptDrops(false);
    VessaTextPreferences::bindFont(m_tags, notesBodySize);
    notesFieldStyle(m_tags);
    layout->addWidget(m_tags);

    m_save = new VessaSecondaryButton(QStringLiteral("Uložit poznámku a štítky"));
    m_save->setObjectName(QStringLiteral("movement-note-save"));
    auto *saveRow = new QHBoxLayout;
    saveRow->addWidget(m_save);
    saveRow->addStretch(1);
    layout->addLayout(saveRow);

    layout->addWidget(notesText(helpText, notesHelpSize, VessaTheme::Token::SecondaryText));

    m_rows = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(int(spacing));
    layout->addWidget(m_rows);

    m_attach = new VessaSecondaryButton(attachTitle);
    m_attach->setObjectName(QStringLiteral("movement-attach"));
    m_attach->setSymbol(QStringLiteral("paperclip"));
    auto *attachRow = new QHBoxLayout;
    attachRow->addWidget(m_attach);
    attachRow->addStretch(1);
    layout->addLayout(attachRow);

    m_notice = notesText({}, notesHelpSize, VessaTheme::Token::SecondaryText);
    m_notice->setObjectName(QStringLiteral("movement-note-result"));
    layout->addWidget(m_notice);
    m_warning = notesText({}, notesBodySize, VessaTheme::Token::Warning);
    layout->addWidget(m_warning);
    setContent(content);

    // A user edit goes straight into the model; the model's textChanged handler writes back only
    // if the editor differs, which keeps the cursor in place and stops setPlainText from echoing
    // the same text back.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] { m_model.setText(m_editor->toPlainText()); });
    // textEdited fires only for user edits, so the setText in the tagsChanged handler does not
    // send the tags back into the model.
    connect(m_tags, &QLineEdit::textEdited, this, [this](const QString &text) { m_model.setTags(text); });
    connect(&m_model, &MovementNotesCardModel::textChanged, this, [this] {
        if (m_editor->toPlainText() != m_model.text())
            m_editor->setPlainText(m_model.text());
    });
    connect(&m_model, &MovementNotesCardModel::tagsChanged, this, [this] {
        if (m_tags->text() != m_model.tags())
            m_tags->setText(m_model.tags());
    });
    connect(m_save, &QAbstractButton::clicked, &m_model, &MovementNotesCardModel::save);
    connect(m_attach, &QAbstractButton::clicked, this, &MovementNotesCard::openChooser);
    connect(&m_model, &MovementNotesCardModel::dirtyChanged, this, [this](bool dirty) {
        if (m_onDirtyChange)
            m_onDirtyChange(dirty);
    });
    // While the model reads chosen files, the attach button shows readingTitle, all actions are
    // re-gated and the host is told the card is busy.
    connect(&m_model, &MovementNotesCardModel::readingChanged, this, [this](bool reading) {
        m_attach->setText(reading ? readingTitle : attachTitle);
        applyEnabled();
        if (m_onBusyChange)
            m_onBusyChange(reading);
    });
    connect(&m_model, &MovementNotesCardModel::availableChanged, this, &MovementNotesCard::applyEnabled);
    connect(&m_model, &MovementNotesCardModel::noticeChanged, this, [this] {
        m_notice->setText(m_model.notice().value_or(QString()));
        m_notice->setVisible(m_model.notice().has_value());
    });
    // The notice line stays hidden until the model reports a notice.
    m_notice->setVisible(false);
    if (MovementNotesModel *notes = environment.notes) {
        connect(notes, &MovementNotesModel::recordsChanged, this, &MovementNotesCard::rebuildRows);
        // The storage warning is visible only when the notes model is unavailable and has an error
        // message; its text is kept in step even while hidden.
        auto warning = [this, notes] {
            const bool shown = !notes->isAvailable() && notes->errorMessage().has_value();
            m_warning->setText(notes->errorMessage().value_or(QString()));
            m_warning->setVisible(shown);
        };
        connect(notes, &MovementNotesModel::isAvailableChanged, this, warning);
        connect(notes, &MovementNotesModel::errorMessageChanged, this, warning);
        warning();
    } else {
        m_warning->setVisible(false);
    }
    // Rows are built now so stored documents appear before any records change arrives.
    rebuildRows();
}

MovementNotesCard::~MovementNotesCard()
{
    // Destroying the card while it is on screen still reports clean and idle to the host.
    disappear();
}

void MovementNotesCard::showEvent(QShowEvent *event)
{
    VessaCard::showEvent(event);
    // m_onScreen makes repeated show events load only once; disappear resets it, so showing again
    // after a hide loads again.
    if (m_onScreen)
        return;
    m_onScreen = true;
    m_model.load();
}

void MovementNotesCard::hideEvent(QHideEvent *event)
{
    VessaCard::hideEvent(event);
    disappear();
}

void MovementNotesCard::disappear()
{
    // The guard makes the callbacks fire once per showing, whether a hide, the destructor or both
    // come.
    if (!m_onScreen)
        return;
    m_onScreen = false;
    // Reported even while an import runs; the import still finishes in the model.
    if (m_onDirtyChange)
        m_onDirtyChange(false);
    if (m_onBusyChange)
        m_onBusyChange(false);
}

void MovementNotesCard::rebuildRows()
{
    // Each old row widget is deleted along with its layout item, which also removes its buttons
    // and their connections.
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Rows are built from the stored note's documents.
    const QList<MovementDocument> documents = m_model.storedNote().documents;
    for (const MovementDocument &document : documents) {
        // The buttons go under the name: beside it they leave a pane of 430 points no room for it.
        auto *row = new QWidget;
        auto *rowLayout = new QVBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(2);
        rowLayout->addWidget(new DocumentName(document.name));
        rowLayout->addWidget(notesText(documentSizeText(document.size), notesHelpSize, VessaTheme::Token::SecondaryText));
        auto *layout = new QHBoxLayout;
        layout->setContentsMargins(0, 6, 0, 0);
        layout->addStretch(1);
        rowLayout->addLayout(layout);

        auto *preview = new VessaSecondaryButton(QStringLiteral("Náhled"));
        preview->setAccessibleName(QStringLiteral("Náhled dokladu ") + document.name);
        auto *copy = new VessaSecondaryButton(QStringLiteral("Uložit…"));
        copy->setAccessibleName(QStringLiteral("Uložit kopii dokladu ") + document.name);
        auto *remove = new VessaSecondaryButton(QStringLiteral("Odebrat"));
        remove->setRole(VessaButtonRole::Destructive);
        remove->setSymbol(QStringLiteral("trash"));
        remove->setAccessibleName(QStringLiteral("Odebrat doklad ") + document.name);
        for (auto *button : {preview, copy, remove})
            layout->addWidget(button);
        // Each lambda captures its document by value, so the button still acts on that document
        // after the list it came from is gone.
        connect(preview, &QAbstractButton::clicked, this, [this, document] { openPreview(document); });
        connect(copy, &QAbstractButton::clicked, this, [this, document] { saveCopy(document); });
        connect(remove, &QAbstractButton::clicked, this, [this, document] { confirmRemoval(document); });
        m_rowsLayout->addWidget(row);
    }
    // The rows container is hidden when there are no documents, so it leaves no empty block in the
    // card.
    m_rows->setVisible(!documents.isEmpty());
    // New rows take the current enabled state at once.
    applyEnabled();
}

void MovementNotesCard::applyEnabled()
{
    const bool enabled = m_model.canAct();
    m_save->setEnabled(enabled);
    m_attach->setEnabled(enabled);
    // Disabling the rows container disables every button in every row, since Qt passes the
    // disabled state to children.
    m_rows->setEnabled(enabled);
}

void MovementNotesCard::openChooser()
{
    // While a chooser exists a second click does nothing.
    if (m_chooser)
        return;
    m_chooser = FileDialogs::make(window(), QStringLiteral("Přiložit doklad"));
    m_chooser->setWindowModality(Qt::WindowModal);
    m_chooser->setFileMode(QFileDialog::ExistingFiles);
    m_chooser->setNameFilter(QStringLiteral("PDF, JPEG, PNG, HEIC (*.pdf *.jpg *.jpeg *.png *.heic *.PDF *.JPG "
                                            "*.JPEG *.PNG *.HEIC)"));
    // Qt's own dialog reports only files and the desktop's portal only URLs; what the
    // dialog holds once accepted is the same in both.
    connect(m_chooser, &QDialog::accepted, this, [this] {
        const QList<QUrl> urls = m_chooser ? m_chooser->selectedUrls() : QList<QUrl>();
        // Only files on this computer can be read.
        if (std::any_of(urls.cbegin(), urls.cend(), [](const QUrl &url) { return !url.isLocalFile(); }))
            m_model.chooserFailed();
        else if (!urls.isEmpty())
            m_model.importFiles(urls);
    });
    // The dialog is deleted after any close, accepted or not.
    connect(m_chooser, &QDialog::finished, m_chooser, &QObject::deleteLater);
    m_chooser->open();
}

void MovementNotesCard::openPreview(const MovementDocument &document)
{
    const std::optional<QUuid> scope = m_model.scope();
    // Preview needs a scope; without one the button does nothing.
    if (!scope)
        return;
    // A host-supplied handler takes over the preview with just the document id, and no sheet is
    // opened here.
    if (m_onPreviewDocument) {
        m_onPreviewDocument(document.id);
        return;
    }
    // Every press opens a new sheet with that document preselected.
    auto *sheet = new MovementDocumentPreview(m_environment, m_model.transactionID(), *scope, document.id, window());
    vessaSensitive(sheet->body(), true);
    m_preview = sheet;
    sheet->open();
}

void MovementNotesCard::saveCopy(const MovementDocument &document)
{
    // Nothing is written when the model yields no bytes for the document.
    const std::optional<QByteArray> bytes = m_model.copyBytes(document);
    if (!bytes)
        return;
    ExportFileWriter::save(*bytes, document.name, MovementNotesCardModel::contentType(document.format),
                           [card = QPointer<MovementNotesCard>(this)](bool written) {
                               if (card)
                                   card->m_model.copyWritten(written);
                           });
}

void MovementNotesCard::confirmRemoval(const MovementDocument &document)
{
    // Only one removal confirmation can be open at a time.
    if (m_confirmation)
        return;
    Confirmation confirmation;
    confirmation.title = removeTitle;
    confirmation.message = removeMessage;
    confirmation.action = removeAction;
    confirmation.receiver = this;
    // The document id is captured at press time, and the model removes it only after a confirming
    // answer.
    m_confirmation = confirmDestructive(window(), confirmation, [this, id = document.id](bool confirmed) {
        if (confirmed)
            m_model.remove(id);
    });
}

void MovementNotesCard::dragEnterEvent(QDragEnterEvent *event)
{
    // Entering and moving apply the same test, so a drag is refused from the start whenever the
    // card cannot act.
    dragMoveEvent(event);
}

void MovementNotesCard::dragMoveEvent(QDragMoveEvent *event)
{
    // Nothing is highlighted; a refused drag just shows it will not be taken.
    if (event->mimeData()->hasUrls() && m_model.canAct())
        event->acceptProposedAction();
    else
        event->ignore();
}

void MovementNotesCard::dropEvent(QDropEvent *event)
{
    // The model decides whether the dropped URLs are taken; a refused drop is ignored so the drag
    // source sees it was not accepted.
    if (event->mimeData()->hasUrls() && m_model.drop(event->mimeData()->urls()))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace zorvik
