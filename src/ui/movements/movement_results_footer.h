#pragma once

#include "core/movements/movement_results_summary.h"
#include "ui/design/vessa_card.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QScrollArea;

namespace zorvik {

class MovementPopoverToggle;
class VessaButton;
class VessaPopover;

// The per-currency totals of a result: income, expenses, the difference without own
// transfers and the transfers, one block per currency. Masked whole by privacy mode.
class MovementResultsCard : public VessaCard {
    Q_OBJECT

public:
    static constexpr qreal smallTextSize = 12;
    static constexpr qreal valueSize = 16;
    static constexpr qreal metricMinimumWidth = 155;

    explicit MovementResultsCard(QWidget *parent = nullptr);

    // No title gives "Výsledky: " and the count.
    void setResults(int count, const QList<MovementResultsSummary> &totals, const std::optional<QString> &title,
                    const QString &explanation);

    // The value labels of one currency block, in metric order.
    QList<QLabel *> values(const QString &currency) const;
    int dividerCount() const;
    QLabel *explanationLabel() const { return m_explanation; }

private:
    void rebuild();

    QList<MovementResultsSummary> m_totals;
    QWidget *m_blocks;
    QLabel *m_explanation;
};

// The line under the table: the counts, the expenses of a one-currency result, and the
// undo and totals popovers; a note above it while the filter narrows by category.
class MovementResultsFooter : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal textSize = 12;
    static constexpr int summaryWidth = 600;
    static constexpr int undoPadding = 16;

    explicit MovementResultsFooter(QWidget *parent = nullptr);
    ~MovementResultsFooter() override;

    void setResults(int count, int selectedCount, const QList<MovementResultsSummary> &totals, bool isCategoryFiltered);
    // What the undo popover holds, made at each opening; an empty slot until given.
    void setUndoControls(std::function<QWidget *(QWidget *parent)> make);

    QLabel *noteLabel() const { return m_note; }
    QLabel *countLabel() const { return m_count; }
    QLabel *expensesLabel() const { return m_expenses; }
    VessaButton *undoButton() const { return m_undoButton; }
    VessaButton *summaryButton() const { return m_summaryButton; }
    // The open popovers; null while closed.
    VessaPopover *undoPopover() const;
    VessaPopover *summaryPopover() const;
    QScrollArea *summaryScroll() const;
    MovementResultsCard *summaryCard() const;

private:
    void refreshSummary();
    void fillSummary(MovementResultsCard *card, QScrollArea *scroll) const;

    int m_countValue = 0;
    QList<MovementResultsSummary> m_totals;
    bool m_categoryFiltered = false;
    QLabel *m_note;
    QLabel *m_count;
    QLabel *m_expenses;
    VessaButton *m_undoButton;
    VessaButton *m_summaryButton;
    std::function<QWidget *(QWidget *)> m_makeUndo;
    std::unique_ptr<MovementPopoverToggle> m_undoToggle;
    std::unique_ptr<MovementPopoverToggle> m_summaryToggle;
};

} // namespace zorvik
