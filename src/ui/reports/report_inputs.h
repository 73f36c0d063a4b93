#pragma once

#include "core/reports/monthly_report_screen_model.h"
#include "ui/kit/view_environment.h"

#include <QString>

namespace zorvik {

class RefreshWhenShown;

// What the report screens read from the models, copied on the main thread: the active
// account's movements, categories, services, own accounts, stored account, coverage, last
// success, scope ("demo" before the first statement) and label.
MonthlyReportScreenModel::Inputs reportInputs(const ViewEnvironment &environment);
// The scope of the stored history: its account key, "demo" before the first statement.
QString reportScope(const ViewEnvironment &environment);
// Asks `gate` for a refresh whenever any of those inputs changes.
void followReportInputs(const ViewEnvironment &environment, RefreshWhenShown *gate);

} // namespace zorvik
