/*
 * Holds the Czech user-facing texts of the expense forecast screen and its recurring-expense
 * editor as static inline constants, one instance of each for the whole program. Most are fixed
 * labels and messages; a few are prefixes that other text is appended to directly, and
 * missingCadence() is the only text put together at run time from a count.
 */
#pragma once

#include <QString>

namespace zorvik {

// The Czech texts of the expense forecast screen and its editor.
struct ForecastTexts {
    static inline const QString subtitle = QStringLiteral("Očekávané termíny a skutečné platby");
    static inline const QString daysLabel = QStringLiteral("Délka výhledu");
    static inline const QString days30 = QStringLiteral("30 dní");
    static inline const QString days90 = QStringLiteral("90 dní");
    static inline const QString modeLabel = QStringLiteral("Zobrazení výdajů");
    static inline const QString modeForecast = QStringLiteral("Výhled");
    static inline const QString modeActual = QStringLiteral("Plán a skutečnost");
    // Tells the user the forecast runs from today and uses the last amount of confirmed active
    // subscriptions and manually entered costs, that it is not a list of paid payments, that
    // currencies are not converted, and that one expense entered both ways counts twice.
    static inline const QString explanation = QStringLiteral(
        "Odhad od dneška podle poslední částky potvrzených aktivních předplatných a ručně zadaných nákladů. "
        "Není to přehled zaplacených plateb. Měny se nepřepočítávají. Stejný výdaj zadaný ručně i jako "
        "předplatné by se započítal dvakrát.");
    static inline const QString noAccountTitle = QStringLiteral("Načti si pohyby");
    static inline const QString noAccountMessage = QStringLiteral("Vyber účet pro jeho výhled výdajů.");
    // Ends with a separator and a space, so whatever is appended, such as a period, follows it
    // directly.
    static inline const QString totalsTitle = QStringLiteral("Očekávané výdaje · ");
    static inline const QString noTotals =
        QStringLiteral("Pro toto období nemáš zadaný pravidelný výdaj ani potvrzené předplatné s intervalem.");
    // Like includePrefix, editPrefix and deletePrefix below, this ends in a space, so the appended
    // count or name needs no separator of its own.
    static inline const QString paymentsPrefix = QStringLiteral("Plateb: ");
    static inline const QString datesTitle = QStringLiteral("Očekávané termíny · odhad");
    static inline const QString fromSubscription = QStringLiteral("Potvrzené předplatné");
    static inline const QString fromManual = QStringLiteral("Ručně zadaný náklad");
    static inline const QString recurringTitle = QStringLiteral("Pravidelné náklady");
    static inline const QString addTitle = QStringLiteral("Přidat pravidelný náklad");
    static inline const QString includePrefix = QStringLiteral("Zahrnout ");
    static inline const QString editTitle = QStringLiteral("Upravit");
    static inline const QString editPrefix = QStringLiteral("Upravit náklad ");
    static inline const QString deleteTitle = QStringLiteral("Smazat");
    static inline const QString deletePrefix = QStringLiteral("Smazat náklad ");
    static inline const QString deleteQuestion = QStringLiteral("Smazat pravidelný náklad?");
    // Reassures the user before a delete that the stored bank movements stay kept; only the
    // recurring cost goes.
    static inline const QString deleteMessage = QStringLiteral("Uložené bankovní pohyby zůstanou zachované.");
    static inline const QString deleteAction = QStringLiteral("Smazat náklad");
    static inline const QString cancel = QStringLiteral("Zrušit");

    static inline const QString editorTitle = QStringLiteral("Pravidelný náklad");
    static inline const QString editorName = QStringLiteral("Název");
    static inline const QString editorAmount = QStringLiteral("Částka");
    static inline const QString editorCurrency = QStringLiteral("Měna (například CZK)");
    static inline const QString editorFrequency = QStringLiteral("Opakování");
    static inline const QString editorFirstDue = QStringLiteral("První plánovaný termín");
    // Says an earlier first due date is moved forward by its repetition into the forecast, and
    // later occurrences keep the original day of the month where that day exists.
    static inline const QString editorNote = QStringLiteral(
        "Starší termín posuneme opakováním do výhledu. Pozdější výskyty zachovají původní den v měsíci, "
        "pokud existuje.");
    static inline const QString editorSave = QStringLiteral("Uložit náklad");

    // "Potvrzená předplatná bez intervalu: 3. Nastav jim …"
    static QString missingCadence(int count)
    {
        // The count is written as a plain decimal with no check, so zero or a negative number
        // would appear as given; callers decide whether to show the text at all.
        return QStringLiteral("Potvrzená předplatná bez intervalu: ") + QString::number(count)
               + QStringLiteral(". Nastav jim interval v Předplatném, aby vstoupila do výhledu.");
    }
};

} // namespace zorvik
