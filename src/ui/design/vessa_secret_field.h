#pragma once

class QLineEdit;

namespace zorvik {

// A password or token field: the typing is hidden, and input methods neither learn,
// predict nor capitalise it.
void vessaHideTyping(QLineEdit *field);

} // namespace zorvik
