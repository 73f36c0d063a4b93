#pragma once

#include "core/review/review_finding.h"
#include "ui/design/vessa_card.h"
#include "ui/kit/view_environment.h"

#include <QHash>
#include <QUuid>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QVBoxLayout;

namespace zorvik {

class MovementCategoryPicker;
class ReviewScreenModel;
class VessaButton;
class VessaStatusBadge;

// One finding of the review screen: its kind, why it matters, the price increase, the
// movements as they are stored now with the actions that remove the cause, and the
// resolution mark. It keeps no state: marks and sheets go through the screen's model.
class ReviewFindingCard final : public VessaCard {
    Q_OBJECT

public:
    // The current movement of an id, none when it is gone.
    using Lookup = std::function<std::optional<VurTransaction>(const QString &id)>;

    ReviewFindingCard(const ViewEnvironment &environment, ReviewScreenModel *model, Lookup lookup,
                      const ReviewFinding &finding, const std::optional<QUuid> &scope, QWidget *parent = nullptr);

    const ReviewFinding &finding() const { return m_finding; }
    // The same finding made again (same id) keeps the card.
    void setFinding(const ReviewFinding &finding, const std::optional<QUuid> &scope);

    // The mark, the badge and the accent.
    void refreshMark();
    // The movement rows, rebuilt from the current movements.
    void refreshRows();
    // Whether every movement of the finding still there is as it was found. A finding whose
    // movements changed waits hidden for the findings made anew: it could say what no
    // longer holds.
    bool isAsFound() const { return m_asFound; }
    // Which controls react, by account, synchronisation, workspace and notes.
    void refreshEnabled();

    VessaStatusBadge *badge() const { return m_badge; }
    QCheckBox *checkbox() const { return m_check; }
    VessaButton *showMovementsButton() const { return m_showMovements; }
    QLabel *moreLabel() const { return m_more; }
    QList<MovementCategoryPicker *> pickers() const;
    // The ids of the rows drawn, in order.
    QStringList shownRowIDs() const { return m_rowIDs; }

private:
    void build();
    QWidget *buildRow(const VurTransaction &movement);
    bool sameAccount() const;
    void showMovements();

    ViewEnvironment m_environment;
    ReviewScreenModel *m_model;
    Lookup m_lookup;
    ReviewFinding m_finding;
    std::optional<QUuid> m_scope;

    QVBoxLayout *m_layout = nullptr;
    QWidget *m_badgeSlot = nullptr;
    VessaStatusBadge *m_badge = nullptr;
    QWidget *m_rows = nullptr;
    QVBoxLayout *m_rowsLayout = nullptr;
    QStringList m_rowIDs;
    bool m_asFound = true;
    QLabel *m_more = nullptr;
    VessaButton *m_showMovements = nullptr;
    QCheckBox *m_check = nullptr;
};

// The active account's id in `environment`, none without a registry or an active account.
std::optional<QUuid> reviewActiveAccountID(const ViewEnvironment &environment);

} // namespace zorvik
