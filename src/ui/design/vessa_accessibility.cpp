#include "ui/design/vessa_accessibility.h"

#include <QWidget>

namespace zorvik {

void vessaSetIdentifier(QWidget *widget, const QString &identifier, const QString &label)
{
    widget->setObjectName(identifier);
    widget->setAccessibleName(label.isEmpty() ? identifier : label);
}

} // namespace zorvik
