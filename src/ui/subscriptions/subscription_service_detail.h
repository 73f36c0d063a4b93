#pragma once

#include "core/subscriptions/subscription_detail_request.h"
#include "core/subscriptions/subscription_entry.h"
#include "ui/kit/sheet_frame.h"
#include "ui/kit/view_environment.h"

#include <QPointer>

class QLabel;

namespace zorvik {

class SubscriptionDetailsEditor;
class SubscriptionServiceRow;
class VessaCard;

// The sheet "Detail služby": one service of the active account, looked up by its id in
// every set of subscription values the service publishes. Decisions and the cadence go
// to the service and come back as a new row; status and note open the editor on top.
// It closes when another account's history is shown.
class SubscriptionServiceDetail final : public SheetFrame {
    Q_OBJECT

public:
    static constexpr int sheetWidth = 600;
    static constexpr int sheetHeight = 640;
    static inline const QString title = QStringLiteral("Detail služby");
    static inline const QString missingMessage = QStringLiteral("Služba už není v uložených pohybech tohoto účtu.");

    SubscriptionServiceDetail(const ViewEnvironment &environment, const SubscriptionDetailRequest &request,
                              QWidget *parent);

    const SubscriptionDetailRequest &request() const { return m_request; }
    // The row of the shown service; none while the service is not listed.
    SubscriptionServiceRow *row() const;
    VessaCard *card() const { return m_card; }
    QLabel *missingLabel() const { return m_missing; }
    VessaButton *closeButton() const { return m_close; }
    // The details editor while it is open.
    SubscriptionDetailsEditor *editor() const;

Q_SIGNALS:
    // A new row was built for the service, or the row gave way to the missing sentence.
    void rowChanged();

private:
    void refresh();
    void manage(const SubscriptionEntry &entry);

    ViewEnvironment m_environment;
    SubscriptionDetailRequest m_request;
    QString m_scope;
    VessaCard *m_card;
    QWidget *m_rowHolder;
    QLabel *m_missing;
    VessaButton *m_close;
    QPointer<SubscriptionServiceRow> m_row;
    QPointer<SubscriptionDetailsEditor> m_editor;
    bool m_shownRow = false;
};

} // namespace zorvik
