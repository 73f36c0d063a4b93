#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace zorvik {

enum class Folding {
    Full,           // case and diacritics folded, white space collapsed
    DiacriticsOnly, // only the combining marks dropped; case and spacing kept
    KeepSpacing,    // case and diacritics folded, white space left as it is
};

// The one text normalisation used for comparisons, stored keys and ids: case and
// diacritics folded (cs_CZ), split at Unicode white space, joined with single spaces.
// DiacriticsOnly serves texts that must keep their case, such as payment descriptors.
QString foldedText(const QString &text, Folding folding = Folding::Full);

// User-perceived characters (extended grapheme clusters).
int graphemeCount(const QString &text);
// The first `count` user-perceived characters; never cuts inside one.
QString graphemePrefix(const QString &text, int count);

// The value of `length` ASCII digits from `from`; -1 when any of them is not a digit.
int asciiNumber(QStringView text, qsizetype from, qsizetype length);

// Trims Unicode white space (line breaks included) at both ends.
QString trimmedText(const QString &text);

// A run of 64 ASCII letters or digits has the shape of a bank token.
inline constexpr int tokenRunLength = 64;
inline const QString tokenPlaceholder = QStringLiteral("***TOKEN***");
bool containsTokenRun(const QString &text);
// Replaces every non-overlapping run of 64 from the left by "***TOKEN***".
QString replacingTokenRuns(const QString &text);

// True when the text holds a character of general category Cc or Cf.
bool containsControlCharacter(const QString &text);

// Appends the part as its UTF-8 byte length in decimal, ":" and its UTF-8 bytes: the
// framing of every digest made from several texts, so no two lists hash the same text.
void appendLengthPrefixed(QByteArray &text, const QString &part);

// The 32 bytes of SHA-256.
QByteArray sha256(QByteArrayView bytes);
// Lower-case hexadecimal SHA-256.
QString sha256Hex(const QByteArray &bytes);
inline QString sha256Hex(const QString &text) { return sha256Hex(text.toUtf8()); }

} // namespace zorvik
