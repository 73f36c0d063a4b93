#pragma once

#include "core/fx/cnb_daily_rates.h"
#include "core/fx/currency_converter_view.h"
#include "foundation/cancellation_token.h"
#include "ui/design/vessa_card.h"
#include "ui/kit/view_environment.h"

#include <QStringList>
#include <optional>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTimer;

namespace zorvik {

class CurrencyPreferences;
class VessaButton;
class VessaFittingLabel;

// Converts a typed amount between two currencies at the ČNB rate of a chosen day, loads
// that day's ticket on request and copies the converted amount.
class CurrencyConverterCard : public VessaCard {
    Q_OBJECT

public:
    // The converted amount shrinks this far before it is elided.
    static constexpr qreal resultMinimumScale = 0.7;

    // `stop` ends a day's download the card started; the screen cancels it while it is
    // still whole, since the download's end reaches the screen's own slots.
    CurrencyConverterCard(CurrencyPreferences &preferences, const ViewEnvironment &environment,
                          CancellationToken stop = {}, QWidget *parent = nullptr);

    // "CZK" first, then the screen's codes.
    void setCodes(const QStringList &codes);
    QStringList codes() const { return m_codes; }
    Instant date() const { return m_date; }
    void setDate(Instant date);
    QString amount() const;
    void setAmount(const QString &amount);
    bool copied() const { return m_copied; }
    const std::optional<CNBDailyRates> &packet() const { return m_packet; }
    const CurrencyConverterView &view() const { return m_view; }

    QDateEdit *dateEdit() const { return m_dateEdit; }
    VessaButton *todayButton() const { return m_today; }
    VessaButton *loadButton() const { return m_load; }
    QLineEdit *amountField() const { return m_amount; }
    QComboBox *sourcePicker() const { return m_source; }
    QComboBox *targetPicker() const { return m_target; }
    VessaButton *swapButton() const { return m_swap; }
    VessaFittingLabel *resultLabel() const { return m_result; }
    QLabel *rateLabel() const { return m_rateLine; }
    VessaButton *copyButton() const { return m_copy; }
    QLabel *inputErrorLabel() const { return m_inputError; }
    QLabel *missingRateLabel() const { return m_missingRate; }
    QLabel *nextAttemptLabel() const { return m_nextAttempt; }

Q_SIGNALS:
    void dateChanged(zorvik::Instant date);

public Q_SLOTS:
    // Recomputes the ticket, the result and the time-dependent parts.
    void refresh();

private:
    void copyResult();
    void resetCopied();
    void fillPicker(QComboBox *picker, const QString &current);
    void refreshLoadButton();
    void refreshCopyButton();

    CurrencyPreferences &m_preferences;
    ViewEnvironment m_environment;
    QStringList m_codes;
    Instant m_date;
    std::optional<CNBDailyRates> m_packet;
    CurrencyConverterView m_view;
    bool m_copied = false;

    QDateEdit *m_dateEdit;
    VessaButton *m_today;
    VessaButton *m_load;
    QLineEdit *m_amount;
    QComboBox *m_source;
    VessaButton *m_swap;
    QComboBox *m_target;
    VessaFittingLabel *m_result;
    QLabel *m_rateLine;
    VessaButton *m_copy;
    QWidget *m_resultBlock;
    QLabel *m_inputError;
    QLabel *m_missingRate;
    QLabel *m_nextAttempt;
    QTimer *m_timeline;
    CancellationToken m_stop;
};

} // namespace zorvik
