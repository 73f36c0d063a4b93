/*
 * Declares the attention card, a widget wrapping a VessaCard whose body is rebuilt on each
 * refresh. The row and button accessors return widgets of the current body. Any pointer kept from
 * before a refresh refers to the replaced body.
 */
#pragma once

#include "core/shell/dashboard_section.h"
#include "ui/design/vessa_theme.h"
#include "ui/kit/view_environment.h"

#include <QWidget>

class QLabel;

namespace zorvik {

class PragueDayTick;
class VessaButton;
class VessaCard;
class VessaRowButton;

// "Co potřebuje pozornost": open review findings, services to complete and the next two
// renewals, each leading to its section. Masked whole in privacy mode.
class DashboardAttentionCard : public QWidget {
    Q_OBJECT

public:
    // This value is passed to DashboardAttention::renewals as the cap on renewal rows.
    static constexpr int renewalLimit = 2;
    // The constructor also uses this as the card's minimum height.
    static constexpr qreal minimumHeight = 330;
    static inline const QString noRenewals = QStringLiteral(
        "Zatím bez odhadu obnovy. U potvrzené služby vyber interval, nebo načti delší historii.");

    explicit DashboardAttentionCard(const ViewEnvironment &environment, QWidget *parent = nullptr);

    VessaCard *card() const { return m_card; }
    VessaRowButton *reviewRow() const { return m_review; }
    QLabel *reviewCount() const { return m_reviewCount; }
    // Null while no service waits.
    VessaRowButton *completeRow() const { return m_complete; }
    QList<VessaRowButton *> renewalRows() const { return m_renewals; }
    VessaButton *openButton() const { return m_open; }

private:
    void refresh();
    VessaRowButton *linkRow(const QString &text, const QString &symbol, int count, const QString &identifier,
                            DashboardSection section, std::optional<VessaTheme::Token> color, QLabel **countLabel);

    ViewEnvironment m_environment;
    // The dayChanged signal of this tick triggers a refresh, so past renewals are re-marked when
    // the day turns.
    PragueDayTick *m_day;
    VessaCard *m_card;
    QWidget *m_body = nullptr;
    VessaRowButton *m_review = nullptr;
    QLabel *m_reviewCount = nullptr;
    VessaRowButton *m_complete = nullptr;
    // Holds the rows of the latest refresh in display order; the list is empty when no renewal is
    // shown.
    QList<VessaRowButton *> m_renewals;
    VessaButton *m_open = nullptr;
};

} // namespace zorvik
