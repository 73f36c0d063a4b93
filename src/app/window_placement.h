#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace zorvik {

class SettingsStore;

// Where the main window opens: its inner rectangle (without the frame) and whether it
// is maximised.
struct WindowPlacement {
    QRect rect;
    bool maximized = false;
    friend bool operator==(const WindowPlacement &, const WindowPlacement &) = default;
};

// The window frame assumed before the window manager has framed the window once.
inline constexpr QMargins estimatedWindowFrame{1, 38, 1, 1};

// The preferred size where it fits the available area with its frame, else as large as
// fits but never below the minimum, centred in the available area.
QRect fittedWindowRect(const QRect &available, const QMargins &frame, QSize preferred, QSize minimum);

// The remembered placement when any of it lies on one of the screens' areas (its size
// raised to the minimum), else the fitted rectangle on `available`, not maximised.
WindowPlacement chooseWindowPlacement(const std::optional<WindowPlacement> &remembered, const QList<QRect> &screens,
                                      const QRect &available, const QMargins &frame, QSize preferred,
                                      QSize minimum);

// Puts `window`, at its current size, in the middle of the available area
// of `reference`'s screen, or of the primary screen without a reference on a screen.
void centreOnScreenOf(QWidget *window, const QWidget *reference);

// The placement kept in the settings store between runs.
inline const QString windowPlacementKey = QStringLiteral("zorvik.window.main.placement.v1");
std::optional<WindowPlacement> storedWindowPlacement(const SettingsStore &store);
bool storeWindowPlacement(SettingsStore &store, const WindowPlacement &placement);

} // namespace zorvik
