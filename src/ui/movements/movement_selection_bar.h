#pragma once

#include "core/bank/vur_transaction.h"
#include "core/movements/movement_list_view.h"

#include <QList>
#include <QSet>
#include <QWidget>
#include <optional>

class QComboBox;
class QHBoxLayout;
class QLabel;

namespace zorvik {

class VessaButton;
class VurSyncService;
struct CategoryBatch;
struct CategoryValue;

// The bar over a selection of two or more movements: how many of the shown ones are
// selected and their signed totals per currency, with the batch and clear buttons.
// Masked whole while privacy mode is on.
class MovementSelectionBar : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal textSize = 14;
    static constexpr qreal noteSize = 12;
    static constexpr int padding = 12;
    static constexpr qreal cornerRadius = 10;

    explicit MovementSelectionBar(QWidget *parent = nullptr);

    void setRows(const MovementTransactionsView &rows, const QSet<QString> &selectedIDs);
    // The same with the selected rows found already.
    void setSelectedRows(const QList<VurTransaction> &selected, const QSet<QString> &selectedIDs);

    QLabel *countLabel() const { return m_count; }
    QList<QLabel *> totalLabels() const { return m_totals; }
    VessaButton *batchButton() const { return m_batch; }
    VessaButton *clearButton() const { return m_clear; }

Q_SIGNALS:
    void batch();
    void clear();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_count;
    VessaButton *m_batch;
    VessaButton *m_clear;
    QWidget *m_totalsRow;
    QHBoxLayout *m_totalsLayout;
    QList<QLabel *> m_totals;
};

// The bulk categorisation panel: select the shown movements or none, choose one target
// category (or "Nezařazeno") and ask the service for a previewed batch. The selection
// comes in through setSelection and goes back through selectionChanged; the target
// starts as "Nezařazeno" and falls back to it only when the choices change.
class MovementBatchControls : public QWidget {
    Q_OBJECT

public:
    static constexpr int pickerMaximumWidth = 320;
    static constexpr qreal controlTextSize = 13;
    static constexpr qreal noteSize = 12;

    MovementBatchControls(VurSyncService *sync, QWidget *parent = nullptr);

    // The browser's shown movements, read again whenever the panel refreshes.
    void setRows(const MovementTransactionsView &rows);
    void setSelection(const QSet<QString> &selected);
    QSet<QString> selection() const { return m_selected; }
    std::optional<QString> target() const { return m_target; }
    // The offered categories, in the service's order.
    QList<CategoryValue> choices() const;

    QLabel *countLabel() const { return m_count; }
    VessaButton *selectShownButton() const { return m_selectShown; }
    VessaButton *clearButton() const { return m_clear; }
    QComboBox *targetPicker() const { return m_picker; }
    VessaButton *previewButton() const { return m_preview; }

Q_SIGNALS:
    void selectionChanged(const QSet<QString> &selected);
    // A batch the service previewed, for the screen to review.
    void preview(const zorvik::CategoryBatch &batch);

private:
    void changeSelection(const QSet<QString> &selected);
    void refresh();
    void runPreview();

    VurSyncService *m_sync;
    MovementTransactionsView m_rows;
    QSet<QString> m_selected;
    std::optional<QString> m_target;
    std::optional<QStringList> m_choiceIDs;
    QLabel *m_count;
    VessaButton *m_selectShown;
    VessaButton *m_clear;
    QComboBox *m_picker;
    VessaButton *m_preview;
};

} // namespace zorvik
