#include "app/zorvik_app.h"
#include "app/zorvik_main_window.h"
#include "support/app/test_app_container.h"
#include "ui/design/vessa_theme.h"
#include "ui/kit/view_environment.h"

#include <QSet>
#include <QTest>
#include <cstddef>
#include <cstring>
#include <type_traits>

using namespace zorvik;

namespace {

// The check below reads the environment as what it is: a row of pointers closed by its
// one flag. A member of another kind, or a pointer behind the flag, stops the build here
// rather than slipping past the check.
static_assert(std::is_standard_layout_v<ViewEnvironment> && std::is_trivially_copyable_v<ViewEnvironment>);
constexpr std::size_t environmentPointers = offsetof(ViewEnvironment, usesGlobalSync) / sizeof(void *);
static_assert(offsetof(ViewEnvironment, usesGlobalSync) == environmentPointers * sizeof(void *)
              && sizeof(ViewEnvironment) == (environmentPointers + 1) * sizeof(void *));

const void *pointerAt(const ViewEnvironment &environment, std::size_t index)
{
    const void *held = nullptr;
    std::memcpy(&held, reinterpret_cast<const char *>(&environment) + index * sizeof(void *), sizeof held);
    return held;
}

bool lists(const QList<QObject *> &models, const void *held)
{
    for (QObject *model : models) {
        if (static_cast<const void *>(model) == held || dynamic_cast<const void *>(model) == held)
            return true;
    }
    return false;
}

} // namespace

class ViewEnvironmentTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The environment a running application hands its window has every member set, and
    // each one that is a model of the window is in models(): a model added to the
    // environment but not to that list fails here.
    void listsEveryModelItHolds()
    {
        TestAppContainer app;
        ZorvikApp zorvik(app.platform());
        const ViewEnvironment &environment = zorvik.mainWindow()->environment();
        const QList<QObject *> models = environment.models();
        QVERIFY(environmentPointers > 20);
        for (std::size_t index = 0; index < environmentPointers; ++index) {
            const void *held = pointerAt(environment, index);
            const QByteArray where = "the environment's pointer number " + QByteArray::number(qulonglong(index));
            QVERIFY2(held, (where + " is not set in a running application, so no check sees it").constData());
            // The two outside services behind interfaces of their own are no models.
            if (held == environment.settings || held == environment.clock)
                continue;
            QVERIFY2(lists(models, held), (where + " is missing from ViewEnvironment::models()").constData());
        }
        // Beside the members: the registry behind the accounts and the theme's notifier.
        QVERIFY(environment.accountRegistry());
        QVERIFY(models.contains(environment.accountRegistry()));
        QVERIFY(models.contains(&VessaTheme::changes()));
        // Each once, none empty.
        QCOMPARE(QSet<QObject *>(models.begin(), models.end()).size(), models.size());
        QVERIFY(!models.contains(nullptr));
    }

    // Without its models an environment lists the theme's notifier alone.
    void anEmptyEnvironmentListsOnlyTheTheme()
    {
        QCOMPARE(ViewEnvironment().models(), QList<QObject *>{&VessaTheme::changes()});
    }
};

QTEST_MAIN(ViewEnvironmentTest)
#include "tst_view_environment.moc"
