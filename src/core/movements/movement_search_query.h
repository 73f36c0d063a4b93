#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace zorvik {

struct MovementNote;
struct VurTransaction;

// The search half of the movement filter: folded terms, all of which must occur in
// some of a movement's five texts.
class MovementSearchQuery {
public:
    // The searched texts, in the order the label lists them.
    enum class Field { bank, alias, note, tags, documentName };
    static constexpr std::array<Field, 5> allFields{Field::bank, Field::alias, Field::note, Field::tags,
                                                    Field::documentName};
    // Folded and white-space normalised, indexed by Field.
    using Texts = std::array<QString, 5>;

    MovementSearchQuery() = default;
    explicit MovementSearchQuery(const QString &searchText);

    const QStringList &terms() const { return m_terms; }

    // Nothing when some term occurs in none of the texts; else the fields that hold a
    // term, in Field order (empty without terms).
    std::optional<QList<Field>> fields(const VurTransaction &movement, const std::optional<QString> &alias,
                                       const MovementNote *note) const;
    std::optional<QList<Field>> fields(const Texts &texts) const;

    // The five texts of one movement, as `fields` searches them.
    static Texts texts(const VurTransaction &movement, const std::optional<QString> &alias, const MovementNote *note);
    // The same with the `bank` text given: it depends on the movement alone.
    static Texts texts(const QString &bankText, const std::optional<QString> &alias, const MovementNote *note);
    static QString bankText(const VurTransaction &movement);

    // Folded titles and brand names, which recur across movements, kept while many
    // movements are folded at once.
    struct KnownFolds {
        QHash<QString, QString> titles; // by counterpart
        QHash<QString, QString> brands;
    };
    // The same text, folded piece by piece with the help of `known`.
    static QString bankText(const VurTransaction &movement, KnownFolds &known);

    // "Nalezeno …" naming the fields; nothing for an empty list.
    static std::optional<QString> label(const QList<Field> &fields);
    static QString phrase(Field field);

private:
    QStringList m_terms;
};

} // namespace zorvik
