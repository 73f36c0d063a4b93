#pragma once

#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "support/app/test_app_container.h"
#include "support/ui/looks.h"
#include "support/ui/screenshot.h"
#include "support/task_driver.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/design/vessa_timeline.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QTest>

namespace zorvik::synctest {

inline bool addAccount(TestAppContainer &app)
{
    return app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA);
}

// Lets a run started by a control go to its end, the clock moving while it waits for the
// bank's gate.
inline bool waitForRunEnd(TestAppContainer &app)
{
    VurSyncService *sync = app.services().sync();
    const QDeadlineTimer bound(60000);
    while (sync->isSyncRunning() && !bound.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (sync->isSyncRunning() && app.clock.pendingSleepCount() > 0)
            app.clock.advance(1);
    }
    return !sync->isSyncRunning();
}

// One second of the views' timelines on the manual clock.
inline void tick(TestAppContainer &app, QObject *root, double seconds = 1)
{
    app.clock.advance(seconds);
    VessaTimeline::tickAll(root);
}

// The child of `root` with the object name; a missing one ends the test run.
template <typename T = QWidget>
T *part(QWidget *root, const char *identifier)
{
    T *found = root->findChild<T *>(QLatin1String(identifier));
    if (!found)
        qFatal("No %s in the view", identifier);
    return found;
}

inline QString labelText(QWidget *root, const char *identifier)
{
    return part<QLabel>(root, identifier)->text();
}

using test::inEveryLook;
using test::resetLook;

} // namespace zorvik::synctest
