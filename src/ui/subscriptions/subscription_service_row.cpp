/*
 * Builds the detail sheet's row for one service from the content that
 * SubscriptionServiceRowContent::make derives for the entry at `now`. The content's item list
 * decides which parts appear and in what order, and the constructor adds one widget or layout for
 * each item. The row never changes itself: activating a cadence, clicking a decision button or
 * clicking the manage button only calls the matching callback in Actions, if it is set.
 * DecisionButtons is a height-for-width container that places its buttons on one line while their
 * summed size hints fit, and stacks them otherwise. showEvent moves the keyboard focus to the
 * cadence picker at most once, when the row was built with that request.
 */
#include "ui/subscriptions/subscription_service_row.h"

#include "ui/design/merchant_icon.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"
#include "ui/subscriptions/subscription_labels.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace zorvik {

namespace {

using Item = SubscriptionServiceRowContent::Item;

// The decision buttons side by side while they fit the width, else one under another,
// always at the leading edge.
class DecisionButtons final : public QWidget {
public:
    // The same gap separates buttons side by side and buttons stacked one under another.
    static constexpr int gap = SubscriptionServiceRow::spacing;

    explicit DecisionButtons(QWidget *parent = nullptr) : QWidget(parent)
    {
        // Height-for-width makes the parent layout ask heightForWidth, so a narrow width gets the
        // taller, stacked height.
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    // The container becomes the button's parent and places it itself in resizeEvent;
    // updateGeometry makes the layout read the new size hints after each addition.
    void add(QWidget *button)
    {
        button->setParent(this);
        m_buttons.append(button);
        updateGeometry();
    }

    // Example: hints of 120 and 90 with a gap of 12 give 222, so a width of 222 keeps one line and
    // 221 stacks the buttons.
    bool fits(int width) const { return oneRowWidth() <= width; }

    QSize sizeHint() const override { return {oneRowWidth(), heightForWidth(oneRowWidth())}; }

    // Stacked, each button sits alone on its line, so the widest single button is the narrowest
    // width that still shows every button whole.
    QSize minimumSizeHint() const override
    {
        int widest = 0;
        for (QWidget *button : m_buttons)
            widest = qMax(widest, button->minimumSizeHint().width());
        return {widest, heightForWidth(widest)};
    }

    bool hasHeightForWidth() const override { return true; }

    // On one line the height is the tallest button; stacked, it is the sum plus the gaps. Example:
    // heights 32 and 40 give 40 on one line and 32 + 40 + 12 = 84 stacked.
    int heightForWidth(int width) const override
    {
        const bool oneRow = fits(width);
        int height = 0;
        for (QWidget *button : m_buttons) {
            const int h = buttonHeight(button, width);
            height = oneRow ? qMax(height, h) : height + h;
        }
        // Gaps go only between buttons, so an empty container reports 0.
        if (!oneRow && !m_buttons.isEmpty())
            height += gap * int(m_buttons.size() - 1);
        return height;
    }

protected:
    // Places the children by hand at every resize. Each button keeps its hint width, capped at the
    // container's width, and gets the height that buttonHeight computes for that width.
    void resizeEvent(QResizeEvent *) override
    {
        const bool oneRow = fits(width());
        const int rowHeight = oneRow ? height() : 0;
        int x = 0;
        int y = 0;
        for (QWidget *button : m_buttons) {
            const int w = qMin(width(), button->sizeHint().width());
            const int h = buttonHeight(button, width());
            if (oneRow) {
                button->setGeometry(x, (rowHeight - h) / 2, w, h);
                x += w + gap;
            } else {
                // Stacked buttons start at x = 0 and keep their own widths, so they line up at the
                // leading edge and are not stretched.
                button->setGeometry(0, y, w, h);
                y += h + gap;
            }
        }
    }

private:
    // The sum of the hint widths plus one gap between each pair; the qMax keeps an empty list at 0
    // instead of minus one gap.
    int oneRowWidth() const
    {
        int width = 0;
        for (QWidget *button : m_buttons)
            width += button->sizeHint().width();
        return width + gap * int(qMax<qsizetype>(0, m_buttons.size() - 1));
    }

    // A button that wraps its text is measured at the width it will actually get, so a capped
    // button grows taller instead of being cut.
    static int buttonHeight(QWidget *button, int width)
    {
        const int w = qMin(width, button->sizeHint().width());
        return button->hasHeightForWidth() ? button->heightForWidth(w) : button->sizeHint().height();
    }

    QList<QWidget *> m_buttons;
};

} // namespace

// The content is derived once, here; a later change of the entry or of the day needs a new row.
SubscriptionServiceRow::SubscriptionServiceRow(const SubscriptionEntry &entry, bool focusesCadence, Instant now,
                                               Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_entry(entry)
    , m_content(SubscriptionServiceRowContent::make(entry, now))
    , m_focusesCadence(focusesCadence)
    , m_actions(std::move(actions))
{
    vessaSetIdentifier(this, m_content.identifier, m_entry.title);
    auto *column = new QVBoxLayout(this);
    // The vertical margins equal the spacing, so the divider of the holding list does not touch
    // the text.
    column->setContentsMargins(0, spacing, 0, spacing);
    column->setSpacing(spacing);

    // Each part is built in the order of the content's items. A part that is not listed leaves its
    // member pointer null, and the accessors then return null.
    for (Item item : m_content.items) {
        switch (item) {
        case Item::header: {
            auto *header = new QHBoxLayout;
            header->setSpacing(spacing);
            // Aligned to the top, so the icon stays beside the first line when the name wraps.
            header->addWidget(new MerchantIcon(m_entry.brand, 28), 0, Qt::AlignTop);
            auto *names = new QVBoxLayout;
            names->setSpacing(8);
            QLabel *name = subscriptionLabel(m_content.title, nameSize, SubscriptionTone::text, QFont::DemiBold);
            name->setObjectName(QStringLiteral("subscription-service-title"));
            // The amount keeps its width; the name wraps into what is left.
            name->setMinimumWidth(1);
            names->addWidget(name);
            QLabel *status = subscriptionLabel(m_content.status, textSize, m_content.statusTone);
            status->setObjectName(QStringLiteral("subscription-service-status"));
            // Like the name, the status may shrink to any width and wraps instead of pushing the
            // amount out.
            status->setMinimumWidth(1);
            names->addWidget(status);
            names->addStretch(1);
            // The names column takes all the spare width (stretch 1), and the amounts column keeps
            // its natural width.
            header->addLayout(names, 1);
            auto *amounts = new QVBoxLayout;
            amounts->setSpacing(8);
            QLabel *amount = subscriptionLabel(m_content.amount, nameSize, SubscriptionTone::text, QFont::DemiBold);
            // The amount neither wraps nor shrinks (Fixed horizontally), so it always shows whole
            // at the right edge.
            amount->setWordWrap(false);
            amount->setAlignment(Qt::AlignRight);
            amount->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            amount->setObjectName(QStringLiteral("subscription-service-amount"));
            amounts->addWidget(amount, 0, Qt::AlignRight);
            QLabel *caption = subscriptionLabel(SubscriptionServiceRowContent::lastPaymentCaption, textSize, SubscriptionTone::secondaryText);
            caption->setWordWrap(false);
            amounts->addWidget(caption, 0, Qt::AlignRight);
            amounts->addStretch(1);
            header->addLayout(amounts);
            column->addLayout(header);
            break;
        }
        case Item::payment:
            column->addWidget(subscriptionLabel(m_content.paymentLine, textSize, SubscriptionTone::secondaryText));
            break;
        case Item::end:
            // value_or gives an empty text when the optional holds no line.
            column->addWidget(subscriptionLabel(m_content.endLine.value_or(QString()), textSize, SubscriptionTone::secondaryText));
            break;
        case Item::note:
            m_note = subscriptionLabel(m_content.note.value_or(QString()), textSize, SubscriptionTone::secondaryText);
            // The note can be selected with the mouse and the keyboard, so it can be copied.
            m_note->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            m_note->setObjectName(QStringLiteral("subscription-service-note"));
            column->addWidget(m_note);
            break;
        case Item::renewal:
            m_renewal = subscriptionLabel(m_content.renewalLine.value_or(QString()), textSize, m_content.renewalTone);
            m_renewal->setObjectName(QStringLiteral("subscription-service-renewal"));
            column->addWidget(m_renewal);
            break;
        case Item::cadence: {
            auto *line = new QHBoxLayout;
            line->setSpacing(8);
            QLabel *title = subscriptionLabel(SubscriptionServiceRowContent::cadenceTitle, textSize, SubscriptionTone::text);
            title->setWordWrap(false);
            line->addWidget(title);
            m_cadence = new QComboBox;
            VessaTextPreferences::bindFont(m_cadence, textSize);
            title->setBuddy(m_cadence);
            // The choices are copied once. The combo items are added in the same order, so a combo
            // index is also an index into `choices`, which the activated handler relies on.
            const auto choices = SubscriptionServiceRowContent::cadenceChoices();
            {
                // Filling and showing the stored cadence is no choice of the user's.
                const QSignalBlocker quiet(m_cadence);
                // If no choice matches the stored cadence, the combo keeps the index it set itself
                // when the first item was added.
                for (const auto &choice : choices) {
                    m_cadence->addItem(choice.title);
                    if (choice.cadence == m_content.cadence)
                        m_cadence->setCurrentIndex(m_cadence->count() - 1);
                }
            }
            vessaSetIdentifier(m_cadence, m_content.cadenceIdentifier, m_content.cadenceLabel);
            // QComboBox::activated fires only on a user's choice, not on the setCurrentIndex
            // above. The bounds check guards the lookup into the copied choices.
            connect(m_cadence, &QComboBox::activated, this, [this, choices](int index) {
                if (index >= 0 && index < choices.size() && m_actions.setCadence)
                    m_actions.setCadence(choices[index].cadence);
            });
            // The wrapper caps the label and the picker together at cadenceWidth. The picker's
            // stretch of 1 takes what the label leaves, and AlignLeft keeps the whole line at the
            // leading edge.
            auto *picker = new QWidget;
            picker->setMaximumWidth(cadenceWidth);
            picker->setLayout(line);
            line->setContentsMargins(0, 0, 0, 0);
            line->addWidget(m_cadence, 1);
            column->addWidget(picker, 0, Qt::AlignLeft);
            break;
        }
        case Item::cost: {
            QLabel *cost = subscriptionLabel(m_content.costLine.value_or(QString()), textSize, SubscriptionTone::secondaryText);
            cost->setObjectName(QStringLiteral("subscription-service-cost"));
            column->addWidget(cost);
            break;
        }
        case Item::actions: {
            // Each button goes both into the layout container and into m_decisionButtons, which
            // decisionButtons() returns.
            auto *buttons = new DecisionButtons;
            for (const auto &action : m_content.actions) {
                auto *button = new VessaSecondaryButton(action.title);
                button->setAccessibleName(action.accessibleLabel);
                // The decision is captured by value, one for each button, so each click sends its
                // own decision.
                connect(button, &QAbstractButton::clicked, this, [this, decision = action.decision] {
                    if (m_actions.decide)
                        m_actions.decide(decision);
                });
                buttons->add(button);
                m_decisionButtons.append(button);
            }
            column->addWidget(buttons);
            break;
        }
        case Item::manage:
            // Editing status and note happens outside the row, so this button only asks through
            // `manage`.
            m_manage = new VessaSecondaryButton(SubscriptionServiceRowContent::manageTitle);
            vessaSetIdentifier(m_manage, SubscriptionServiceRowContent::manageIdentifier, m_content.manageLabel);
            connect(m_manage, &QAbstractButton::clicked, this, [this] {
                if (m_actions.manage)
                    m_actions.manage();
            });
            column->addWidget(m_manage, 0, Qt::AlignLeft);
            break;
        }
    }
}

// The flag is cleared on every show, also when no picker exists, so a later hide and show of the
// same row never takes the focus again.
void SubscriptionServiceRow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_focusesCadence && m_cadence)
        m_cadence->setFocus(Qt::OtherFocusReason);
    // Only as the row first appears.
    m_focusesCadence = false;
}

} // namespace zorvik
