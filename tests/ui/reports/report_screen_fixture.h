#pragma once

// What the report screen tests share: the application over the fake bank (its today is
// 14 June 2026) with foreign card payments, the design preferences in memory, a host
// window, and picking from a combo box as a user would.
#include "core/accounts/history_import_period.h"
#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "core/kit/derived_value.h"
#include "core/reports/monthly_report.h"
#include "platform/memory_settings_store.h"
#include "support/app/test_app_container.h"
#include "support/run_sync.h"
#include "support/ui/looks.h"
#include "ui/design/desktop_appearance.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_appearance_root.h"
#include "ui/kit/export_file_writer.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QTest>
#include <QVBoxLayout>
#include <optional>

namespace zorvik::reportui {

class Fixture {
public:
    explicit Fixture(std::optional<HistoryImportPeriod> history = HistoryImportPeriod::threeMonths,
                     bool foreignPayments = true)
    {
        VessaTextPreferences::shared().attachStore(&m_store);
        PrivacyPreferences::shared().attachStore(&m_store);
        VessaAppearancePreferences::shared().attachStore(&m_store);
        test::resetLook();
        app.synchronousFigures = true;
        app.bank.setForeignPayments(foreignPayments);
        if (!app.services().accounts()->add(QStringLiteral("Firma"), TestAppContainer::tokenA))
            qFatal("No account");
        if (history && !runSyncToEnd(*app.services().sync(), app.clock, *history))
            qFatal("No history");
        host.resize(1200, 900);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    ~Fixture()
    {
        ExportFileWriter::setPresenter({});
        test::resetLook();
    }

    // Puts the screen into the host window and shows it.
    template <typename Screen>
    Screen *show(Screen *screen)
    {
        host.layout()->addWidget(screen);
        host.show();
        QApplication::processEvents();
        return screen;
    }

    QUuid activeID() { return app.services().accounts()->registry()->active()->id; }

    TestAppContainer app;
    QWidget host;

private:
    MemorySettingsStore m_store;
    FixedDesktopAppearance m_desktop;
    VessaAppearanceRoot m_root{&m_desktop};
};

inline bool visible(const QWidget *widget)
{
    return widget->isVisibleTo(widget->window());
}

// Picks the entry whose data is `value`, as a user would.
inline void pick(QComboBox *box, const QVariant &value)
{
    const int index = box->findData(value);
    QVERIFY2(index >= 0, qPrintable(value.toString()));
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

// Picks the entry with `text`, as a user would.
inline void pickText(QComboBox *box, const QString &text)
{
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

// Answers the next save dialogs with `path`.
inline void answerWith(const QString &path)
{
    ExportFileWriter::setPresenter([path](QFileDialog *dialog) {
        dialog->selectFile(path);
        static_cast<QDialog *>(dialog)->done(QDialog::Accepted);
    });
}

// Category row `i` of a monthly report: ten crowns in one payment.
inline MonthlyReport::CategoryTotal categoryRow(int i)
{
    MonthlyReport::CategoryTotal row;
    row.key = QStringLiteral("category:c%1").arg(i);
    row.name = QStringLiteral("Kategorie %1").arg(i);
    row.currency = QStringLiteral("CZK");
    row.amount = *Decimal::parse(QStringLiteral("10"));
    row.count = 1;
    row.categoryID = QStringLiteral("c%1").arg(i);
    return row;
}

} // namespace zorvik::reportui
