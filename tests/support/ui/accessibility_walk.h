#pragma once

// What assistive tools can hear of a widget tree, and whether any of it tells a personal
// figure: an amount, a balance or an account number.
#include <QAccessible>
#include <QAccessibleInterface>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace zorvik::test {

// One text of one element: its name, description, value or text content, with the path
// of identifiers that leads to it.
struct HeardText {
    QString path;
    QString text;
};

namespace accessibilitywalk {

inline QString elementName(QAccessibleInterface *element)
{
    if (QObject *object = element->object(); object && !object->objectName().isEmpty())
        return object->objectName();
    return QStringLiteral("#%1").arg(int(element->role()), 0, 16);
}

inline void walk(QAccessibleInterface *element, const QString &path, QList<HeardText> &heard, int depth)
{
    // A screen reader passes over what reports itself invisible, children included.
    if (!element || !element->isValid() || element->state().invisible || depth > 100)
        return;
    const QString here = path + u'/' + elementName(element);
    QStringList texts;
    for (QAccessible::Text kind : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
        texts << element->text(kind);
    if (QAccessibleValueInterface *value = element->valueInterface())
        texts << value->currentValue().toString();
    if (QAccessibleTextInterface *text = element->textInterface())
        texts << text->text(0, text->characterCount());
    texts.removeAll(QString());
    texts.removeDuplicates();
    for (const QString &text : std::as_const(texts))
        heard.append({here, text});
    for (int i = 0; i < element->childCount(); ++i)
        walk(element->child(i), here, heard, depth + 1);
}

} // namespace accessibilitywalk

// Every text an assistive tool can reach from `root`; `root` has to be shown, or nothing
// is heard.
inline QList<HeardText> heardTexts(QWidget *root)
{
    QList<HeardText> heard;
    accessibilitywalk::walk(QAccessible::queryAccessibleInterface(root), QString(), heard, 0);
    return heard;
}

// Whether `text` tells a personal figure: an amount with a currency ("1 234,50 Kč",
// "9,99 EUR", "€ 12"), a number with two decimals ("48 500,00"), or an account number
// ("19-2000145399/0800", an IBAN).
inline bool tellsAFigure(const QString &text)
{
    static const QRegularExpression figure(QStringLiteral(
        // amount, then currency
        "\\d[\\d \\x{00A0}\\x{202F}]*(?:,\\d+)?\\s*(?:Kč|CZK|EUR|USD|GBP|CHF|PLN|€|\\$|£)"
        // currency, then amount
        "|(?:CZK|EUR|USD|GBP|CHF|PLN|€|\\$|£)\\s*[−-]?\\d"
        // two decimals
        "|\\d,\\d\\d(?!\\d)"
        // account number (not a date written with slashes), IBAN
        "|(?<![\\d/])(?:\\d{1,6}-)?\\d{2,10}/\\d{4}(?!\\d)"
        "|\\bCZ\\d{2}\\s?\\d{4}"));
    return figure.match(text).hasMatch();
}

// The heard texts that tell a figure, each with its path, ready for a failure message.
// Texts whose path matches `publicPaths` (public exchange rates, say) are left out.
inline QStringList figuresHeard(QWidget *root, const QRegularExpression &publicPaths = {})
{
    QStringList figures;
    for (const HeardText &heard : heardTexts(root))
        if (tellsAFigure(heard.text) && (publicPaths.pattern().isEmpty() || !publicPaths.match(heard.path).hasMatch()))
            figures << heard.path + QStringLiteral(": ") + heard.text;
    return figures;
}

} // namespace zorvik::test
