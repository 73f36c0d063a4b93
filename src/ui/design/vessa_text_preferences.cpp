#include "ui/design/vessa_text_preferences.h"

#include "ui/design/vessa_binding.h"

#include <QApplication>
#include <QComboBox>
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
    , m_size(this, &VessaTextPreferences::sizeChanged, settingsKey, VessaTextSize::Standard,
             rawTextCodec<vessaTextSizeRawValue, vessaTextSizeFromRawValue>())
{
    attachStore(store);
}

VessaTextPreferences &VessaTextPreferences::shared()
{
    static VessaTextPreferences *instance = new VessaTextPreferences;
    return *instance;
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

void VessaTextPreferences::bindFont(QWidget *widget, qreal base, QFont::Weight weight)
{
    vessaKeepInStep(widget, "_vessaFontBinding", &shared(), &VessaTextPreferences::sizeChanged, [widget, base, weight] {
        widget->setFont(shared().font(base, weight));
        // A combo box measures its size hint again for a new font but keeps the minimum it
        // measured first, so it would never shrink below the widest size it was shown at.
        // Only a change of style makes it measure that again.
        if (auto *combo = qobject_cast<QComboBox *>(widget)) {
            QEvent styleChange(QEvent::StyleChange);
            QCoreApplication::sendEvent(combo, &styleChange);
        }
    });
}

} // namespace zorvik
