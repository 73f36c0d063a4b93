#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace zorvik {

namespace {

// Texts Qt shows but its own Czech translation lacks: the file dialog's type column.
class CzechQtGaps final : public QTranslator {
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        struct Entry {
            const char *context;
            const char *source;
            const char *czech;
        };
        static constexpr Entry entries[] = {
            {"QAbstractFileIconProvider", "Folder", "Složka"},
            {"QAbstractFileIconProvider", "Drive", "Disk"},
            {"QAbstractFileIconProvider", "Unknown", "Neznámý"},
        };
        if (!context || !sourceText)
            return {};
        for (const Entry &entry : entries)
            if (qstrcmp(context, entry.context) == 0 && qstrcmp(sourceText, entry.source) == 0)
                return QString::fromUtf8(entry.czech);
        return {};
    }
    bool isEmpty() const override { return false; }
};

} // namespace

QTranslator *installCzechQtTranslations(QCoreApplication &application)
{
    auto *translator = new QTranslator(&application);
    if (!translator->load(QStringLiteral("qtbase_cs"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        || !QCoreApplication::installTranslator(translator)) {
        delete translator;
        translator = nullptr;
    }
    // Installed last, so it is asked first; it goes with Qt's translator when there is one.
    auto *gaps = new CzechQtGaps(translator ? static_cast<QObject *>(translator) : &application);
    QCoreApplication::installTranslator(gaps);
    return translator ? translator : gaps;
}

} // namespace zorvik
