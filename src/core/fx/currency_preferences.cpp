/*
 * Holds the favourite currencies and the converter's source and target as Qt properties backed by
 * a SettingsStore. The constructor reads and validates all three once. The setters update the held
 * value through assignAndNotify, which emits the matching signal. setSource, setTarget and
 * setFavorite also write the value back. The constructor and setFavorite keep the favourites
 * sorted, without duplicates and without CZK.
 */
#include "core/fx/currency_preferences.h"

#include "core/fx/cnb_text_format.h"
#include "core/kit/assign_if_changed.h"
#include "platform/settings_store.h"

#include <algorithm>

namespace zorvik {

namespace {

bool isFavoriteCode(const QString &code)
{
    // CZK is excluded from favourites even though it passes the code check.
    return CNBTextFormat::isCode(code) && code != QLatin1String("CZK");
}

QStringList sortedUnique(QStringList codes)
{
    std::sort(codes.begin(), codes.end());
    // std::unique removes only adjacent duplicates, so sorting must come first.
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    return codes;
}

QString storedCode(const SettingsStore &defaults, const QString &key, const QString &fallback)
{
    const SettingsRead<QString> stored = defaults.text(key);
    // A failed read, or a stored value that is not a valid code, falls back to the given default.
    return stored.ok() && CNBTextFormat::isCode(stored.value) ? stored.value : fallback;
}

} // namespace

CurrencyPreferences::CurrencyPreferences(SettingsStore &defaults, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    // A readable list only loses invalid codes and CZK, so an empty stored list stays empty. Only
    // a failed read gives the EUR and USD default.
    const SettingsRead<QStringList> stored = defaults.textList(favoritesKey);
    if (stored.ok()) {
        QStringList valid;
        for (const QString &code : stored.value) {
            if (isFavoriteCode(code))
                valid.append(code);
        }
        m_favorites = sortedUnique(valid);
    } else {
        m_favorites = {QStringLiteral("EUR"), QStringLiteral("USD")};
    }
    m_source = storedCode(defaults, sourceKey, QStringLiteral("EUR"));
    m_target = storedCode(defaults, targetKey, QStringLiteral("CZK"));
}

void CurrencyPreferences::setFavorites(const QStringList &favorites)
{
    assignAndNotify(this, m_favorites, favorites, &CurrencyPreferences::favoritesChanged);
}

void CurrencyPreferences::setSource(const QString &code)
{
    assignAndNotify(this, m_source, code, &CurrencyPreferences::sourceChanged);
    // The code is stored after the assignment; an invalid code is still held but not written.
    storeCode(sourceKey, code);
}

void CurrencyPreferences::setTarget(const QString &code)
{
    assignAndNotify(this, m_target, code, &CurrencyPreferences::targetChanged);
    storeCode(targetKey, code);
}

void CurrencyPreferences::storeCode(const QString &key, const QString &code)
{
    // A failed write keeps the last stored value, which is valid; the run goes on with the new one.
    if (CNBTextFormat::isCode(code))
        (void)m_defaults.setText(key, code);
}

void CurrencyPreferences::setFavorite(bool favorite, const QString &code)
{
    // An invalid code or CZK leaves both the held and the stored list untouched.
    if (!isFavoriteCode(code))
        return;
    QStringList next = m_favorites;
    if (favorite)
        next.append(code);
    else
        next.removeAll(code);
    // sortedUnique makes adding a code that is already present harmless; removeAll removes every
    // copy of the code.
    setFavorites(sortedUnique(next));
    (void)m_defaults.setTextList(favoritesKey, m_favorites);
}

} // namespace zorvik
