#pragma once

#include "ui/design/vessa_button.h"

namespace zorvik {

class PrivacyPreferences;

// The switch of privacy mode: a secondary button that stays tinted while the mode is on,
// as tall as the buttons beside it; its symbol grows with the text size.
class PrivacyToggle final : public VessaButton {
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
