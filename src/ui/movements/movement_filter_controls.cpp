/*
 * Builds the movement filter form, which edits a shared MovementFilterBinding: a card holding
 * pickers, a shortcut button, a collapsible dates-and-amounts group, a validation line and a reset
 * button. Each user signal (activated, toggled, textEdited, dateChanged, clicked) writes one field
 * through m_filter->edit, or replaces the filter through setFilter. The binding's filterChanged
 * then runs refresh, which rewrites every control from the filter. The category and currency
 * option lists depend on the current filter and on the stored m_categories and m_currencies. So
 * the activated handlers rebuild the same lists to turn a combo index back into a value. During
 * refresh, signals that fire on programmatic changes are blocked, so the round trip does not call
 * edit again.
 */
#include "ui/movements/movement_filter_controls.h"

#include "core/movements/movement_filter_binding.h"
#include "core/movements/movement_filter_options.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_day_picker.h"
#include "ui/design/vessa_label.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/design/vessa_theme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// Returns a word-wrapped label whose font follows the shared text-size preference at
// smallTextSize, and whose colour follows the given theme token.
QLabel *smallText(const QString &text, VessaTheme::Token colour, QWidget *parent)
{
    auto *label = new VessaLabel(text, parent);
    label->setWordWrap(true);
    VessaTextPreferences::bindFont(label, MovementFilterControls::smallTextSize);
    VessaTheme::bindForeground(label, colour);
    return label;
}

// A control with its label before it, as the form's labelled rows show them.
QWidget *labelled(const QString &title, QWidget *control, QWidget *parent, bool stretch = false)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *label = new VessaLabel(title, row);
    // The buddy sends the label's mnemonic focus to the control. The accessible name set below
    // gives screen readers the same title.
    label->setBuddy(control);
    layout->addWidget(label);
    // With stretch, the control takes the free width of the row. Without it, a trailing stretch
    // keeps the label and control packed to the left.
    layout->addWidget(control, stretch ? 1 : 0);
    if (!stretch)
        layout->addStretch(1);
    control->setAccessibleName(title);
    return row;
}

// The combo sizes itself to its longest entry.
QComboBox *picker(QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return box;
}

// Refills a combo from options and selects the entry whose value equals current. With duplicate
// values, the last match wins. If nothing matches, the first entry stays selected, because adding
// to an empty combo selects index 0. Empty options leave the box empty at index -1.
template <typename Value>
void fill(QComboBox *box, const QList<MovementFilterOptions::Option<Value>> &options, const Value &current)
{
    // Blocking keeps clear, addItem and setCurrentIndex from emitting index-change signals while
    // the box is rebuilt.
    const QSignalBlocker quiet(box);
    box->clear();
    for (const auto &option : options) {
        box->addItem(option.title);
        if (option.value == current)
            box->setCurrentIndex(box->count() - 1);
    }
}

// The text goes to the filter exactly as typed. Nothing here parses or checks it. The placeholder
// shows only while the field is empty.
QLineEdit *amountField(const QString &placeholder, const QString &identifier, const QString &title, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    vessaSetIdentifier(field, identifier, title);
    return field;
}

} // namespace

// Copies of the categories and currencies are kept because refresh and the activated handlers
// rebuild option lists from them on each change.
MovementFilterControls::MovementFilterControls(MovementFilterBinding *filter, const QList<CategoryValue> &categories,
                                               const QStringList &currencies, std::function<void()> reset,
                                               QWidget *parent)
    : QWidget(parent), m_filter(filter), m_categories(categories), m_currencies(currencies)
{
    // The plain controls inherit this; the small texts and buttons size themselves.
    VessaTextPreferences::bindFont(this, controlTextSize);
    // The widget is just a card. Inside it, one column with 12-pixel spacing stacks every row.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *card = new VessaCard(this);
    outer->addWidget(card);
    auto *content = new QWidget(card);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    card->setContent(content);

    m_documents = picker(content);
    vessaSetIdentifier(m_documents, QStringLiteral("movement-document-filter"), QStringLiteral("Doklady"));
    column->addWidget(labelled(QStringLiteral("Doklady"), m_documents, content));
    // The index maps straight into documents(), which refresh fills in the same order.
    // QList::value returns a default-built option for an index out of range, such as -1.
    connect(m_documents, &QComboBox::activated, this, [this](int index) {
        m_filter->edit([index](MovementFilter &f) { f.documents = MovementFilterOptions::documents().value(index).value; });
    });

    m_missingDocuments = new VessaButton(QStringLiteral("Výdaje bez dokladu"), VessaButton::Kind::Secondary, content);
    vessaSetIdentifier(m_missingDocuments, QStringLiteral("movement-missing-documents"), QStringLiteral("Výdaje bez dokladu"));
    column->addWidget(m_missingDocuments, 0, Qt::AlignLeft);
    // This replaces the whole filter with the one missingDocumentExpenses derives from the current
    // filter, instead of editing a single field.
    connect(m_missingDocuments, &QAbstractButton::clicked, this,
            [this] { m_filter->setFilter(MovementFilterOptions::missingDocumentExpenses(m_filter->filter())); });

    m_category = picker(content);
    // The box is at least 12 characters wide and takes the row's free width (stretch is true
    // below), since category titles can be long.
    m_category->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_category->setMinimumContentsLength(12);
    column->addWidget(labelled(QStringLiteral("Kategorie"), m_category, content, true));
    connect(m_category, &QComboBox::activated, this, [this](int index) {
        // The list depends on the filter and m_categories, so it is rebuilt here to match what
        // refresh put in the box. The bounds check ignores an index the list does not have.
        const auto options = MovementFilterOptions::categories(m_filter->filter(), m_categories);
        if (index >= 0 && index < options.size())
            m_filter->edit([&options, index](MovementFilter &f) { f.category = options[index].value; });
    });
    m_direction = picker(content);
    column->addWidget(labelled(QStringLiteral("Typ"), m_direction, content));
    connect(m_direction, &QComboBox::activated, this, [this](int index) {
        // directions() depends on nothing else, but the same bounds check applies.
        const auto options = MovementFilterOptions::directions();
        if (index >= 0 && index < options.size())
            m_filter->edit([&options, index](MovementFilter &f) { f.direction = options[index].value; });
    });
    m_currency = picker(content);
    column->addWidget(labelled(QStringLiteral("Měna"), m_currency, content));
    connect(m_currency, &QComboBox::activated, this, [this](int index) {
        // The currency list depends on the filter as well as m_currencies, just as the category
        // list does.
        const auto options = MovementFilterOptions::currencies(m_filter->filter(), m_currencies);
        if (index >= 0 && index < options.size())
            m_filter->edit([&options, index](MovementFilter &f) { f.currency = options[index].value; });
    });

    // The warning is hidden or shown by refresh, according to isCategoryUnavailable.
    m_categoryWarning = smallText(MovementFilterOptions::unavailableCategoryWarning, VessaTheme::Token::Warning, content);
    column->addWidget(m_categoryWarning);

    m_disclosure = new QToolButton(content);
    m_disclosure->setText(QStringLiteral("Datum a částka"));
    m_disclosure->setAutoRaise(true);
    m_disclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The right arrow marks the collapsed state. The click handler below switches it to a down
    // arrow while open.
    m_disclosure->setArrowType(Qt::RightArrow);
    vessaSetIdentifier(m_disclosure, QStringLiteral("movement-filter-dates-amounts"), QStringLiteral("Datum a částka"));
    column->addWidget(m_disclosure, 0, Qt::AlignLeft);

    // This group holds the date switch, the date pickers, the amount fields and their note. It
    // starts hidden.
    m_disclosed = new QWidget(content);
    auto *group = new QVBoxLayout(m_disclosed);
    group->setContentsMargins(0, 0, 0, 0);
    group->setSpacing(12);
    m_usesDates = new QCheckBox(QStringLiteral("Omezit podle data"), m_disclosed);
    group->addWidget(m_usesDates);
    // toggled also fires on setChecked, which is why refresh blocks this box's signals before
    // setting it.
    connect(m_usesDates, &QCheckBox::toggled, this,
            [this](bool on) { m_filter->edit([on](MovementFilter &f) { f.usesDates = on; }); });
    // The row of date pickers is shown only while the filter's usesDates is set.
    m_dates = new QWidget(m_disclosed);
    auto *dates = new QHBoxLayout(m_dates);
    dates->setContentsMargins(0, 0, 0, 0);
    dates->setSpacing(16);
    // A start after the end is the validation line's to report.
    m_from = new VessaDayPicker(m_dates);
    m_through = new VessaDayPicker(m_dates);
    dates->addWidget(labelled(QStringLiteral("Od"), m_from, m_dates));
    dates->addWidget(labelled(QStringLiteral("Do"), m_through, m_dates));
    dates->addStretch(1);
    group->addWidget(m_dates);
    // Both pickers go through pickDay. The flag chooses whether the start or the end bound is
    // written.
    connect(m_from, &QDateEdit::dateChanged, this, [this](const QDate &day) { pickDay(true, day); });
    connect(m_through, &QDateEdit::dateChanged, this, [this](const QDate &day) { pickDay(false, day); });
    m_minimum = amountField(QStringLiteral("Bez minima"), QStringLiteral("movement-filter-min"), QStringLiteral("Částka od"),
                            m_disclosed);
    m_maximum = amountField(QStringLiteral("Bez maxima"), QStringLiteral("movement-filter-max"), QStringLiteral("Částka do"),
                            m_disclosed);
    group->addWidget(labelled(QStringLiteral("Částka od"), m_minimum, m_disclosed, true));
    group->addWidget(labelled(QStringLiteral("Částka do"), m_maximum, m_disclosed, true));
    // textEdited fires only on user typing, not on setText, so refresh writing these fields does
    // not echo back into the filter.
    connect(m_minimum, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_filter->edit([&text](MovementFilter &f) { f.minimumAmount = text; }); });
    connect(m_maximum, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_filter->edit([&text](MovementFilter &f) { f.maximumAmount = text; }); });
    group->addWidget(smallText(MovementFilterOptions::amountNote, VessaTheme::Token::SecondaryText, m_disclosed));
    m_disclosed->setVisible(false);
    column->addWidget(m_disclosed);
    connect(m_disclosure, &QToolButton::clicked, this, [this] {
        // Visibility decides the new state, so the arrow and the group always change together. The
        // first click opens the group.
        const bool open = m_disclosed->isHidden();
        m_disclosure->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        m_disclosed->setVisible(open);
    });

    // This starts empty. refresh sets its text and shows it only when the filter reports a
    // validation message.
    m_validation = smallText({}, VessaTheme::Token::Warning, content);
    vessaSetIdentifier(m_validation, QStringLiteral("movement-filter-error"));
    column->addWidget(m_validation);

    m_reset = new VessaButton(QStringLiteral("Zrušit filtry a hledání"), VessaButton::Kind::Secondary, content);
    column->addWidget(m_reset, 0, Qt::AlignLeft);
    // The callback is moved into the lambda. An empty std::function is skipped, so the button then
    // does nothing.
    connect(m_reset, &QAbstractButton::clicked, this, [reset = std::move(reset)] {
        if (reset)
            reset();
    });

    // Every filter change rewrites the controls. The direct call sets them up from the filter in
    // force before any change arrives.
    connect(m_filter, &MovementFilterBinding::filterChanged, this, &MovementFilterControls::refresh);
    refresh();
}

void MovementFilterControls::setCategories(const QList<CategoryValue> &categories)
{
    // A new list can change the category options and the unavailable-category warning, so refresh
    // runs at once.
    m_categories = categories;
    refresh();
}

void MovementFilterControls::setCurrencies(const QStringList &currencies)
{
    // A new currency list changes the currency options, so refresh rebuilds them.
    m_currencies = currencies;
    refresh();
}

void MovementFilterControls::pickDay(bool start, const QDate &day)
{
    // Writes the start or end bound through pickedDay, passing the bound it replaces together with
    // the picked year, month and day.
    m_filter->edit([start, &day](MovementFilter &f) {
        Instant &bound = start ? f.from : f.through;
        bound = MovementFilterOptions::pickedDay(bound, day.year(), day.month(), day.day());
    });
}

// Rewrites every control from the binding's current filter. It runs after each filterChanged and
// after setCategories or setCurrencies.
void MovementFilterControls::refresh()
{
    const MovementFilter &filter = m_filter->filter();
    fill(m_documents, MovementFilterOptions::documents(), filter.documents);
    fill(m_category, MovementFilterOptions::categories(filter, m_categories), filter.category);
    fill(m_direction, MovementFilterOptions::directions(), filter.direction);
    fill(m_currency, MovementFilterOptions::currencies(filter, m_currencies), filter.currency);
    m_categoryWarning->setVisible(MovementFilterOptions::isCategoryUnavailable(filter, m_categories));
    {
        // Without the blocker, setChecked would emit toggled and write usesDates straight back
        // through edit.
        const QSignalBlocker quiet(m_usesDates);
        m_usesDates->setChecked(filter.usesDates);
    }
    m_dates->setVisible(filter.usesDates);
    m_from->showDay(filter.from);
    m_through->showDay(filter.through);
    // Only a differing text is set, so typing keeps its cursor.
    for (auto [field, text] : {std::pair{m_minimum, &filter.minimumAmount}, std::pair{m_maximum, &filter.maximumAmount}})
        if (field->text() != *text)
            field->setText(*text);
    // An empty optional clears and hides the line. A message sets the text and shows it.
    const std::optional<QString> message = filter.validationMessage();
    m_validation->setText(message.value_or(QString()));
    m_validation->setVisible(message.has_value());
    // The reset button appears only while the filter counts as active.
    m_reset->setVisible(filter.isActive());
}

} // namespace zorvik
