/*
 * Builds and runs the automatic backup setup sheet. The constructor lays out the folder line with
 * its chooser, the frequency and retention pickers, the documents switch and two hidden password
 * fields, preselects the stored choices and connects edits to refresh, which updates the folder
 * line and whether saving is allowed. The folder arrives only through chooseFolder and
 * takeFolderAnswer. save checks the folder and the matching passwords, hands everything to the
 * model's configure, clears the passwords, accepts and lets the model run a first backup if one is
 * due; hiding the sheet clears the passwords as well.
 */
#include "ui/backup/automatic_backup_setup.h"

#include "core/backup/automatic_backup_card_content.h"
#include "core/backup/automatic_backup_error.h"
#include "core/backup/automatic_backup_model.h"
#include "platform/clock.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_secret_field.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/file_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// The retention counts offered in the picker; a stored count outside this list falls back to the
// first entry.
constexpr int retentions[] = {3, 5, 10};

// A password field with hidden typing, its identifier and accessible title, and a bound 14 point
// font; the form row it is added to takes ownership.
QLineEdit *securePasswordField(const QString &title, const QString &identifier)
{
    auto *field = new QLineEdit;
    vessaHideTyping(field);
    vessaSetIdentifier(field, identifier, title);
    VessaTextPreferences::bindFont(field, 14);
    return field;
}

} // namespace

AutomaticBackupSetup::AutomaticBackupSetup(const ViewEnvironment &environment, QWidget *parent)
    : SheetFrame(AutomaticBackupSetupContent::title, parent), m_environment(environment)
{
    setObjectName(QStringLiteral("backup-setup"));
    // Deleted on close, which is what turns the card's QPointer to this sheet null.
    setAttribute(Qt::WA_DeleteOnClose);
    keepSize(sheetWidth);
    QVBoxLayout *column = this->column();

    auto *folderRow = new QHBoxLayout;
    folderRow->setSpacing(8);
    m_folderLine = vessaLabel(QString(), 14, VessaTheme::Token::Text);
    m_folderLine->setObjectName(QStringLiteral("backup-folder-line"));
    folderRow->addWidget(m_folderLine, 1);
    m_folderButton = new VessaSecondaryButton(QStringLiteral("Vybrat složku…"));
    m_folderButton->setSymbol(QStringLiteral("folder"));
    vessaSetIdentifier(m_folderButton, QStringLiteral("backup-folder"), m_folderButton->text());
    folderRow->addWidget(m_folderButton);
    column->addLayout(folderRow);

    auto *form = new QFormLayout;
    form->setSpacing(12);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    const auto formLabel = [](const QString &text) { return vessaLabel(text, 14, VessaTheme::Token::Text); };
    m_frequency = new QComboBox;
    // Each item carries the frequency as an integer, which save turns back into a Frequency.
    for (const auto frequency : AutomaticBackupSettings::allFrequencies)
        m_frequency->addItem(frequencyTitle(frequency), int(frequency));
    vessaSetIdentifier(m_frequency, QStringLiteral("backup-frequency"), QStringLiteral("Četnost"));
    form->addRow(formLabel(QStringLiteral("Četnost")), m_frequency);
    m_retention = new QComboBox;
    for (const int retention : retentions)
        m_retention->addItem(QString::number(retention), retention);
    vessaSetIdentifier(m_retention, QStringLiteral("backup-retention"), QStringLiteral("Počet uchovaných záloh"));
    form->addRow(formLabel(QStringLiteral("Počet uchovaných záloh")), m_retention);
    m_documents = new QCheckBox(QStringLiteral("Zahrnout obsah dokladů"));
    vessaSetIdentifier(m_documents, QStringLiteral("backup-include-documents"), m_documents->text());
    VessaTextPreferences::bindFont(m_documents, 14);
    form->addRow(m_documents);
    m_password = securePasswordField(QStringLiteral("Heslo záloh"), QStringLiteral("backup-password"));
    form->addRow(formLabel(QStringLiteral("Heslo záloh")), m_password);
    m_confirmation = securePasswordField(QStringLiteral("Heslo znovu"), QStringLiteral("backup-password-confirm"));
    form->addRow(formLabel(QStringLiteral("Heslo znovu")), m_confirmation);
    column->addLayout(form);

    column->addWidget(vessaLabel(AutomaticBackupSetupContent::help, 12, VessaTheme::Token::SecondaryText));
    m_issue = vessaLabel(QString(), 12, VessaTheme::Token::Warning);
    m_issue->setObjectName(QStringLiteral("backup-setup-error"));
    m_issue->hide();
    column->addWidget(m_issue);

    auto *cancel = new VessaSecondaryButton(QStringLiteral("Zrušit"));
    vessaSetIdentifier(cancel, QStringLiteral("backup-setup-cancel"), cancel->text());
    m_save = new VessaPrimaryButton(QStringLiteral("Uložit do Klíčenky a zapnout"));
    vessaSetIdentifier(m_save, QStringLiteral("backup-setup-save"), m_save->text());
    setButtons(cancel, m_save);
    coverWhenPrivate(environment.privacy);

    // Choices of the stored settings; the folder and the password are always typed anew.
    AutomaticBackupModel *model = environment.automaticBackup;
    // Without stored settings, documents are included, retention defaults to 5 and frequency stays
    // on the first item the picker received.
    bool includeDocuments = true;
    if (model && model->settings()) {
        const AutomaticBackupSettings &settings = *model->settings();
        m_frequency->setCurrentIndex(m_frequency->findData(int(settings.frequency)));
        // A stored retention outside 3, 5 and 10 makes findData return -1, which is clamped to
        // index 0, i.e. 3.
        m_retention->setCurrentIndex(std::max(0, m_retention->findData(settings.retention)));
        includeDocuments = settings.includeDocuments;
    } else {
        m_retention->setCurrentIndex(m_retention->findData(5));
    }
    m_documents->setChecked(includeDocuments);

    connect(m_folderButton, &QAbstractButton::clicked, this, &AutomaticBackupSetup::chooseFolder);
    connect(m_save, &QAbstractButton::clicked, this, &AutomaticBackupSetup::save);
    // Each keystroke in either password field re-evaluates whether saving is allowed.
    connect(m_password, &QLineEdit::textChanged, this, &AutomaticBackupSetup::refresh);
    connect(m_confirmation, &QLineEdit::textChanged, this, &AutomaticBackupSetup::refresh);
    refresh();
}

void AutomaticBackupSetup::refresh()
{
    // The save button's enabling depends on the chosen folder and both typed passwords; save
    // performs its own check as well.
    m_folderLine->setText(AutomaticBackupSetupContent::folderLine(m_folder));
    m_save->setEnabled(AutomaticBackupSetupContent::canSave(m_folder, m_password->text(), m_confirmation->text()));
}

void AutomaticBackupSetup::setIssue(const std::optional<QString> &issue)
{
    m_issue->setText(issue.value_or(QString()));
    m_issue->setVisible(issue.has_value());
}

void AutomaticBackupSetup::chooseFolder()
{
    // Only one chooser at a time; the QPointer becomes null once the dialog deletes itself on
    // close.
    if (m_dialog)
        return;
    QFileDialog *dialog = FileDialogs::make(this);
    m_dialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    // open returns at once; the answer comes later through fileSelected, which a cancel never
    // emits.
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QFileDialog::fileSelected, this, &AutomaticBackupSetup::takeFolderAnswer);
    dialog->open();
}

void AutomaticBackupSetup::takeFolderAnswer(const QString &path)
{
    if (path.isEmpty())
        return;
    // A path that is not an existing directory keeps m_folder unchanged and shows the folder
    // error.
    if (!QFileInfo(path).isDir()) {
        setIssue(AutomaticBackupError(AutomaticBackupError::Kind::folder).message());
        return;
    }
    m_folder = path;
    // A valid choice clears any earlier issue, such as a previous folder error or the
    // incomplete-form sentence.
    setIssue(std::nullopt);
    refresh();
}

void AutomaticBackupSetup::save()
{
    AutomaticBackupModel *model = m_environment.automaticBackup;
    if (!model)
        return;
    // Without a folder or with mismatched passwords the sheet stays open and shows the incomplete
    // sentence.
    if (!m_folder || !AutomaticBackupSetupContent::passwordsMatch(m_password->text(), m_confirmation->text())) {
        setIssue(AutomaticBackupSetupContent::incompleteIssue);
        return;
    }
    // The picker's data is the enum's integer, stored there in the constructor.
    const auto frequency = AutomaticBackupSettings::Frequency(m_frequency->currentData().toInt());
    // The password goes to the model exactly as typed.
    if (!model->configure(*m_folder, m_password->text(), frequency, m_retention->currentData().toInt(),
                          m_documents->isChecked())) {
        // On failure the model's own error message is shown and the typed passwords remain for
        // another attempt.
        setIssue(model->errorMessage());
        return;
    }
    m_password->clear();
    m_confirmation->clear();
    // Held in locals, so the rest of save after accept reads no member of a sheet that deletes
    // itself on close.
    Clock *clock = m_environment.clock;
    accept();
    // A new setup has no last success: the first backup starts at once when it may.
    if (clock)
        (void)model->runIfDue(clock->now());
}

void AutomaticBackupSetup::hideEvent(QHideEvent *event)
{
    // Typed passwords never outlive the sheet.
    m_password->clear();
    m_confirmation->clear();
    // The base hide handling runs only after both fields are emptied, which covers cancel, accept
    // and any other way the sheet is hidden.
    SheetFrame::hideEvent(event);
}

} // namespace zorvik
