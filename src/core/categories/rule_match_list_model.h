#pragma once

#include "core/categories/sorting_rule_preview.h"

#include <QAbstractListModel>

namespace zorvik {

// The listed matches of the rule preview: the movement's title, amount and a line with
// its date and outcome.
class RuleMatchListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { AmountRole = Qt::UserRole + 1, DetailRole };

    using QAbstractListModel::QAbstractListModel;
    void setMatches(const QList<SortingRulePreview::Match> &matches);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<SortingRulePreview::Match> m_matches;
};

} // namespace zorvik
