#pragma once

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

private:
    // A new mark only recounts; the findings are not made again.
    void recount();

    QPointer<VurSyncService> m_sync;
    QPointer<AccountWorkspace> m_workspace;
    QPointer<SidebarAttention> m_attention;
};

} // namespace zorvik
