#pragma once

#include "core/kit/derived_value.h"
#include "core/movements/movement_detail_section.h"
#include "core/review/review_finding.h"
#include "core/review/review_session.h"
#include "foundation/instant.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace zorvik {

class AccountWorkspace;
class Clock;

// The movement sheet a card asked for; a new id makes every request its own sheet.
struct ReviewMovementRequest {
    QUuid id;
    QString transactionID;
    QStringList rowIDs;
    MovementDetailSection section = MovementDetailSection::data;
    QUuid scope;

    friend bool operator==(const ReviewMovementRequest &, const ReviewMovementRequest &) = default;
};

// The review screen's filters, lists and counts over the published findings, and the
// resumable pass. The findings are handed in; a mark, a filter or a pass step only
// rebuilds the lists from them. Every pass action works on the account of the last
// build and does nothing once another one is active. Main thread only.
// The lists run over every finding: made inside the call by default, on a worker once
// setSynchronous(false), the last ones staying until the new ones land.
class ReviewScreenModel : public QObject {
    Q_OBJECT

public:
    enum class MainArea { loadMovements, loading, pass, empty, list };

    // One build of the lists, with the findings it indexes, so they always agree.
    struct Lists {
        ReviewFindingList findings;
        QHash<ReviewFindingID, int> index;
        QList<int> statusList;
        QList<int> visibleList;
        QSet<ReviewFindingID> openIDs;
        std::array<int, 4> kindCounts{};

        // Pure; any thread.
        static Lists make(const ReviewFindingList &findings, const QMap<QString, Instant> &reviewed, bool resolved,
                          const std::optional<ReviewFinding::Kind> &kind);
    };

    static constexpr qsizetype maximumPass = ReviewSession::maximumIDs;

    // `activeAccountID` reads the active account as it is now; accountMaybeChanged() tells
    // the model that it may have changed.
    ReviewScreenModel(AccountWorkspace *workspace, const Clock *clock,
                      std::function<std::optional<QUuid>()> activeAccountID, QObject *parent = nullptr);

    void setFindings(const ReviewFindingList &findings);
    // The findings of the lists shown now.
    const ReviewFindingList &findings() const { return lists().findings; }
    void setSynchronous(bool synchronous);
    // No lists were published since the model was made.
    bool isLoading() const { return !m_lists.value(); }
    // Whether a statement of the active account is stored.
    void setHasStatement(bool hasStatement);
    bool hasStatement() const { return m_hasStatement; }
    // A changed active account resets the screen's states, writing nothing.
    void accountMaybeChanged();
    // The account of the last build.
    const std::optional<QUuid> &accountID() const { return m_accountID; }

    bool resolved() const { return m_resolved; }
    void setResolved(bool resolved);
    const std::optional<ReviewFinding::Kind> &kind() const { return m_kind; }
    void setKind(const std::optional<ReviewFinding::Kind> &kind);
    bool reviewing() const { return m_reviewing; }
    const std::optional<QUuid> &discardScope() const { return m_discardScope; }
    const std::optional<ReviewMovementRequest> &editing() const { return m_editing; }

    // Indexes into findings().
    const QList<int> &statusList() const { return lists().statusList; }
    const QList<int> &visibleList() const { return lists().visibleList; }
    const QSet<ReviewFindingID> &openIDs() const { return lists().openIDs; }
    bool isResolved(const QString &findingID) const;
    int openCount() const { return int(openIDs().size()); }
    int resolvedCount() const { return int(findings().size()) - openCount(); }
    int kindCount(ReviewFinding::Kind kind) const { return lists().kindCounts[std::size_t(kind)]; }
    const ReviewFinding *finding(const QString &id) const;

    QString statusTitle(bool resolved) const;
    QString kindTitle(const std::optional<ReviewFinding::Kind> &kind) const;
    QString startTitle() const;
    bool startEnabled() const;
    bool filtersEnabled() const;
    MainArea mainArea() const;
    QString emptyTitle() const;
    QString emptyText() const;

    // The pass, while one is wanted and stored.
    std::optional<ReviewQueue> passQueue() const;
    int passTotal() const;
    int passRemaining() const;
    QString progressText() const;
    // The current finding while it is open and among the findings.
    const ReviewFinding *currentFinding() const;
    QString settledTitle() const;
    QString settledText() const;
    bool nextEnabled() const;
    bool keepsOpenHintShown() const;
    bool finishOffered() const;
    bool passErrorShown() const;
    // The sentence of the last failed read or write of the stored pass.
    std::optional<QString> sessionError() const;

    bool resumeCardShown() const;
    // The pass's kind and start day; empty without a stored pass.
    QString resumeKindLine() const;
    QString resumeRemainingLine() const;
    QString resumeTitle() const;

    void markReviewed(const QString &findingID, bool resolved, const std::optional<QUuid> &scope);
    void start();
    void next();
    void pause();
    void finish();
    void resume();
    void askDiscard();
    void confirmDiscard();
    void closeDiscard();
    // Nothing without an active account.
    void edit(const QString &transactionID, MovementDetailSection section, const QStringList &rowIDs);
    void closeEditor();
    // Whether the request still belongs to the active account.
    bool mayShow(const ReviewMovementRequest &request) const;

Q_SIGNALS:
    // Lists, counts or the pass changed.
    void changed();
    void reviewingChanged();
    void editingChanged();
    void discardScopeChanged();

private:
    const Lists &lists() const;
    void rebuild();
    // The account of the last build, when it is still the active one.
    std::optional<QUuid> guardedAccount() const;
    void setReviewing(bool reviewing);
    void setEditing(const std::optional<ReviewMovementRequest> &editing);
    void setDiscardScope(const std::optional<QUuid> &scope);

    QPointer<AccountWorkspace> m_workspace;
    const Clock *m_clock;
    std::function<std::optional<QUuid>()> m_activeAccountID;

    ReviewFindingList m_findings;
    DerivedValue<std::shared_ptr<const Lists>> m_lists{nullptr, DerivedValue<std::shared_ptr<const Lists>>::Mode::synchronous};
    bool m_hasStatement = false;
    std::optional<QUuid> m_accountID;

    bool m_resolved = false;
    std::optional<ReviewFinding::Kind> m_kind;
    bool m_reviewing = false;
    std::optional<QUuid> m_discardScope;
    std::optional<ReviewMovementRequest> m_editing;
};

} // namespace zorvik
