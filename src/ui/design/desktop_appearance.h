#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QPalette>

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

// The freedesktop settings portal ("org.freedesktop.appearance": "color-scheme" and
// "contrast"), followed live. Until the portal answers, and when no portal runs, the
// lightness of the desktop's own palette decides.
class PortalDesktopAppearance final : public DesktopAppearance {
    Q_OBJECT

public:
    // `bus` is the session bus outside tests.
    explicit PortalDesktopAppearance(QObject *parent = nullptr);
    explicit PortalDesktopAppearance(const QDBusConnection &bus, QObject *parent = nullptr);

    bool prefersDark() const override { return m_dark; }
    bool highContrast() const override { return m_highContrast; }

private Q_SLOTS:
    void onSettingChanged(const QDBusMessage &message);

private:
    void readSetting(const QString &key);
    void apply(const QString &key, const QVariant &value);

    QDBusConnection m_bus;
    QPalette m_desktopPalette;
    bool m_dark = false;
    bool m_highContrast = false;
};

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
