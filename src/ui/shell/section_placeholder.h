#pragma once

#include "core/shell/dashboard_section.h"
#include "ui/shell/view_environment.h"

#include <QWidget>

namespace zorvik {

// The screen of a section whose own screen does not exist yet: its title only.
class SectionPlaceholder : public QWidget {
    Q_OBJECT
public:
    SectionPlaceholder(DashboardSection section, const ViewEnvironment &environment, QWidget *parent = nullptr);
};

} // namespace zorvik
