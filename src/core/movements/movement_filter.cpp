/*
 * Implements the movements list filter: its raw-value conversions, the checks that decide whether
 * it can run or be stored, the matching of movements and its JSON form. Matching goes through
 * Evaluation, which validates the filter once and prepares the amount bounds, a half-open date
 * range, the search query, the variable symbol and the category fit. passes then tests each
 * movement, asking the caller for allocation parts, unusable parts or transfer status only when a
 * criterion needs them. apply runs that test over a list and adds the text search last, while
 * toJson and fromJson keep the fields under fixed keys.
 */
#include "core/movements/movement_filter.h"

#include "core/bank/vur_transaction.h"
#include "core/categories/category_value.h"
#include "core/categories/movement_allocation.h"
#include "core/movements/category_fit.h"
#include "core/movements/counterparty_identity.h"
#include "core/movements/movement_search_query.h"
#include "core/notes/movement_note.h"
#include "core/tax/manual_reserve_input.h"
#include "core/transfers/transfer_exclusion_set.h"
#include "foundation/decimal.h"
#include "foundation/json/json_writer.h"
#include "foundation/json/record_json.h"
#include "foundation/prague_calendar.h"
#include "foundation/text_rules.h"
#include "foundation/workspace_settings_error.h"
#include "foundation/workspace_validation.h"
#include "platform/clock.h"

#include <QStringList>
#include <algorithm>

namespace zorvik {

namespace {

constexpr int searchTextLimit = 500;
constexpr int categoryIDLimit = 256;
constexpr int transactionIDLimit = 256;
constexpr qsizetype maximumTransactionIDs = 1000;

// A variable symbol is one to ten ASCII digits; an empty text never qualifies.
bool isVariableSymbol(const QString &text)
{
    return !text.isEmpty() && text.size() <= 10
           && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

QString rawValue(MovementFilter::Direction direction)
{
    switch (direction) {
    case MovementFilter::Direction::income: return QStringLiteral("income");
    case MovementFilter::Direction::expense: return QStringLiteral("expense");
    case MovementFilter::Direction::transfers: return QStringLiteral("transfers");
    case MovementFilter::Direction::all: break;
    }
    return QStringLiteral("all");
}

QString rawValue(MovementFilter::Documents documents)
{
    // Every value other than attached is written as missing.
    return documents == MovementFilter::Documents::attached ? QStringLiteral("attached") : QStringLiteral("missing");
}

std::optional<MovementFilter::Direction> movementDirectionFromRaw(QStringView raw)
{
    // Matching is exact against the raw values of allDirections; anything else gives nothing,
    // which fromJson treats as a failure.
    for (const auto direction : MovementFilter::allDirections) {
        if (raw == rawValue(direction))
            return direction;
    }
    return std::nullopt;
}

std::optional<MovementFilter::Documents> movementDocumentsFromRaw(QStringView raw)
{
    for (const auto documents : MovementFilter::allDocuments) {
        if (raw == rawValue(documents))
            return documents;
    }
    return std::nullopt;
}

MovementFilter::MovementFilter() : MovementFilter(SystemClock().now()) {}

// The default range runs from the start of the Prague calendar month containing now up to now
// itself.
MovementFilter::MovementFilter(Instant now) : from(PragueCalendar::monthInterval(now).start), through(now) {}

// A blank text means no bound. Any other text goes to ManualReserveInput::parse, which can throw
// ManualReserveError, so callers either catch it or validate first.
std::optional<Decimal> MovementFilter::amount(const QString &text)
{
    if (trimmedText(text).isEmpty())
        return std::nullopt;
    return ManualReserveInput::parse(text);
}

bool MovementFilter::isActive() const
{
    // Dates make the filter active only through usesDates, since from and through always hold
    // values. A blank search text counts as no search.
    return !trimmedText(searchText).isEmpty() || category.kind() != Category::Kind::all
           || direction != Direction::all || currency || exactVS || transactionIDs || documents || usesDates
           || !minimumAmount.isEmpty() || !maximumAmount.isEmpty();
}

std::optional<QString> MovementFilter::validationMessage() const
{
    // Comparing starts of day lets from and through fall on the same day at any hours.
    if (usesDates && PragueCalendar::startOfDay(from) > PragueCalendar::startOfDay(through))
        return QStringLiteral("Datum Od musí být stejné nebo dřívější než Do.");
    std::optional<Decimal> minimum;
    std::optional<Decimal> maximum;
    // Parse errors are caught here, so validation returns a message instead of throwing.
    try {
        minimum = amount(minimumAmount);
        maximum = amount(maximumAmount);
    } catch (const ManualReserveError &) {
        return QStringLiteral("Napiš nezápornou částku nejvýše se dvěma desetinnými místy, například 1 200,50.");
    }
    // Example: Od 500 with Do 200 fails; leaving either bound blank skips this check.
    if (minimum && maximum && *maximum < *minimum)
        return QStringLiteral("Částka Od musí být menší nebo stejná jako Do.");
    return std::nullopt;
}

void MovementFilter::validateForStorage() const
{
    // Called only when transactionIDs holds a set, through the short-circuit below. A stored set
    // needs one to maximumTransactionIDs non-empty ids within the length limit, so an empty set is
    // refused while having no set at all is fine.
    const auto transactionIDsStorable = [this] {
        if (transactionIDs->isEmpty() || transactionIDs->size() > maximumTransactionIDs)
            return false;
        return std::all_of(transactionIDs->begin(), transactionIDs->end(), [](const QString &id) {
            return !id.isEmpty() && WorkspaceValidation::text(id, transactionIDLimit);
        });
    };
    const auto selected = category.selectedID();
    // Storage also needs texts and a currency that pass WorkspaceValidation, a well-formed
    // variable symbol and a non-empty, length-limited selected category id. Any failure throws the
    // same invalidFilter error, without saying which part failed.
    const bool storable = !validationMessage() && WorkspaceValidation::text(searchText, searchTextLimit)
                          && WorkspaceValidation::date(from) && WorkspaceValidation::date(through)
                          && (!currency || WorkspaceValidation::currency(*currency))
                          && (!exactVS || isVariableSymbol(*exactVS)) && (!transactionIDs || transactionIDsStorable())
                          && (!selected || (!selected->isEmpty() && WorkspaceValidation::text(*selected, categoryIDLimit)));
    if (!storable)
        throw WorkspaceSettingsError(WorkspaceSettingsError::Kind::invalidFilter);
}

// Derived once per evaluation, so testing a movement does no parsing.
struct MovementFilter::Evaluation::Prepared {
    std::optional<Decimal> minimum;
    std::optional<Decimal> maximum;
    Instant start;
    Instant end;
    MovementSearchQuery query;
    std::optional<QString> symbol;
    CategoryFit fit;
};

MovementFilter::Evaluation::Evaluation(const MovementFilter &filter, const std::optional<QString> &exactVSArgument,
                                       const std::optional<QList<CategoryValue>> &categories,
                                       const std::optional<QHash<QString, int>> &documentCounts)
    : m_filter(filter), m_documentCounts(documentCounts)
{
    // A filter with a validation message, or one filtering by documents without any counts to
    // check, matches nothing. The prepared end is the start of the day after through, so the whole
    // through day is included.
    m_possible = !filter.validationMessage() && !(filter.documents && !documentCounts);
    // Valid when possible, so the bounds cannot throw.
    m_prepared.reset(new Prepared{
        m_possible ? amount(filter.minimumAmount) : std::nullopt,
        m_possible ? amount(filter.maximumAmount) : std::nullopt, PragueCalendar::startOfDay(filter.from),
        PragueCalendar::addingDays(PragueCalendar::startOfDay(filter.through), 1), MovementSearchQuery(filter.searchText),
        exactVSArgument ? exactVSArgument : filter.exactVS, CategoryFit(categories)});
}

MovementFilter::Evaluation::~Evaluation() = default;

const MovementSearchQuery &MovementFilter::Evaluation::query() const { return m_prepared->query; }

template <typename Parts, typename Unusable, typename Transfer>
bool MovementFilter::Evaluation::passes(const VurTransaction &movement, Parts &&parts, Unusable &&unusable,
                                        Transfer &&transfer, std::optional<int> documentCount) const
{
    const MovementFilter &f = m_filter;
    const Prepared &p = *m_prepared;
    // A NaN amount never matches, whatever the other criteria.
    if (!m_possible || movement.amount.isNaN())
        return false;
    // The movement's own symbol is trimmed and must itself be well-formed before it is compared
    // exactly with the wanted one.
    if (p.symbol) {
        const QString own = trimmedText(movement.variableSymbol.value_or(QString()));
        if (!isVariableSymbol(own) || own != *p.symbol)
            return false;
    }
    if (f.transactionIDs && !f.transactionIDs->contains(movement.id))
        return false;
    if (f.currency && movement.currency != *f.currency)
        return false;
    if (f.documents) {
        // A count passed by the caller wins over the map. The map is present whenever this runs,
        // because a documents filter without counts leaves m_possible false.
        const int count = documentCount ? *documentCount : m_documentCounts->value(movement.id, 0);
        // Attached needs at least one document; missing needs none.
        if (*f.documents == Documents::attached ? count < 1 : count > 0)
            return false;
    }
    // A selected category matches when any allocation part carries its id, so a split movement
    // passes if one part does. Uncategorised instead asks whether some part is unusable.
    if (const auto selected = f.category.selectedID()) {
        const auto &allocation = parts();
        if (std::none_of(allocation.begin(), allocation.end(),
                         [&](const auto &part) { return part.categoryID == *selected; }))
            return false;
    } else if (f.category.kind() == Category::Kind::uncategorized && !unusable()) {
        return false;
    }
    if (f.direction != Direction::all) {
        // Transfers match only the transfers direction and are excluded from income and expense.
        // Income needs a positive amount and expense a negative one, so a zero amount fits
        // neither.
        const bool isTransfer = transfer();
        const bool passes = f.direction == Direction::transfers ? isTransfer
                            : isTransfer                        ? false
                            : f.direction == Direction::income
                                ? !movement.amount.isNegative() && !movement.amount.isZero()
                                : movement.amount.isNegative();
        if (!passes)
            return false;
    }
    // Half-open range: from the start of the from day up to, but not including, the start of the
    // day after through.
    if (f.usesDates && (movement.date < p.start || !(movement.date < p.end)))
        return false;
    if (!p.minimum && !p.maximum)
        return true;
    // Bounds compare the absolute amount, so Od 100 and Do 500 accept both -250 and 250.
    const Decimal magnitude = movement.amount.abs();
    return !(p.minimum && magnitude < *p.minimum) && !(p.maximum && magnitude > *p.maximum);
}

bool MovementFilter::Evaluation::passesBeforeSearch(const VurTransaction &movement,
                                                    const std::function<bool()> &isTransfer) const
{
    // Parts and unusable parts are computed from the movement, only when the category criterion
    // asks for them.
    return passes(
        movement, [&] { return MovementAllocation::categoryAmounts(movement); },
        [&] { return m_prepared->fit.hasUnusablePart(movement); }, isTransfer);
}

bool MovementFilter::Evaluation::passesBeforeSearch(const VurTransaction &movement, const Facts &facts) const
{
    // Precomputed facts answer every lookup, and facts.documentCount takes precedence over the
    // evaluation's count map.
    return passes(
        movement, [&]() -> const auto & { return facts.parts; }, [&] { return facts.hasUnusablePart; },
        [&] { return facts.isTransfer; }, facts.documentCount);
}

QList<VurTransaction> MovementFilter::apply(const QList<VurTransaction> &movements,
                                           const TransferExclusionSet &exclusions,
                                           const std::optional<QString> &exactVSArgument,
                                           const std::optional<QList<CategoryValue>> &categories,
                                           const QHash<QString, QString> &aliases,
                                           const std::optional<QHash<QString, int>> &documentCounts,
                                           const QHash<QString, MovementNote> &annotations) const
{
    // An impossible filter returns an empty result without looking at any movement.
    const Evaluation evaluation(*this, exactVSArgument, categories, documentCounts);
    if (!evaluation.isPossible())
        return {};
    const MovementSearchQuery &query = evaluation.query();
    QList<VurTransaction> result;
    for (const VurTransaction &movement : movements) {
        if (!evaluation.passesBeforeSearch(movement, [&] { return exclusions.isTransfer(movement); }))
            continue;
        // Search runs only when the query has terms. The alias is looked up by counterparty
        // identity and the note by movement id, each passed as absent when not found.
        if (!query.terms().isEmpty()) {
            // The identity costs a digest: only for movements that passed everything else.
            const auto alias = aliases.isEmpty() ? aliases.constEnd()
                                                 : aliases.constFind(CounterpartyIdentity(movement).id);
            const auto note = annotations.constFind(movement.id);
            if (!query.fields(movement, alias == aliases.constEnd() ? std::nullopt : std::optional<QString>(*alias),
                              note == annotations.constEnd() ? nullptr : &*note))
                continue;
        }
        result.append(movement);
    }
    return result;
}

JsonValue MovementFilter::toJson() const
{
    JsonObject categoryObject;
    // The category becomes an object with exactly one key, and the selected id sits under _0,
    // which categoryFromJson reads back.
    switch (category.kind()) {
    case Category::Kind::all:
        categoryObject.insert(QStringLiteral("all"), JsonObject());
        break;
    case Category::Kind::uncategorized:
        categoryObject.insert(QStringLiteral("uncategorized"), JsonObject());
        break;
    case Category::Kind::selected:
        categoryObject.insert(QStringLiteral("selected"), JsonObject{{QStringLiteral("_0"), *category.selectedID()}});
        break;
    }

    JsonObject o;
    o.insert(QStringLiteral("searchText"), searchText);
    o.insert(QStringLiteral("category"), categoryObject);
    o.insert(QStringLiteral("direction"), rawValue(direction));
    recordjson::insertOptionalText(o, QStringLiteral("currency"), currency);
    o.insert(QStringLiteral("usesDates"), usesDates);
    o.insert(QStringLiteral("from"), recordjson::instant(from));
    o.insert(QStringLiteral("through"), recordjson::instant(through));
    o.insert(QStringLiteral("minimumAmount"), minimumAmount);
    o.insert(QStringLiteral("maximumAmount"), maximumAmount);
    recordjson::insertOptionalText(o, QStringLiteral("exactVS"), exactVS);
    // Ids are sorted by code point so the same set always writes the same array.
    if (transactionIDs) {
        QStringList ids(transactionIDs->begin(), transactionIDs->end());
        std::sort(ids.begin(), ids.end(), [](const QString &a, const QString &b) { return compareByCodePoint(a, b) < 0; });
        JsonArray list;
        list.reserve(ids.size());
        for (const QString &id : ids)
            list.append(id);
        o.insert(QStringLiteral("transactionIDs"), list);
    }
    if (documents)
        o.insert(QStringLiteral("documents"), rawValue(*documents));
    return o;
}

namespace {

// Exactly one of the recognised members; others are not counted.
std::optional<MovementFilter::Category> categoryFromJson(const JsonObject &object)
{
    // A recognised key with a malformed value fails at once. Two recognised keys fail even when
    // both are valid; unknown keys are ignored.
    std::optional<MovementFilter::Category> found;
    int recognised = 0;
    for (const JsonMember &member : object) {
        if (member.key == u"all" || member.key == u"uncategorized") {
            ++recognised;
            if (!member.value.isObject())
                return std::nullopt;
            found = member.key == u"all" ? MovementFilter::Category::all() : MovementFilter::Category::uncategorized();
        } else if (member.key == u"selected") {
            ++recognised;
            const auto id = member.value.toObject().string(u"_0");
            if (!member.value.isObject() || !id)
                return std::nullopt;
            found = MovementFilter::Category::selected(id.value());
        }
    }
    return recognised == 1 ? found : std::nullopt;
}

} // namespace

std::optional<MovementFilter> MovementFilter::fromJson(const JsonValue &json)
{
    if (!json.isObject())
        return std::nullopt;
    recordjson::Reader r{json.toObject()};
    // Starting from a zero Instant avoids reading the clock; the stored fields then replace the
    // defaults.
    MovementFilter f{Instant()};
    f.searchText = r.requiredText(u"searchText");
    const auto categoryObject = r.object.object(u"category");
    const auto category = categoryObject ? categoryFromJson(categoryObject.value()) : std::nullopt;
    const auto direction = movementDirectionFromRaw(r.requiredText(u"direction"));
    f.currency = r.optionalText(u"currency");
    f.usesDates = r.requiredBool(u"usesDates");
    f.from = r.instantValue(u"from", true).value_or(Instant());
    f.through = r.instantValue(u"through", true).value_or(Instant());
    f.minimumAmount = r.requiredText(u"minimumAmount");
    f.maximumAmount = r.requiredText(u"maximumAmount");
    f.exactVS = r.optionalText(u"exactVS");
    const auto documentsText = r.optionalText(u"documents");
    // Reader failures build up in r.failed and are checked once, after every required field has
    // been read; category and direction are checked alongside.
    if (r.failed || !category || !direction)
        return std::nullopt;
    f.category = *category;
    f.direction = *direction;
    // An absent documents key means no documents filter, but an unknown value rejects the whole
    // filter.
    if (documentsText) {
        f.documents = movementDocumentsFromRaw(*documentsText);
        if (!f.documents)
            return std::nullopt;
    }
    const auto ids = r.object.array(u"transactionIDs");
    // A transactionIDs member that is not an array, or any element that is not a string, rejects
    // the filter; duplicate ids collapse in the set.
    if (ids.isWrongType())
        return std::nullopt;
    if (ids) {
        QSet<QString> set;
        for (const JsonValue &id : ids.value()) {
            if (!id.isString())
                return std::nullopt;
            set.insert(id.toString());
        }
        f.transactionIDs = set;
    }
    return f;
}

} // namespace zorvik
