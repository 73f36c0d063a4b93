#pragma once

#include "core/reports/period_comparison.h"

#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QTableView;

namespace zorvik {

class ComparisonChangesModel;
class VessaButton;

// One table of a month comparison: the rows as given, a selection that outlives a new
// set of rows, and, only with an open action, link titles and a button that opens the
// selected row.
class ComparisonChangeTable final : public QWidget {
    Q_OBJECT

public:
    using OpenAction = std::function<void(const PeriodComparison::Change &)>;

    static inline const QString openSelectedTitle = QStringLiteral("Zobrazit pohyby vybrané změny kategorie");

    ComparisonChangeTable(bool showsKind, OpenAction open, const QString &identifier, QWidget *parent = nullptr);

    void setChanges(const QList<PeriodComparison::Change> &changes);
    const QList<PeriodComparison::Change> &changes() const;

    std::optional<QString> selectedID() const { return m_selectedID; }
    // Selects the row with `id` in the view too, when there is one.
    void setSelectedID(const std::optional<QString> &id);

    QTableView *table() const { return m_table; }
    QLabel *emptyLabel() const { return m_empty; }
    // Null without an open action.
    VessaButton *openSelectedButton() const { return m_openSelected; }
    ComparisonChangesModel *model() const { return m_model; }

private:
    void showSelection();
    void applySizes();
    void placeTitleLinks();

    ComparisonChangesModel *m_model;
    OpenAction m_open;
    std::optional<QString> m_selectedID;
    QLabel *m_empty;
    QTableView *m_table;
    VessaButton *m_openSelected = nullptr;
};

} // namespace zorvik
