/*
 * Ties a checkable button to a PrivacyPreferences, or to the shared one when none is passed.
 * Toggling the button writes the flag. Construction and every flag change run refresh, which syncs
 * the checked state, text, symbol and tooltip and announces the new accessible value. An
 * accessibility factory, installed once per process, gives each toggle an interface that reports
 * checkable, checked and pressed state, speaks the value string, and offers press and toggle
 * actions that both click the button.
 */
#include "ui/design/privacy_toggle.h"

#include "ui/design/privacy_preferences.h"

#include <QAccessibleWidget>

namespace zorvik {

namespace {
// A toggle button whose state is spoken as its value ("Zapnuto, údaje skryté"), next to
// the checked state, rather than tucked away in the description.
class PrivacyToggleAccessible final : public QAccessibleWidget {
public:
    explicit PrivacyToggleAccessible(PrivacyToggle *toggle)
        : QAccessibleWidget(toggle, QAccessible::Button)
    {
    }

    // This static_cast holds because privacyToggleFactory creates this interface only for objects
    // that pass qobject_cast to PrivacyToggle.
    PrivacyToggle *toggle() const { return static_cast<PrivacyToggle *>(widget()); }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = toggle()->isChecked();
        state.pressed = toggle()->isDown();
        return state;
    }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return toggle()->accessibleValue();
        return QAccessibleWidget::text(kind);
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        // Actions are listed, and carried out in doAction, only while the widget is enabled.
        if (widget()->isEnabled())
            names << pressAction() << toggleAction();
        return names;
    }

    void doAction(const QString &name) override
    {
        if (!widget()->isEnabled())
            return;
        // Both actions click the button, which flips the checked state and, through toggled, the
        // preference.
        if (name == pressAction() || name == toggleAction())
            toggle()->click();
        else
            QAccessibleWidget::doAction(name);
    }
};

QAccessibleInterface *privacyToggleFactory(const QString &, QObject *object)
{
    if (auto *toggle = qobject_cast<PrivacyToggle *>(object))
        return new PrivacyToggleAccessible(toggle);
    return nullptr;
}
} // namespace

PrivacyToggle::PrivacyToggle(bool iconOnly, PrivacyPreferences *privacy, QWidget *parent)
    : VessaButton(QString(), Kind::Secondary, parent)
    , m_privacy(privacy ? privacy : &PrivacyPreferences::shared())
    , m_iconOnly(iconOnly)
{
    // The static initialiser runs once, so the factory is installed on the first toggle built and
    // not again.
    static const bool accessible = [] {
        QAccessible::installFactory(privacyToggleFactory);
        return true;
    }();
    Q_UNUSED(accessible);
    setObjectName(QStringLiteral("privacy-toggle"));
    setAccessibleName(QStringLiteral("Režim soukromí"));
    setCheckable(true);
    // User toggles write the flag through StoredPreference, which writes to the store even when
    // the value is unchanged.
    connect(this, &QAbstractButton::toggled, m_privacy, &PrivacyPreferences::setEnabled);
    connect(m_privacy, &PrivacyPreferences::isEnabledChanged, this, &PrivacyToggle::refresh);
    refresh();
}

QString PrivacyToggle::title() const
{
    // The title names the action a click will take: while hiding is on, it offers to show.
    return m_privacy->isEnabled() ? showTitle : hideTitle;
}

QString PrivacyToggle::accessibleValue() const
{
    return m_privacy->isEnabled() ? QStringLiteral("Zapnuto, údaje skryté") : QStringLiteral("Vypnuto, údaje viditelné");
}

void PrivacyToggle::refresh()
{
    const bool on = m_privacy->isEnabled();
    // Blocking signals stops setChecked from emitting toggled and calling setEnabled again with
    // the same value, which would write the store once more.
    if (isChecked() != on) {
        const QSignalBlocker blocker(this);
        setChecked(on);
    }
    // Icon only: the title is still the tool tip, and the accessible name says the rest.
    setText(m_iconOnly ? QString() : title());
    setSymbol(on ? QStringLiteral("eye.slash") : QStringLiteral("eye"));
    setToolTip(title() + shortcutSuffix);
    // Announces the new value so screen readers hear the state change without refocusing the
    // button.
    QAccessibleValueChangeEvent event(this, accessibleValue());
    QAccessible::updateAccessibility(&event);
}

} // namespace zorvik
