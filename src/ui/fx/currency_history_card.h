#pragma once

#include "core/fx/currency_history_series.h"
#include "foundation/cancellation_token.h"
#include "ui/design/vessa_card.h"
#include "ui/kit/view_environment.h"

#include <QStringList>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QTableWidget;

namespace zorvik {

class CurrencyHistoryChart;
class VessaButton;
class VessaSegmentedControl;

// The rate of one currency over 30 days, 90 days or a year from the loaded ČNB year files,
// as a chart and a table, with the day the user points at and its hand-over to the
// converter. Loads the period's years when shown and when the period changes.
class CurrencyHistoryCard : public VessaCard {
    Q_OBJECT

public:
    using UseInConverter = std::function<void(Instant date, const QString &code)>;

    CurrencyHistoryCard(const ViewEnvironment &environment, UseInConverter useInConverter, QWidget *parent = nullptr);
    ~CurrencyHistoryCard() override;

    void setCodes(const QStringList &codes);
    QString code() const { return m_code; }
    void setCode(const QString &code);
    CurrencyHistorySeries::Period period() const { return m_period; }
    void setPeriod(CurrencyHistorySeries::Period period);
    std::optional<Instant> selectedDate() const { return m_selected; }
    void setSelectedDate(std::optional<Instant> date);
    const CurrencyHistorySeries &series() const { return m_series; }
    std::optional<qsizetype> displayedIndex() const { return m_displayed; }

    QComboBox *codePicker() const { return m_codePicker; }
    VessaSegmentedControl *periodPicker() const { return m_periodPicker; }
    CurrencyHistoryChart *chart() const { return m_chart; }
    QLabel *selectedLabel() const { return m_selectedLabel; }
    VessaButton *useButton() const { return m_use; }
    QLabel *changeLabel() const { return m_change; }
    QLabel *countLabel() const { return m_count; }
    QLabel *partialLabel() const { return m_partial; }
    QLabel *emptyLabel() const { return m_empty; }
    // Made when the toggle first shows it; none before.
    QTableWidget *table() const { return m_table; }
    VessaButton *tableToggle() const { return m_tableToggle; }
    VessaButton *loadButton() const { return m_load; }

public Q_SLOTS:
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void load(bool userInitiated);
    void showTable(bool shown);
    void fillTable();

    ViewEnvironment m_environment;
    UseInConverter m_useInConverter;
    QStringList m_codes;
    QString m_code = QStringLiteral("EUR");
    CurrencyHistorySeries::Period m_period = CurrencyHistorySeries::Period::month;
    std::optional<Instant> m_selected;
    CurrencyHistorySeries m_series;
    std::optional<qsizetype> m_displayed;
    CancellationSource m_automaticLoad;

    QComboBox *m_codePicker;
    VessaSegmentedControl *m_periodPicker;
    QWidget *m_loading;
    QLabel *m_error;
    QLabel *m_storage;
    QLabel *m_partial;
    QLabel *m_empty;
    QWidget *m_body;
    CurrencyHistoryChart *m_chart;
    QLabel *m_selectedLabel;
    VessaButton *m_use;
    QLabel *m_change;
    QLabel *m_count;
    VessaButton *m_tableToggle;
    QTableWidget *m_table = nullptr;
    VessaButton *m_load;
};

} // namespace zorvik
