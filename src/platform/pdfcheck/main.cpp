// Opens the PDF given on standard input with Qt PDF and exits with 0 when it has
// at least one page. Run by DocumentProbe in a child process: Qt PDF 6.4 spins
// forever on some damaged page trees, and only a process can be stopped from outside.
#include <QBuffer>
#include <QFile>
#include <QPdfDocument>

#include <sys/resource.h>

int main()
{
    // Dies on its own should the parent be gone before it can stop us.
    const rlimit cpu{20, 20};
    setrlimit(RLIMIT_CPU, &cpu);
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return 2;
    QByteArray data = input.readAll();
    QBuffer buffer(&data);
    if (!buffer.open(QIODevice::ReadOnly))
        return 2;
    QPdfDocument document;
    document.load(&buffer);
    const bool opens = document.status() == QPdfDocument::Status::Ready
                       && document.error() == QPdfDocument::Error::None && document.pageCount() > 0;
    return opens ? 0 : 1;
}
