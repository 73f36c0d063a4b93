#include "ui/design/vessa_sensitive.h"

#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_layout.h"
#include "ui/design/vessa_shown.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

namespace zorvik {

namespace {
constexpr qreal coverRadius = 6;
// The desktop's body text, which the bullets keep whatever the text-size step.
constexpr qreal bulletSize = 13;
constexpr qreal explanationSize = 12;

// The slot's layout: the content fills the slot. Its changes reach the holder's layout at
// once, also while the mask hides the slot (a hidden widget's layout is not activated).
class SlotLayout final : public QVBoxLayout {
public:
    explicit SlotLayout(QWidget *slot)
        : QVBoxLayout(slot)
    {
        setContentsMargins(0, 0, 0, 0);
        setSpacing(0);
        // The holder decides the slot's size.
        setSizeConstraint(QLayout::SetNoConstraint);
    }

    void invalidate() override
    {
        QVBoxLayout::invalidate();
        if (holderLayout)
            holderLayout->invalidate();
    }

    QPointer<QLayout> holderLayout;
};

// The holder's layout: sized exactly as the content asks, the slot and the cover both
// filling the holder.
class CoverLayout final : public QLayout {
public:
    CoverLayout(QWidget *holder, QWidget *slot, QWidget *cover)
        : QLayout(holder)
        , m_slot(slot)
        , m_cover(cover)
    {
        setContentsMargins(0, 0, 0, 0);
        setSizeConstraint(QLayout::SetNoConstraint);
        static_cast<SlotLayout *>(slot->layout())->holderLayout = this;
        invalidate();
    }

    void addItem(QLayoutItem *item) override { delete item; }
    int count() const override { return 0; }
    QLayoutItem *itemAt(int) const override { return nullptr; }
    QLayoutItem *takeAt(int) override { return nullptr; }

    QSize sizeHint() const override { return inner()->totalSizeHint(); }
    QSize minimumSize() const override { return inner()->totalMinimumSize(); }
    QSize maximumSize() const override { return inner()->totalMaximumSize(); }
    Qt::Orientations expandingDirections() const override { return inner()->expandingDirections(); }
    bool hasHeightForWidth() const override { return inner()->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return inner()->totalHeightForWidth(width); }
    int minimumHeightForWidth(int width) const override { return inner()->totalMinimumHeightForWidth(width); }

    void invalidate() override
    {
        QLayout::invalidate();
        // The content's own limits (a fixed width, say) bind the holder too, and the parent
        // layout hears of a change at once, as it would from the content itself, rather
        // than when the holder's layout next runs.
        if (QWidget *holder = parentWidget()) {
            QSize minimum = minimumSize();
            // Content that rewraps takes its height from the width it gets, not from
            // its narrowest arrangement.
            if (hasHeightForWidth())
                minimum.setHeight(0);
            holder->setMinimumSize(minimum);
            holder->setMaximumSize(maximumSize());
            holder->updateGeometry();
        }
    }

    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        m_slot->setGeometry(rect);
        // Laid out now even while hidden, so the content's geometry is never stale.
        inner()->setGeometry(QRect(QPoint(0, 0), rect.size()));
        if (m_cover)
            m_cover->setGeometry(rect);
    }

private:
    QLayout *inner() const { return m_slot->layout(); }

    QWidget *m_slot;
    QPointer<QWidget> m_cover;
};

class SensitiveHolder final : public QWidget {
public:
    SensitiveHolder()
    {
        setObjectName(QStringLiteral("privacy-holder"));
        slot = new QWidget(this);
        slot->setObjectName(QStringLiteral("privacy-slot"));
        new SlotLayout(slot);
    }

    ~SensitiveHolder() override
    {
        // The cover watches the content, which dies with the slot below.
        dying = true;
        delete cover;
    }

    bool dying = false;
    QWidget *slot;
    QPointer<QWidget> cover;
};
} // namespace

VessaSensitive::VessaSensitive(QWidget *content, bool canDismiss, std::function<void()> onDismiss,
                               PrivacyPreferences *privacy)
    : m_privacy(privacy ? privacy : &PrivacyPreferences::shared())
    , m_content(content)
    , m_canDismiss(canDismiss)
    , m_onDismiss(std::move(onDismiss))
{
    setObjectName(QStringLiteral("privacy-cover"));
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents, !canDismiss);
    auto *holder = new SensitiveHolder;
    holder->cover = this;
    m_slot = holder->slot;
    setParent(holder);
    QWidget::hide();
    new CoverLayout(holder, m_slot, this);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(12);
    column->setContentsMargins(4, 4, 4, 4);
    // Exactly the content's size, even where the bullets would want more.
    column->setSizeConstraint(QLayout::SetNoConstraint);
    column->addStretch(1);
    m_bullets = new VessaLabel(bullets, this);
    m_bullets->setObjectName(QStringLiteral("privacy-bullets"));
    m_bullets->setAccessibleName(bulletsAccessibleName);
    m_bullets->setAlignment(Qt::AlignCenter);
    m_bullets->setFont(VessaTextPreferences::fixedFont(bulletSize));
    VessaTheme::bindForeground(m_bullets, VessaTheme::Token::SecondaryText);
    column->addWidget(m_bullets, 0, Qt::AlignHCenter);
    if (canDismiss) {
        m_explanation = new VessaLabel(explanation, this);
        m_explanation->setObjectName(QStringLiteral("privacy-explanation"));
        m_explanation->setAlignment(Qt::AlignCenter);
        m_explanation->setWordWrap(true);
        VessaTextPreferences::bindFont(m_explanation, explanationSize);
        VessaTheme::bindForeground(m_explanation, VessaTheme::Token::Text);
        column->addWidget(m_explanation);
        m_close = new VessaButton(closeTitle, VessaButton::Kind::Secondary, this);
        m_close->setObjectName(QStringLiteral("privacy-close"));
        m_close->setRole(VessaButtonRole::Cancel);
        m_close->setShortcut(QKeySequence(Qt::Key_Escape));
        connect(m_close, &QAbstractButton::clicked, this, &VessaSensitive::dismiss);
        column->addWidget(m_close, 0, Qt::AlignHCenter);
    }
    column->addStretch(1);

    adoptContent();
    content->installEventFilter(this);
    // Without its content the holder would stand empty in the layout.
    connect(content, &QObject::destroyed, this, [holder] {
        holder->hide();
        holder->deleteLater();
    });
    connect(m_privacy, &PrivacyPreferences::isEnabledChanged, this, &VessaSensitive::apply);
    apply(m_privacy->isEnabled());
}

VessaSensitive::~VessaSensitive()
{
    // A cover removed on its own gives the value back.
    if (auto *holder = static_cast<SensitiveHolder *>(parentWidget()); holder && !holder->dying) {
        m_slot->setEnabled(true);
        m_slot->show();
    }
}

void VessaSensitive::adoptContent()
{
    QWidget *content = m_content;
    QWidget *holder = parentWidget();
    if (!content || !holder || content->parentWidget() == m_slot)
        return;
    const bool hiddenByScreen = content->isHidden() && content->testAttribute(Qt::WA_WState_ExplicitShowHide);
    holder->setSizePolicy(content->sizePolicy());
    QWidget *parent = content->parentWidget();
    QLayoutItem *replaced = parent ? VessaLayout::replaceWidgetIn(parent->layout(), content, holder) : nullptr;
    // A holder placed anywhere but in the content's layout item would lie over its
    // neighbours and never follow the layout: content that is not in a layout is a fault.
    if (parent && !replaced)
        qCritical("A privacy cover found no layout item to take over from %s \"%s\" in %s",
                  content->metaObject()->className(), qPrintable(content->objectName()),
                  parent->metaObject()->className());
    // Gone before the slot's item is made, which would otherwise not register with the
    // content and so never hear that its size changed.
    delete replaced;
    m_slot->layout()->addWidget(content);
    vessaSetShown(content, !hiddenByScreen);
    // A holder without a parent would open as a window of its own.
    if (holder->parentWidget() || hiddenByScreen)
        vessaSetShown(holder, !hiddenByScreen);
}

bool VessaSensitive::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content) {
        switch (event->type()) {
        // The screen shows or hides the value: the holder follows, the mask stays as it is.
        case QEvent::ShowToParent:
            // A holder outside any parent would open as a window of its own.
            if (m_content->parentWidget() == m_slot && holder()->parentWidget())
                holder()->show();
            break;
        case QEvent::HideToParent:
            if (m_content->parentWidget() == m_slot)
                holder()->hide();
            break;
        case QEvent::ParentChange:
            // Moved into another layout: follow it there once the layout holds it.
            if (m_content->parentWidget() != m_slot)
                QMetaObject::invokeMethod(this, &VessaSensitive::adoptContent, Qt::QueuedConnection);
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void VessaSensitive::apply(bool enabled)
{
    if (enabled == m_masking)
        return;
    m_masking = enabled;
    // A hidden slot is also silent for assistive tools and out of the focus chain.
    if (enabled) {
        m_slot->hide();
        m_slot->setEnabled(false);
        QWidget::show();
        raise();
    } else {
        QWidget::hide();
        m_slot->setEnabled(true);
        m_slot->show();
    }
}

void VessaSensitive::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(VessaTheme::inset());
    painter.drawRoundedRect(rect(), coverRadius, coverRadius);
}

void VessaSensitive::dismiss()
{
    if (m_onDismiss) {
        m_onDismiss();
        return;
    }
    if (QWidget *window = this->window())
        window->close();
}

VessaSensitive *vessaSensitive(QWidget *content, bool canDismiss, std::function<void()> onDismiss)
{
    return new VessaSensitive(content, canDismiss, std::move(onDismiss));
}

} // namespace zorvik
