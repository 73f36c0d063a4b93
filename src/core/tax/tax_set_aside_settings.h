#pragma once

#include "core/tax/reserve_month.h"
#include "core/tax/set_aside_basis.h"
#include "platform/settings_store.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>

namespace zorvik {

class Clock;

// The active account's tax set-aside choices, kept per account in the user defaults,
// and the month the tax views show. Main thread only; each property notifies only on a
// real change.
class TaxSetAsideSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<QString> scope READ scope NOTIFY scopeChanged)
    Q_PROPERTY(int percent READ percent NOTIFY percentChanged)
    Q_PROPERTY(zorvik::SetAsideBasis basis READ basis NOTIFY basisChanged)
    Q_PROPERTY(zorvik::ReserveMonth month READ month WRITE setMonth NOTIFY monthChanged)

public:
    static inline const QString percentBaseKey = QStringLiteral("zorvik.taxSetAside.percent");
    static inline const QString basisBaseKey = QStringLiteral("zorvik.taxSetAside.basis");
    static constexpr int defaultPercent = 15;
    static constexpr SetAsideBasis defaultBasis = SetAsideBasis::netFlow;

    // The keys of a local account: the base key, a point and the upper-case UUID text;
    // the base key alone without an account.
    static QString percentKey(const std::optional<QUuid> &account);
    static QString basisKey(const std::optional<QUuid> &account);
    // The reading rules of the two keys. A percent is a number with a whole value from
    // 0 to 60, anything else reads as 15; a basis is "income" exactly, anything else
    // reads as net flow.
    static int readPercent(const SettingsValue &stored);
    static SetAsideBasis readBasis(const SettingsValue &stored);

    // Unscoped until the first activation; `month` is the month of the clock's now.
    // Both must outlive the settings.
    TaxSetAsideSettings(SettingsStore &preferences, Clock &clock, QObject *parent = nullptr);

    // Follows the active local account (none: the unscoped keys). When the account is
    // the registry's legacy owner, the unscoped values are copied to its keys that hold
    // nothing yet. Always brings `month` back to the current month.
    void activate(const std::optional<QUuid> &scope, const std::optional<QUuid> &legacyOwnerID);

    const std::optional<QString> &scope() const { return m_scope; }
    int percent() const { return m_percent; }
    SetAsideBasis basis() const { return m_basis; }
    ReserveMonth month() const { return m_month; }

    // In memory only: nothing is stored.
    void assignPercent(int percent);
    void assignBasis(SetAsideBasis basis);
    void setMonth(const ReserveMonth &month);

    // The user's choices: clamped to 0-60 and stored under the current key, also when
    // unchanged. A refused write leaves the value in memory and is not reported.
    void setPercent(int percent);
    void setBasis(SetAsideBasis basis);

Q_SIGNALS:
    void scopeChanged();
    void percentChanged();
    void basisChanged();
    void monthChanged();

private:
    std::optional<QUuid> currentAccount() const;
    void migrateLegacyValues(const QUuid &account);
    void readStoredValues();

    SettingsStore &m_preferences;
    Clock &m_clock;
    std::optional<QUuid> m_account;
    std::optional<QString> m_scope;
    int m_percent = defaultPercent;
    SetAsideBasis m_basis = defaultBasis;
    ReserveMonth m_month;
};

} // namespace zorvik
