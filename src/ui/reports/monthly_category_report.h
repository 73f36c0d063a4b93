#pragma once

#include "core/reports/monthly_report.h"
#include "ui/kit/view_environment.h"

#include <QWidget>
#include <optional>

class QLabel;
class QTableView;

namespace zorvik {

class MonthlyCategoryTableModel;
class VessaButton;
class VessaCard;

// The month's income and spending per category and currency in the report's order. A
// name, or the button under the table, opens the row's movements over the report's
// days; the selection outlives a new month as long as its row is there.
class MonthlyCategoryReport final : public QWidget {
    Q_OBJECT

public:
    static inline const QString emptyText = QStringLiteral("V období nejsou příjmy ani výdaje.");
    static inline const QString openSelectedTitle = QStringLiteral("Zobrazit pohyby vybrané kategorie");

    explicit MonthlyCategoryReport(const ViewEnvironment &environment, QWidget *parent = nullptr);

    // The report's rows and interval, and the moment the report was made.
    void setRows(const QList<MonthlyReport::CategoryTotal> &rows, const DateInterval &interval, Instant now);

    std::optional<QString> selectedID() const { return m_selectedID; }
    void setSelectedID(const std::optional<QString> &id);

    VessaCard *card() const { return m_card; }
    QLabel *emptyLabel() const { return m_empty; }
    QTableView *table() const { return m_table; }
    MonthlyCategoryTableModel *model() const { return m_model; }
    VessaButton *openSelectedButton() const { return m_openSelected; }

private:
    void open(const MonthlyReport::CategoryTotal &row);
    void showSelection();
    void placeNameLinks();
    void applySizes();

    ViewEnvironment m_environment;
    DateInterval m_interval;
    Instant m_now;
    std::optional<QString> m_selectedID;
    MonthlyCategoryTableModel *m_model;
    VessaCard *m_card;
    QLabel *m_empty;
    QWidget *m_filled;
    QTableView *m_table;
    VessaButton *m_openSelected;
};

} // namespace zorvik
