#pragma once

#include <QObject>
#include <QVariant>
#include <QWidget>

namespace zorvik {

// The connection of a binding, kept on its widget under the binding's key.
struct VessaBindingHandle {
    QMetaObject::Connection connection;
};

} // namespace zorvik

Q_DECLARE_METATYPE(zorvik::VessaBindingHandle)

namespace zorvik {

// Runs `apply` now and again whenever `signal` of `sender` fires, for as long as `widget`
// lives. A second binding under the same `key` replaces the first rather than racing it.
// The widget itself receives: screens hold hundreds of bindings, and an object for each
// would be made, swept and deleted with every screen.
template <typename Sender, typename Signal, typename Apply>
void vessaKeepInStep(QWidget *widget, const char *key, const Sender *sender, Signal signal, Apply apply)
{
    apply();
    const QVariant held = widget->property(key);
    if (held.isValid())
        QObject::disconnect(held.template value<VessaBindingHandle>().connection);
    widget->setProperty(key,
                        QVariant::fromValue(VessaBindingHandle{QObject::connect(sender, signal, widget, std::move(apply))}));
}

} // namespace zorvik
