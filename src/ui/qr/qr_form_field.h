#pragma once

#include <QString>

class QFormLayout;
class QLineEdit;
class QWidget;

namespace zorvik {

// One row of the QR forms: the label and a one-line field titled with it, without a commit
// action. `identifier` may be empty.
QLineEdit *qrFormField(QFormLayout *form, const QString &label, const QString &identifier = {});

// A form laid out as the QR forms are: labels before their fields, fields as wide as the form.
QFormLayout *qrForm(QWidget *parent = nullptr);

} // namespace zorvik
