#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace zorvik {

class SettingsStore;

// The favourite currencies and the converter's two currencies, kept in the user defaults.
// Stored values are validated when read; nothing is written until the user changes something.
class CurrencyPreferences : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList favorites READ favorites WRITE setFavorites NOTIFY favoritesChanged)
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(QString target READ target WRITE setTarget NOTIFY targetChanged)

public:
    static inline const QString favoritesKey = QStringLiteral("zorvik.currencies.favorites");
    static inline const QString sourceKey = QStringLiteral("zorvik.currencies.source");
    static inline const QString targetKey = QStringLiteral("zorvik.currencies.target");

    explicit CurrencyPreferences(SettingsStore &defaults, QObject *parent = nullptr);

    QStringList favorites() const { return m_favorites; }
    QString source() const { return m_source; }
    QString target() const { return m_target; }

    // Held only; storing is setFavorite's work.
    void setFavorites(const QStringList &favorites);
    // Held in every case; a valid code is written on every assignment, also an unchanged one.
    void setSource(const QString &code);
    void setTarget(const QString &code);
    // Ignores an invalid code and CZK; otherwise stores the whole list, also when unchanged.
    void setFavorite(bool favorite, const QString &code);

Q_SIGNALS:
    void favoritesChanged();
    void sourceChanged();
    void targetChanged();

private:
    void storeCode(const QString &key, const QString &code);

    SettingsStore &m_defaults;
    QStringList m_favorites;
    QString m_source;
    QString m_target;
};

} // namespace zorvik
