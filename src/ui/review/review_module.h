#pragma once

#include "core/kit/derived_value.h"

#include <QObject>
#include <QPointer>

namespace zorvik {

class AccountWorkspace;
class ScreenRegistry;
class SidebarAttention;
class VurSyncService;

// Enters the review screen.
void registerReviewModule(ScreenRegistry &screens);

// The review area's part of the running application, whether or not its screen is
// shown: the sidebar's review row counts the findings without a resolution mark.
class ReviewModule : public QObject {
    Q_OBJECT

public:
    // Any of them missing: nothing is counted. They must outlive the module or be QObjects
    // that go first (a gone one stops the counting).
    ReviewModule(VurSyncService *sync, AccountWorkspace *workspace, SidebarAttention *attention,
                 QObject *parent = nullptr);

    // True while a count runs on a worker; the row shows the last count meanwhile.
    bool isCounting() const { return m_open.isComputing(); }

private:
    // A new mark only recounts; the findings are not made again. The count walks every
    // finding, so it runs on a worker.
    void recount();

    DerivedValue<int> m_open;
    QPointer<VurSyncService> m_sync;
    QPointer<AccountWorkspace> m_workspace;
    QPointer<SidebarAttention> m_attention;
};

} // namespace zorvik
