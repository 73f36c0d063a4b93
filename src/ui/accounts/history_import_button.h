#pragma once

#include "core/accounts/history_import_period.h"
#include "ui/design/vessa_button.h"
#include "ui/kit/sheet_frame.h"
#include "ui/kit/view_environment.h"

#include <QPointer>

class QButtonGroup;
class QLabel;

namespace zorvik {

class VessaActivityIndicator;

// The sheet in which the user picks 3, 6 or 12 months and imports older history of the
// active account. It follows the service while open and never closes itself; closing it
// leaves a running import going.
class HistoryImportView final : public SheetFrame {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 520;
    static constexpr int formHeight = 170;

    explicit HistoryImportView(const ViewEnvironment &environment, QWidget *parent = nullptr);

    // The stored month count as the sheet reads it: anything but 6 or 12 is three months.
    HistoryImportPeriod chosenPeriod() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refresh();
    void choose(int months);
    void start();
    void openSettings();

    ViewEnvironment m_environment;
    QWidget *m_form;
    QButtonGroup *m_segments;
    QLabel *m_from;
    QLabel *m_to;
    QLabel *m_history;
    QLabel *m_notice;
    QLabel *m_error;
    QWidget *m_tokenHint;
    QWidget *m_progressRow;
    QLabel *m_progress;
    VessaButton *m_start;
    VessaButton *m_close;
};

// The one way into the history import: opens the import sheet over its window.
class HistoryImportButton final : public VessaSecondaryButton {
    Q_OBJECT

public:
    explicit HistoryImportButton(const ViewEnvironment &environment, QWidget *parent = nullptr);

    // The open sheet, or none.
    HistoryImportView *sheet() const { return m_sheet; }
    bool isShowingImport() const { return m_sheet; }

private:
    void present();

    ViewEnvironment m_environment;
    QPointer<HistoryImportView> m_sheet;
};

} // namespace zorvik
