/*
 * Keeps one record per table column, indexed by the column's enum value, and derives from them the
 * widths, visibility and order the movements table uses. The setters normalise as they store:
 * widths are clamped to bounds that cover every text size, and setOrder accepts only a full
 * reordering of the declared columns. toJson writes only non-default records, under sorted keys.
 * fromJson replays each entry through the same setters, so a layout read back obeys the same rules
 * as one edited by hand.
 */
#include "core/movements/movement_column_customization.h"

#include "foundation/json/json_reader.h"
#include "foundation/json/json_writer.h"

#include <QtMath>
#include <algorithm>

namespace zorvik {

namespace {

// Stored widths stay inside what some text size allows, so a layout made at the
// largest size survives a switch to the standard one and back.
constexpr qreal smallestFactor = 1.0;
// Example: a column with minWidth 80 and maxWidth 200 can store widths from 80 up to 300.
constexpr qreal largestFactor = 1.5;

QList<MovementTableColumn> declaredOrder()
{
    return QList<MovementTableColumn>(allMovementTableColumns.begin(), allMovementTableColumns.end());
}

// Accepts only a value that toInt64 reads as a number from 0 to INT_MAX. A missing, negative, too
// large or non-numeric value gives nothing, and the field is then skipped.
std::optional<int> wholeNumber(const JsonValue *value)
{
    if (!value)
        return std::nullopt;
    const auto number = value->toInt64();
    if (!number || *number < 0 || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*number);
}

} // namespace

void MovementColumnCustomization::setVisibility(MovementTableColumn column, MovementColumnVisibility visibility)
{
    if (visibility == MovementColumnVisibility::hidden && !movementTableColumnInfo(column).hideable)
        visibility = MovementColumnVisibility::visible;
    record(column).visibility = visibility;
}

bool MovementColumnCustomization::isVisible(MovementTableColumn column) const
{
    switch (visibility(column)) {
    case MovementColumnVisibility::visible: return true;
    case MovementColumnVisibility::hidden: return false;
    case MovementColumnVisibility::automatic: break;
    }
    return movementTableColumnInfo(column).visibleByDefault;
}

void MovementColumnCustomization::setWidth(MovementTableColumn column, int width)
{
    const auto &info = movementTableColumnInfo(column);
    // Example: with minWidth 80 and maxWidth 200, a requested 400 is stored as 300. width(column,
    // factor) clamps again for the current text size.
    record(column).width = std::clamp(width, qCeil(info.minWidth * smallestFactor), qFloor(info.maxWidth * largestFactor));
}

int MovementColumnCustomization::width(MovementTableColumn column, qreal factor) const
{
    const auto &info = movementTableColumnInfo(column);
    const int lowest = qCeil(info.minWidth * factor);
    const int highest = qFloor(info.maxWidth * factor);
    // Without a stored width, the ideal width is scaled. Example: idealWidth 120 at factor 1.25
    // gives 150, bounded by 100 and 250. A stored 300 shows as 200 at factor 1.0.
    return std::clamp(width(column).value_or(qRound(info.idealWidth * factor)), lowest, highest);
}

QList<MovementTableColumn> MovementColumnCustomization::order() const
{
    QList<MovementTableColumn> columns = declaredOrder();
    // A column placed by the user goes before one that only keeps its declared place there.
    const auto key = [this](MovementTableColumn column) {
        const auto &position = record(column).position;
        // Columns sort by their stored position, or by their enum value when unplaced. On equal
        // first keys the placed column wins through the second key. Example: column 3 placed at 1
        // and unplaced column 1 give (1,0) before (1,1). stable_sort keeps the declared order for
        // full ties.
        return std::pair(position.value_or(int(column)), position ? 0 : 1);
    };
    std::stable_sort(columns.begin(), columns.end(),
                     [&](MovementTableColumn a, MovementTableColumn b) { return key(a) < key(b); });
    return columns;
}

void MovementColumnCustomization::setOrder(const QList<MovementTableColumn> &order)
{
    // A list whose sorted copy differs from declaredOrder is ignored without any change, so
    // duplicates, omissions and extra entries never store partial positions.
    QList<MovementTableColumn> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    if (sorted != declaredOrder())
        return;
    // Matching the declared order clears every position, which keeps isEmpty true and the JSON
    // free of redundant data. Any other order stores each column's index in the list.
    const bool declared = order == declaredOrder();
    for (qsizetype position = 0; position < order.size(); ++position)
        record(order[position]).position = declared ? std::nullopt : std::optional<int>(int(position));
}

bool MovementColumnCustomization::toggleIsOn(MovementTableColumn column, bool visibleByDefault) const
{
    switch (visibility(column)) {
    case MovementColumnVisibility::visible: return true;
    case MovementColumnVisibility::hidden: return false;
    case MovementColumnVisibility::automatic: break;
    }
    return visibleByDefault;
}

void MovementColumnCustomization::setToggle(MovementTableColumn column, bool on)
{
    setVisibility(column, on ? MovementColumnVisibility::visible : MovementColumnVisibility::hidden);
}

QByteArray MovementColumnCustomization::toJson() const
{
    JsonObject root;
    for (MovementTableColumn column : allMovementTableColumns) {
        const Record &r = record(column);
        // Default records are left out, so an empty customisation writes an empty object.
        if (r == Record())
            continue;
        JsonObject entry;
        if (r.visibility != MovementColumnVisibility::automatic)
            entry.insert(QStringLiteral("visibility"), movementColumnVisibilityRawValue(r.visibility));
        if (r.width)
            entry.insert(QStringLiteral("width"), JsonValue::fromInt(*r.width));
        if (r.position)
            entry.insert(QStringLiteral("position"), JsonValue::fromInt(*r.position));
        root.insert(movementTableColumnInfo(column).id, entry);
    }
    // Equal layouts give identical bytes only because keys are sorted and defaults are omitted.
    return writeJson(root, JsonWriteOptions{.sortedKeys = true});
}

MovementColumnCustomization MovementColumnCustomization::fromJson(QByteArrayView json)
{
    MovementColumnCustomization result;
    if (json.size() > maxJsonSize)
        return result;
    const std::optional<JsonValue> parsed = parseJson(json);
    if (!parsed || !parsed->isObject())
        return result;
    bool positioned = false;
    for (const JsonMember &member : parsed->toObject()) {
        const auto column = movementTableColumnFromID(member.key);
        if (!column || !member.value.isObject())
            continue;
        const JsonObject &entry = member.value.toObject();
        // Every field goes through the setters, so unknown visibility strings are ignored,
        // unhideable columns cannot be hidden, and widths are clamped as if set by hand.
        if (const auto raw = entry.string(u"visibility"))
            if (const auto visibility = movementColumnVisibilityFromRawValue(*raw))
                result.setVisibility(*column, *visibility);
        if (const auto width = wholeNumber(entry.value(u"width")))
            result.setWidth(*column, *width);
        // Positions are stored raw here, possibly with gaps or duplicates. After the loop,
        // setOrder(order()) renumbers them from 0, or clears them when the resulting order is the
        // declared one.
        if (const auto position = wholeNumber(entry.value(u"position"))) {
            result.record(*column).position = *position;
            positioned = true;
        }
    }
    // Partial or gapped positions become one full order (or none at the declared one).
    if (positioned)
        result.setOrder(result.order());
    return result;
}

QString movementColumnVisibilityRawValue(MovementColumnVisibility visibility)
{
    switch (visibility) {
    case MovementColumnVisibility::visible: return QStringLiteral("visible");
    case MovementColumnVisibility::hidden: return QStringLiteral("hidden");
    case MovementColumnVisibility::automatic: break;
    }
    return QStringLiteral("automatic");
}

std::optional<MovementColumnVisibility> movementColumnVisibilityFromRawValue(const QString &raw)
{
    // Only the three exact strings written by movementColumnVisibilityRawValue are recognised.
    for (auto visibility : {MovementColumnVisibility::automatic, MovementColumnVisibility::visible,
                            MovementColumnVisibility::hidden})
        if (movementColumnVisibilityRawValue(visibility) == raw)
            return visibility;
    return std::nullopt;
}

} // namespace zorvik
