#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QFileDialog;

namespace zorvik {

// The one routine through which the application saves a file the user asked for: it asks
// where, writes the finished bytes there atomically and reports the outcome. Cancelling
// is no failure and reports nothing.
class ExportFileWriter {
public:
    using Completion = std::function<void(bool written)>;
    // Shows the prepared save dialog without blocking; the dialog's `finished` ends it.
    using Presenter = std::function<void(QFileDialog *dialog)>;

    // `type` is the one MIME type the dialog offers (application/pdf, text/csv,
    // application/zip, application/json, image/png…); it sets the filter and the suffix a
    // name typed without one receives. Returns at once; `completion` gets true after a
    // complete write, false after a failed one (any existing file then stays as it was).
    static void save(const QByteArray &data, const QString &name, const QString &type, Completion completion);

    // Writes `data` to `path` in one step, a new file readable by its owner only.
    static bool write(const QByteArray &data, const QString &path);

    // Tests answer the dialog instead of a user; an empty presenter restores the real one.
    static void setPresenter(Presenter presenter);

private:
    ExportFileWriter() = delete;
};

} // namespace zorvik
