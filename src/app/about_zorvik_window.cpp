#include "app/about_zorvik_window.h"

#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace zorvik {

AboutZorvikWindow::AboutZorvikWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    vessaSetIdentifier(this, QStringLiteral("about-window"), QStringLiteral("O Zorvik"));
    setWindowTitle(QStringLiteral("O Zorvik"));
    setAttribute(Qt::WA_QuitOnClose, false);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(48, 32, 48, 32);
    layout->setSpacing(16);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto *name = new QLabel(QStringLiteral("Zorvik"), this);
    VessaTextPreferences::bindFont(name, 26, QFont::Bold);
    VessaTheme::bindForeground(name, VessaTheme::Token::Text);
    layout->addWidget(name, 0, Qt::AlignHCenter);

    auto *version = new QLabel(versionText(QCoreApplication::applicationVersion(), QString()), this);
    vessaSetIdentifier(version, QStringLiteral("about-version"), version->text());
    VessaTextPreferences::bindFont(version, 12);
    VessaTheme::bindForeground(version, VessaTheme::Token::Muted);
    layout->addWidget(version, 0, Qt::AlignHCenter);
}

QString AboutZorvikWindow::versionText(const QString &version, const QString &build)
{
    const auto known = [](const QString &text) { return text.isEmpty() ? QStringLiteral("—") : text; };
    return QStringLiteral("Verze %1 (%2)").arg(known(version), known(build));
}

void AboutZorvikWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), VessaTheme::background());
}

} // namespace zorvik
