#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;

namespace zorvik {

class PrivacyPreferences;
class VessaButton;

// The privacy cover of one personal value. While privacy mode is on the value keeps its
// place in the layout but is hidden, disabled and gone from the accessibility tree, and
// the cover shows "••••" in its place; a cover that can dismiss also explains itself and
// offers "Zavřít" (Esc), so a masked sheet can still be closed.
//
// The content moves into a holder that takes its place in the parent's layout (same
// alignment, stretch and size policy). Inside the holder the content sits in a slot that
// only the mask hides and disables, with the cover laid over the slot by the holder's
// layout. The screen's own show(), hide() and setEnabled() on the content therefore
// neither undo the mask nor get undone by it, and the cover always has the slot's
// geometry. The holder is as large as the content alone would be, so the layout does not
// move when the mode changes; hiding the content hides the holder.
class VessaSensitive final : public QWidget {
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
    ~VessaSensitive() override;

    QWidget *content() const { return m_content; }
    // The widget that stands where the content stood; it lives as long as the content.
    QWidget *holder() const { return parentWidget(); }
    bool isMasking() const { return m_masking; }
    bool canDismiss() const { return m_canDismiss; }
    QLabel *explanationLabel() const { return m_explanation; }
    VessaButton *closeButton() const { return m_close; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void adoptContent();
    void apply(bool enabled);
    void dismiss();

    PrivacyPreferences *m_privacy;
    QPointer<QWidget> m_content;
    QWidget *m_slot = nullptr;
    bool m_canDismiss;
    std::function<void()> m_onDismiss;
    bool m_masking = false;
    QLabel *m_bullets = nullptr;
    QLabel *m_explanation = nullptr;
    VessaButton *m_close = nullptr;
};

// Masks `content` while privacy mode is on. When the content sits in a layout the holder
// takes its place there; content without a parent yet is followed into the layout it is
// added to later. Returns the cover.
VessaSensitive *vessaSensitive(QWidget *content, bool canDismiss = false, std::function<void()> onDismiss = {});

} // namespace zorvik
