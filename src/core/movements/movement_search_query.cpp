/*
 * Matches free search text against a movement's folded texts. The query folds the search text and
 * splits it into terms, and a movement is found when each term is a substring of at least one of
 * its field texts. Texts holds the bank text, alias, note, tags and attachment names, paired by
 * position with allFields. The bank text can be built with a cache of folded titles and brand
 * names shared across movements. phrase and label turn the matching fields into a Czech
 * description.
 */
#include "core/movements/movement_search_query.h"

#include "core/bank/vur_transaction.h"
#include "core/design/merchant_brand.h"
#include "core/notes/movement_note.h"
#include "foundation/text_rules.h"

#include <functional>

namespace zorvik {

MovementSearchQuery::MovementSearchQuery(const QString &searchText)
{
    // foldedText already joins the pieces with single spaces.
    const QString folded = foldedText(searchText);
    // Search text that folds to empty leaves no terms, and with no terms every movement passes
    // with no field found.
    if (!folded.isEmpty())
        m_terms = folded.split(u' ', Qt::SkipEmptyParts);
}

namespace {

QString brandName(const VurTransaction &movement)
{
    // The brand is resolved from counterpart and message; a generic brand adds no text.
    const MerchantBrand brand = resolveMerchantBrand({movement.counterpart, movement.message});
    return brand == MerchantBrand::Generic ? QString() : merchantBrandDisplayName(brand);
}

QString knownFold(QHash<QString, QString> &known, const QString &key, const std::function<QString()> &text)
{
    // Each key is folded once and stored, so movements that share a counterpart or brand reuse
    // that fold; text is called only on a miss.
    auto folded = known.constFind(key);
    if (folded == known.constEnd())
        folded = known.insert(key, foldedText(text()));
    return *folded;
}

} // namespace

QString MovementSearchQuery::bankText(const VurTransaction &movement)
{
    return foldedText(QStringList{movement.title(), movement.message.value_or(QString()),
                                  movement.variableSymbol.value_or(QString()), brandName(movement)}
                          .join(u' '));
}

QString MovementSearchQuery::bankText(const VurTransaction &movement, KnownFolds &known)
{
    // Folding the pieces apart gives the same: the space joining them neither folds
    // nor composes with anything. The title depends on the counterpart alone when
    // there is one.
    const QString brand = brandName(movement);
    const QString pieces[] = {
        movement.counterpart ? knownFold(known.titles, *movement.counterpart, [&] { return movement.title(); })
                             : foldedText(movement.title()),
        foldedText(movement.message.value_or(QString())), foldedText(movement.variableSymbol.value_or(QString())),
        knownFold(known.brands, brand, [&] { return brand; })};
    QString text;
    for (const QString &piece : pieces) {
        // Empty pieces are skipped so that no leading or doubled spaces appear, which matches
        // folding the joined text in the other overload.
        if (piece.isEmpty())
            continue;
        if (!text.isEmpty())
            text.append(u' ');
        text.append(piece);
    }
    return text;
}

MovementSearchQuery::Texts MovementSearchQuery::texts(const VurTransaction &movement,
                                                      const std::optional<QString> &alias, const MovementNote *note)
{
    return texts(bankText(movement), alias, note);
}

MovementSearchQuery::Texts MovementSearchQuery::texts(const QString &bankText, const std::optional<QString> &alias,
                                                      const MovementNote *note)
{
    QStringList documentNames;
    // With no note, the note text, tags and document names all fold from empty strings.
    if (note) {
        for (const auto &document : note->documents)
            documentNames.append(document.name);
    }
    return Texts{bankText, foldedText(alias.value_or(QString())), foldedText(note ? note->text : QString()),
                 foldedText(note ? note->tags.join(u' ') : QString()), foldedText(documentNames.join(u' '))};
}

std::optional<QList<MovementSearchQuery::Field>> MovementSearchQuery::fields(const VurTransaction &movement,
                                                                             const std::optional<QString> &alias,
                                                                             const MovementNote *note) const
{
    // With no terms every movement passes with an empty field list, and its texts are never built.
    if (m_terms.isEmpty())
        return QList<Field>();
    return fields(texts(movement, alias, note));
}

std::optional<QList<MovementSearchQuery::Field>> MovementSearchQuery::fields(const Texts &texts) const
{
    // One flag per field, indexed like allFields and the entries of Texts.
    bool found[allFields.size()] = {};
    for (const QString &term : m_terms) {
        bool anywhere = false;
        for (size_t i = 0; i < texts.size(); ++i) {
            // A term may mark several fields; each field it occurs in is recorded, not just the
            // first.
            if (texts[i].contains(term)) {
                found[i] = true;
                anywhere = true;
            }
        }
        // A term found in no field rejects the movement at once. Every term must match, but not in
        // the same field: e.g. terms "coffee" and "work" pass when one is in the bank text and the
        // other in the tags.
        if (!anywhere)
            return std::nullopt;
    }
    QList<Field> result;
    // Fields are listed in allFields order, whatever order the terms found them in.
    for (size_t i = 0; i < allFields.size(); ++i) {
        if (found[i])
            result.append(allFields[i]);
    }
    return result;
}

QString MovementSearchQuery::phrase(Field field)
{
    switch (field) {
    case Field::bank: return QStringLiteral("v údajích platby");
    case Field::alias: return QStringLiteral("ve vlastním názvu");
    case Field::note: return QStringLiteral("v poznámce");
    case Field::tags: return QStringLiteral("ve štítcích");
    case Field::documentName: return QStringLiteral("v názvu přílohy");
    }
    return {};
}

std::optional<QString> MovementSearchQuery::label(const QList<Field> &fields)
{
    if (fields.isEmpty())
        return std::nullopt;
    QStringList phrases;
    for (const Field field : fields)
        phrases.append(phrase(field));
    // E.g. the bank and tags fields give "Nalezeno v údajích platby, ve štítcích".
    return QStringLiteral("Nalezeno ") + phrases.join(QStringLiteral(", "));
}

} // namespace zorvik
