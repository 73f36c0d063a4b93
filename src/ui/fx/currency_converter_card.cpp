/*
 * Converts an amount between two currencies at the ČNB rates for a chosen Prague calendar day. The
 * currency pair lives in CurrencyPreferences, so picking, swapping and outside changes all go
 * through its change signals, which redraw the card. The date is held as the instant m_date, and
 * the date edit only mirrors it. refresh is the single redraw: it re-syncs the date edit and both
 * pickers, fetches the packet for m_date from the history model and the rate cache, builds a
 * CurrencyConverterView, and shows the result, input-error or missing-rate block that matches its
 * kind. A 15-second timer updates only the load button and the next-attempt line.
 */
#include "ui/fx/currency_converter_card.h"

#include "core/fx/cnb_history_model.h"
#include "core/fx/cnb_rate_cache.h"
#include "core/fx/currency_preferences.h"
#include "foundation/prague_calendar.h"
#include "platform/clock.h"
#include "ui/design/privacy_preferences.h"
#include "ui/design/vessa_accessibility.h"
#include "ui/design/vessa_button.h"
#include "ui/design/vessa_card.h"
#include "ui/design/vessa_fitting_label.h"
#include "ui/design/vessa_sensitive.h"
#include "ui/design/vessa_shown.h"
#include "ui/design/vessa_text_preferences.h"
#include "ui/fx/fx_texts.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace zorvik {

namespace {

// The date is taken from PragueCalendar's fields, not the local time zone, so the date edit shows
// the Prague day of the instant.
QDate pragueDate(Instant t)
{
    const PragueDateFields fields = PragueCalendar::fields(t);
    return QDate(fields.year, fields.month, fields.day);
}

// A caption over a menu of codes, both as wide as the column.
QComboBox *addPicker(QHBoxLayout *row, const QString &title, const QString &identifier)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(6);
    column->addWidget(fxLabel(title, 12, VessaTheme::Token::SecondaryText));
    auto *picker = new QComboBox;
    vessaSetIdentifier(picker, identifier, title);
    // The menu is at least four characters wide and expands sideways. With stretch 1 on each
    // column, the two pickers split the row equally around the swap button.
    picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker->setMinimumContentsLength(4);
    picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    VessaTextPreferences::bindFont(picker, 13);
    column->addWidget(picker);
    row->addLayout(column, 1);
    return picker;
}

} // namespace

CurrencyConverterCard::CurrencyConverterCard(CurrencyPreferences &preferences, const ViewEnvironment &environment,
                                             CancellationToken stop, QWidget *parent)
    : VessaCard(parent)
    , m_preferences(preferences)
    , m_environment(environment)
    , m_date(environment.clock->now())
    , m_dateEdit(new QDateEdit)
    , m_today(new VessaButton(QStringLiteral("Dnes")))
    , m_load(new VessaButton)
    , m_amount(new QLineEdit(QStringLiteral("100")))
    , m_swap(new VessaButton)
    , m_result(new VessaFittingLabel(26, QFont::Bold, resultMinimumScale))
    , m_rateLine(fxLabel(QString(), 12, VessaTheme::Token::SecondaryText))
    , m_copy(new VessaButton(QStringLiteral("Kopírovat výsledek")))
    , m_resultBlock(new QWidget)
    , m_inputError(fxLabel(CurrencyConverterView::inputErrorText, 12, VessaTheme::Token::Warning))
    , m_missingRate(fxLabel(CurrencyConverterView::missingRateText, 12, VessaTheme::Token::Warning))
    , m_nextAttempt(fxLabel(QString(), 12, VessaTheme::Token::SecondaryText))
    , m_timeline(new QTimer(this))
    , m_stop(std::move(stop))
{
    setTitle(QStringLiteral("Převodník"));
    setAccent(VessaTheme::Token::Teal);
    vessaSetIdentifier(this, QStringLiteral("currency-converter"));

    m_dateEdit->setCalendarPopup(true);
    m_dateEdit->setDisplayFormat(QStringLiteral("d. M. yyyy"));
    m_dateEdit->setMinimumDate(pragueDate(CurrencyConverterView::earliestDay()));
    VessaTextPreferences::bindFont(m_dateEdit, 13);
    vessaSetIdentifier(m_dateEdit, QStringLiteral("currency-converter-date"), QStringLiteral("Den kurzu"));
    vessaSetIdentifier(m_today, QStringLiteral("currency-converter-today"), QStringLiteral("Dnes"));
    m_load->setSymbol(QStringLiteral("arrow.clockwise"));
    m_load->setToolTip(QStringLiteral("Načíst lístek ČNB pro zvolený den"));
    vessaSetIdentifier(m_load, QStringLiteral("currency-converter-refresh"), QStringLiteral("Načíst kurz pro den"));
    auto *dayRow = new QHBoxLayout;
    dayRow->setSpacing(8);
    dayRow->addWidget(fxLabel(QStringLiteral("Den kurzu"), 12, VessaTheme::Token::SecondaryText));
    dayRow->addWidget(m_dateEdit);
    dayRow->addStretch(1);
    dayRow->addWidget(m_today);
    dayRow->addWidget(m_load);

    auto *amountBlock = new QVBoxLayout;
    amountBlock->setSpacing(6);
    amountBlock->addWidget(fxLabel(QStringLiteral("Částka"), 12, VessaTheme::Token::SecondaryText));
    m_amount->setPlaceholderText(QStringLiteral("Například 1 000,50"));
    VessaTextPreferences::bindFont(m_amount, 16, QFont::DemiBold);
    vessaSetIdentifier(m_amount, QStringLiteral("currency-amount"), QStringLiteral("Částka k převodu"));
    amountBlock->addWidget(m_amount);

    auto *pairRow = new QHBoxLayout;
    pairRow->setSpacing(8);
    m_source = addPicker(pairRow, QStringLiteral("Z měny"), QStringLiteral("currency-source"));
    m_swap->setSymbol(QStringLiteral("arrow.left.arrow.right"));
    m_swap->setToolTip(QStringLiteral("Prohodit měny"));
    vessaSetIdentifier(m_swap, QStringLiteral("currency-swap"), QStringLiteral("Prohodit měny"));
    pairRow->addWidget(m_swap, 0, Qt::AlignBottom);
    m_target = addPicker(pairRow, QStringLiteral("Do měny"), QStringLiteral("currency-target"));

    vessaSetIdentifier(m_result, QStringLiteral("currency-result"));
    VessaTheme::bindForeground(m_result, VessaTheme::Token::Text);
    m_result->setTextInteractionFlags(Qt::TextSelectableByMouse);
    vessaSetIdentifier(m_rateLine, QStringLiteral("currency-result-rate"));
    vessaSetIdentifier(m_copy, QStringLiteral("currency-copy"), QStringLiteral("Kopírovat výsledek"));
    m_copy->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    auto *resultColumn = new QVBoxLayout(m_resultBlock);
    resultColumn->setContentsMargins(0, 0, 0, 0);
    resultColumn->setSpacing(6);
    resultColumn->addWidget(m_result);
    resultColumn->addWidget(m_rateLine);
    resultColumn->addWidget(m_copy, 0, Qt::AlignLeft);
    vessaSetIdentifier(m_inputError, QStringLiteral("currency-input-error"));
    vessaSetIdentifier(m_missingRate, QStringLiteral("currency-missing-rate"));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(VessaCard::spacing);
    column->addLayout(dayRow);
    column->addLayout(amountBlock);
    column->addLayout(pairRow);
    column->addWidget(new VessaDivider);
    column->addWidget(m_resultBlock);
    column->addWidget(m_inputError);
    column->addWidget(m_missingRate);
    column->addWidget(m_nextAttempt);
    column->addWidget(fxLabel(QStringLiteral("Orientační přepočet podle ČNB. Kurz banky se může lišit."), 12,
                              VessaTheme::Token::SecondaryText));
    column->addStretch(1);
    setContent(content);
    vessaSensitive(m_amount);
    vessaSensitive(m_result);

    connect(m_dateEdit, &QDateEdit::dateChanged, this, [this](QDate day) {
        // Picking the day m_date already falls on is ignored. For example, with m_date at 14:30 on
        // that day, choosing the same day keeps the 14:30 time instead of replacing it with the
        // day's start.
        if (pragueDate(m_date) == day)
            return;
        // A day for which dayStart yields no instant is dropped, and m_date stays unchanged.
        if (const std::optional<Instant> start = PragueCalendar::dayStart(day.year(), day.month(), day.day()))
            setDate(*start);
    });
    connect(m_today, &QAbstractButton::clicked, this, [this] { setDate(m_environment.clock->now()); });
    connect(m_load, &QAbstractButton::clicked, this, [this] {
        // A refresh is requested for the selected day alone, with the stop token so the request
        // can be cancelled.
        const QList<Instant> day{m_date};
        m_environment.cnbRates->refresh(day, true, m_stop);
    });
    connect(m_amount, &QLineEdit::textChanged, this, [this] {
        resetCopied();
        refresh();
    });
    // activated fires only on a user choice, never when fillPicker reloads the items, so only the
    // user writes the pair into preferences.
    connect(m_source, &QComboBox::activated, this, [this](int index) { m_preferences.setSource(m_source->itemText(index)); });
    connect(m_target, &QComboBox::activated, this, [this](int index) { m_preferences.setTarget(m_target->itemText(index)); });
    // Both codes are read before either is set, because setting the source first would otherwise
    // lose the old value.
    connect(m_swap, &QAbstractButton::clicked, this, [this] {
        const QString source = m_preferences.source();
        const QString target = m_preferences.target();
        m_preferences.setSource(target);
        m_preferences.setTarget(source);
    });
    // A change to either code drops the copied state and redraws, whether it came from this card
    // or elsewhere.
    for (auto signal : {&CurrencyPreferences::sourceChanged, &CurrencyPreferences::targetChanged}) {
        connect(&m_preferences, signal, this, [this] {
            resetCopied();
            refresh();
        });
    }
    connect(m_copy, &QAbstractButton::clicked, this, &CurrencyConverterCard::copyResult);
    // Any change to packets, loading state, attempts or history years triggers a full redraw,
    // since each can alter the packet or the load button.
    connect(m_environment.cnbRates, &CNBRateCache::packetsChanged, this, &CurrencyConverterCard::refresh);
    connect(m_environment.cnbRates, &CNBRateCache::isLoadingChanged, this, &CurrencyConverterCard::refresh);
    connect(m_environment.cnbRates, &CNBRateCache::attemptsChanged, this, &CurrencyConverterCard::refresh);
    connect(m_environment.cnbHistory, &CNBHistoryModel::yearsChanged, this, &CurrencyConverterCard::refresh);
    connect(m_environment.privacy, &PrivacyPreferences::isEnabledChanged, this, &CurrencyConverterCard::refreshCopyButton);
    // Only the load button depends on the passing time.
    connect(m_timeline, &QTimer::timeout, this, &CurrencyConverterCard::refreshLoadButton);
    // The interval is 15000 ms, that is, 15 seconds.
    m_timeline->start(15000);
    // The packet is fetched before the first refresh, so refresh compares against the real current
    // packet.
    m_packet = m_environment.cnbHistory->conversionPacket(m_date, *m_environment.cnbRates);
    refresh();
}

void CurrencyConverterCard::setCodes(const QStringList &codes)
{
    // An identical list is ignored, so no redundant redraw happens.
    if (codes == m_codes)
        return;
    m_codes = codes;
    refresh();
}

void CurrencyConverterCard::setDate(Instant date)
{
    // Setting the same instant again neither redraws nor emits dateChanged.
    if (date == m_date)
        return;
    m_date = date;
    resetCopied();
    refresh();
    // The signal is emitted after refresh, so listeners already see the card redrawn for the new
    // day.
    Q_EMIT dateChanged(date);
}

QString CurrencyConverterCard::amount() const
{
    return m_amount->text();
}

void CurrencyConverterCard::setAmount(const QString &amount)
{
    // When the text differs, QLineEdit emits textChanged, and the connection made in the
    // constructor then drops the copied state and redraws.
    m_amount->setText(amount);
}

void CurrencyConverterCard::fillPicker(QComboBox *picker, const QString &current)
{
    QStringList items = m_codes;
    // A stored code the list lacks still shows as chosen.
    if (!current.isEmpty() && !items.contains(current))
        items.append(current);
    fxSetMenuItems(picker, items, current);
}

void CurrencyConverterCard::refresh()
{
    const Instant now = m_environment.clock->now();
    {
        // The blocker stops these programmatic changes from reaching the dateChanged handler,
        // which would otherwise move m_date to the start of its day.
        const QSignalBlocker blocker(m_dateEdit);
        // The upper limit is recomputed on each redraw, so after midnight in Prague the new day
        // becomes selectable.
        m_dateEdit->setMaximumDate(pragueDate(now));
        m_dateEdit->setDate(pragueDate(m_date));
    }
    fillPicker(m_source, m_preferences.source());
    fillPicker(m_target, m_preferences.target());

    std::optional<CNBDailyRates> packet = m_environment.cnbHistory->conversionPacket(m_date, *m_environment.cnbRates);
    // Only a packet that differs clears the copied state. For example, when fresh rates arrive for
    // the day, the button goes back from "Zkopírováno".
    if (packet != m_packet) {
        m_packet = std::move(packet);
        resetCopied();
    }
    // The view is built from the raw amount text, so a parse failure shows up as the input-error
    // kind and not as an exception.
    m_view = CurrencyConverterView::make(m_amount->text(), m_preferences.source(), m_preferences.target(), m_packet);
    vessaSetShown(m_resultBlock, m_view.kind == CurrencyConverterView::Kind::result);
    vessaSetShown(m_inputError, m_view.kind == CurrencyConverterView::Kind::inputError);
    vessaSetShown(m_missingRate, m_view.kind == CurrencyConverterView::Kind::missingRate);
    // Both texts are set even when the result block is hidden.
    m_result->setFullText(m_view.amountText);
    m_rateLine->setText(m_view.rateLine);
    refreshCopyButton();
    refreshLoadButton();
}

void CurrencyConverterCard::refreshLoadButton()
{
    const Instant now = m_environment.clock->now();
    m_load->setEnabled(CurrencyConverterView::canLoadDay(*m_environment.cnbRates, m_date, now));
    const std::optional<QString> next = CurrencyConverterView::nextAttemptLine(*m_environment.cnbRates, m_date, now);
    // The next-attempt line is shown only when nextAttemptLine returns a value; otherwise its text
    // is emptied.
    vessaSetShown(m_nextAttempt, bool(next));
    m_nextAttempt->setText(next.value_or(QString()));
}

void CurrencyConverterCard::refreshCopyButton()
{
    m_copy->setText(m_copied ? QStringLiteral("Zkopírováno") : QStringLiteral("Kopírovat výsledek"));
    // The button is disabled while privacy is on, but its text still reflects the copied state.
    m_copy->setEnabled(!m_environment.privacy->isEnabled());
}

void CurrencyConverterCard::copyResult()
{
    // Nothing is copied unless a result is showing and privacy is off, even if the slot is called
    // some other way.
    if (m_view.kind != CurrencyConverterView::Kind::result || m_environment.privacy->isEnabled())
        return;
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(m_view.amountText);
    // The clipboard is read back, so "Zkopírováno" appears only if the clipboard really holds the
    // result.
    m_copied = clipboard->text() == m_view.amountText;
    refreshCopyButton();
}

void CurrencyConverterCard::resetCopied()
{
    // When nothing was copied, there is nothing to redraw.
    if (!m_copied)
        return;
    m_copied = false;
    refreshCopyButton();
}

} // namespace zorvik
