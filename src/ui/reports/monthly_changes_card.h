#pragma once

#include "core/kit/derived_value.h"
#include "core/reports/monthly_changes_view.h"
#include "ui/kit/view_environment.h"

#include <QWidget>
#include <optional>

class QLabel;
class QVBoxLayout;

namespace zorvik {

class PragueDayTick;
class RefreshWhenShown;
class VessaCard;
class VessaDisclosureGroup;
class VessaSensitive;

// What changed in a month against the month before, in sentences per currency and
// direction with the categories behind each change. Made on a worker whenever the
// movements, categories, account, own accounts or loaded range change, and at Prague
// midnight; nothing while hidden.
class MonthlyChangesCard final : public QWidget {
    Q_OBJECT

public:
    using Figures = MonthlyChangesView::Figures;

    // Without a month the card follows the month of the clock's now.
    explicit MonthlyChangesCard(const ViewEnvironment &environment, std::optional<ReserveMonth> month = std::nullopt,
                                QWidget *parent = nullptr);
    // Shows the figures it is given and computes none: its screen makes them with its own.
    MonthlyChangesCard(const ViewEnvironment &environment, const Figures &figures, QWidget *parent = nullptr);
    ~MonthlyChangesCard() override;

    // Only for a card made with its figures.
    void setFigures(const Figures &figures);

    const Figures &figures() const { return m_figures.value(); }
    // Tests run the figures synchronously.
    DerivedValue<Figures> &derivedFigures() { return m_figures; }
    // Null for a card made with its figures.
    PragueDayTick *dayTick() const { return m_day; }
    // Asks for new figures.
    void refresh();

    VessaCard *card() const { return m_card; }
    VessaSensitive *privacyCover() const { return m_cover; }
    QLabel *unavailableLabel() const { return m_unavailable; }
    // The blocks of the primary currency and of the others.
    QWidget *primaryBlocks() const { return m_primary; }
    VessaDisclosureGroup *otherCurrencies() const { return m_others; }
    VessaDisclosureGroup *explanationGroup() const { return m_explanationGroup; }
    QLabel *explanationLabel() const { return m_explanation; }
    QLabel *periodLabel() const { return m_periods; }

private:
    void build(const QString &title);
    void present();
    QWidget *insightBlock(const MonthlyChangesView::Block &block);
    QWidget *contribution(const MonthlyChangesView::Contribution &contribution);
    QWidget *sourceButtons(const PeriodComparison::Change &row);

    ViewEnvironment m_environment;
    std::optional<ReserveMonth> m_month;
    DerivedValue<Figures> m_figures;
    quint64 m_shownGeneration = 0;
    PragueDayTick *m_day = nullptr;
    RefreshWhenShown *m_gate = nullptr;

    VessaCard *m_card = nullptr;
    VessaSensitive *m_cover = nullptr;
    QLabel *m_unavailable;
    QWidget *m_primary;
    QVBoxLayout *m_primaryRows;
    VessaDisclosureGroup *m_others;
    QWidget *m_otherBlocks = nullptr;
    VessaDisclosureGroup *m_explanationGroup;
    QLabel *m_explanation;
    QLabel *m_periods;
};

} // namespace zorvik
