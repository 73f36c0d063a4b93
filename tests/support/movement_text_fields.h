#pragma once

#include "core/bank/vur_transaction.h"

#include <QString>
#include <QTest>
#include <array>
#include <optional>

namespace zorvik::testdata {

// The optional texts of a movement, by their keys in the keyed form.
struct MovementTextField {
    const char *key;
    OptionalString VurTransaction::*member;
};

inline constexpr std::array<MovementTextField, 8> movementTextFields{{
    {"counterpart", &VurTransaction::counterpart},
    {"message", &VurTransaction::message},
    {"variableSymbol", &VurTransaction::variableSymbol},
    {"kind", &VurTransaction::kind},
    {"categoryID", &VurTransaction::categoryID},
    {"matchedRuleID", &VurTransaction::matchedRuleID},
    {"contraAccount", &VurTransaction::contraAccount},
    {"contraBankCode", &VurTransaction::contraBankCode},
}};

// Rows "field: state" with the columns int "field" (index into movementTextFields) and
// std::optional<QString> "text": absent, empty, empty made from a null QString, and a text.
inline void addMovementTextRows()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<std::optional<QString>>("text");
    const std::pair<const char *, std::optional<QString>> states[] = {
        {"absent", std::nullopt},
        {"empty", QString(QLatin1String(""))},
        {"empty from a null QString", QString()},
        {"text", QStringLiteral("Žluťoučký kůň 19-2000145399/0800")},
    };
    for (int field = 0; field < int(movementTextFields.size()); ++field)
        for (const auto &[name, text] : states)
            QTest::addRow("%s: %s", movementTextFields[size_t(field)].key, name) << field << text;
}

} // namespace zorvik::testdata
