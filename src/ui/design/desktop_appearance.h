#pragma once

#include <QObject>

class QPalette;

namespace zorvik {

// What the desktop asks for: dark or light, normal or raised contrast.
class DesktopAppearance : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool prefersDark() const = 0;
    virtual bool highContrast() const = 0;

Q_SIGNALS:
    void changed();
};

// The fallback when no desktop says: a palette with light text on a darker window is dark.
bool desktopPaletteIsDark(const QPalette &palette);

// A desktop whose answers are set by hand: tests and the design gallery.
class FixedDesktopAppearance final : public DesktopAppearance {
    Q_OBJECT

public:
    explicit FixedDesktopAppearance(bool dark = false, bool highContrast = false, QObject *parent = nullptr)
        : DesktopAppearance(parent), m_dark(dark), m_highContrast(highContrast)
    {
    }

    bool prefersDark() const override { return m_dark; }
    bool highContrast() const override { return m_highContrast; }
    void set(bool dark, bool highContrast)
    {
        if (dark == m_dark && highContrast == m_highContrast)
            return;
        m_dark = dark;
        m_highContrast = highContrast;
        Q_EMIT changed();
    }

private:
    bool m_dark;
    bool m_highContrast;
};

} // namespace zorvik
