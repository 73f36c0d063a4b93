#pragma once

#include "core/review_screen/review_screen_model.h"
#include "core/accounts/vur_sync_service.h"
#include "ui/kit/view_environment.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDialog;
class QMessageBox;
class QLabel;
class QProgressBar;
class QVBoxLayout;

namespace zorvik {

class MovementDetailView;
class RefreshWhenShown;
class ReviewFindingCard;
class ReviewResumeCard;
class ScreenFrame;
class VessaButton;
class VessaCard;
class VessaDisclosureGroup;
class VessaSegmentedControl;
class VessaSyncEmptyState;

// "Ke kontrole": the active account's findings by status and kind, one card each, and the
// resumable pass through the open ones. Cards are made a page at a time as the list
// scrolls and kept by finding id, so a tick neither rebuilds the list nor moves it.
class ReviewScreen final : public QWidget {
    Q_OBJECT

public:
    static constexpr int pageSize = 25;

    explicit ReviewScreen(const ViewEnvironment &environment, QWidget *parent = nullptr);

    ReviewScreenModel *model() const { return m_model; }
    ScreenFrame *frame() const { return m_frame; }
    VessaSegmentedControl *statusPicker() const { return m_status; }
    QComboBox *kindPicker() const { return m_kind; }
    QWidget *filters() const { return m_filters; }
    VessaDisclosureGroup *help() const { return m_help; }
    ReviewResumeCard *resumeCard() const { return m_resume; }
    QLabel *passErrorLabel() const { return m_passError; }
    VessaSyncEmptyState *syncEmptyState() const { return m_syncEmpty; }
    VessaCard *emptyCard() const { return m_empty; }
    // Shown while the first lists of the findings are made.
    QWidget *loadingState() const { return m_loading; }
    VessaButton *startButton() const { return m_start; }
    QWidget *list() const { return m_list; }
    // The cards in the list, in list order.
    QList<ReviewFindingCard *> cards() const;
    ReviewFindingCard *card(const QString &findingID) const { return m_cards.value(findingID); }

    QWidget *passView() const { return m_pass; }
    QLabel *progressLabel() const { return m_progressText; }
    QProgressBar *progressBar() const { return m_progress; }
    ReviewFindingCard *currentCard() const { return m_current; }
    VessaCard *settledCard() const { return m_settled; }
    VessaButton *nextButton() const { return m_next; }
    VessaButton *finishButton() const { return m_finish; }
    VessaButton *pauseButton() const { return m_pause; }
    QLabel *keepsOpenHint() const { return m_hint; }

    MovementDetailView *sheet() const;
    QMessageBox *discardDialog() const;
    // Builds the next page of cards, as scrolling near the end does.
    void showMoreCards();

private:
    QWidget *buildFilters();
    QWidget *buildPassView();
    QWidget *buildList();
    void scheduleRender();
    void render();
    void renderFilters();
    void renderList();
    void renderPass();
    void dropCurrentCard();
    void refreshCardRows();
    // The cards of the list and the pass, each while its finding is as it was found.
    void showListedCards();
    void refreshCardStates();
    void presentSheet();
    void presentDiscard();
    void scrolled();
    std::optional<VurTransaction> movement(const QString &id) const;
    ReviewFindingCard *makeCard(const ReviewFinding &finding);

    ViewEnvironment m_environment;
    ReviewScreenModel *m_model;
    RefreshWhenShown *m_gate = nullptr;
    // Set by changes, taken up by the next render, so a hidden screen does no work.
    bool m_findingsStale = false;
    bool m_movementsStale = false;
    bool m_rendering = false;

    ScreenFrame *m_frame = nullptr;
    QWidget *m_filters = nullptr;
    VessaSegmentedControl *m_status = nullptr;
    QComboBox *m_kind = nullptr;
    VessaDisclosureGroup *m_help = nullptr;
    ReviewResumeCard *m_resume = nullptr;
    QLabel *m_passError = nullptr;
    VessaSyncEmptyState *m_syncEmpty = nullptr;
    VessaCard *m_empty = nullptr;
    QWidget *m_loading = nullptr;

    QWidget *m_list = nullptr;
    VessaButton *m_start = nullptr;
    QWidget *m_cardsArea = nullptr;
    QVBoxLayout *m_cardsLayout = nullptr;
    QHash<QString, ReviewFindingCard *> m_cards;
    QStringList m_order;
    qsizetype m_shown = 0;

    QWidget *m_pass = nullptr;
    QLabel *m_progressText = nullptr;
    QProgressBar *m_progress = nullptr;
    VessaButton *m_pause = nullptr;
    QVBoxLayout *m_currentSlot = nullptr;
    ReviewFindingCard *m_current = nullptr;
    VessaCard *m_settled = nullptr;
    QLabel *m_settledText = nullptr;
    VessaButton *m_next = nullptr;
    QLabel *m_hint = nullptr;
    VessaButton *m_finish = nullptr;

    QPointer<QDialog> m_sheet;
    QPointer<QDialog> m_discardDialog;
};

} // namespace zorvik
