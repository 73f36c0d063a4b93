/*
 * Builds one VurTransaction for a test by setting fields on a single held movement through chained
 * setters, each returning the builder itself. The constructor fixes the id and the CZK currency,
 * and every other field keeps the VurTransaction default until a setter changes it. The result is
 * read through build() or taken by implicit conversion.
 */
#pragma once

#include "core/bank/movement_split.h"
#include "core/bank/vur_transaction.h"
#include "foundation/decimal.h"
#include "foundation/instant.h"

#include <QString>
#include <optional>

namespace zorvik {

// Builds a movement for a test: id "1", amount 0 in CZK and nothing else unless set.
//   VurTransaction t = TransactionBuilder("7").amount("-150").counterpart("Obchod");
class TransactionBuilder {
public:
    explicit TransactionBuilder(const QString &id = QStringLiteral("1"))
    {
        m_movement.id = id;
        m_movement.currency = QStringLiteral("CZK");
    }

    TransactionBuilder &amount(const char *plainText)
    {
        // The text must parse as a decimal, because the parsed value is taken without a check;
        // "-250.50" gives minus 250.50.
        m_movement.amount = *Decimal::parse(QString::fromLatin1(plainText));
        return *this;
    }
    TransactionBuilder &amount(const QString &plainText)
    {
        m_movement.amount = *Decimal::parse(plainText);
        return *this;
    }
    TransactionBuilder &amount(const Decimal &value)
    {
        m_movement.amount = value;
        return *this;
    }
    TransactionBuilder &date(Instant value)
    {
        m_movement.date = value;
        return *this;
    }
    TransactionBuilder &currency(const QString &code)
    {
        m_movement.currency = code;
        return *this;
    }
    // Passing std::nullopt clears a counterpart set earlier.
    TransactionBuilder &counterpart(std::optional<QString> text)
    {
        m_movement.counterpart = std::move(text);
        return *this;
    }
    TransactionBuilder &kind(std::optional<QString> text)
    {
        m_movement.kind = std::move(text);
        return *this;
    }
    TransactionBuilder &variableSymbol(std::optional<QString> text)
    {
        m_movement.variableSymbol = std::move(text);
        return *this;
    }
    TransactionBuilder &category(std::optional<QString> id)
    {
        m_movement.categoryID = std::move(id);
        return *this;
    }
    TransactionBuilder &split(std::optional<MovementSplit> value)
    {
        m_movement.split = std::move(value);
        return *this;
    }

    // The reference lives only as long as the builder; copy the result before a temporary builder
    // goes away.
    const VurTransaction &build() const { return m_movement; }
    // Implicit conversion lets a chained builder expression stand wherever a VurTransaction is
    // expected, as in the list literals of the sync fixtures.
    operator VurTransaction() const { return m_movement; }

private:
    VurTransaction m_movement;
};

} // namespace zorvik
