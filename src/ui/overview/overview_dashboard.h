#pragma once

#include "core/kit/derived_value.h"
#include "core/overview/overview_figures.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/view_environment.h"
#include "ui/overview/overview_card_factory.h"
#include "ui/overview/overview_customization_sheet.h"

#include <QHash>
#include <QPointer>
#include <optional>

class QHBoxLayout;

namespace zorvik {

class DashboardDataDisclosure;
class PragueDayTick;
class RefreshWhenShown;
class VessaButton;
class VessaPeriodPicker;
class VurWelcomeCard;

// The overview section: for the active account and the chosen period, the user's cards in
// rows under a heading with the period picker and the customisation control, then the
// note on the data. Before the first statement it greets or leads to the first
// synchronisation instead. The period's figures are made on a worker; a hidden overview
// waits until it is shown.
class OverviewDashboard : public ScreenFrame {
    Q_OBJECT

public:
    enum class State { Welcome, FirstLoad, Cards };

    static constexpr int attentionBesideCashflowWidth = 292;

    OverviewDashboard(const ViewEnvironment &environment, const OverviewCardFactories &factories,
                      QWidget *parent = nullptr);
    ~OverviewDashboard() override;

    // Two cards share a row from 740 px at the standard text size, in step with larger text.
    static int wideThreshold(VessaTextSize size);

    State state() const { return m_state; }
    DashboardPeriod period() const;
    std::optional<DashboardPeriod> selectedPeriod() const { return m_selectedPeriod; }
    void setSelectedPeriod(DashboardPeriod period);
    bool isWide() const { return m_wide; }
    // The figures the period's cards show; none until the first ones are made.
    const std::optional<OverviewFigures> &shownFigures() const { return m_shown; }

    VessaPeriodPicker *periodPicker() const { return m_picker; }
    VessaButton *customizeButton() const { return m_customize; }
    // The card's place on the screen (named "overview-card-" and its raw value); null when
    // the card is not on view.
    QWidget *cardSlot(OverviewCard card) const { return m_slots.value(card); }
    // The card inside its place; null before the period's figures are there.
    QWidget *card(OverviewCard card) const;
    // The rows as built, each with its cards in order.
    QList<QList<OverviewCard>> rows() const { return m_rows; }
    QWidget *allHiddenCard() const { return m_allHidden; }
    VurWelcomeCard *welcomeCard() const { return m_welcome; }
    DashboardDataDisclosure *disclosure() const { return m_disclosure; }
    OverviewCustomizationSheet *customizationSheet() const { return m_sheet; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    State wantedState() const;
    void markDirty(int what);
    void catchUp();
    void rebuildBody();
    void rebuildCards();
    void rebuildDisclosure();
    void requestFigures();
    void applyFigures();
    void fillPeriodCards();
    void fillCard(OverviewCard card);
    void updateRows();
    bool computeWide() const;
    void updateHeading();
    void openCustomization();

    ViewEnvironment m_environment;
    OverviewCardFactories m_factories;
    std::optional<DashboardPeriod> m_selectedPeriod;
    DerivedValue<OverviewFigures> m_figures;
    std::optional<OverviewFigures> m_shown;
    RefreshWhenShown *m_gate = nullptr;
    // What changed since the screen last caught up (bits of the .cpp's Dirty).
    int m_dirty;
    quint64 m_appliedGeneration = 0;
    PragueDayTick *m_day;
    VessaPeriodPicker *m_picker;
    VessaButton *m_customize;
    QWidget *m_body;
    State m_state = State::Welcome;
    bool m_built = false;
    bool m_wide = false;
    QList<QList<OverviewCard>> m_rows;
    QHash<OverviewCard, QWidget *> m_slots;
    QWidget *m_cards = nullptr;
    QWidget *m_allHidden = nullptr;
    VurWelcomeCard *m_welcome = nullptr;
    DashboardDataDisclosure *m_disclosure = nullptr;
    QWidget *m_disclosureSlot = nullptr;
    QPointer<OverviewCustomizationSheet> m_sheet;
};

} // namespace zorvik
