#pragma once

#include <QToolButton>

namespace zorvik {

class PrivacyPreferences;

// The switch of privacy mode: a button that stays down while the mode is on.
class PrivacyToggle final : public QToolButton {
    Q_OBJECT

public:
    static inline const QString showTitle = QStringLiteral("Zobrazit soukromé údaje");
    static inline const QString hideTitle = QStringLiteral("Skrýt soukromé údaje");
    static inline const QString shortcutSuffix = QStringLiteral(" · Ctrl+Shift+H");

    explicit PrivacyToggle(bool iconOnly = false, PrivacyPreferences *privacy = nullptr, QWidget *parent = nullptr);

    QString title() const;
    QString accessibleValue() const;

private:
    void refresh();

    PrivacyPreferences *m_privacy;
    bool m_iconOnly;
};

} // namespace zorvik
