#pragma once

#include "core/subscriptions/subscription_entry.h"
#include "ui/kit/sheet_frame.h"
#include "ui/kit/view_environment.h"

class QLabel;
class QPlainTextEdit;

namespace zorvik {

class VessaDayPicker;
class VessaSegmentedControl;

// The sheet in which the user says whether a service runs, is paused or has ended, when
// it ended, and keeps a private note about it. It edits a working copy and stores it
// only through the service; it closes unsaved when another account's history is shown.
class SubscriptionDetailsEditor final : public SheetFrame {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 540;
    static constexpr int formHeight = 150;
    static constexpr qreal textSize = 12;
    static constexpr int noteLines = 3;
    static constexpr int noteMaximumLines = 5;

    static inline const QString explanation =
        QStringLiteral("Pozastavené a ukončené služby nepočítáme do budoucích nákladů ani nových obnov. Zaplacené "
                       "částky zůstanou v historii. Dříve přidané události si uprav v kalendáři.");
    static inline const QString failureMessage =
        QStringLiteral("Změnu se nepodařilo uložit. Zkontroluj aktivní účet a zkus to znovu.");

    SubscriptionDetailsEditor(const ViewEnvironment &environment, const SubscriptionEntry &entry, QWidget *parent);

    const SubscriptionEntry &entry() const { return m_entry; }
    const SubscriptionDetails &details() const { return m_details; }

    VessaSegmentedControl *lifecyclePicker() const { return m_lifecycle; }
    VessaDayPicker *endDatePicker() const { return m_endDate; }
    QPlainTextEdit *noteField() const { return m_note; }
    QLabel *validationLabel() const { return m_validation; }
    QLabel *failureLabel() const { return m_failure; }
    VessaButton *saveButton() const { return m_save; }

private:
    void chooseLifecycle(int index);
    void pickEndDay(Instant start);
    void showDetails();
    void fitNote();
    void save();

    VurSyncService *m_sync;
    Clock *m_clock;
    SubscriptionEntry m_entry;
    SubscriptionDetails m_details;
    QString m_scope;
    bool m_failed = false;

    VessaSegmentedControl *m_lifecycle;
    QWidget *m_endDateRow;
    VessaDayPicker *m_endDate;
    QPlainTextEdit *m_note;
    QLabel *m_validation;
    QLabel *m_failure;
    VessaButton *m_save;
};

} // namespace zorvik
