#pragma once

#include "core/qr/qr_payee_templates.h"
#include "core/tax/reserve_month.h"
#include "support/sync_service_fixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

namespace zorvik::taxtest {

inline const ReserveMonth january(synctest::now);
inline const ReserveMonth december = january.shifted(-1);

// "_" stands for the non-breaking spaces of the cs_CZ number format.
inline QString cs(QString text)
{
    return text.replace(QLatin1Char('_'), QChar(0x00A0));
}

inline void retype(QLineEdit *field, const QString &text)
{
    field->selectAll();
    field->del();
    QTest::keyClicks(field, text);
}

// A choice as the user makes it: the menu's activation, not only its index.
inline void choose(QComboBox *menu, int index)
{
    menu->setCurrentIndex(index);
    Q_EMIT menu->activated(index);
}

inline QRPayeeTemplateDraft payee(const QString &name, const QString &currency)
{
    QRPayeeTemplateDraft d;
    d.name = name;
    d.iban = QStringLiteral("CZ4308000000190000123456");
    d.currency = currency;
    return d;
}

} // namespace zorvik::taxtest
