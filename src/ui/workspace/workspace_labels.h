#pragma once

#include "core/workspace/budget_views.h"
#include "ui/design/vessa_theme.h"

#include <QFont>
#include <QString>

class QLabel;

namespace zorvik {

// A wrapping plain-text label at a text-size-scaled base size in one theme colour.
QLabel *workspaceLabel(const QString &text, qreal size, VessaTheme::Token color,
                       QFont::Weight weight = QFont::Normal, const QString &identifier = {});

VessaTheme::Token budgetToneToken(BudgetTone tone);

} // namespace zorvik
