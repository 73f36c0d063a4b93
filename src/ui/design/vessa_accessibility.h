#pragma once

#include <QString>

class QWidget;

namespace zorvik {

// Names a control for tests and assistive tools: the kebab-case identifier becomes the
// object name; the accessible name is the spoken label when there is one, else the
// identifier.
void vessaSetIdentifier(QWidget *widget, const QString &identifier, const QString &label = {});

} // namespace zorvik
