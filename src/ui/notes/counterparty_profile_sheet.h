/*
 * Declares the counterparty sheet widget along with the notice texts it shows and the getters used
 * by tests. The profile is kept in a DerivedValue as a shared_ptr to a const object, so results
 * from the worker are shared read-only. Period, currency and listing state live here, and each
 * change to them leads to a recompute or a list rebuild.
 */
#pragma once

#include "core/bank/vur_transaction.h"
#include "core/movements/counterparty_profile.h"
#include "core/kit/derived_value.h"
#include "core/movements/counterparty_profile_listing.h"
#include "ui/kit/view_environment.h"

#include <QUuid>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace zorvik {

class VessaButton;
class VessaSegmentedControl;

// The "Protistrana" section: how the counterparty is recognised, its totals and months
// over a period, its movements, and the user's own name for it. The alias is its only
// write. The profile is computed again, on a worker, only when its inputs change.
class CounterpartyProfileSheet final : public QWidget {
    Q_OBJECT

public:
    // saveAlias shows this when the field is not empty after a save, and bankNameNotice when the
    // save leaves it empty.
    static inline const QString savedNotice = QStringLiteral("Vlastní název je uložený.");
    static inline const QString bankNameNotice = QStringLiteral("Používá se původní název z banky.");
    static inline const QString moreTitle = QStringLiteral("Zobrazit dalších 50 pohybů");

    // onDirtyChange is told whether the alias field differs from the stored alias. dismiss is
    // optional and is called when the active account changes away from the one the sheet was
    // opened for.
    CounterpartyProfileSheet(const ViewEnvironment &environment, const VurTransaction &transaction,
                             std::function<void(bool)> onDirtyChange, const QString &currency,
                             std::function<void()> dismiss = {}, QWidget *parent = nullptr);
    ~CounterpartyProfileSheet() override;

    // Dereferences the current derived value.
    const CounterpartyProfile &profile() const { return *m_profile.value(); }
    CounterpartyProfile::Period period() const { return m_period; }
    void setPeriod(CounterpartyProfile::Period period);
    QString currency() const { return m_currency; }
    void setCurrency(const QString &currency);
    const CounterpartyProfileListing &listing() const { return m_listing; }
    void showMore();
    void saveAlias();
    bool isAliasUnsaved() const;

    // For tests.
    QLineEdit *aliasField() const { return m_alias; }
    QLabel *noticeLabel() const { return m_notice; }
    QComboBox *currencyPicker() const { return m_currencyPicker; }
    QWidget *listBox() const { return m_list; }
    VessaButton *moreButton() const { return m_more; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void recompute();
    void rebuild();
    void rebuildList();
    void reportDirty();
    std::optional<QString> storedAlias() const;

    ViewEnvironment m_environment;
    VurTransaction m_transaction;
    std::function<void(bool)> m_onDirtyChange;
    std::function<void()> m_dismiss;
    // The default period before the first computation; setPeriod compares against it to skip
    // changes that do nothing.
    CounterpartyProfile::Period m_period = CounterpartyProfile::Period::year;
    QString m_currency;
    // Tracks how many related rows are shown; it is reset when the period changes.
    CounterpartyProfileListing m_listing;
    using ProfileValue = DerivedValue<std::shared_ptr<const CounterpartyProfile>>;
    ProfileValue m_profile;
    // The active account recorded at the first show. While it is empty, saveAlias does nothing.
    std::optional<QUuid> m_scope;
    std::optional<QString> m_noticeText;
    // Set once by the first showEvent and never cleared.
    bool m_loaded = false;
    QVBoxLayout *m_layout;
    QWidget *m_body;
    QLineEdit *m_alias;
    QLabel *m_bankName;
    QLabel *m_notice;
    VessaButton *m_save;
    VessaSegmentedControl *m_periodPicker;
    // Replaced as a whole on each rebuild; the picker, list and more-button pointers point into
    // it.
    QWidget *m_figures = nullptr;
    QComboBox *m_currencyPicker = nullptr;
    QWidget *m_list = nullptr;
    VessaButton *m_more = nullptr;
};

} // namespace zorvik
