#include "app/about_zorvik_window.h"

#include "core/integrations/zorvik_public_info.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/integrations/about_zorvik_view.h"

#include <QAction>
#include <QCoreApplication>
#include <QVBoxLayout>

// Only this file reads the build number, so a new number recompiles nothing else.
#ifndef ZORVIK_BUILD_NUMBER
#define ZORVIK_BUILD_NUMBER ""
#endif

namespace zorvik {

// A window of its own in the window list, not a dialog over the main window.
AboutZorvikWindow::AboutZorvikWindow(QWidget *parent) : QDialog(parent, Qt::Window)
{
    vessaSetIdentifier(this, QStringLiteral("about-window"), QStringLiteral("O Zorvik"));
    setWindowTitle(QStringLiteral("O Zorvik"));
    setAttribute(Qt::WA_QuitOnClose, false);
    auto *close = new QAction(this);
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_W));
    connect(close, &QAction::triggered, this, &QWidget::close);
    addAction(close);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    m_view = new AboutZorvikView(versionText(QCoreApplication::applicationVersion(), buildNumber()), this);
    layout->addWidget(m_view);
}

QString AboutZorvikWindow::versionText(const QString &version, const QString &build)
{
    return ZorvikPublicInfo::versionLine(version, build);
}

QString AboutZorvikWindow::buildNumber()
{
    return QStringLiteral(ZORVIK_BUILD_NUMBER);
}

} // namespace zorvik
