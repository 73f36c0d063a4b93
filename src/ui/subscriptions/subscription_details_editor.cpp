/*
 * A sheet that edits a working copy of one subscription's details (lifecycle, end date and note)
 * and stores it through the sync service only on save. Each control change writes into m_details
 * and then calls showDetails, which derives from that copy the end-date row's visibility, the
 * validation message and whether Save is enabled. The picker's segments map by index onto the
 * lifecycles list. A failed save keeps the sheet open with the failure label shown, and a change
 * of the service's subscription scope rejects the sheet.
 */
#include "ui/subscriptions/subscription_details_editor.h"

#include "core/accounts/vur_sync_service.h"
#include "foundation/prague_calendar.h"
#include "platform/clock.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_day_picker.h"
#include "ui/design/vessa_segmented_control.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/subscriptions/subscription_labels.h"

#include <QAbstractTextDocumentLayout>
#include <QDateEdit>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextDocument>

namespace zorvik {

namespace {

using Lifecycle = SubscriptionDetails::Lifecycle;

// This order must match the segmented control's labels and keys, because indexes are converted
// both ways through this list.
const QList<Lifecycle> lifecycles{Lifecycle::Active, Lifecycle::Paused, Lifecycle::Ended};

} // namespace

SubscriptionDetailsEditor::SubscriptionDetailsEditor(const ViewEnvironment &environment,
                                                     const SubscriptionEntry &entry, QWidget *parent)
    : SheetFrame(entry.title, parent)
    , m_sync(environment.sync)
    , m_clock(environment.clock)
    , m_entry(entry)
    , m_details(entry.details)
    , m_scope(environment.sync->subscriptionScope())
    , m_lifecycle(new VessaSegmentedControl({QStringLiteral("Aktivní"), QStringLiteral("Pozastavené"),
                                             QStringLiteral("Ukončené")},
                                            {QStringLiteral("active"), QStringLiteral("paused"), QStringLiteral("ended")},
                                            QStringLiteral("subscription-lifecycle"), QStringLiteral("Stav")))
    , m_endDateRow(nullptr)
    , m_endDate(new VessaDayPicker)
    , m_note(new QPlainTextEdit)
    , m_validation(subscriptionLabel({}, textSize, SubscriptionTone::warning))
    , m_failure(subscriptionLabel(failureMessage, textSize, SubscriptionTone::warning))
    , m_save(new VessaPrimaryButton(QStringLiteral("Uložit")))
{
    vessaSetIdentifier(this, QStringLiteral("subscription-details-editor"));
    keepSize(sheetWidth);
    coverWhenPrivate(environment.privacy);

    auto *content = new QWidget;
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(SheetFrame::spacing);

    auto *form = new QWidget;
    form->setMinimumHeight(formHeight);
    auto *formLayout = new QFormLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    formLayout->addRow(QStringLiteral("Stav"), m_lifecycle);

    // Any day up to today; the Prague day, whatever the computer's zone.
    const PragueDateFields today = PragueCalendar::fields(m_clock->now());
    // Keeps the picker from offering a day after today as an end date.
    m_endDate->setMaximumDate(QDate(today.year, today.month, today.day));
    vessaSetIdentifier(m_endDate, QStringLiteral("subscription-ended-at"), QStringLiteral("Datum ukončení"));
    formLayout->addRow(QStringLiteral("Datum ukončení"), m_endDate);
    // The row's label is kept so showDetails can hide it together with the picker; it is null if
    // the form has no label for the field, hence the check there.
    m_endDateRow = formLayout->labelForField(m_endDate);

    // Tab moves focus on to the next control instead of typing a tab into the note.
    m_note->setTabChangesFocus(true);
    m_note->setPlainText(m_details.note);
    VessaTextPreferences::bindFont(m_note, 13);
    vessaSetIdentifier(m_note, QStringLiteral("subscription-note"), QStringLiteral("Vlastní poznámka"));
    formLayout->addRow(QStringLiteral("Vlastní poznámka"), m_note);
    contentColumn->addWidget(form);

    contentColumn->addWidget(subscriptionLabel(explanation, textSize, SubscriptionTone::secondaryText));
    vessaSetIdentifier(m_validation, QStringLiteral("subscription-details-validation"));
    contentColumn->addWidget(m_validation);
    vessaSetIdentifier(m_failure, QStringLiteral("subscription-details-failure"));
    // Stays hidden until a save fails and m_failed is set.
    m_failure->hide();
    contentColumn->addWidget(m_failure);
    column()->addWidget(content);
    vessaSensitive(content, false);

    auto *cancel = new VessaButton(QStringLiteral("Zrušit"));
    vessaSetIdentifier(cancel, QStringLiteral("subscription-details-cancel"), cancel->text());
    vessaSetIdentifier(m_save, QStringLiteral("subscription-details-save"), m_save->text());
    setButtons(cancel, m_save);

    {
        // The stored state is loaded while the control's signals are blocked, and chooseLifecycle
        // is connected only after it, so loading is not handled as a user's choice. An unknown
        // lifecycle gives index -1.
        const QSignalBlocker quiet(m_lifecycle);
        m_lifecycle->setCurrentIndex(int(lifecycles.indexOf(m_details.lifecycle)));
    }
    connect(m_lifecycle, &VessaSegmentedControl::currentIndexChanged, this, &SubscriptionDetailsEditor::chooseLifecycle);
    connect(m_endDate, &VessaDayPicker::dayPicked, this, &SubscriptionDetailsEditor::pickEndDay);
    // Each edit updates the copy, refits the field's height and revalidates.
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] {
        m_details.note = m_note->toPlainText();
        fitNote();
        showDetails();
    });
    // Refits the height both when the shared text size changes and when the laid-out text grows or
    // shrinks, for example when a long line wraps.
    vessaKeepInStep(m_note, "_noteHeight", &VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged,
                    [this] { fitNote(); });
    connect(m_note->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &SubscriptionDetailsEditor::fitNote);
    connect(m_save, &QAbstractButton::clicked, this, &SubscriptionDetailsEditor::save);
    // On a history change, the scope recorded when the sheet opened is compared with the current
    // one; if another account is now shown, the sheet closes without saving.
    connect(m_sync, &VurSyncService::storedHistoryChanged, this, [this] {
        if (m_sync->subscriptionScope() != m_scope)
            reject();
    });
    fitNote();
    showDetails();
}

void SubscriptionDetailsEditor::chooseLifecycle(int index)
{
    // Ignores indexes outside the list, such as -1 when no segment is selected.
    if (index < 0 || index >= lifecycles.size())
        return;
    m_details.lifecycle = lifecycles[index];
    // An end date already chosen stays, also after a detour through another state.
    if (m_details.lifecycle == Lifecycle::Ended && !m_details.endedAt)
        m_details.endedAt = PragueCalendar::startOfDay(m_clock->now());
    showDetails();
}

void SubscriptionDetailsEditor::pickEndDay(Instant start)
{
    m_details.endedAt = start;
    showDetails();
}

void SubscriptionDetailsEditor::showDetails()
{
    const bool ended = m_details.lifecycle == Lifecycle::Ended;
    // The picker shows the chosen end day, or today when none is set yet, so it always has a day
    // to show.
    m_endDate->showDay(m_details.endedAt.value_or(m_clock->now()));
    m_endDate->setVisible(ended);
    if (m_endDateRow)
        m_endDateRow->setVisible(ended);
    // The message is worked out from the copy as of now; while there is one, it is shown and Save
    // is disabled.
    const std::optional<QString> message = m_details.validationMessage(m_clock->now());
    m_validation->setText(message.value_or(QString()));
    m_validation->setVisible(bool(message));
    // The failure label follows m_failed, which only a failed save sets.
    m_failure->setVisible(m_failed);
    m_save->setEnabled(!message);
}

void SubscriptionDetailsEditor::fitNote()
{
    // Three lines at least, five at most; then it scrolls.
    const int lines = qBound(noteLines, qCeil(m_note->document()->documentLayout()->documentSize().height()),
                             noteMaximumLines);
    const QMargins margins = m_note->contentsMargins();
    // For example, 5 lines at a line spacing of 16, with a document margin of 4 and contents
    // margins of 1 and 1, give 80 + 8 + 2 = 90 pixels.
    const int height = lines * m_note->fontMetrics().lineSpacing()
                       + 2 * qCeil(m_note->document()->documentMargin()) + margins.top() + margins.bottom();
    // The height is set only when it differs, so a refit that changes nothing does not trigger
    // another layout pass.
    if (m_note->height() != height || m_note->minimumHeight() != height)
        m_note->setFixedHeight(height);
}

void SubscriptionDetailsEditor::save()
{
    // A date picked and then abandoned is never stored.
    if (m_details.lifecycle != Lifecycle::Ended)
        m_details.endedAt.reset();
    // On success the sheet closes as accepted; otherwise it stays open with the edited copy, and
    // showDetails reveals the failure label.
    if (m_sync->saveSubscriptionDetails(m_details, m_entry)) {
        accept();
        return;
    }
    m_failed = true;
    showDetails();
}

} // namespace zorvik
