#include <QTest>

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

QString wordBefore(const QString &code, qsizetype at)
{
    qsizetype end = at;
    while (end > 0 && code[end - 1].isSpace())
        --end;
    qsizetype start = end;
    while (start > 0 && (code[start - 1].isLetterOrNumber() || code[start - 1] == u'_'))
        --start;
    return code.mid(start, end - start);
}

// Whether the quote at `at` opens a literal: after a prefix (u, U, L, u8) it does, after
// another digit or letter it separates digits (1'000).
bool opensLiteral(const QString &text, qsizetype at)
{
    qsizetype start = at;
    while (start > 0 && (text[start - 1].isLetterOrNumber() || text[start - 1] == u'_'))
        --start;
    static const QStringList prefixes{QString(), u"u"_s, u"U"_s, u"L"_s, u"u8"_s};
    return prefixes.contains(text.mid(start, at - start));
}

// The text with comments and literals blanked, so only code is searched; line breaks stay.
QString codeOnly(const QString &text)
{
    QString code = text;
    const qsizetype size = code.size();
    const auto blank = [&code](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            if (code[i] != u'\n')
                code[i] = u' ';
        }
    };
    qsizetype i = 0;
    while (i < size) {
        const QChar c = text[i];
        const QChar next = i + 1 < size ? text[i + 1] : QChar();
        if (c == u'/' && next == u'/') {
            const qsizetype end = text.indexOf(u'\n', i);
            const qsizetype to = end < 0 ? size : end;
            blank(i, to);
            i = to;
        } else if (c == u'/' && next == u'*') {
            const qsizetype end = text.indexOf("*/"_L1, i + 2);
            const qsizetype to = end < 0 ? size : end + 2;
            blank(i, to);
            i = to;
        } else if (c == u'R' && next == u'"' && opensLiteral(text, i)) {
            const qsizetype open = text.indexOf(u'(', i);
            const QString close = u')' + text.mid(i + 2, open - i - 2) + u'"';
            const qsizetype end = text.indexOf(close, open);
            const qsizetype to = end < 0 ? size : end + close.size();
            blank(i, to);
            i = to;
        } else if (c == u'"' || (c == u'\'' && opensLiteral(text, i))) {
            qsizetype j = i + 1;
            while (j < size && text[j] != c && text[j] != u'\n')
                j += text[j] == u'\\' ? 2 : 1;
            const qsizetype to = std::min(j + 1, size);
            blank(i, to);
            i = to;
        } else {
            ++i;
        }
    }
    return code;
}

bool opens(QChar c)
{
    return c == u'(' || c == u'[' || c == u'{';
}

bool closes(QChar c)
{
    return c == u')' || c == u']' || c == u'}';
}

// Whether the wait at `at` sits in the condition of an if, while or switch, or in an
// operand of ?:.
bool isConditional(const QString &code, qsizetype at)
{
    // Outwards to the left, up to the start of the statement.
    int depth = 0;
    bool sameOperand = true; // no comma, assignment or bracket of ours passed yet
    for (qsizetype i = at - 1; i >= 0; --i) {
        const QChar c = code[i];
        if (closes(c)) {
            ++depth;
        } else if (opens(c) && depth > 0) {
            --depth;
        } else if (depth == 0) {
            if (c == u';' || c == u'{')
                break;
            if (c == u'(') {
                static const QStringList conditions{u"if"_s, u"while"_s, u"switch"_s};
                if (conditions.contains(wordBefore(code, i)))
                    return true;
                sameOperand = false;
            } else if (c == u'[' || c == u',') {
                sameOperand = false;
            } else if (c == u'=' && i > 0 && !QStringLiteral("=!<>").contains(code[i - 1])
                       && (i + 1 >= code.size() || code[i + 1] != u'=')) {
                sameOperand = false;
            } else if (c == u'?' && sameOperand) {
                return true;
            }
        }
    }
    // Rightwards to the end of the awaited expression's operand: a ? there makes it the test.
    depth = 0;
    for (qsizetype i = at; i < code.size(); ++i) {
        const QChar c = code[i];
        if (opens(c)) {
            ++depth;
        } else if (closes(c)) {
            if (depth == 0)
                break;
            --depth;
        } else if (depth == 0) {
            if (c == u';' || c == u',')
                break;
            if (c == u'?')
                return true;
        }
    }
    return false;
}

// Lines (from 1) holding a co_await that is not a statement's own.
QList<int> conditionalAwaits(const QString &text)
{
    const QString code = codeOnly(text);
    static const QRegularExpression await(u"\\bco_await\\b"_s);
    QList<int> lines;
    for (auto it = await.globalMatch(code); it.hasNext();) {
        const qsizetype at = it.next().capturedStart();
        if (isConditional(code, at))
            lines.append(int(code.left(at).count(u'\n')) + 1);
    }
    return lines;
}

} // namespace

// g++ 12 resumes a frame it never set up when a wait sits in a condition: every co_await
// of the application is a statement of its own, or its value is.
class AwaitStatementsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void conditionalWaitsAreFound_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("conditional");
        QTest::newRow("statement") << u"const bool stayed = co_await wait(a ? b : c);"_s << false;
        QTest::newRow("after an if") << u"if (x) { y(); }\nco_await z;"_s << false;
        QTest::newRow("argument after a ternary") << u"f(a ? b : c, co_await w);"_s << false;
        QTest::newRow("in a comment or text") << u"// if (co_await x)\nf(\"while (co_await y)\");"_s << false;
        QTest::newRow("if") << u"if (!co_await wait())\n    throw E();"_s << true;
        QTest::newRow("after a test in an if") << u"if (wait > 0 && !co_await sleep(wait, cancel))"_s << true;
        QTest::newRow("while") << u"while (co_await next()) {}"_s << true;
        QTest::newRow("switch") << u"switch (co_await kind()) {}"_s << true;
        QTest::newRow("ternary branch") << u"const int x = ready ? 0 : co_await more();"_s << true;
        QTest::newRow("ternary test") << u"return co_await ok() ? 1 : 2;"_s << true;
    }
    void conditionalWaitsAreFound()
    {
        QFETCH(QString, code);
        QFETCH(bool, conditional);
        QCOMPARE(!conditionalAwaits(code).isEmpty(), conditional);
    }

    void noWaitOfTheApplicationSitsInACondition()
    {
        const QString root = qEnvironmentVariable("ZORVIK_SOURCE_ROOT");
        QVERIFY(QFileInfo(root + u"/platform/signal_or_destroyed.h"_s).exists());
        QStringList found;
        int scanned = 0;
        QDirIterator files(root, {u"*.h"_s, u"*.cpp"_s}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            ++scanned;
            for (const int line : conditionalAwaits(text))
                found.append(file.fileName().mid(root.size() + 1) + u':' + QString::number(line));
        }
        QVERIFY(scanned > 0);
        QVERIFY2(found.isEmpty(), qPrintable(found.join(u", "_s)));
    }
};

QTEST_GUILESS_MAIN(AwaitStatementsTest)
#include "tst_await_statements.moc"
