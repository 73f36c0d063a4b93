#pragma once

#include "core/movements/movement_table_column.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QMetaType>
#include <array>
#include <optional>

namespace zorvik {

enum class MovementColumnVisibility {
    automatic, // the column's own default
    visible,
    hidden,
};

// The user's layout of the movements table: per column a visibility, a width and a
// position. Empty means every column at its default. Work views store and compare its
// JSON byte for byte, so the same layout always encodes to the same bytes.
class MovementColumnCustomization {
public:
    // Work views keep at most this many bytes; longer texts are not read.
    static constexpr qsizetype maxJsonSize = 65536;

    bool isEmpty() const { return *this == MovementColumnCustomization(); }

    MovementColumnVisibility visibility(MovementTableColumn column) const { return record(column).visibility; }
    // Date, counterparty and amount cannot be hidden: hiding one makes it explicitly visible.
    void setVisibility(MovementTableColumn column, MovementColumnVisibility visibility);
    // Whether the table shows the column.
    bool isVisible(MovementTableColumn column) const;

    // The user's width; nothing while the column keeps its ideal one.
    std::optional<int> width(MovementTableColumn column) const { return record(column).width; }
    // Clamped to the column's bounds at the smallest and largest text size.
    void setWidth(MovementTableColumn column, int width);
    // The width the table gives the column at text-size `factor`.
    int width(MovementTableColumn column, qreal factor) const;

    // All columns in display order.
    QList<MovementTableColumn> order() const;
    // Takes a permutation of all columns (anything else is ignored); the declared order
    // leaves no positions behind.
    void setOrder(const QList<MovementTableColumn> &order);

    // The table options' toggle for an optional column whose default is `visibleByDefault`.
    bool toggleIsOn(MovementTableColumn column, bool visibleByDefault) const;
    // Writes visible or hidden, never automatic; widths and order stay.
    void setToggle(MovementTableColumn column, bool on);

    // {"<column id>": {"position": n, "visibility": "visible"|"hidden", "width": n}}, keys
    // sorted, defaults left out, whole numbers only; "{}" when empty.
    QByteArray toJson() const;
    // Unknown ids and unusable fields are skipped, missing columns keep their defaults;
    // a text that is not a JSON object (or too long) gives the empty customisation.
    static MovementColumnCustomization fromJson(QByteArrayView json);

    friend bool operator==(const MovementColumnCustomization &, const MovementColumnCustomization &) = default;

private:
    struct Record {
        MovementColumnVisibility visibility = MovementColumnVisibility::automatic;
        std::optional<int> width;
        std::optional<int> position;
        friend bool operator==(const Record &, const Record &) = default;
    };
    const Record &record(MovementTableColumn column) const { return m_records[size_t(column)]; }
    Record &record(MovementTableColumn column) { return m_records[size_t(column)]; }

    std::array<Record, movementTableColumnCount> m_records{};
};

QString movementColumnVisibilityRawValue(MovementColumnVisibility visibility);
std::optional<MovementColumnVisibility> movementColumnVisibilityFromRawValue(const QString &raw);

} // namespace zorvik

Q_DECLARE_METATYPE(zorvik::MovementColumnCustomization)
