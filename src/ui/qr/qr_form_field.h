#pragma once

#include "ui/design/vessa_theme.h"

#include <QFont>
#include <QString>

class QFormLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace zorvik {

// A text of the QR screens in the design system's size steps and colours.
QLabel *qrLabel(const QString &text, qreal size, VessaTheme::Token color, QFont::Weight weight = QFont::Normal);

// One row of the QR forms: the label and a one-line field titled with it, without a commit
// action. `identifier` may be empty.
QLineEdit *qrFormField(QFormLayout *form, const QString &label, const QString &identifier = {});

// A form laid out as the QR forms are: labels before their fields, fields as wide as the form.
QFormLayout *qrForm(QWidget *parent = nullptr);

} // namespace zorvik
