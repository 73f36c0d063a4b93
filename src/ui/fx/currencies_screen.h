#pragma once

#include "core/kit/derived_value.h"
#include "foundation/cancellation_token.h"
#include "foundation/instant.h"
#include "ui/kit/view_environment.h"

#include <QStringList>
#include <QWidget>

class QBoxLayout;
class QLabel;
class QScrollArea;
class QTimer;

namespace zorvik {

class CurrencyAlertsCard;
class CurrencyConverterCard;
class CurrencyFavoritesStrip;
class CurrencyFreshnessCard;
class CurrencyHistoryCard;
class CurrencyPreferences;
class CurrencyRatesTable;
class ForeignCurrencySpendingCard;
class ScreenFrame;
class VessaButton;
class VessaSegmentedControl;

// The currencies section: ČNB rates, favourites, the converter, the rate history, the
// month's foreign spending and the alerts, in three panels under one heading and freshness line. While shown it
// keeps the shared refresh of today's ticket going.
class CurrenciesScreen : public QWidget {
    Q_OBJECT

public:
    enum class Panel { rates, spending, alerts };

    static constexpr int converterMaximumWidth = 370;

    explicit CurrenciesScreen(const ViewEnvironment &environment, QWidget *parent = nullptr);
    ~CurrenciesScreen() override;

    Panel panel() const { return m_panel; }
    void setPanel(Panel panel);
    // The codes the cards offer (never CZK).
    QStringList codes() const { return m_codes; }
    bool isWide() const { return m_wide; }
    CurrencyPreferences &preferences() const { return *m_preferences; }

    VessaButton *refreshButton() const { return m_refresh; }
    VessaSegmentedControl *panelPicker() const { return m_panelPicker; }
    CurrencyFreshnessCard *freshnessCard() const { return m_freshness; }
    CurrencyFavoritesStrip *favoritesStrip() const { return m_strip; }
    CurrencyConverterCard *converter() const { return m_converter; }
    CurrencyHistoryCard *historyCard() const { return m_history; }
    CurrencyRatesTable *ratesTable() const { return m_table; }
    // Made when their panel is first shown; none before.
    CurrencyAlertsCard *alertsCard() const { return m_alerts; }
    ForeignCurrencySpendingCard *spendingCard() const { return m_spending; }
    QScrollArea *scrollArea() const;
    QLabel *accountLine() const { return m_account; }
    QLabel *noAccountLine() const { return m_noAccount; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildHeading();
    QWidget *buildExplanation();
    QWidget *buildExplanationDetails(QWidget *parent);
    void refreshCodes();
    void buildPanel(Panel panel);
    // The distinct currencies of the account's movements, counted off the main thread.
    void countMovementCurrencies();
    void updateRefreshButton();
    void refreshAccount();
    void applyWidth();
    void takeOpenRequest();
    void useInConverter(Instant date, const QString &code);
    void scrollTo(QWidget *target, bool animated);

    ViewEnvironment m_environment;
    CurrencyPreferences *m_preferences;
    Panel m_panel = Panel::rates;
    QStringList m_codes;
    DerivedValue<QStringList> m_movementCurrencies;
    bool m_wide = false;
    // Ends every download the screen started, when it goes.
    CancellationSource m_loop;

    VessaButton *m_refresh = nullptr;
    QTimer *m_timeline;
    VessaSegmentedControl *m_panelPicker = nullptr;
    CurrencyFreshnessCard *m_freshness = nullptr;
    ScreenFrame *m_frame = nullptr;
    QWidget *m_ratesPanel = nullptr;
    CurrencyFavoritesStrip *m_strip = nullptr;
    QBoxLayout *m_pair = nullptr;
    CurrencyConverterCard *m_converter = nullptr;
    CurrencyHistoryCard *m_history = nullptr;
    CurrencyRatesTable *m_table = nullptr;
    QWidget *m_spendingPanel = nullptr;
    ForeignCurrencySpendingCard *m_spending = nullptr;
    QWidget *m_alertsPanel = nullptr;
    CurrencyAlertsCard *m_alerts = nullptr;
    QLabel *m_noAccount = nullptr;
    QLabel *m_account = nullptr;
    QWidget *m_explanationDetails = nullptr;
};

} // namespace zorvik
