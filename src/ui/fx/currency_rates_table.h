#pragma once

#include "ui/design/vessa_card.h"
#include "ui/kit/view_environment.h"

#include <QAbstractButton>
#include <QList>
#include <QStringList>

class QGridLayout;
class QLabel;
class QTableWidget;

namespace zorvik {

class CurrencyPreferences;
class VessaSearchInput;

// Every currency of the screen with its Czech name and the value of one unit, searchable,
// with a star that pins it to the favourites strip. A row's star is made when the row
// first comes into the table's view: most rows lie below it when the screen opens.
class CurrencyRatesTable : public VessaCard {
    Q_OBJECT

public:
    CurrencyRatesTable(CurrencyPreferences &preferences, const ViewEnvironment &environment,
                       QWidget *parent = nullptr);

    void setCodes(const QStringList &codes);
    QStringList rowCodes() const { return m_rows; }
    VessaSearchInput *searchInput() const { return m_search; }
    QTableWidget *table() const { return m_table; }
    QLabel *noMatchLabel() const { return m_noMatch; }

public Q_SLOTS:
    void rebuild();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void makeStarsInView();
    void makeStar(int row);

    CurrencyPreferences &m_preferences;
    ViewEnvironment m_environment;
    QStringList m_codes;
    QStringList m_rows;
    VessaSearchInput *m_search;
    QTableWidget *m_table;
    QLabel *m_noMatch;
};

// One favourite: the code and the value of one unit; a click makes it the converter's source.
class CurrencyFavoriteTile : public QAbstractButton {
    Q_OBJECT

public:
    CurrencyFavoriteTile(const QString &code, const QString &rateText, QWidget *parent = nullptr);

    QString code() const { return m_code; }
    QString rateText() const { return m_rate; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_code;
    QString m_rate;
};

// The favourites as tiles in adaptive columns; nothing at all without favourites.
class CurrencyFavoritesStrip : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumTileWidth = 190;
    static constexpr int spacing = 12;

    CurrencyFavoritesStrip(CurrencyPreferences &preferences, const ViewEnvironment &environment,
                           QWidget *parent = nullptr);

    const QList<CurrencyFavoriteTile *> &tiles() const { return m_tiles; }

public Q_SLOTS:
    void rebuild();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();

    CurrencyPreferences &m_preferences;
    ViewEnvironment m_environment;
    QGridLayout *m_grid;
    QList<CurrencyFavoriteTile *> m_tiles;
    int m_columns = 0;
};

} // namespace zorvik
