#pragma once

#include "ui/design/stored_preference.h"

#include <QFont>
#include <QObject>
#include <QString>
#include <optional>

class QWidget;

namespace zorvik {

class SettingsStore;

// The application's own text size, independent of the desktop's.
enum class VessaTextSize { Standard, Larger, Largest };

QString vessaTextSizeRawValue(VessaTextSize size);
std::optional<VessaTextSize> vessaTextSizeFromRawValue(const QString &raw);

// The text-size step, shared by every window. Sizes are written as base lengths in
// device-independent pixels and scaled by 1, 1.25 or 1.5, never rounded.
class VessaTextPreferences : public QObject {
    Q_OBJECT
    Q_PROPERTY(zorvik::VessaTextSize size READ size WRITE setSize NOTIFY sizeChanged)

public:
    static inline const QString settingsKey = QStringLiteral("zorvik.appearance.textSize");

    // Without a store the step lives in memory only (previews, tests).
    explicit VessaTextPreferences(SettingsStore *store = nullptr, QObject *parent = nullptr);

    // The process-wide instance widgets read; the application attaches the real store.
    static VessaTextPreferences &shared();
    // Reads the step from `store` (nullptr: keeps the current step in memory) and writes
    // there from now on.
    void attachStore(SettingsStore *store) { m_size.attachStore(store); }

    VessaTextSize size() const { return m_size.value(); }
    // Always writes the raw value; observers hear only a real change.
    void setSize(VessaTextSize size) { m_size.set(size); }

    static qreal factor(VessaTextSize size);
    qreal factor() const { return factor(size()); }
    static qreal scaled(qreal base, VessaTextSize size) { return base * factor(size); }
    qreal scaled(qreal base) const { return scaled(base, size()); }

    // A font of the desktop's family at `base` pixels scaled by the step.
    static QFont font(qreal base, VessaTextSize size, QFont::Weight weight = QFont::Normal);
    QFont font(qreal base, QFont::Weight weight = QFont::Normal) const { return font(base, size(), weight); }
    // A font exactly `pixels` high, without scaling (for sizes that follow a component).
    static QFont fixedFont(qreal pixels, QFont::Weight weight = QFont::Normal);
    // The pixel size of a font made by font() or fixedFont().
    static qreal pixelSize(const QFont &font);

    // Gives `widget` the scaled font of the shared step and keeps it in step.
    static void bindFont(QWidget *widget, qreal base, QFont::Weight weight = QFont::Normal);

Q_SIGNALS:
    void sizeChanged(zorvik::VessaTextSize size);
    // The step could not be stored; it still holds for this session.
    void writeFailed();

private:
    StoredPreference<VessaTextPreferences, VessaTextSize> m_size;
};

} // namespace zorvik
