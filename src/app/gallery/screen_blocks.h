#pragma once

class QWidget;

namespace zorvik {

// The gallery's section of the blocks every screen is built from: heading, period picker,
// search, status views, empty state and merchant icons.
QWidget *screenBlocksSection();

} // namespace zorvik
