/*
 * Tests the token rule, the SHA-256 fingerprint and the error messages, each as a data-driven pair
 * of slots. Validation rows pair an input with the token expected back, or with a null string when
 * the input must be refused. Refusal must throw the invalid-format error rather than return.
 */
#include <QTest>

#include "core/bank/vur_secret.h"
#include "core/bank/vur_token_error.h"
#include "core/bank/vur_token_validator.h"

using namespace zorvik;

namespace {
// 26 capitals, 10 digits, 26 small letters and "AB" give exactly 64 characters, and the check in
// validation_data keeps it so.
const QString valid = QStringLiteral("AbCdEfGhIjKlMnOpQrStUvWxYz0123456789abcdefghijklmnopqrstuvwxyzAB");
}

class TokenRuleTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void validation_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected"); // null: refused

        QVERIFY(valid.size() == 64);
        QTest::newRow("64 letters and digits") << valid << valid;
        QTest::newRow("63 characters") << valid.left(63) << QString();
        QTest::newRow("65 characters") << valid + QStringLiteral("C") << QString();
        // The length stays 64, so only the non-ASCII letter can cause the refusal.
        QTest::newRow("diacritic") << valid.left(63) + QStringLiteral("á") << QString();
        QTest::newRow("inner space") << valid.left(32) + QStringLiteral(" ") + valid.mid(32) << QString();
        // Dropping one character keeps the length at 64, so the refusal can only come from the
        // inner space.
        QTest::newRow("inner space, 64 long") << valid.left(32) + QStringLiteral(" ") + valid.mid(33) << QString();
        QTest::newRow("hyphen") << valid.left(63) + QStringLiteral("-") << QString();
        QTest::newRow("quotes") << QStringLiteral("\"") + valid + QStringLiteral("\"") << QString();
        // Surrounding white space, line breaks included, is trimmed before the check, and the
        // trimmed token is what comes back.
        QTest::newRow("surrounding white space and line break")
            << QStringLiteral("  \t") + valid + QStringLiteral(" \r\n") << valid;
        QTest::newRow("no-break and ideographic spaces") << QStringLiteral("\u00A0") + valid + QStringLiteral("\u3000")
                                                         << valid;
        // A full-width one counts as a Unicode digit but is not in 0–9, so it is refused.
        QTest::newRow("full-width digit") << valid.left(63) + QStringLiteral("\uFF11") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void validation()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        // A null expected value means refusal: returning at all fails the row, and only the
        // invalid-format error passes.
        if (expected.isNull()) {
            try {
                VurTokenValidator::validate(input);
                QFAIL("token accepted");
            } catch (const VurTokenError &e) {
                QCOMPARE(e, VurTokenError::invalidFormat());
            }
        } else {
            QCOMPARE(VurTokenValidator::validate(input), expected);
        }
    }

    void fingerprint()
    {
        QCOMPARE(VurSecret::fingerprint(QStringLiteral("abc")),
                 QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        // Unlike validate, fingerprint neither folds case nor trims, so a changed case or a
        // trailing space gives a different digest.
        QVERIFY(VurSecret::fingerprint(valid) != VurSecret::fingerprint(valid.toLower()));
        QVERIFY(VurSecret::fingerprint(valid) != VurSecret::fingerprint(valid + QStringLiteral(" ")));
        // UTF-8 bytes, not UTF-16 units.
        QCOMPARE(VurSecret::fingerprint(QStringLiteral("č")),
                 QString::fromLatin1(QCryptographicHash::hash("\xc4\x8d", QCryptographicHash::Sha256).toHex()));
    }

    void messages_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // The status goes into the text as it is, sign included; the two keychain rows with -25308
        // and 5 share one wording.
        QTest::newRow("keychain") << int(VurTokenError::Kind::Keychain) << -25308
                                  << QStringLiteral("Klíčenka teď není dostupná (kód -25308). Odemkni ji a zkus to znovu.");
        QTest::newRow("keychain positive") << int(VurTokenError::Kind::Keychain) << 5
                                           << QStringLiteral("Klíčenka teď není dostupná (kód 5). Odemkni ji a zkus to znovu.");
        // This status gets its own wording, with no code in the text.
        QTest::newRow("no access") << int(VurTokenError::Kind::Keychain) << -34018
                                   << QStringLiteral("Zorvik teď nemá přístup ke Klíčence. Úložiště hesel v systému (Secret Service, např. GNOME Keyring nebo KWallet) neběží nebo je zamčené.");
        QTest::newRow("invalid format")
            << int(VurTokenError::Kind::InvalidFormat) << 0
            << QStringLiteral("Token musí mít přesně 64 znaků. Použij jen písmena A\u2013Z, a\u2013z a číslice 0\u20139.");
        QTest::newRow("unreadable") << int(VurTokenError::Kind::UnreadableData) << 0
                                    << QStringLiteral("Token v Klíčence nejde přečíst. Smaž ho a ulož znovu.");
    }
    void messages()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QString, message);
        // The kind column holds the enum as an int and picks the matching factory; status is used
        // only for the keychain kind.
        const VurTokenError error = kind == int(VurTokenError::Kind::Keychain) ? VurTokenError::keychain(status)
                                    : kind == int(VurTokenError::Kind::InvalidFormat) ? VurTokenError::invalidFormat()
                                                                                       : VurTokenError::unreadableData();
        QCOMPARE(error.message(), message);
    }
};

QTEST_GUILESS_MAIN(TokenRuleTest)
#include "tst_token_rule.moc"
