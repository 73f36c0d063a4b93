/*
 * Helpers for the QR forms. qrForm sets up a QFormLayout with zero margins, 12-pixel spacing and
 * growing fields, and qrFormField appends one labelled QLineEdit row to such a form.
 */
#include "ui/qr/qr_form_field.h"

#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_text_preferences.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

namespace zorvik {

QLineEdit *qrFormField(QFormLayout *form, const QString &label, const QString &identifier)
{
    auto *field = new QLineEdit;
    VessaTextPreferences::bindFont(field, 14);
    // With no identifier the label alone becomes the field's accessible name; otherwise the
    // identifier is set together with the label.
    if (identifier.isEmpty())
        field->setAccessibleName(label);
    else
        vessaSetIdentifier(field, identifier, label);
    QLabel *title = vessaLabel(label, 14, VessaTheme::Token::Text);
    // The buddy links the label to the field, so the label's mnemonic focuses the field.
    title->setBuddy(field);
    form->addRow(title, field);
    return field;
}

QFormLayout *qrForm(QWidget *parent)
{
    auto *form = new QFormLayout(parent);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(12);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return form;
}

} // namespace zorvik
