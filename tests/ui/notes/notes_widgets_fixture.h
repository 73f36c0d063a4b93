#pragma once

// What the notes widget tests share: the application's container with one account synced
// from the fake bank, its notes model, and receipts to attach.
#include "../../core/notes/notes_test_data.h"
#include "support/ui/sync_widgets.h"
#include "core/notes/movement_notes_model.h"

#include <QCoro/QCoroTask>
#include <QUrl>

namespace zorvik::notestest {

struct NotesApp {
    TestAppContainer app;
    QUuid scope;
    QString movement;

    // False when the account or its history could not be set up.
    bool start()
    {
        if (!synctest::addAccount(app) || !app.runSync()) {
            qWarning("No synced account");
            return false;
        }
        scope = app.services().accounts()->registry()->active()->id;
        const VurTransactionList transactions = app.services().sync()->transactions();
        if (transactions.isEmpty()) {
            qWarning("No movements");
            return false;
        }
        movement = transactions.first().id;
        return notes().isAvailable() && notes().accountID() == scope;
    }

    MovementNotesModel &notes() { return *app.services().notes(); }
    QString notesFolder() const
    {
        return app.dataPath(MovementNotesStore::folderName) + u'/' + scope.toString(QUuid::WithoutBraces).toUpper();
    }

    QUrl chosen(const QString &name, const QByteArray &bytes)
    {
        const QString path = app.dataPath(QStringLiteral("chosen/") + name);
        putFile(path, bytes);
        return QUrl::fromLocalFile(path);
    }

    // Attaches the files to the movement; the stored documents afterwards.
    QList<MovementDocument> attach(const QList<std::pair<QString, QByteArray>> &files)
    {
        QList<QUrl> urls;
        for (const auto &[name, bytes] : files)
            urls.append(chosen(name, bytes));
        const bool attached = QCoro::waitFor(notes().importFiles(urls, movement, scope, [] { return true; }));
        if (!attached)
            qWarning("Attaching failed: %s", qPrintable(notes().errorMessage().value_or(QString())));
        return notes().records().value(movement).documents;
    }
};

// A receipt that looks like one: a few lines of text on each of `pages` A4 pages.
inline QByteArray receiptPdf(int pages)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QPainter painter(&writer);
    QFont font = painter.font();
    font.setPointSize(14);
    painter.setFont(font);
    const int line = writer.height() / 40;
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.drawText(line, 2 * line, QStringLiteral("Faktura 2026-0%1 · strana %2 z %3").arg(7).arg(page + 1).arg(pages));
        for (int row = 0; row < 12; ++row)
            painter.drawText(line, (4 + 2 * row) * line, QStringLiteral("Položka %1 ........................ %2,00 Kč")
                                                           .arg(page * 12 + row + 1)
                                                           .arg(120 + row * 15));
        painter.drawRect(line, 30 * line, writer.width() - 2 * line, 4 * line);
    }
    painter.end();
    return data;
}

// A photographed receipt: a light slip on a darker table.
inline QByteArray receiptPhoto()
{
    QImage image(600, 800, QImage::Format_RGB32);
    image.fill(QColor(0x6b, 0x5b, 0x4b));
    QPainter painter(&image);
    painter.fillRect(QRect(120, 60, 360, 680), QColor(0xf4, 0xf1, 0xea));
    painter.setPen(Qt::black);
    for (int row = 0; row < 18; ++row)
        painter.drawText(150, 110 + row * 32, QStringLiteral("Rohlík %1 ks ....... %2,90").arg(row + 1).arg(row * 3));
    painter.end();
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

} // namespace zorvik::notestest
