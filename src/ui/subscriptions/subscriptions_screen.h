#pragma once

#include "core/subscriptions/subscription_detail_request.h"
#include "core/subscriptions/subscriptions_screen_model.h"
#include "ui/design/vessa_popover.h"
#include "ui/kit/view_environment.h"
#include "ui/subscriptions/subscription_service_detail.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace zorvik {

class VessaRowStack;

class PragueDayTick;
class RefreshWhenShown;
class ScreenFrame;
class SubscriptionCostsCard;
class SubscriptionListRow;
class VessaButton;
class VessaEmptyState;
class VessaSearchInput;
class VessaSegmentedControl;
class VessaSyncEmptyState;

// "Předplatné": the services found in the active account's history in four parts, with
// the search, the costs card, the notice of possible price increases and the detail of
// one service. It only reads and navigates; every change happens in the detail.
class SubscriptionsScreen : public QWidget {
    Q_OBJECT

public:
    SubscriptionsScreen(const ViewEnvironment &environment, QWidget *parent = nullptr);

    const SubscriptionsScreenModel &model() const { return m_model; }
    // Opens the detail of one service, as its row asks.
    void open(const SubscriptionDetailRequest &request);
    std::optional<SubscriptionDetailRequest> editing() const { return m_editing; }
    SubscriptionServiceDetail *detail() const { return m_detail; }

    VessaSegmentedControl *sectionPicker() const { return m_sections; }
    QComboBox *sectionMenu() const { return m_sectionMenu; }
    VessaSearchInput *searchInput() const { return m_search; }
    VessaButton *missingCadenceButton() const { return m_missingCadence; }
    QWidget *priceNotice() const { return m_notice; }
    QLabel *priceNoticeLabel() const { return m_noticeLabel; }
    VessaButton *reviewPricesButton() const { return m_reviewPrices; }
    SubscriptionCostsCard *costsCard() const { return m_costs; }
    VessaSyncEmptyState *syncEmptyState() const { return m_syncEmpty; }
    VessaEmptyState *noEntriesState() const { return m_noEntries; }
    VessaEmptyState *emptyPartState() const { return m_emptyPart; }
    // The rows made so far: the first page of the part, more as the list scrolls to its
    // end, so that a thousand services cost one page when the screen opens.
    QList<SubscriptionListRow *> rows() const;
    // Rows of the part that have none made yet.
    qsizetype rowsToCome() const;
    // Makes the next page of rows.
    void showMoreRows();
    // Renewal texts are made for a day: at Prague midnight the rows are made again.
    PragueDayTick *dayTick() const { return m_day; }
    QLabel *summaryLabel() const { return m_summary; }
    VessaButton *infoButton() const { return m_info; }
    VessaPopover *explanation() const { return m_explanation; }
    QWidget *controls() const { return m_controls; }
    QWidget *list() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildHeading();
    QWidget *buildControls();
    QWidget *buildList();
    // At most once per turn of the event loop, and only while the screen is on view.
    void scheduleRefresh();
    void refresh();
    void showModel();
    void updateRows();
    // More rows while the list's end is within a screen's height of the viewport.
    void fillViewport();
    int rowPage() const;
    void fitSectionPicker();
    void accountMaybeChanged();
    void toggleExplanation();

    ViewEnvironment m_environment;
    SubscriptionsScreenModel m_model;
    QString m_scope;
    std::optional<SubscriptionDetailRequest> m_editing;
    QPointer<SubscriptionServiceDetail> m_detail;
    RefreshWhenShown *m_gate = nullptr;
    PragueDayTick *m_day = nullptr;
    bool m_refreshPending = false;

    ScreenFrame *m_frame = nullptr;
    QWidget *m_importButton = nullptr;
    VessaButton *m_info = nullptr;
    QPointer<VessaPopover> m_explanation;
    QWidget *m_controls = nullptr;
    VessaSegmentedControl *m_sections = nullptr;
    QComboBox *m_sectionMenu = nullptr;
    VessaSearchInput *m_search = nullptr;
    VessaButton *m_missingCadence = nullptr;
    QWidget *m_list = nullptr;
    QWidget *m_notice = nullptr;
    QLabel *m_noticeLabel = nullptr;
    VessaButton *m_reviewPrices = nullptr;
    SubscriptionCostsCard *m_costs = nullptr;
    VessaSyncEmptyState *m_syncEmpty = nullptr;
    VessaEmptyState *m_noEntries = nullptr;
    VessaEmptyState *m_emptyPart = nullptr;
    VessaRowStack *m_rowsStack = nullptr;
    QHash<QString, SubscriptionListRow *> m_rows;
    QStringList m_order; // ids of the rows in the stack
    qsizetype m_rowLimit = 0; // how many of the part's rows are made at most; 0: a page
    QLabel *m_summary = nullptr;
};

} // namespace zorvik
