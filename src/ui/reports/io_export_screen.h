/*
 * Declares the IO export screen widget. It owns its IOExportScreenModel by value and builds the
 * pickers, switches, row table, two empty states, a footer with summary, rate progress and export
 * buttons, and the rate and notice messages. The accessors return the widgets created by the
 * constructor's build steps, so they are set once construction finishes. prefetch and save can
 * also be called from outside the screen's own buttons and signals.
 */
#pragma once

#include "core/reports/io_export_screen_model.h"
#include "ui/kit/view_environment.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QProgressBar;
class QTableView;

namespace zorvik {

class IOExportTableModel;
class RefreshWhenShown;
class ScreenFrame;
class VessaButton;
class VessaDayPicker;
class VessaDisclosureGroup;
class VessaEmptyState;
class VessaSyncEmptyState;

// "IO export": the period's payments to foreign services, each switched on or off, their
// ČNB values fetched for the rows' days and saved as CSV or JSON for the accountant.
class IOExportScreen : public QWidget {
    Q_OBJECT

public:
    explicit IOExportScreen(const ViewEnvironment &environment, QWidget *parent = nullptr);

    // Returns the screen's own model by mutable reference; changes made through it reach the
    // widgets via the model's signals.
    IOExportScreenModel &model() { return m_model; }
    // Asks the rate cache for the days of the needed dates.
    void prefetch();
    // Writes the selected rows through the save dialog.
    void save(bool json);

    VessaDayPicker *fromPicker() const { return m_from; }
    VessaDayPicker *throughPicker() const { return m_through; }
    QCheckBox *candidatesSwitch() const { return m_candidates; }
    QCheckBox *incomeSwitch() const { return m_income; }
    VessaDisclosureGroup *explanation() const { return m_explanation; }
    QLabel *periodWarning() const { return m_warning; }
    QTableView *table() const { return m_table; }
    IOExportTableModel *tableModel() const { return m_tableModel; }
    VessaEmptyState *emptyState() const { return m_empty; }
    VessaSyncEmptyState *syncEmptyState() const { return m_syncEmpty; }
    QLabel *summary() const { return m_summary; }
    QLabel *missingWarning() const { return m_missing; }
    QWidget *progressRow() const { return m_progressRow; }
    QLabel *progressLabel() const { return m_progressLabel; }
    VessaButton *stopButton() const { return m_stop; }
    VessaButton *refreshButton() const { return m_refresh; }
    VessaButton *csvButton() const { return m_csv; }
    VessaButton *jsonButton() const { return m_json; }
    QLabel *ratesMessage() const { return m_ratesMessage; }
    QLabel *notice() const { return m_notice; }

protected:
    // Requests the rates for the model's needed dates each time the screen is shown.
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void buildMain();
    void buildFooter();
    void readInputs();
    void showState();
    void showRates();
    void accountMaybeChanged();
    void refreshRates();
    void fetch(const QStringList &days);

    // A copy of the environment; the sync service, rate cache and navigation are reached through
    // it.
    ViewEnvironment m_environment;
    // Declared after m_environment and before m_accountKey, which fixes the order in which the
    // constructor initialises them.
    IOExportScreenModel m_model;
    // The last account key seen, or "demo" when the stored history has none; accountMaybeChanged
    // compares against it.
    QString m_accountKey;
    RefreshWhenShown *m_gate = nullptr;
    ScreenFrame *m_frame = nullptr;
    VessaDayPicker *m_from = nullptr;
    VessaDayPicker *m_through = nullptr;
    QCheckBox *m_candidates = nullptr;
    QCheckBox *m_income = nullptr;
    VessaDisclosureGroup *m_explanation = nullptr;
    QLabel *m_warning = nullptr;
    QTableView *m_table = nullptr;
    IOExportTableModel *m_tableModel = nullptr;
    VessaEmptyState *m_empty = nullptr;
    VessaSyncEmptyState *m_syncEmpty = nullptr;
    // Holds the summary, the missing-rate warning, the progress row and the buttons; it is visible
    // only while the model has rows.
    QWidget *m_footer = nullptr;
    QLabel *m_summary = nullptr;
    QLabel *m_missing = nullptr;
    // Visible only while the rate cache is loading.
    QWidget *m_progressRow = nullptr;
    QProgressBar *m_progress = nullptr;
    QLabel *m_progressLabel = nullptr;
    VessaButton *m_stop = nullptr;
    VessaButton *m_refresh = nullptr;
    VessaButton *m_csv = nullptr;
    VessaButton *m_json = nullptr;
    QLabel *m_ratesMessage = nullptr;
    QLabel *m_notice = nullptr;
};

} // namespace zorvik
