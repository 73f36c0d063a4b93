#pragma once

#include <QObject>
#include <QVariant>
#include <QWidget>

namespace zorvik {

// Runs `apply` now and again whenever `signal` of `sender` fires, for as long as `widget`
// lives. A second binding under the same `key` replaces the first rather than racing it.
template <typename Sender, typename Signal, typename Apply>
void vessaKeepInStep(QWidget *widget, const char *key, const Sender *sender, Signal signal, Apply apply)
{
    apply();
    delete widget->property(key).template value<QObject *>();
    auto *binding = new QObject(widget);
    widget->setProperty(key, QVariant::fromValue<QObject *>(binding));
    QObject::connect(sender, signal, binding, std::move(apply));
}

} // namespace zorvik
