#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

namespace zorvik {

class VurAccountRegistry;

// Whether a bank token is stored for the active account, and the two changes the user
// can make to it. It never holds the token: every operation asks the registry for the
// account that is active when it runs, and only flags and sentences are published.
// (hasToken, didCheckKeychain): (false, false) unknown, (false, true) none stored,
// (true, true) stored. Main thread only.
class TokenSettingsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hasToken READ hasToken NOTIFY hasTokenChanged)
    Q_PROPERTY(bool didCheckKeychain READ didCheckKeychain NOTIFY didCheckKeychainChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)

public:
    static inline const QString savedNotice = QStringLiteral("Token je uložený v Klíčence.");
    static inline const QString deletedNotice = QStringLiteral("Token je smazaný z Klíčenky.");

    // `registry` may be null when it could not be built.
    explicit TokenSettingsModel(VurAccountRegistry *registry, QObject *parent = nullptr);

    // Called after a successful save or delete, never after a check.
    std::function<void()> onTokenChange;

    bool hasToken() const { return m_hasToken; }
    bool didCheckKeychain() const { return m_didCheckKeychain; }
    // Empty when absent.
    QString errorMessage() const { return m_errorMessage; }
    QString notice() const { return m_notice; }

    // Asks the keychain again; a failure makes the state unknown and keeps hasToken.
    void refresh();
    // Forgets the previous account's results, then checks the new one.
    void activateAccount();
    // The text goes to the registry unchanged (it trims and checks it). A failure drops
    // an earlier notice.
    bool save(const QString &token);
    // A failure keeps an earlier notice.
    void deleteToken();

Q_SIGNALS:
    void hasTokenChanged();
    void didCheckKeychainChanged();
    void errorMessageChanged();
    void noticeChanged();

private:
    void setHasToken(bool value);
    void setDidCheckKeychain(bool value);
    void setErrorMessage(const QString &value);
    void setNotice(const QString &value);
    void changed(bool hasToken, const QString &notice);

    std::function<std::optional<QString>()> m_loadToken;
    std::function<void(const QString &)> m_saveToken;
    std::function<void()> m_deleteToken;
    bool m_hasToken = false;
    bool m_didCheckKeychain = false;
    QString m_errorMessage;
    QString m_notice;
};

} // namespace zorvik
