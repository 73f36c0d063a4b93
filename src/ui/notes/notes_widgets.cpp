/*
 * Shared helpers the notes views use to build themed labels and fields and to format account and
 * size values. Only the field style keeps state: a connection that rewrites the field's style
 * sheet on each appearance change.
 */
#include "ui/notes/notes_widgets.h"

#include "core/accounts/vur_account_registry.h"
#include "core/accounts/vur_accounts_model.h"
#include "foundation/byte_count_text.h"

#include "ui/design/vessa_label.h"

#include <QLabel>
#include <QLocale>

namespace zorvik {

QLabel *notesText(const QString &text, qreal size, VessaTheme::Token color, QFont::Weight weight)
{
    return vessaLabel(text, size, color, weight);
}

QLabel *selectableText(QLabel *label)
{
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

std::optional<QUuid> notesActiveAccount(VurAccountsModel *accounts)
{
    if (!accounts || !accounts->registry())
        return std::nullopt;
    const auto active = accounts->registry()->active();
    return active ? std::optional(active->id) : std::nullopt;
}

void notesFieldStyle(QWidget *field)
{
    auto apply = [field] {
        // The selector is the field's own class name, so the rule applies to that widget type and
        // not to child widgets of other types.
        const QString type = QString::fromLatin1(field->metaObject()->className());
        field->setStyleSheet(QStringLiteral("%1 { background: %2; color: %3; border: 1px solid %4; "
                                            "border-radius: 6px; padding: 4px 6px; }")
                                 .arg(type, VessaTheme::surface().name(QColor::HexArgb),
                                      VessaTheme::text().name(QColor::HexArgb), VessaTheme::border().name(QColor::HexArgb)));
    };
    apply();
    // The field is the connection's context, so Qt drops the connection when the field is
    // destroyed.
    QObject::connect(&VessaTheme::changes(), &VessaThemeChanges::appearanceChanged, field, apply);
}

QString documentSizeText(qint64 bytes)
{
    const QLocale czech(QLocale::Czech, QLocale::CzechRepublic);
    // Negative counts and counts of 1000 or more go to Qt's SI formatting with one decimal; only 0
    // to 999 use the byte wording.
    if (bytes < 0 || bytes >= 1000)
        return czech.formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
    return byteCountText(bytes);
}

} // namespace zorvik
