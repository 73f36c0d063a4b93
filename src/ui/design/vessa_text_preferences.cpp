#include "ui/design/vessa_text_preferences.h"

#include "platform/settings_store.h"

#include <QApplication>
#include <QWidget>

namespace zorvik {

namespace {
// Lengths are device-independent pixels; Qt sizes fonts in points of 1/72 inch at its
// logical 96 pixels per inch.
constexpr qreal pointsPerPixel = 72.0 / 96.0;
} // namespace

QString vessaTextSizeRawValue(VessaTextSize size)
{
    switch (size) {
    case VessaTextSize::Standard: return QStringLiteral("standard");
    case VessaTextSize::Larger: return QStringLiteral("larger");
    case VessaTextSize::Largest: return QStringLiteral("largest");
    }
    return {};
}

std::optional<VessaTextSize> vessaTextSizeFromRawValue(const QString &raw)
{
    for (VessaTextSize size : {VessaTextSize::Standard, VessaTextSize::Larger, VessaTextSize::Largest})
        if (raw == vessaTextSizeRawValue(size))
            return size;
    return std::nullopt;
}

VessaTextPreferences::VessaTextPreferences(SettingsStore *store, QObject *parent)
    : QObject(parent)
{
    attachStore(store);
}

VessaTextPreferences &VessaTextPreferences::shared()
{
    static VessaTextPreferences *instance = new VessaTextPreferences;
    return *instance;
}

void VessaTextPreferences::attachStore(SettingsStore *store)
{
    m_store = store;
    if (!store)
        return;
    const auto stored = store->text(settingsKey);
    const VessaTextSize size = stored.ok() ? vessaTextSizeFromRawValue(stored.value).value_or(VessaTextSize::Standard)
                                           : VessaTextSize::Standard;
    if (size != m_size) {
        m_size = size;
        Q_EMIT sizeChanged(m_size);
    }
}

void VessaTextPreferences::setSize(VessaTextSize size)
{
    if (size != m_size) {
        m_size = size;
        Q_EMIT sizeChanged(m_size);
    }
    if (m_store && !m_store->setText(settingsKey, vessaTextSizeRawValue(size)))
        Q_EMIT writeFailed();
}

qreal VessaTextPreferences::factor(VessaTextSize size)
{
    switch (size) {
    case VessaTextSize::Standard: return 1.0;
    case VessaTextSize::Larger: return 1.25;
    case VessaTextSize::Largest: return 1.5;
    }
    return 1.0;
}

QFont VessaTextPreferences::font(qreal base, VessaTextSize size, QFont::Weight weight)
{
    return fixedFont(scaled(base, size), weight);
}

QFont VessaTextPreferences::fixedFont(qreal pixels, QFont::Weight weight)
{
    QFont f = QApplication::font();
    f.setPointSizeF(pixels * pointsPerPixel);
    f.setWeight(weight);
    return f;
}

qreal VessaTextPreferences::pixelSize(const QFont &font)
{
    return font.pointSizeF() / pointsPerPixel;
}

} // namespace zorvik

namespace zorvik {

void VessaTextPreferences::bindFont(QWidget *widget, qreal base, QFont::Weight weight)
{
    const auto apply = [widget, base, weight] { widget->setFont(shared().font(base, weight)); };
    apply();
    const char *key = "_vessaFontBinding";
    if (auto *old = widget->property(key).value<QObject *>())
        delete old;
    auto *binding = new QObject(widget);
    widget->setProperty(key, QVariant::fromValue<QObject *>(binding));
    QObject::connect(&shared(), &VessaTextPreferences::sizeChanged, binding, apply);
}

} // namespace zorvik
