#pragma once

#include "ui/design/vessa_overlay.h"

#include <functional>

class QLabel;

namespace zorvik {

class PrivacyPreferences;
class VessaButton;

// The privacy cover of one personal value. While privacy mode is on the value keeps its
// place in the layout but is hidden, disabled and gone from the accessibility tree, and
// the cover shows "••••" in its place; a cover that can dismiss also explains itself and
// offers "Zavřít" (Esc), so a masked sheet can still be closed.
// The cover is a sibling of the content, laid over it; it follows the content's geometry.
class VessaSensitive final : public VessaOverlay {
    Q_OBJECT

public:
    static inline const QString bullets = QStringLiteral("••••");
    static inline const QString bulletsAccessibleName = QStringLiteral("Soukromé údaje jsou skryté");
    static inline const QString explanation = QStringLiteral("Údaje jsou skryté režimem soukromí.");
    static inline const QString closeTitle = QStringLiteral("Zavřít");

    // `onDismiss` runs instead of closing the content's window. `privacy` defaults to the
    // shared model.
    VessaSensitive(QWidget *content, bool canDismiss, std::function<void()> onDismiss = {},
                   PrivacyPreferences *privacy = nullptr);

    QWidget *content() const { return target(); }
    bool isMasking() const { return m_masking; }
    bool canDismiss() const { return m_canDismiss; }
    QLabel *explanationLabel() const { return m_explanation; }
    VessaButton *closeButton() const { return m_close; }

protected:
    void follow() override;
    void paintEvent(QPaintEvent *event) override;

private:
    void apply(bool enabled);
    void dismiss();

    PrivacyPreferences *m_privacy;
    bool m_canDismiss;
    std::function<void()> m_onDismiss;
    bool m_masking = false;
    bool m_contentWasHidden = false;
    bool m_contentWasDisabled = false;
    QLabel *m_bullets = nullptr;
    QLabel *m_explanation = nullptr;
    VessaButton *m_close = nullptr;
};

// Masks `content` while privacy mode is on. The content should sit in a parent widget (a
// layout); the cover appears there once it does.
VessaSensitive *vessaSensitive(QWidget *content, bool canDismiss = false, std::function<void()> onDismiss = {});

} // namespace zorvik
