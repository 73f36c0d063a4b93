#pragma once

#include <QKeySequence>

namespace zorvik {

// The keys of the application's commands, in one place so that the keyboard help in the
// settings names exactly what the commands carry.
namespace CommandShortcuts {

inline QKeySequence openMain() { return QKeySequence(Qt::CTRL | Qt::Key_1); }
inline QKeySequence transactions() { return QKeySequence(Qt::CTRL | Qt::Key_2); }
inline QKeySequence subscriptions() { return QKeySequence(Qt::CTRL | Qt::Key_3); }
inline QKeySequence currencies() { return QKeySequence(Qt::CTRL | Qt::Key_4); }
inline QKeySequence settings() { return QKeySequence(Qt::CTRL | Qt::Key_Comma); }
inline QKeySequence quickActions() { return QKeySequence(Qt::CTRL | Qt::Key_K); }
inline QKeySequence privacy() { return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_H); }
inline QKeySequence search() { return QKeySequence(Qt::CTRL | Qt::Key_F); }
// The movement list's own: the detail of the selected movement.
inline QKeySequence movementDetail() { return QKeySequence(Qt::CTRL | Qt::Key_I); }

// As the keyboard help writes it: "Ctrl+Shift+H".
inline QString text(const QKeySequence &key) { return key.toString(QKeySequence::NativeText); }

} // namespace CommandShortcuts

} // namespace zorvik
