#pragma once

#include "core/categories/category_kind.h"
#include "ui/kit/view_environment.h"

class QWidget;

namespace zorvik {

struct OverviewFigures;

// The expense or income ring of the period: the demo shares while the figures are demo,
// else the stored breakdown.
QWidget *makeDashboardCategoryCard(const ViewEnvironment &environment, CategoryKind kind,
                                   const OverviewFigures &figures);

} // namespace zorvik
