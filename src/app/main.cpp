#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zorvik"));
    QApplication::setOrganizationDomain(QStringLiteral("brennholt.cz"));
    QApplication::setDesktopFileName(QStringLiteral("cz.brennholt.zorvik"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Zorvik"));
    window.resize(1280, 900);
    window.setMinimumSize(1024, 720);
    window.show();
    return QApplication::exec();
}
