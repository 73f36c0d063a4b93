#pragma once

#include "core/shell/dashboard_section.h"
#include "ui/kit/screen_frame.h"
#include "ui/kit/view_environment.h"

namespace zorvik {

// The screen of a section whose own screen does not exist yet: its heading and an honest
// word that it is coming, so nobody takes it for an empty account.
class SectionPlaceholder : public ScreenFrame {
    Q_OBJECT
public:
    static inline const QString title = QStringLiteral("Připravujeme");
    static inline const QString message =
        QStringLiteral("Tato obrazovka v této verzi Zorviku ještě není. Uložená data zůstávají beze změny.");

    SectionPlaceholder(DashboardSection section, const ViewEnvironment &environment, QWidget *parent = nullptr);
};

} // namespace zorvik
