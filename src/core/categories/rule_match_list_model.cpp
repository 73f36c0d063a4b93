/*
 * Lists a rule preview's matches as a flat model: setMatches replaces all rows at once, and each
 * role is formatted through SortingRuleForm.
 */
#include "core/categories/rule_match_list_model.h"

#include "core/categories/sorting_rule_form.h"

namespace zorvik {

void RuleMatchListModel::setMatches(const QList<SortingRulePreview::Match> &matches)
{
    beginResetModel();
    m_matches = matches;
    endResetModel();
}

int RuleMatchListModel::rowCount(const QModelIndex &parent) const
{
    // Flat list: only the invalid root has rows.
    return parent.isValid() ? 0 : int(m_matches.size());
}

QVariant RuleMatchListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_matches.size())
        return {};
    const SortingRulePreview::Match &match = m_matches.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return match.transaction.title();
    case AmountRole:
        return SortingRuleForm::matchAmount(match);
    case DetailRole:
        return SortingRuleForm::matchDetail(match);
    case Qt::AccessibleTextRole:
        // Screen readers get title, amount and detail joined into one string.
        return match.transaction.title() + QStringLiteral(", ") + SortingRuleForm::matchAmount(match)
               + QStringLiteral(", ") + SortingRuleForm::matchDetail(match);
    default:
        return {};
    }
}

} // namespace zorvik
