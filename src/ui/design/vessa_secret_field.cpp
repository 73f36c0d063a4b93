/*
 * Masks a line edit's echo and asks input methods not to learn, predict or capitalise its text.
 */
#include "ui/design/vessa_secret_field.h"

#include <QLineEdit>

namespace zorvik {

void vessaHideTyping(QLineEdit *field)
{
    field->setEchoMode(QLineEdit::Password);
    field->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhHiddenText | Qt::ImhNoPredictiveText
                               | Qt::ImhNoAutoUppercase);
}

} // namespace zorvik
