/*
 * Keeps the percent and basis choices per local account in a SettingsStore, along with the month
 * shown, and publishes each as a notifying property. activate() switches the key scope and, for
 * the legacy owner, first copies the unscoped values into its empty keys. It then rereads both
 * values and resets the month. The set* methods write the user's choices under the current scope's
 * keys, while the assign* methods change memory only.
 */
#include "core/tax/tax_set_aside_settings.h"

#include "core/kit/assign_if_changed.h"
#include "core/tax/tax_set_aside_engine.h"
#include "foundation/json/record_json.h"
#include "platform/clock.h"

#include <algorithm>
#include <cmath>

namespace zorvik {

namespace {

QString scopedKey(const QString &base, const std::optional<QUuid> &account)
{
    // Without an account the base key is used as is, which is also the key migrateLegacyValues
    // reads as legacy.
    return account ? base + QLatin1Char('.') + recordjson::uuidText(*account) : base;
}

// A number that is exactly a whole number, whatever its size.
std::optional<double> wholeNumber(const SettingsValue &stored)
{
    const double *number = std::get_if<double>(&stored.data);
    // A non-number, infinity, NaN or fraction gives nothing: 15.0 gives 15, while 15.5 gives
    // nothing.
    if (!number || !std::isfinite(*number) || std::trunc(*number) != *number)
        return std::nullopt;
    return *number;
}

} // namespace

QString TaxSetAsideSettings::percentKey(const std::optional<QUuid> &account)
{
    return scopedKey(percentBaseKey, account);
}

QString TaxSetAsideSettings::basisKey(const std::optional<QUuid> &account)
{
    return scopedKey(basisBaseKey, account);
}

int TaxSetAsideSettings::readPercent(const SettingsValue &stored)
{
    const std::optional<double> number = wholeNumber(stored);
    // The range follows the engine's maximum, so 61 or -1 reads as 15.
    if (!number || *number < 0 || *number > TaxSetAsideEngine::maximumPercent)
        return defaultPercent;
    return int(*number);
}

SetAsideBasis TaxSetAsideSettings::readBasis(const SettingsValue &stored)
{
    const QString *text = std::get_if<QString>(&stored.data);
    return text && *text == setAsideBasisRawValue(SetAsideBasis::income) ? SetAsideBasis::income
                                                                          : SetAsideBasis::netFlow;
}

TaxSetAsideSettings::TaxSetAsideSettings(SettingsStore &preferences, Clock &clock, QObject *parent)
    : QObject(parent), m_preferences(preferences), m_clock(clock), m_month(clock.now())
{
    // Until the first activate(), m_account is empty, so reads and later writes use the unscoped
    // keys.
    m_percent = readPercent(m_preferences.value(percentKey(std::nullopt)));
    m_basis = readBasis(m_preferences.value(basisKey(std::nullopt)));
}

void TaxSetAsideSettings::activate(const std::optional<QUuid> &scope, const std::optional<QUuid> &legacyOwnerID)
{
    // Set first, because every key read below and every later set* write is scoped by it.
    m_account = scope;
    assignAndNotify(this, m_scope, scope ? std::optional(recordjson::uuidText(*scope)) : std::nullopt,
                    &TaxSetAsideSettings::scopeChanged);
    // Migration runs before readStoredValues so that the copied values are the ones read.
    if (scope && legacyOwnerID && *scope == *legacyOwnerID)
        migrateLegacyValues(*scope);
    readStoredValues();
    // The month is reset even when the scope is unchanged.
    setMonth(ReserveMonth(m_clock.now()));
}

void TaxSetAsideSettings::migrateLegacyValues(const QUuid &account)
{
    // Only keys that hold nothing at all: a value of the wrong type is the user's own, and a
    // row this version cannot read (a newer one's) is not nothing. Nor is a legacy row that
    // cannot be read copied as the default: it waits for a version that can read it.
    const auto migrates = [this](const QString &scoped, const QString &legacy) {
        return m_preferences.value(scoped).isAbsent() && !m_preferences.holdsUnreadable(scoped)
               && !m_preferences.holdsUnreadable(legacy);
    };
    const QString scopedPercent = percentKey(account);
    if (migrates(scopedPercent, percentBaseKey)) {
        // Copied without the range check: an out-of-range value still reads as 15.
        const double legacy = wholeNumber(m_preferences.value(percentBaseKey)).value_or(defaultPercent);
        (void)m_preferences.setNumber(scopedPercent, legacy);
    }
    const QString scopedBasis = basisKey(account);
    if (migrates(scopedBasis, basisBaseKey)) {
        // A legacy basis that cannot be read as text stores the default net-flow raw text.
        const SettingsRead<QString> legacy = m_preferences.text(basisBaseKey);
        (void)m_preferences.setText(scopedBasis, legacy.ok() ? legacy.value : setAsideBasisRawValue(defaultBasis));
    }
}

void TaxSetAsideSettings::readStoredValues()
{
    // Goes through the assign* methods, so a reread notifies only on a real change and writes
    // nothing back.
    assignPercent(readPercent(m_preferences.value(percentKey(m_account))));
    assignBasis(readBasis(m_preferences.value(basisKey(m_account))));
}

void TaxSetAsideSettings::assignPercent(int percent)
{
    assignAndNotify(this, m_percent, percent, &TaxSetAsideSettings::percentChanged);
}

void TaxSetAsideSettings::assignBasis(SetAsideBasis basis)
{
    assignAndNotify(this, m_basis, basis, &TaxSetAsideSettings::basisChanged);
}

void TaxSetAsideSettings::setMonth(const ReserveMonth &month)
{
    assignAndNotify(this, m_month, month, &TaxSetAsideSettings::monthChanged);
}

void TaxSetAsideSettings::setPercent(int percent)
{
    // A percent of 80 is kept, and stored, as 60.
    assignPercent(std::clamp(percent, 0, TaxSetAsideEngine::maximumPercent));
    (void)m_preferences.setNumber(percentKey(m_account), m_percent);
}

void TaxSetAsideSettings::setBasis(SetAsideBasis basis)
{
    assignBasis(basis);
    (void)m_preferences.setText(basisKey(m_account), setAsideBasisRawValue(basis));
}

} // namespace zorvik
