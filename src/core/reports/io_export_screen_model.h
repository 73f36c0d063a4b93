#pragma once

#include "core/fx/cnb_daily_rates.h"
#include "core/kit/derived_value.h"
#include "core/reports/io_export_builder.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <optional>

namespace zorvik {

// What the foreign-service export screen shows: the period and switches the user picks,
// the rows of that period (computed off the main thread), the rows switched off, and the
// texts and enabled states derived from them. Switching a row never recomputes the rows.
class IOExportScreenModel : public QObject {
    Q_OBJECT

public:
    using Packets = QMap<QString, CNBDailyRates>;

    static inline const QString failedJsonNotice = QStringLiteral("Export se nepodařilo připravit. Zkus to znovu.");
    static inline const QString savedNotice =
        QStringLiteral("Soubor je uložený. Předej ho účetní k potvrzení; Zorvik nepočítá DPH.");
    static inline const QString failedWriteNotice = QStringLiteral("Soubor se nepodařilo uložit. Zkus jiné místo.");
    static inline const QString invertedPeriodWarning = QStringLiteral("Začátek období musí být před koncem.");

    // From the first instant of the month of `now` through `now`, candidates on, income off.
    explicit IOExportScreenModel(Instant now, QObject *parent = nullptr);
    ~IOExportScreenModel() override;

    // The history, its categories and the cached ČNB tickets: a change recomputes the rows.
    void setInputs(QList<VurTransaction> transactions, QList<CategoryValue> categories, Packets packets);
    void setSynchronous(bool synchronous);

    Instant from() const { return m_options.from; }
    Instant through() const { return m_options.through; }
    bool includeCandidates() const { return m_options.foreignCurrencyCandidates; }
    bool includeIncome() const { return m_options.includeIncome; }
    void setFrom(Instant from);
    void setThrough(Instant through);
    void setIncludeCandidates(bool on);
    void setIncludeIncome(bool on);

    const QSet<QString> &excluded() const { return m_excluded; }
    bool isIncluded(const QString &vurID) const { return !m_excluded.contains(vurID); }
    void setIncluded(const QString &vurID, bool included);
    const std::optional<QString> &notice() const { return m_notice; }
    void setNotice(std::optional<QString> notice);
    // Another account: no switched-off rows, no notice; period and switches stay.
    void resetForAccount();

    bool hasTransactions() const { return !m_transactions.isEmpty(); }
    const QList<IOExportRow> &rows() const { return m_rows.value(); }
    // The rows shown are those of earlier inputs until the new ones land.
    bool isComputing() const { return m_rows.isComputing(); }
    QList<IOExportRow> selected() const;
    int missing() const;
    // Distinct days of the selected rows not in CZK, ascending.
    QStringList neededDates() const;
    // Days of the selected rows not in CZK, in row order with repeats.
    QStringList refreshDates() const;
    Decimal selectedSumCZK() const;

    std::optional<QString> periodWarning() const;
    QString summary() const;
    std::optional<QString> missingWarning() const;
    bool canRefreshRates(bool ratesLoading) const;
    // Never while the rows are being recomputed: the file would hold the former rows
    // under the new period's name.
    bool canExport(bool ratesLoading) const;
    QString fileName(bool json) const;
    // The bytes to save, or nothing after setting the failure notice.
    std::optional<QByteArray> fileData(bool json);
    // What the save routine reported.
    void saved(bool written);

Q_SIGNALS:
    void periodChanged();
    void switchesChanged();
    void rowsChanged();
    void selectionChanged();
    void neededDatesChanged();
    void noticeChanged();
    void isComputingChanged();

private:
    void recompute();
    void updateNeededDates();

    IOExportBuilder::Options m_options;
    QList<VurTransaction> m_transactions;
    QList<CategoryValue> m_categories;
    Packets m_packets;
    QSet<QString> m_excluded;
    std::optional<QString> m_notice;
    QStringList m_neededDates;
    DerivedValue<QList<IOExportRow>> m_rows;
};

} // namespace zorvik
