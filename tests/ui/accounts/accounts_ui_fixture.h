#pragma once

// What the account widget tests share: the application's container with the fake bank,
// the design preferences reset around each test, three accounts in the states the
// settings show, and the looks the screenshots are taken in.
#include "core/accounts/vur_accounts_model.h"
#include "core/accounts/vur_sync_service.h"
#include "platform/memory_settings_store.h"
#include "support/app/test_app_container.h"
#include "support/ui/looks.h"
#include "support/ui/screenshot.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_appearance.h"
#include "ui/design/vessa_appearance_root.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <memory>

namespace zorvik::accountstest {

using test::Look;

inline QList<Look> screenshotLooks()
{
    return test::everyLook();
}

class AccountsUiFixture {
public:
    AccountsUiFixture()
    {
        VessaTextPreferences::shared().attachStore(&m_preferences);
        PrivacyPreferences::shared().attachStore(&m_preferences);
        VessaAppearancePreferences::shared().attachStore(&m_preferences);
        m_root = std::make_unique<VessaAppearanceRoot>(nullptr);
        setLook(Look{});
    }
    ~AccountsUiFixture()
    {
        setLook(Look{});
        m_root.reset();
    }

    void setLook(const Look &look) { test::applyLook(look); }

    ViewEnvironment environment() { return app.environment(); }
    VurAccountsModel &accounts() { return *app.services().accounts(); }
    VurAccountRegistry &registry() { return *accounts().registry(); }

    QUuid add(const QString &label, const QString &token, bool sync)
    {
        if (!accounts().add(label, token))
            qFatal("Could not add %s: %s", qPrintable(label), qPrintable(accounts().errorMessage()));
        const QUuid id = registry().active()->id;
        if (sync && !app.runSync())
            qFatal("The first synchronisation of %s did not end", qPrintable(label));
        return id;
    }

    // Rodina: the user's own label, synchronised and active; a default-labelled account
    // synchronised too; "Nový účet" waiting for its first sync. With `error`, a failed
    // addition leaves its sentence in the accounts model.
    void addThreeAccounts(bool error)
    {
        rodina = add(QStringLiteral("Rodina"), TestAppContainer::tokenA, true);
        business = add(QString(), TestAppContainer::tokenC, true);
        waiting = add(QStringLiteral("Nový účet"), TestAppContainer::tokenB, false);
        QVERIFY(accounts().select(rodina));
        if (error)
            QVERIFY(!accounts().add(QStringLiteral("Ještě jednou"), TestAppContainer::tokenB));
    }

    TestAppContainer app;
    QUuid rodina;
    QUuid business;
    QUuid waiting;

private:
    MemorySettingsStore m_preferences;
    std::unique_ptr<VessaAppearanceRoot> m_root;
};

// Gives a top-level widget `width` and the height its wrapped texts need at that width.
inline void fitToWidth(QWidget *widget, int width)
{
    widget->ensurePolished();
    if (widget->layout())
        widget->layout()->activate();
    // Twice: a widget may rearrange itself at its new width.
    for (int pass = 0; pass < 2; ++pass) {
        const int height = widget->hasHeightForWidth() ? widget->heightForWidth(width) : widget->sizeHint().height();
        widget->resize(width, std::max(height, widget->minimumSizeHint().height()));
        QApplication::processEvents();
    }
}

inline QColor textColor(const QWidget *label)
{
    return label->palette().color(QPalette::WindowText);
}

} // namespace zorvik::accountstest
