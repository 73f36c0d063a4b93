/*
 * Builds the search field of list screens: a magnifying-glass symbol and a frameless line edit
 * side by side on a rounded surface that this widget paints itself. The line edit holds the text
 * and takes focus for the whole widget, and its changes are re-emitted as textChanged through
 * text().
 */
#include "ui/design/vessa_search_input.h"

#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_painting.h"
#include "ui/design/vessa_symbol_view.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/design/workspace_search_field.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QtMath>

namespace zorvik {

VessaSearchInput::VessaSearchInput(const QString &prompt, const QString &label, const QString &identifier,
                                   QWidget *parent)
    : QWidget(parent)
    , m_field(new QLineEdit(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding, verticalPadding);
    layout->setSpacing(spacing);
    layout->addWidget(new VessaSymbolView(QStringLiteral("magnifyingglass"), VessaTheme::Token::SecondaryText,
                                          textSize, this),
                      0, Qt::AlignVCenter);
    m_field->setFrame(false);
    m_field->setPlaceholderText(prompt);
    m_field->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The line edit is transparent and unpadded so the surface painted in paintEvent shows through
    // and the layout margins alone set the inset.
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    vessaSetIdentifier(m_field, identifier, label);
    VessaTextPreferences::bindFont(m_field, textSize);
    VessaTheme::bindForeground(m_field, VessaTheme::Token::Text);
    // The placeholder colour is a palette role, so it is set here and again on each appearance
    // change.
    vessaKeepInStep(m_field, "_vessaPlaceholderColor", &VessaTheme::changes(), &VessaThemeChanges::appearanceChanged,
                    [this] {
                        QPalette p = m_field->palette();
                        p.setColor(QPalette::PlaceholderText, VessaTheme::secondaryText());
                        m_field->setPalette(p);
                    });
    layout->addWidget(m_field, 1);
    m_search = new WorkspaceSearchField(m_field);
    setFocusProxy(m_field);

    // qCeil rounds a fractional scaled height up, so 39.6 becomes 40 rather than clipping the
    // text.
    vessaKeepInStep(this, "_vessaSearchHeight", &VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged,
                    [this] { setMinimumHeight(qCeil(VessaTextPreferences::shared().scaled(minimumHeight))); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Emitted with text(), not the raw argument, so a cleared field gives an empty string.
    connect(m_field, &QLineEdit::textChanged, this, [this] { Q_EMIT textChanged(text()); });
}

QString VessaSearchInput::text() const
{
    // QLineEdit gives a null text when cleared; callers compare with an empty one.
    const QString t = m_field->text();
    return t.isNull() ? QStringLiteral("") : t;
}

void VessaSearchInput::setText(const QString &text)
{
    // QLineEdit::setText clears the selection and the undo history, so a matching text is left
    // alone.
    if (m_field->text() != text)
        m_field->setText(text);
}

void VessaSearchInput::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect());
    painter.setPen(Qt::NoPen);
    painter.setBrush(VessaTheme::surface());
    // The surface is filled first, then a 1-pixel border is stroked over the same rounded rect.
    painter.drawRoundedRect(outer, cornerRadius, cornerRadius);
    vessaStrokeRoundedRect(painter, outer, cornerRadius, VessaTheme::border(), 1);
}

} // namespace zorvik
