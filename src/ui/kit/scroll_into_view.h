#pragma once

class QWidget;

namespace zorvik {

// Scrolls every scroll area around `widget` so that the widget is wholly in view, once the
// layouts have given it its place (a line just shown has none yet). For the line that
// reports how an action the user took ended, which may stand below the fold.
void scrollIntoViewWhenPlaced(QWidget *widget);

} // namespace zorvik
