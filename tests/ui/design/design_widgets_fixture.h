/*
 * Header-only support for design widget tests. A fixture points three shared preference singletons
 * at one in-memory store it owns, and reset() brings size, privacy, appearance and the current
 * theme back to known values. Free helpers read a rendered widget's centre colour, place a widget
 * in window coordinates and compare colours loosely.
 */
#pragma once

// What the design widget tests share: the preferences reset before each test and a
// few pixel helpers.
#include "platform/memory_settings_store.h"
#include "ui/design/demo_badge.h"
#include "ui/design/desktop_appearance.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/privacy_toggle.h"
#include "ui/design/vessa_appearance.h"
#include "ui/design/vessa_adaptive_grid_layout.h"
#include "ui/design/vessa_appearance_root.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_fitting_layout.h"
#include "ui/design/vessa_focus_ring.h"
#include "ui/design/vessa_row_button.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <limits>


// Registers the segment list with Qt's meta-type system so it can serve as a QTest data column or
// a QVariant value.
Q_DECLARE_METATYPE(QList<zorvik::VessaDonutSegment>)

namespace zorvik::designtest {
inline QColor centrePixel(QWidget *widget)
{
    // grab() renders the widget into a pixmap; integer division picks the centre, so a 5×5 widget
    // is read at (2, 2).
    const QImage image = widget->grab().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// Where a widget lies in its window.
inline QRect windowRect(const QWidget *widget)
{
    // Maps the widget's origin into its top-level window and keeps the widget's own size.
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

inline bool sameRgb(const QColor &a, const QColor &b)
{
    // Allows a difference of one per channel and ignores alpha; (10,20,30) matches (11,19,30), but
    // not (12,20,30).
    return qAbs(a.red() - b.red()) <= 1 && qAbs(a.green() - b.green()) <= 1 && qAbs(a.blue() - b.blue()) <= 1;
}

// Every test starts at the standard text size, privacy off, the light appearance.
class DesignWidgetsFixture {
public:
    DesignWidgetsFixture()
    {
        // Gives the three shared preference objects this fixture's store, so settings changed in
        // tests are written to memory.
        VessaTextPreferences::shared().attachStore(&m_store);
        PrivacyPreferences::shared().attachStore(&m_store);
        VessaAppearancePreferences::shared().attachStore(&m_store);
    }
    void reset()
    {
        VessaTextPreferences::shared().setSize(VessaTextSize::Standard);
        PrivacyPreferences::shared().setEnabled(false);
        VessaAppearancePreferences::shared().setAppearance(VessaAppearance::System);
        VessaTheme::setCurrent(VessaResolvedAppearance::Light);
    }

private:
    MemorySettingsStore m_store;
};
} // namespace zorvik::designtest
