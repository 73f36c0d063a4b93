/*
 * Builds the sheet for creating or editing one recurring expense and keeps a RecurringExpenseForm
 * in step with its fields. Each user edit writes straight into m_form, so the form holds what was
 * typed. Saving hands that form to the workspace together with the account that is active at that
 * moment. The save button follows the workspace's availability. If the active account changes away
 * from the scope the sheet was opened with, the sheet is rejected. A failed save leaves the sheet
 * open and shows the form's issue text below the fields.
 */
#include "ui/forecast/recurring_expense_editor.h"

#include "core/accounts/vur_accounts_model.h"
#include "core/forecast_screen/forecast_texts.h"
#include "core/workspace/account_workspace.h"
#include "foundation/prague_calendar.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/workspace/budget_sources.h"
#include "ui/workspace/workspace_labels.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zorvik {

RecurringExpenseEditor::RecurringExpenseEditor(const ViewEnvironment &environment, const RecurringExpense &expense,
                                               const std::optional<QUuid> &scope, QWidget *parent)
    : SheetFrame(ForecastTexts::editorTitle, parent), m_environment(environment), m_form(expense, scope)
{
    setObjectName(QStringLiteral("expense-editor"));
    keepSize(sheetWidth);
    setConfirmsOnEnter(true);

    auto *form = new QFormLayout;
    form->setSpacing(12);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_title = new QLineEdit(expense.title);
    vessaSetIdentifier(m_title, QStringLiteral("expense-title"), ForecastTexts::editorName);
    // Filled from m_form.amount, the form's own text for the amount, rather than from a field of
    // expense.
    m_amount = new QLineEdit(m_form.amount);
    vessaSetIdentifier(m_amount, QStringLiteral("expense-amount"), ForecastTexts::editorAmount);
    m_currency = new QLineEdit(expense.currency);
    m_currency->setObjectName(QStringLiteral("expense-currency"));
    m_currency->setAccessibleName(ForecastTexts::editorCurrency);
    m_frequency = new QComboBox;
    m_frequency->setObjectName(QStringLiteral("expense-frequency"));
    m_frequency->setAccessibleName(ForecastTexts::editorFrequency);
    // Each item carries the frequency's raw value as its data, and the stored frequency is then
    // found by that value. If no item matches, findData returns -1 and the combo shows no
    // selection.
    for (const ExpenseFrequency frequency : allExpenseFrequencies)
        m_frequency->addItem(title(frequency), rawValue(frequency));
    m_frequency->setCurrentIndex(m_frequency->findData(rawValue(expense.frequency)));
    m_firstDue = new QDateEdit;
    m_firstDue->setObjectName(QStringLiteral("expense-first-due"));
    m_firstDue->setAccessibleName(ForecastTexts::editorFirstDue);
    m_firstDue->setCalendarPopup(true);
    m_firstDue->setDisplayFormat(QStringLiteral("d. M. yyyy"));
    // This is the widest range QDateEdit accepts, so a stored first due date far in the past or
    // future is shown as it is instead of being clamped to the default range.
    m_firstDue->setDateRange(QDate(1, 1, 1), QDate(9999, 12, 31));
    // The Prague day, never the machine's.
    const PragueDateFields due = PragueCalendar::fields(expense.firstDue);
    // This date is set before the dateChanged connection below, so the initial date does not write
    // back into the form.
    m_firstDue->setDate(QDate(due.year, due.month, due.day));

    const QList<QPair<QString, QWidget *>> rows = {
        {ForecastTexts::editorName, m_title},           {ForecastTexts::editorAmount, m_amount},
        {ForecastTexts::editorCurrency, m_currency},    {ForecastTexts::editorFrequency, m_frequency},
        {ForecastTexts::editorFirstDue, m_firstDue}};
    for (const auto &[text, field] : rows) {
        // Every field is bound to a 14-point font that follows the text-size preference.
        VessaTextPreferences::bindFont(field, 14);
        // The sheet grows with the text size, so the labels keep one line.
        QLabel *label = workspaceLabel(text, 14, VessaTheme::Token::Text);
        label->setWordWrap(false);
        form->addRow(label, field);
    }
    column()->addLayout(form);
    column()->addWidget(workspaceLabel(ForecastTexts::editorNote, 12, VessaTheme::Token::SecondaryText));
    // Starts empty and hidden; showIssue fills it and shows it only after a failed save.
    m_issue = workspaceLabel({}, 12, VessaTheme::Token::Warning, QFont::Normal, QStringLiteral("expense-error"));
    m_issue->hide();
    column()->addWidget(m_issue);

    auto *cancel = new VessaSecondaryButton(ForecastTexts::cancel);
    vessaSetIdentifier(cancel, QStringLiteral("expense-cancel"), ForecastTexts::cancel);
    m_save = new VessaPrimaryButton(ForecastTexts::editorSave);
    vessaSetIdentifier(m_save, QStringLiteral("expense-save"), ForecastTexts::editorSave);
    connect(m_save, &QAbstractButton::clicked, this, &RecurringExpenseEditor::save);
    setButtons(cancel, m_save);
    coverWhenPrivate(environment.privacy);

    // Title and amount are stored exactly as typed. textEdited fires only on user edits, so the
    // setText call in save does not loop back here.
    connect(m_title, &QLineEdit::textEdited, this, [this](const QString &text) { m_form.expense.title = text; });
    connect(m_amount, &QLineEdit::textEdited, this, [this](const QString &text) { m_form.amount = text; });
    connect(m_currency, &QLineEdit::textEdited, this, [this](const QString &text) {
        // The form's currency text is stored even when it is unchanged. When it differs, the field
        // is rewritten and the cursor is clamped to the new length: for example, a result of 2
        // characters with the cursor at 4 puts the cursor at 2.
        const QString upper = RecurringExpenseForm::currencyText(text);
        m_form.expense.currency = upper;
        if (upper == text)
            return;
        const int cursor = m_currency->cursorPosition();
        m_currency->setText(upper);
        m_currency->setCursorPosition(std::min<int>(cursor, upper.size()));
    });
    // activated fires only on a user choice, not on the setCurrentIndex above. An item whose data
    // does not parse leaves the stored frequency as it was.
    connect(m_frequency, &QComboBox::activated, this, [this](int index) {
        if (const auto frequency = expenseFrequencyFromRaw(m_frequency->itemData(index).toString()))
            m_form.expense.frequency = *frequency;
    });
    // Only a day the user picks replaces the stored instant.
    connect(m_firstDue, &QDateEdit::dateChanged, this, [this](const QDate &date) {
        // If the picked day has no Prague day start, the form keeps its previous instant.
        if (const auto start = PragueCalendar::dayStart(date.year(), date.month(), date.day()))
            m_form.expense.firstDue = *start;
    });

    // The save button follows workspace availability for as long as the sheet lives.
    connect(environment.workspace, &AccountWorkspace::isAvailableChanged, this, &RecurringExpenseEditor::refreshSave);
    // Without an account registry, no active-account watch is installed.
    if (VurAccountRegistry *registry = environment.accountRegistry()) {
        connect(registry, &VurAccountRegistry::activeChanged, this, [this] {
            // Never saved into an account other than the one it was opened for.
            if (activeLocalAccountID(m_environment) != m_form.scope)
                reject();
        });
    }
    // Sets the initial state, because no availability signal has fired yet.
    refreshSave();
}

void RecurringExpenseEditor::refreshSave()
{
    m_save->setEnabled(m_environment.workspace->isAvailable());
}

void RecurringExpenseEditor::showIssue()
{
    // An absent issue clears the text and hides the label; a present issue, even an empty one,
    // shows it.
    m_issue->setText(m_form.issue.value_or(QString()));
    m_issue->setVisible(m_form.issue.has_value());
}

void RecurringExpenseEditor::save()
{
    // Rechecked here because save() is public and can be reached without a click on the enabled
    // button.
    if (!m_save->isEnabled())
        return;
    // Passes the account that is active now, while m_form.scope still holds the account the sheet
    // was opened for.
    const bool saved = m_form.save(*m_environment.workspace, activeLocalAccountID(m_environment));
    // The field shows the title as it was kept, trimmed.
    if (m_title->text() != m_form.expense.title)
        m_title->setText(m_form.expense.title);
    // On success the sheet closes; otherwise it stays open with the form's issue shown.
    if (saved) {
        accept();
        return;
    }
    showIssue();
}

} // namespace zorvik
