/*
 * Marks widgets for assistive tools. One function names a control. The other flags a widget with a
 * property and, on its first call, installs a factory that gives flagged widgets a description
 * that is invisible, unfocusable, textless and childless. The factory returns null for every other
 * object, so Qt describes those as usual.
 */
#include "ui/design/vessa_accessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace zorvik {

namespace {
const char *const hiddenProperty = "vessaHiddenFromAccessibility";

class DecorationAccessible final : public QAccessibleWidget {
public:
    explicit DecorationAccessible(QWidget *widget)
        : QAccessibleWidget(widget, QAccessible::NoRole)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.invisible = true;
        state.focusable = false;
        return state;
    }
    QString text(QAccessible::Text) const override { return {}; }
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
};

QAccessibleInterface *decorationFactory(const QString &, QObject *object)
{
    if (object && object->isWidgetType() && object->property(hiddenProperty).toBool())
        return new DecorationAccessible(static_cast<QWidget *>(object));
    return nullptr;
}
} // namespace

void vessaSetIdentifier(QWidget *widget, const QString &identifier, const QString &label)
{
    widget->setObjectName(identifier);
    // An empty label falls back to the identifier, so the control is never left without an
    // accessible name.
    widget->setAccessibleName(label.isEmpty() ? identifier : label);
}

void vessaHideFromAccessibility(QWidget *widget)
{
    // The static's initialiser runs only on the first call, so the factory is installed once per
    // process however many widgets are hidden.
    static const bool installed = [] {
        QAccessible::installFactory(decorationFactory);
        return true;
    }();
    Q_UNUSED(installed);
    widget->setProperty(hiddenProperty, true);
}

} // namespace zorvik
