/*
 * Makes every VessaHeadingLabel report the Heading role to accessibility tools. On the first
 * construction, a factory is installed that wraps each such label in HeadingAccessible; for any
 * other object it returns null.
 */
#include "ui/design/vessa_heading_label.h"

#include <QAccessibleWidget>

namespace zorvik {

namespace {
class HeadingAccessible final : public QAccessibleWidget {
public:
    explicit HeadingAccessible(VessaHeadingLabel *label)
        : QAccessibleWidget(label, QAccessible::Heading)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        const auto *label = static_cast<const QLabel *>(widget());
        // With no accessible name set, the shown text serves as the heading's name.
        if (kind == QAccessible::Name && label->accessibleName().isEmpty())
            return label->text();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface *headingFactory(const QString &, QObject *object)
{
    if (auto *label = qobject_cast<VessaHeadingLabel *>(object))
        return new HeadingAccessible(label);
    return nullptr;
}
} // namespace

VessaHeadingLabel::VessaHeadingLabel(QWidget *parent)
    : VessaLabel(parent)
{
    // A function-local static runs the lambda only once, so the factory is installed once, however
    // many headings are made.
    static const bool installed = [] {
        QAccessible::installFactory(headingFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

} // namespace zorvik
