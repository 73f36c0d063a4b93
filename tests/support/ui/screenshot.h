#pragma once

#include <QApplication>
#include <QDir>
#include <QLayout>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <QtGlobal>

namespace zorvik::test {

// Saves `widget` as `<name>.png` into $ZORVIK_SCREENSHOT_DIR when that is set, so a person
// can look at what a GUI test built. Without the variable it does nothing; a PNG that
// cannot be saved fails loudly, since someone asked for it.
inline void saveScreenshot(QWidget *widget, const QString &name)
{
    const QString dir = qEnvironmentVariable("ZORVIK_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    widget->ensurePolished();
    if (auto *layout = widget->layout())
        layout->activate();
    QApplication::processEvents();
    const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
    if (!widget->grab().save(path))
        qFatal("Could not save the screenshot %s", qPrintable(path));
}

// Gives a screenshot's window the colour a screen would lie on.
inline void fillBackground(QWidget *widget, const QColor &color)
{
    widget->setAutoFillBackground(true);
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, color);
    widget->setPalette(palette);
}

} // namespace zorvik::test
