#pragma once

#include "ui/design/desktop_appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QPalette>

namespace zorvik {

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

} // namespace zorvik
