/*
 * Builds a card that lists one month's paid subscription services in a table, or shows an
 * empty-state label in its place when there are none. The constructor lays out the title, a
 * subtitle, the empty label and the table over a MonthlyServicesTableModel that this widget owns.
 * setServices puts rows into that model and chooses which of the label and the table is visible.
 * applySizes sets the table height from the row count and the paid column width from the shared
 * text-size factor, and it runs again whenever that factor changes.
 */
#include "ui/reports/monthly_services_report.h"

#include "core/reports/monthly_report_screen_model.h"
#include "core/reports/monthly_report_table_models.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_label.h"
#include "ui/reports/report_card.h"
#include "ui/reports/report_table.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zorvik {

MonthlyServicesReport::MonthlyServicesReport(QWidget *parent)
    : QWidget(parent), m_model(new MonthlyServicesTableModel(this)), m_card(new VessaCard)
{
    QVBoxLayout *column =
        fillWithCard(this, m_card, QStringLiteral("Zaplacené služby"), QStringLiteral("report-services"));
    column->addWidget(vessaLabel(QStringLiteral("Částky za vybraný měsíc · stav služby odpovídá dnešnímu nastavení"),
                                 12, VessaTheme::Token::SecondaryText));
    m_empty = vessaLabel(emptyText, 14, VessaTheme::Token::Text);
    column->addWidget(m_empty);
    m_table = new QTableView;
    vessaSetIdentifier(m_table, QStringLiteral("report-services-table"), QStringLiteral("Zaplacené služby"));
    m_table->setModel(m_model);
    styleReportTable(m_table, false);
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionResizeMode(MonthlyServicesTableModel::titleColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(MonthlyServicesTableModel::statusColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(MonthlyServicesTableModel::paidColumn, QHeaderView::Fixed);
    column->addWidget(m_table);

    // Every text-size change re-runs applySizes, so the row height, table height and paid column
    // stay scaled to the current factor.
    connect(&VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged, this,
            &MonthlyServicesReport::applySizes);
    // Starts with no rows, so the empty label shows and the table stays hidden until the first
    // real setServices.
    setServices({});
}

void MonthlyServicesReport::setServices(const QList<MonthlyReport::PaidService> &services)
{
    // When the same rows arrive again, the model is left untouched.
    if (services != m_model->rows())
        m_model->setRows(services);
    m_empty->setVisible(services.isEmpty());
    m_table->setVisible(!services.isEmpty());
    // The table height depends on the new row count, so sizes are applied again after every change
    // of rows.
    applySizes();
}

void MonthlyServicesReport::applySizes()
{
    sizeReportTable(m_table, MonthlyReportScreenModel::servicesTableHeight(m_model->rowCount()));
    // The paid column has a fixed width of 160 scaled by the text factor; for example, a factor of
    // 1.25 gives 200.
    m_table->setColumnWidth(MonthlyServicesTableModel::paidColumn,
                            qRound(160 * VessaTextPreferences::shared().factor()));
}

} // namespace zorvik
