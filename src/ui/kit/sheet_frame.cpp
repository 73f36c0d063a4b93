#include "ui/kit/sheet_frame.h"

#include "ui/design/vessa_binding.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_heading_label.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace zorvik {

namespace {

// As tall as its column up to what the screen leaves for it, so short sheets never
// scroll and long ones do.
class SheetScroll final : public QScrollArea {
public:
    QSize sizeHint() const override
    {
        QWidget *content = widget();
        if (!content)
            return QScrollArea::sizeHint();
        const int width = minimumWidth() == maximumWidth() ? maximumWidth() : content->sizeHint().width();
        int height = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
        if (maximumHeight() < QWIDGETSIZE_MAX)
            height = maximumHeight();
        if (const QScreen *shown = screen())
            // Room for the title bar and the button row.
            height = qMin(height, shown->availableGeometry().height() - reserve);
        return {width, qMax(height, 0)};
    }
    static constexpr int reserve = 160;
};

// The scroll area keeps a size of its own, outside the sheet's layout: a column that
// grows or shrinks (an error line shown) tells it, so the sheet follows as one layout
// would, shown or not.
class ColumnLayout final : public QVBoxLayout {
public:
    using QVBoxLayout::QVBoxLayout;
    void invalidate() override
    {
        QVBoxLayout::invalidate();
        // Every layout between here and the sheet learns of it now, not one event later.
        for (QWidget *widget = scroll; widget && widget != sheet; widget = widget->parentWidget())
            widget->updateGeometry();
    }
    QScrollArea *scroll = nullptr;
    QWidget *sheet = nullptr;
};

} // namespace

SheetFrame::SheetFrame(const QString &title, QWidget *parent, Lifetime lifetime)
    : QDialog(parent)
    , m_body(new QWidget)
    , m_title(new VessaHeadingLabel)
    , m_scroll(new SheetScroll)
    , m_columnArea(new QWidget)
    , m_column(new ColumnLayout(m_columnArea))
    , m_buttons(new QHBoxLayout)
{
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_DeleteOnClose, lifetime == Lifetime::deletedOnClose);
    setWindowTitle(title);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // The sheet follows its content: an error line that appears makes it taller.
    outer->setSizeConstraint(QLayout::SetFixedSize);
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);

    m_column->setContentsMargins(margin, margin, margin, spacing);
    m_column->setSpacing(spacing);
    m_title->setText(title);
    m_title->setWordWrap(true);
    VessaTextPreferences::bindFont(m_title, titleSize, QFont::Bold);
    VessaTheme::bindForeground(m_title, VessaTheme::Token::Text);
    m_column->addWidget(m_title);
    // A sheet that heads itself otherwise (a title beside its cancel button) passes none.
    m_title->setVisible(!title.isEmpty());

    m_scroll->setFrameShape(QFrame::NoFrame);
    // The fields take the focus, never the frame around them.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(m_columnArea);
    m_columnArea->setAutoFillBackground(false);
    static_cast<ColumnLayout *>(m_column)->scroll = m_scroll;
    static_cast<ColumnLayout *>(m_column)->sheet = this;
    bodyLayout->addWidget(m_scroll, 1);

    m_buttons->setContentsMargins(margin, 0, margin, margin);
    m_buttons->setSpacing(12);
    m_buttons->addStretch(1);
    bodyLayout->addLayout(m_buttons);
    outer->addWidget(m_body);
}

void SheetFrame::setButtons(VessaButton *cancel, VessaButton *confirm, ButtonPlacement placement)
{
    m_cancel = cancel;
    m_confirm = confirm;
    if (cancel) {
        cancel->setRole(VessaButtonRole::Cancel);
        connect(cancel, &QAbstractButton::clicked, this, &SheetFrame::reject);
        m_buttons->addWidget(cancel);
    }
    if (placement == ButtonPlacement::apart) {
        // The stretch that led the row moves between the two buttons.
        if (QLayoutItem *first = m_buttons->itemAt(0); first && first->spacerItem())
            delete m_buttons->takeAt(0);
        m_buttons->addStretch(1);
    }
    if (confirm)
        m_buttons->addWidget(confirm);
}

void SheetFrame::setButtonRowNote(QWidget *note)
{
    // The note replaces the stretch that pushes the buttons to the end.
    if (QLayoutItem *first = m_buttons->itemAt(0); first && first->spacerItem())
        delete m_buttons->takeAt(0);
    m_buttons->insertWidget(0, note, 1);
}

VessaSensitive *SheetFrame::coverWhenPrivate(PrivacyPreferences *privacy)
{
    if (!m_cover)
        m_cover = new VessaSensitive(m_body, true, {}, privacy);
    return m_cover;
}

void SheetFrame::keepSize(int width, std::optional<int> height)
{
    vessaKeepInStep(this, "_sheetSize", &VessaTextPreferences::shared(), &VessaTextPreferences::sizeChanged,
                    [this, width, height] {
                        const int scaled = qRound(VessaTextPreferences::shared().scaled(width));
                        m_scroll->setFixedWidth(scaled);
                        m_scroll->updateGeometry();
                        if (height) {
                            // A set height is the whole sheet's; the column takes what the
                            // buttons leave.
                            layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
                            setFixedSize(scaled, *height);
                        }
                    });
}

void SheetFrame::keepFixedSize(int width, int height)
{
    m_scroll->setFixedWidth(width);
    layout()->setSizeConstraint(QLayout::SetDefaultConstraint);
    setFixedSize(width, height);
}

void SheetFrame::keepMinimumHeight(int height)
{
    // The frame's own layout honours the body's minimum; the column's scroll area takes
    // the extra height.
    m_body->setMinimumHeight(height);
}

void SheetFrame::setBusy(bool busy)
{
    m_busy = busy;
    if (m_cancel)
        m_cancel->setEnabled(!busy);
}

void SheetFrame::reject()
{
    if (m_busy)
        return;
    QDialog::reject();
}

void SheetFrame::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void SheetFrame::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && m_confirmsOnEnter && m_confirm) {
        if (m_confirm->isEnabled())
            m_confirm->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void SheetFrame::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), VessaTheme::background());
}

void SheetFrame::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    if (isVisible())
        keepOnScreen();
}

void SheetFrame::keepOnScreen()
{
    const QScreen *shown = screen();
    if (!shown || !isWindow())
        return;
    const QRect area = shown->availableGeometry();
    const QRect frame = frameGeometry();
    QPoint topLeft = frame.topLeft();
    // The right and bottom edges first, so that a sheet larger than the area keeps its
    // top left corner (its title and close controls) in view.
    topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - frame.width())));
    topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - frame.height())));
    if (topLeft != frame.topLeft())
        move(topLeft);
}

} // namespace zorvik
