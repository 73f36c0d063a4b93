#pragma once

#include <QString>

class QWidget;

namespace zorvik {

// Names a control for tests and assistive tools: the kebab-case identifier becomes the
// object name; the accessible name is the spoken label when there is one, else the
// identifier.
void vessaSetIdentifier(QWidget *widget, const QString &identifier, const QString &label = {});

// Keeps a decoration out of what assistive tools announce: it reports itself invisible,
// nameless and without children. Call from the constructor of one of the application's
// own widget classes (one with Q_OBJECT): for a class of the toolkit, the toolkit's own
// description takes precedence.
void vessaHideFromAccessibility(QWidget *widget);

} // namespace zorvik
