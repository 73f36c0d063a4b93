/*
 * Declares the filter form widget, which edits a MovementFilterBinding through its child controls.
 * It exposes each control through an accessor so callers can reach the widgets directly.
 */
#pragma once

#include "core/categories/category_value.h"
#include "ui/design/vessa_day_picker.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QToolButton;

namespace zorvik {

class MovementFilterBinding;
class VessaButton;

// The form of the filters popover: every criterion but the search text, the variable
// symbol and the movement list. Each control writes straight into the bound filter and
// shows whatever the filter holds now; "Datum a částka" starts collapsed.
class MovementFilterControls : public QWidget {
    Q_OBJECT

public:
    // Point sizes passed to VessaTextPreferences::bindFont: the smaller one for the warning and
    // note labels, the larger one inherited by the plain controls.
    static constexpr qreal smallTextSize = 12;
    static constexpr qreal controlTextSize = 13;

    MovementFilterControls(MovementFilterBinding *filter, const QList<CategoryValue> &categories,
                           const QStringList &currencies, std::function<void()> reset, QWidget *parent = nullptr);

    // Replaces the stored list and refreshes at once, so the category options and warning follow
    // it.
    void setCategories(const QList<CategoryValue> &categories);
    // Replaces the stored currencies and refreshes, which rebuilds the currency options.
    void setCurrencies(const QStringList &currencies);

    // Each accessor returns a child widget created in the constructor and owned by its Qt parent.
    QComboBox *documentPicker() const { return m_documents; }
    VessaButton *missingDocumentsButton() const { return m_missingDocuments; }
    QComboBox *categoryPicker() const { return m_category; }
    QComboBox *directionPicker() const { return m_direction; }
    QComboBox *currencyPicker() const { return m_currency; }
    QLabel *categoryWarning() const { return m_categoryWarning; }
    QToolButton *datesAndAmountsToggle() const { return m_disclosure; }
    QWidget *datesAndAmounts() const { return m_disclosed; }
    QCheckBox *usesDatesSwitch() const { return m_usesDates; }
    QWidget *datePickers() const { return m_dates; }
    QDateEdit *fromPicker() const { return m_from; }
    QDateEdit *throughPicker() const { return m_through; }
    QLineEdit *minimumField() const { return m_minimum; }
    QLineEdit *maximumField() const { return m_maximum; }
    QLabel *validationLabel() const { return m_validation; }
    VessaButton *resetButton() const { return m_reset; }

private:
    // Rewrites all controls from the bound filter. It is connected to filterChanged.
    void refresh();
    // start chooses between the from and through bounds of the filter.
    void pickDay(bool start, const QDate &day);

    // Every control writes into this binding and refresh reads from it. The class never deletes
    // it.
    MovementFilterBinding *m_filter;
    // These lists stay alongside the filter because the category and currency options are built
    // from both.
    QList<CategoryValue> m_categories;
    QStringList m_currencies;
    QComboBox *m_documents;
    VessaButton *m_missingDocuments;
    QComboBox *m_category;
    QComboBox *m_direction;
    QComboBox *m_currency;
    QLabel *m_categoryWarning;
    QToolButton *m_disclosure;
    QWidget *m_disclosed;
    QCheckBox *m_usesDates;
    QWidget *m_dates;
    VessaDayPicker *m_from;
    VessaDayPicker *m_through;
    QLineEdit *m_minimum;
    QLineEdit *m_maximum;
    QLabel *m_validation;
    VessaButton *m_reset;
};

} // namespace zorvik
