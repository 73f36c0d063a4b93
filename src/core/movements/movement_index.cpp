#include "core/movements/movement_index.h"

#include "core/movements/category_fit.h"
#include "core/movements/counterparty_identity.h"
#include "core/movements/czech_sort_key.h"
#include "core/movements/entry_chunks.h"
#include "core/movements/entry_numbers.h"
#include "core/movements/movement_row_order.h"
#include "core/movements/movement_search_query.h"
#include "foundation/text_set_lookup.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

namespace zorvik {

namespace {

// Sorting is cheap to redo for a few orders; more would only hold memory.
constexpr size_t keptOrders = 4;
const QChar fieldSeparator = u'\n';

// Unchanged movements share their id's memory with the list before.
bool sameText(const QString &a, const QString &b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}

// The keys whose value differs between two maps, either way.
template <typename Map>
void addChangedKeys(const Map &before, const Map &after, QSet<QString> &keys)
{
    for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
        const auto old = before.constFind(it.key());
        if (old == before.constEnd() || !(*old == *it))
            keys.insert(it.key());
    }
    for (auto it = before.constBegin(); it != before.constEnd(); ++it) {
        if (!after.contains(it.key()))
            keys.insert(it.key());
    }
}

// The movement's facts that no other source changes; `identities` and `folds` share
// work between the movements of one sync.
struct FreshEntries {
    CounterpartyIdentities identities;
    MovementSearchQuery::KnownFolds folds;

    MovementIndex::Entry operator()(const VurTransaction &movement)
    {
        MovementIndex::Entry entry;
        entry.identityID = identities.id(movement);
        entry.parts = MovementAllocation::categoryAmounts(movement);
        entry.searchText = MovementSearchQuery::bankText(movement, folds);
        entry.bankLength = qint32(entry.searchText.size());
        entry.amountKey = movement.amount.toDouble();
        // At most 15 significant digits (the coefficient below 10^15), with a margin for the
        // double's rounding: such decimals are told apart by their doubles.
        entry.amountPlain = !std::isnan(entry.amountKey)
                            && std::abs(entry.amountKey) < 0.9 * std::pow(10.0, 15 + movement.amount.exponent());
        return entry;
    }
};

// The entries of movements the index does not hold yet, each with its id's key.
MovementIndex::Entries freshEntries(const QList<VurTransaction> &movements, MovementIndex::IDKeys &idKeys)
{
    const size_t count = size_t(movements.size());
    MovementIndex::Entries entries(count);
    idKeys.assign(count, 0);
    // Entries depend on their own movement alone: made on every core, each chunk with
    // its own caches of folded texts.
    entryChunks::each(count, [&](size_t begin, size_t end) {
        FreshEntries fresh;
        for (size_t i = begin; i < end; ++i) {
            const VurTransaction &movement = movements.at(qsizetype(i));
            entries[i] = fresh(movement);
            idKeys[i] = quint16(TextSetLookup::key(movement.id));
        }
    });
    return entries;
}

// A double's bits as an unsigned number in the same order (not a number excluded; both
// zeros alike), reversed for a descending order.
quint64 orderedBits(double value, bool descending)
{
    quint64 bits = std::bit_cast<quint64>(value == 0 ? 0.0 : value);
    bits = bits >> 63 ? ~bits : bits | quint64(1) << 63;
    return descending ? ~bits : bits;
}

// Sorts `numbers` stably by a number of each, read once into contiguous memory beside
// its position: a million entries sort in a fraction of the time an indirect comparison
// takes. `exact` (-1, 0, 1) decides between equal numbers; not a number goes first.
template <typename NumberOf, typename Exact>
void sortByNumber(std::vector<int> &numbers, bool descending, const NumberOf &numberOf, const Exact &exact)
{
    struct Keyed {
        quint64 key;
        int at; // in `numbers`
        bool plain; // an equal key means an equal value
    };
    const size_t count = numbers.size();
    // Left unwritten until the chunks below fill them: a million zeroes written first would
    // cost a tenth of the sort, on one core.
    std::unique_ptr<Keyed[]> keyed(new Keyed[count]);
    // Reading the movements is most of it (a decimal's double takes some work): chunks on
    // every core.
    entryChunks::each(count, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            const auto [key, plain] = numberOf(numbers[i]);
            keyed[i] = {orderedBits(std::isnan(key) ? -std::numeric_limits<double>::infinity() : key, descending),
                        int(i), plain};
        }
    });
    // A stable radix sort by the key, 11 bits at a time (few enough buckets for the
    // caches): ties keep their positions. Each digit's pass runs on every core, the keys
    // cut into a few slices: each slice counts its own digits, then writes its keys from
    // where the same digits of the slices before it end, so that the order stays stable.
    {
        constexpr int bits = 11;
        constexpr int digits = (64 + bits - 1) / bits;
        constexpr size_t buckets = size_t(1) << bits;
        constexpr quint64 mask = buckets - 1;
        const size_t slices = std::clamp<size_t>(count / 512, 1, 32);
        const size_t perSlice = (count + slices - 1) / slices;
        // One chunk of the pool's per slice.
        const auto eachSlice = [&](const auto &work) {
            entryChunks::each(slices * entryChunks::entriesPerChunk, [&](size_t begin, size_t) {
                const size_t slice = begin / entryChunks::entriesPerChunk;
                work(slice, std::min(count, slice * perSlice), std::min(count, (slice + 1) * perSlice));
            });
        };
        std::vector<std::array<quint32, buckets>> counts(slices);
        std::unique_ptr<Keyed[]> other(new Keyed[count]);
        for (int d = 0; d < digits && count > 0; ++d) {
            const auto digit = [d](const Keyed &k) { return size_t((k.key >> (bits * d)) & mask); };
            eachSlice([&](size_t slice, size_t begin, size_t end) {
                auto &histogram = counts[slice];
                histogram.fill(0);
                for (size_t i = begin; i < end; ++i)
                    ++histogram[digit(keyed[i])];
            });
            // One digit shared by every key sorts nothing.
            const size_t first = digit(keyed[0]);
            quint32 shared = 0;
            for (const auto &histogram : counts)
                shared += histogram[first];
            if (shared == count)
                continue;
            quint32 start = 0;
            for (size_t bucket = 0; bucket < buckets; ++bucket) {
                for (auto &histogram : counts)
                    start += std::exchange(histogram[bucket], start);
            }
            eachSlice([&](size_t slice, size_t begin, size_t end) {
                auto &histogram = counts[slice];
                for (size_t i = begin; i < end; ++i)
                    other[histogram[digit(keyed[i])]++] = keyed[i];
            });
            keyed.swap(other);
        }
    }
    // Equal doubles are nearly always equal decimals; where `exact` tells two apart (on
    // every core, as each pair reads two movements), their run of equal keys is sorted by it.
    const auto byExact = [&](const Keyed &a, const Keyed &b) {
        if (const int c = exact(numbers[size_t(a.at)], numbers[size_t(b.at)]))
            return descending ? c > 0 : c < 0;
        return a.at < b.at;
    };
    const std::vector<std::vector<size_t>> differing =
        entryChunks::mapped<std::vector<size_t>>(count, [&](size_t begin, size_t end) {
            std::vector<size_t> found;
            for (size_t i = std::max<size_t>(begin, 1); i < end; ++i) {
                const Keyed &a = keyed[i - 1];
                const Keyed &b = keyed[i];
                if (a.key == b.key && !(a.plain && b.plain) && exact(numbers[size_t(a.at)], numbers[size_t(b.at)]))
                    found.push_back(i);
            }
            return found;
        });
    size_t sortedUpTo = 0;
    for (const std::vector<size_t> &chunk : differing) {
        for (const size_t i : chunk) {
            if (i < sortedUpTo)
                continue;
            size_t first = i - 1;
            while (first > 0 && keyed[first - 1].key == keyed[i].key)
                --first;
            size_t last = i + 1;
            while (last < count && keyed[last].key == keyed[i].key)
                ++last;
            std::sort(keyed.get() + first, keyed.get() + last, byExact);
            sortedUpTo = last;
        }
    }
    std::vector<int> sorted(count);
    entryChunks::each(count, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            sorted[i] = numbers[size_t(keyed[i].at)];
    });
    numbers = std::move(sorted);
}

// An entry seen as its table row, for the sort keys.
struct EntryRow {
    const VurTransaction &movement;
    const MovementIndex::Entry &entry;
    const QString &categoryName = entry.categoryName;
    const QString &tagsText = entry.tagsText;
    const QString &noteText = entry.noteText;

    QString title() const { return entry.alias ? *entry.alias : movement.title(); }
    QString variableSymbol() const { return movement.variableSymbol.value_or(QString()); }
};

// Where `term` first occurs in `text` at or after `from`; -1 when nowhere. The texts are a
// few dozen units: a plain walk to the term's first unit costs less than a general search
// takes to set up.
template <typename Unit>
qsizetype findTerm(const Unit *text, qsizetype size, const Unit *term, qsizetype termSize, qsizetype from)
{
    if (termSize == 0)
        return from <= size ? from : -1;
    const Unit first = term[0];
    const size_t rest = size_t(termSize - 1);
    if constexpr (sizeof(Unit) == 1) {
        // Bytes: the library's scan for the first unit reads many at a time.
        if (size - from < termSize)
            return -1;
        const char *const begin = reinterpret_cast<const char *>(text);
        const char *const last = begin + size - termSize; // the last place the term fits
        for (const char *at = begin + from; at <= last; ++at) {
            at = static_cast<const char *>(std::memchr(at, char(first), size_t(last - at + 1)));
            if (!at)
                return -1;
            // The rest of a typed term is a few letters: compared here, not by a call.
            size_t same = 0;
            while (same < rest && at[1 + same] == term[1 + same])
                ++same;
            if (same == rest)
                return at - begin;
        }
        return -1;
    }
    for (qsizetype at = from; at + termSize <= size; ++at) {
        if (text[at] == first && std::equal(text + at + 1, text + at + 1 + rest, term + 1))
            return at;
    }
    return -1;
}

// The fields of one entry's joined text (fields parted by line breaks, which no term
// holds) that hold `term`, as bits.
template <typename Unit>
int fieldsHolding(const Unit *text, qsizetype size, const Unit *term, qsizetype termSize)
{
    // The next separator in [begin, end), or `end`: bytes are looked for by the library's
    // scan, which reads many at a time.
    const auto separator = [](const Unit *begin, const Unit *end) {
        if constexpr (sizeof(Unit) == 1) {
            const void *found = std::memchr(begin, '\n', size_t(end - begin));
            return found ? static_cast<const Unit *>(found) : end;
        } else {
            return std::find(begin, end, Unit('\n'));
        }
    };
    int holding = 0;
    int field = 0;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = findTerm(text, size, term, termSize, from);
        if (at < 0)
            return holding;
        for (const Unit *p = separator(text + from, text + at); p != text + at; p = separator(p + 1, text + at))
            ++field;
        holding |= 1 << field;
        // The field holds the term: look on in the next one.
        const Unit *const next = separator(text + at + termSize, text + size);
        if (next == text + size)
            return holding;
        from = next - text + 1;
        ++field;
    }
}

} // namespace

// Each block holds the texts of a chunk's worth of entries, cut after their last field with
// text. Blocks are counted from the last entry, so that movements a sync puts in front
// fill the first block and add new ones, leaving the others as they are. A block whose
// texts are all Latin-1 keeps them as bytes: half the memory to read.
struct MovementIndex::SearchTexts {
    static constexpr size_t perBlock = entryChunks::entriesPerChunk;
    struct Block {
        bool narrow = true;
        QByteArray latin1;
        QString wide;
        std::vector<qint32> starts; // of each entry's text in the block's, then the end
    };
    std::vector<Block> blocks;
    size_t count = 0; // of the entries

    size_t blockOf(size_t number) const { return (count - 1 - number) / perBlock; }
    // The first entry number of a block; the block ends where the next one begins.
    size_t firstOf(size_t block) const { return count > (block + 1) * perBlock ? count - (block + 1) * perBlock : 0; }
    size_t endOf(size_t block) const { return count - block * perBlock; }
    Block made(const Entries &entries, size_t block) const
    {
        return SearchTexts::block(entries, firstOf(block), endOf(block));
    }

    static Block block(const Entries &entries, size_t begin, size_t end)
    {
        Block block;
        block.starts.reserve(end - begin + 1);
        qsizetype total = 0;
        for (size_t i = begin; i < end; ++i) {
            const Entry &entry = entries[i];
            block.starts.push_back(qint32(total));
            const qsizetype length = usedLength(entry);
            total += length;
            const char16_t *text = reinterpret_cast<const char16_t *>(entry.searchText.constData());
            block.narrow = block.narrow && std::all_of(text, text + length, [](char16_t c) { return c < 256; });
        }
        block.starts.push_back(qint32(total));
        // Written in place: appending unit by unit would check the room for each.
        if (block.narrow)
            block.latin1.resize(total);
        else
            block.wide.resize(total);
        char *narrow = block.latin1.data();
        char16_t *wide = reinterpret_cast<char16_t *>(block.wide.data());
        for (size_t i = begin; i < end; ++i) {
            const Entry &entry = entries[i];
            const char16_t *text = reinterpret_cast<const char16_t *>(entry.searchText.constData());
            const qsizetype at = block.starts[i - begin];
            const qsizetype length = block.starts[i - begin + 1] - at;
            if (block.narrow)
                std::transform(text, text + length, narrow + at, [](char16_t c) { return char(c); });
            else
                std::copy(text, text + length, wide + at);
        }
        return block;
    }

    // The joined text up to the end of its last field with text.
    static qsizetype usedLength(const Entry &entry)
    {
        if (!entry.filledFields)
            return 0;
        const int last = std::bit_width(unsigned(entry.filledFields)) - 1;
        return last + 1 < int(entry.fieldStarts.size()) ? entry.fieldStarts[size_t(last) + 1] - 1
                                                         : entry.searchText.size();
    }
};

MovementIndex::SearchTerms::SearchTerms(const QStringList &terms) : wide(terms)
{
    for (const QString &term : terms) {
        if (std::any_of(term.begin(), term.end(), [](QChar c) { return c.unicode() >= 256; })) {
            narrow.clear();
            return;
        }
        narrow.append(term.toLatin1());
    }
}

void MovementIndex::prepareSearch()
{
    if (m_searchTexts)
        return;
    auto texts = std::make_shared<SearchTexts>();
    texts->count = m_entries.size();
    const size_t blocks = (texts->count + SearchTexts::perBlock - 1) / SearchTexts::perBlock;
    // One chunk of the pool's per block.
    texts->blocks = entryChunks::mapped<SearchTexts::Block>(
        blocks * SearchTexts::perBlock,
        [&](size_t begin, size_t) { return texts->made(m_entries, begin / SearchTexts::perBlock); });
    m_searchTexts = std::move(texts);
}

void MovementIndex::updateSearchTexts()
{
    if (!m_searchTexts)
        return;
    SearchTexts &texts = *m_searchTexts;
    std::vector<size_t> blocks; // to make again, descending
    if (m_shiftedBy && texts.count + m_shiftedBy == m_entries.size()) {
        // Blocks are counted from the back: those of the new entries, and the one they
        // joined, are the last ones.
        const size_t first = texts.count / SearchTexts::perBlock;
        texts.count = m_entries.size();
        texts.blocks.resize((texts.count + SearchTexts::perBlock - 1) / SearchTexts::perBlock);
        for (size_t block = first; block < texts.blocks.size(); ++block)
            blocks.push_back(block);
    } else if (m_keptNumbers && texts.count == m_entries.size()) {
        for (const int number : m_rebuilt) {
            const size_t block = texts.blockOf(size_t(number));
            if (blocks.empty() || blocks.back() != block)
                blocks.push_back(block);
        }
    } else {
        // Renumbered entries move between blocks: made anew when next searched.
        m_searchTexts.reset();
        return;
    }
    // Many blocks are made anew as fast when next searched.
    if (blocks.size() > 64 && blocks.size() * 8 > texts.blocks.size()) {
        m_searchTexts.reset();
        return;
    }
    for (const size_t block : blocks)
        texts.blocks[block] = texts.made(m_entries, block);
}

std::optional<qint64> MovementIndex::wholeHundredths(const Entry &entry)
{
    // An amount of at most 15 significant digits (`amountPlain`) is the only such decimal
    // with its double, so the double of the hundredths tells.
    if (!entry.amountPlain)
        return std::nullopt;
    const double scaled = entry.amountKey * 100;
    if (!(std::abs(scaled) < 1e15))
        return std::nullopt;
    const qint64 hundredths = std::llround(scaled);
    if (double(hundredths) / 100 != entry.amountKey)
        return std::nullopt;
    return hundredths;
}

MovementIndex::TotalsFacts MovementIndex::totalsFactsOf(const Entry &entry, quint8 currency)
{
    const auto hundredths = wholeHundredths(entry);
    return {hundredths.value_or(0), currency, hundredths.has_value(), entry.isTransfer};
}

void MovementIndex::updateTotals()
{
    if (!m_totals)
        return;
    Totals &totals = *m_totals;
    // Beyond this many, laying them all anew when next asked for costs no more. Entries put
    // in front would move every fact along, on the thread that syncs: they too are laid
    // anew, on the worker of the next search.
    constexpr size_t updateLimit = 5000;
    if (!m_keptNumbers || m_rebuilt.size() > updateLimit || totals.facts.size() != m_entries.size()) {
        m_totals.reset();
        return;
    }
    for (const int number : m_rebuilt) {
        const QString &currency = movement(size_t(number)).currency;
        qsizetype slot = totals.currencies.indexOf(currency);
        if (slot < 0) {
            totals.currencies.append(currency);
            slot = totals.currencies.size() - 1;
        }
        if (slot > 255) {
            m_totals.reset();
            return;
        }
        totals.facts[size_t(number)] = totalsFactsOf(m_entries[size_t(number)], quint8(slot));
    }
}

void MovementIndex::prepareTotals()
{
    if (m_totals)
        return;
    // Chunks on every core, each naming currencies its own way, numbered as one list after.
    struct Chunk {
        std::vector<TotalsFacts> facts;
        QStringList currencies;
    };
    const std::vector<Chunk> chunks = entryChunks::mapped<Chunk>(m_entries.size(), [&](size_t begin, size_t end) {
        Chunk chunk;
        chunk.facts.resize(end - begin);
        qsizetype last = -1;
        for (size_t i = begin; i < end; ++i) {
            const Entry &entry = m_entries[i];
            const QString &currency = movement(i).currency;
            if (last < 0 || chunk.currencies[last] != currency) {
                last = chunk.currencies.indexOf(currency);
                if (last < 0) {
                    chunk.currencies.append(currency);
                    last = chunk.currencies.size() - 1;
                }
            }
            chunk.facts[i - begin] = totalsFactsOf(entry, quint8(std::min<qsizetype>(last, 255)));
        }
        return chunk;
    });
    auto totals = std::make_shared<Totals>();
    std::vector<std::vector<quint8>> slots(chunks.size());
    for (size_t c = 0; c < chunks.size(); ++c) {
        for (const QString &currency : chunks[c].currencies) {
            qsizetype slot = totals->currencies.indexOf(currency);
            if (slot < 0) {
                totals->currencies.append(currency);
                slot = totals->currencies.size() - 1;
            }
            if (slot > 255)
                return; // too many to number in a byte: the totals read the entries
            slots[c].push_back(quint8(slot));
        }
    }
    totals->facts.resize(m_entries.size());
    // The same ranges as the chunks above.
    entryChunks::each(m_entries.size(), [&](size_t begin, size_t end) {
        const size_t c = begin / entryChunks::entriesPerChunk;
        for (size_t i = begin; i < end; ++i) {
            TotalsFacts facts = chunks[c].facts[i - begin];
            facts.currency = slots[c][facts.currency];
            totals->facts[i] = facts;
        }
    });
    m_totals = std::move(totals);
}

const QStringList &MovementIndex::totalsCurrencies() const
{
    static const QStringList none;
    return m_totals ? m_totals->currencies : none;
}

int MovementIndex::matchingFields(size_t number, const SearchTerms &terms) const
{
    if (!m_searchTexts)
        return m_entries[number].matchingFields(terms.wide);
    const size_t blockNumber = m_searchTexts->blockOf(number);
    const SearchTexts::Block &block = m_searchTexts->blocks[blockNumber];
    const size_t at = number - m_searchTexts->firstOf(blockNumber);
    const qsizetype start = block.starts[at];
    const qsizetype size = block.starts[at + 1] - start;
    // A term with a unit beyond Latin-1 is in no text of a narrow block.
    if (block.narrow && terms.narrow.size() != terms.wide.size())
        return terms.wide.isEmpty() ? 0 : -1;
    int found = 0;
    for (qsizetype t = 0; t < terms.wide.size(); ++t) {
        int holding = 0;
        if (block.narrow) {
            const QByteArray &term = terms.narrow[t];
            holding = fieldsHolding(block.latin1.constData() + start, size, term.constData(), term.size());
        } else {
            const QString &term = terms.wide[t];
            holding = fieldsHolding(reinterpret_cast<const char16_t *>(block.wide.constData()) + start, size,
                                    reinterpret_cast<const char16_t *>(term.constData()), term.size());
        }
        if (!holding)
            return -1;
        found |= holding;
    }
    return found;
}

struct MovementIndex::Context {
    explicit Context(const Sources &sources) : sources(sources), fit(sources.categories)
    {
        for (const CategoryValue &category : sources.categories)
            names.insert(category.id,
                         category.isArchived ? category.name + QStringLiteral(" (archiv)") : category.name);
    }

    // Everything of an entry that its movement alone does not decide.
    void apply(Entry &entry, const VurTransaction &movement) const
    {
        entry.categoryName = MovementAllocation::categoryLabel(movement, names);
        entry.isTransfer = sources.exclusions.isTransfer(movement);
        entry.alias.reset();
        if (!sources.aliases.isEmpty()) {
            const auto alias = sources.aliases.constFind(entry.identityID);
            if (alias != sources.aliases.constEnd())
                entry.alias = *alias;
        }
        entry.documentCount.reset();
        if (sources.documentCounts)
            entry.documentCount = sources.documentCounts->value(movement.id, 0);
        const auto found = sources.annotations.constFind(movement.id);
        const MovementNote *note = found == sources.annotations.constEnd() ? nullptr : &*found;
        entry.noteText = note ? note->text : QString();
        entry.tagsText = note ? note->tags.join(QStringLiteral(", ")) : QString();

        entry.hasUnusablePart = false;
        entry.unusableAmount = Decimal();
        for (const auto &part : entry.parts) {
            if (!fit.fits(part)) {
                entry.hasUnusablePart = true;
                entry.unusableAmount += part.amount;
            }
        }

        const QString bank = entry.searchText.left(entry.bankLength);
        // Most movements have neither alias nor note: their other texts are empty.
        const MovementSearchQuery::Texts texts = entry.alias || note
                                                     ? MovementSearchQuery::texts(bank, entry.alias, note)
                                                     : MovementSearchQuery::Texts{bank, {}, {}, {}, {}};
        QString joined;
        joined.reserve(std::accumulate(texts.begin(), texts.end(), qsizetype(texts.size()),
                                       [](qsizetype sum, const QString &text) { return sum + text.size(); }));
        entry.filledFields = 0;
        for (size_t i = 0; i < texts.size(); ++i) {
            if (i > 0)
                joined.append(fieldSeparator);
            entry.fieldStarts[i] = qint32(joined.size());
            joined.append(texts[i]);
            if (!texts[i].isEmpty())
                entry.filledFields |= quint8(1u << i);
        }
        entry.searchText = std::move(joined);
        entry.sortKeys.reset();
        entry.sortKeysMade = 0;
    }

    const Sources &sources;
    CategoryFit fit;
    QHash<QString, QString> names;
};

int MovementIndex::Entry::matchingFields(const QStringList &terms) const
{
    int found = 0;
    for (const QString &term : terms) {
        int holding = 0;
        qsizetype from = 0;
        for (;;) {
            const qsizetype at = searchText.indexOf(term, from);
            if (at < 0)
                break;
            size_t field = fieldStarts.size() - 1;
            while (fieldStarts[field] > at)
                --field;
            holding |= 1 << field;
            // Most movements have only the bank's text.
            if ((filledFields >> (field + 1)) == 0)
                break;
            // The field holds the term: look on in the next one.
            from = fieldStarts[field + 1];
        }
        if (!holding)
            return -1;
        found |= holding;
    }
    return found;
}

qsizetype MovementIndex::unindexedCount(const QList<VurTransaction> &movements) const
{
    if (!m_synced)
        return movements.size();
    const QList<VurTransaction> &before = m_sources.movements;
    if (movements.constData() == before.constData() && movements.size() == before.size())
        return 0;
    // Usually the same movements in the same places, some changed or appended.
    const qsizetype common = std::min(movements.size(), before.size());
    qsizetype at = 0;
    while (at < common && before.at(at).id == movements.at(at).id)
        ++at;
    if (at == common)
        return movements.size() - common;
    // New movements arrive at the front and removed ones leave gaps: matched by id.
    QSet<QString> known;
    known.reserve(before.size());
    for (const VurTransaction &movement : before)
        known.insert(movement.id);
    qsizetype count = 0;
    for (const VurTransaction &movement : movements) {
        if (!known.contains(movement.id))
            ++count;
    }
    return count;
}

bool MovementIndex::sync(const Sources &sources, const QSet<QString> *changedIDs)
{
    const bool first = !m_synced;
    const bool sameMovements = !first && sources.movements.constData() == m_sources.movements.constData()
                               && sources.movements.size() == m_sources.movements.size();
    // Category names, kinds, own accounts and the presence of counts reach every entry.
    const bool everything = first || sources.categories != m_sources.categories
                            || !(sources.exclusions == m_sources.exclusions)
                            || sources.documentCounts.has_value() != m_sources.documentCounts.has_value();
    QSet<QString> touchedIDs;
    QSet<QString> touchedIdentities;
    if (!everything) {
        if (sources.annotations != m_sources.annotations)
            addChangedKeys(m_sources.annotations, sources.annotations, touchedIDs);
        if (sources.documentCounts && *sources.documentCounts != *m_sources.documentCounts)
            addChangedKeys(*m_sources.documentCounts, *sources.documentCounts, touchedIDs);
        if (sources.aliases != m_sources.aliases)
            addChangedKeys(m_sources.aliases, sources.aliases, touchedIdentities);
    }
    if (sameMovements && !everything && touchedIDs.isEmpty() && touchedIdentities.isEmpty()) {
        m_sources = sources;
        return false;
    }
    m_synced = true;

    const qsizetype previousCount = qsizetype(m_entries.size());
    std::vector<int> previous;
    std::vector<int> matched;
    Entries entries;
    // Every movement where the one of its id was, or only named ones come in front: only
    // the named entries (ascending) are built anew, and no number is written.
    std::optional<std::vector<int>> kept;
    if (sameMovements) {
        entries = std::move(m_entries);
        kept.emplace();
    } else if (m_sources.movements.isEmpty()) {
        // Nothing to keep or match.
        entries = freshEntries(sources.movements, m_idKeys);
        previous.assign(entries.size(), -1);
        matched.assign(entries.size(), -1);
    } else if (changedIDs && (kept = namedKept(sources.movements, *changedIDs))) {
        entries = std::move(m_entries);
        const size_t front = size_t(sources.movements.size() - previousCount);
        for (size_t k = 0; k < front; ++k)
            entries.emplace_front();
        for (size_t k = front; k-- > 0;)
            m_idKeys.push_front(quint16(TextSetLookup::key(sources.movements.at(qsizetype(k)).id)));
        FreshEntries fresh;
        for (const int number : *kept)
            entries[size_t(number)] = fresh(sources.movements.at(number));
    } else {
        entries = renumbered(sources.movements, previous, matched, changedIDs);
    }
    m_sources = sources;
    const Context context(m_sources);
    std::vector<int> rebuilt;
    // A note or an alias touches a few entries among 100 000: the ids' keys, made once,
    // answer for most without hashing every id.
    const TextSetLookup touchedID(touchedIDs);
    const TextSetLookup touchedIdentity(touchedIdentities);
    const bool keysKnown = m_idKeys.size() == entries.size();
    const auto built = [&](size_t i) {
        return kept ? std::binary_search(kept->begin(), kept->end(), int(i)) : previous[i] < 0;
    };
    if (everything) {
        rebuilt.resize(entries.size());
        std::iota(rebuilt.begin(), rebuilt.end(), 0);
    } else if (touchedIDs.isEmpty() && touchedIdentities.isEmpty()) {
        if (kept) {
            rebuilt = *kept;
        } else {
            // Only the numbers: reading a million entries of the deque costs more than the rest.
            for (size_t i = 0; i < previous.size(); ++i) {
                if (previous[i] < 0)
                    rebuilt.push_back(int(i));
            }
        }
    } else {
        // Every entry is looked at: chunks on every core, kept in order.
        const std::vector<std::vector<int>> chunks =
            entryChunks::mapped<std::vector<int>>(entries.size(), [&](size_t begin, size_t end) {
                std::vector<int> found;
                for (size_t i = begin; i < end; ++i) {
                    const VurTransaction &movement = this->movement(i);
                    const bool touched = (!touchedIDs.isEmpty()
                                          && touchedID.contains(movement.id, keysKnown ? m_idKeys[i]
                                                                                       : TextSetLookup::key(movement.id)))
                                         || (!touchedIdentities.isEmpty()
                                             && touchedIdentity.contains(entries[i].identityID));
                    if (built(i) || touched)
                        found.push_back(int(i));
                }
                return found;
            });
        for (const std::vector<int> &chunk : chunks)
            rebuilt.insert(rebuilt.end(), chunk.begin(), chunk.end());
    }
    entryChunks::each(rebuilt.size(), [&](size_t begin, size_t end) {
        for (size_t k = begin; k < end; ++k) {
            const size_t number = size_t(rebuilt[k]);
            context.apply(entries[number], movement(number));
        }
    });
    m_entries = std::move(entries);
    if (kept) {
        const size_t front = m_entries.size() - size_t(previousCount);
        m_keptNumbers = front == 0;
        m_shiftedBy = front > 0 && !everything && (rebuilt.empty() || size_t(rebuilt.back()) < front) ? front : 0;
        m_numbersShift = front;
    } else {
        m_keptNumbers = qsizetype(m_entries.size()) == previousCount;
        for (size_t i = 0; i < previous.size() && m_keptNumbers; ++i)
            m_keptNumbers = previous[i] < 0 || previous[i] == int(i);
        for (const int number : rebuilt)
            previous[size_t(number)] = -1;
        // New movements at the front and nothing else, as a sync brings them.
        const qsizetype front = qsizetype(m_entries.size()) - previousCount;
        bool shifted = front > 0 && !everything;
        for (qsizetype i = 0; i < qsizetype(previous.size()) && shifted; ++i)
            shifted = i < front ? previous[size_t(i)] < 0 : previous[size_t(i)] == i - front;
        m_shiftedBy = shifted ? size_t(front) : 0;
        m_numbersWritten += previous.size() + matched.size();
    }
    m_rebuilt = std::move(rebuilt);
    m_previous = std::move(previous);
    m_matched = std::move(matched);
    m_numbersMade = !kept;
    // Orders renumbered otherwise than by a shift read each entry's number before.
    if (!m_orders.empty() && !m_keptNumbers && !m_shiftedBy)
        makeNumbers();
    updateOrders(m_previous, m_rebuilt, previousCount, everything);
    updateSearchTexts();
    updateTotals();
    // Made with the entries (on the worker that builds a large index), so that the first
    // key typed does not wait for them.
    if (first) {
        prepareSearch();
        prepareTotals();
    }
    return true;
}

const std::vector<int> &MovementIndex::previousNumbers() const
{
    makeNumbers();
    return m_previous;
}

const std::vector<int> &MovementIndex::matchedNumbers() const
{
    makeNumbers();
    return m_matched;
}

void MovementIndex::makeNumbers() const
{
    if (m_numbersMade)
        return;
    m_numbersMade = true;
    // Each entry kept, moved up by as many as came in front.
    m_matched.resize(m_entries.size());
    const size_t front = std::min(m_numbersShift, m_matched.size());
    std::fill(m_matched.begin(), m_matched.begin() + qsizetype(front), -1);
    std::iota(m_matched.begin() + qsizetype(front), m_matched.end(), 0);
    m_previous = m_matched;
    for (const int number : m_rebuilt)
        m_previous[size_t(number)] = -1;
    m_numbersWritten += m_previous.size() + m_matched.size();
}

std::optional<std::vector<int>> MovementIndex::namedKept(const QList<VurTransaction> &movements,
                                                         const QSet<QString> &changedIDs) const
{
    const QList<VurTransaction> &before = m_sources.movements;
    const qsizetype front = movements.size() - before.size();
    if (front < 0 || m_idKeys.size() != size_t(before.size()))
        return std::nullopt;
    const TextSetLookup changed(changedIDs);
    std::vector<int> named;
    for (qsizetype i = 0; i < front; ++i) {
        if (!changed.contains(movements.at(i).id))
            return std::nullopt;
        named.push_back(int(i));
    }
    // Reading every id of both lists is the only whole-size work of such a change: chunks
    // on every core, each stopping at its first difference.
    const std::vector<std::optional<std::vector<int>>> chunks = entryChunks::mapped<std::optional<std::vector<int>>>(
        size_t(before.size()), [&](size_t begin, size_t end) -> std::optional<std::vector<int>> {
            std::vector<int> found;
            for (size_t j = begin; j < end; ++j) {
                const QString &id = before.at(qsizetype(j)).id;
                const qsizetype i = qsizetype(j) + front;
                if (!sameText(id, movements.at(i).id))
                    return std::nullopt;
                if (changed.contains(id, m_idKeys[j]))
                    found.push_back(int(i));
            }
            return found;
        });
    for (const std::optional<std::vector<int>> &chunk : chunks) {
        if (!chunk)
            return std::nullopt;
        named.insert(named.end(), chunk->begin(), chunk->end());
    }
    return named;
}

bool MovementIndex::shiftedByNew(const QList<VurTransaction> &before, const QList<VurTransaction> &movements,
                                 const TextSetLookup &changed, const IDKeys *keys,
                                 std::vector<int> &previous, std::vector<int> &matched)
{
    const qsizetype front = movements.size() - before.size();
    if (front <= 0)
        return false;
    for (qsizetype i = 0; i < front; ++i) {
        if (!changed.contains(movements.at(i).id))
            return false;
    }
    // Reading every id is most of the work, and each pair is compared on its own: chunks
    // on every core.
    const std::vector<bool> same = entryChunks::mapped<bool>(size_t(before.size()), [&](size_t begin, size_t end) {
        for (size_t j = begin; j < end; ++j) {
            const QString &id = before.at(qsizetype(j)).id;
            const size_t i = j + size_t(front);
            if (!sameText(id, movements.at(qsizetype(i)).id))
                return false;
            matched[i] = int(j);
            previous[i] = (keys ? changed.contains(id, (*keys)[j]) : changed.contains(id)) ? -1 : int(j);
        }
        return true;
    });
    if (std::all_of(same.begin(), same.end(), [](bool chunk) { return chunk; }))
        return true;
    std::fill(previous.begin(), previous.end(), -1);
    std::fill(matched.begin(), matched.end(), -1);
    return false;
}

bool MovementIndex::walk(const QList<VurTransaction> &before, const QList<VurTransaction> &movements,
                         const TextSetLookup &changed, const IDKeys *keys, std::vector<int> &previous,
                         std::vector<int> &matched)
{
    // The keys of the movements before are known: the movements kept need no hashing.
    const auto named = [&](qsizetype j) {
        const QString &id = before.at(j).id;
        return keys ? changed.contains(id, (*keys)[size_t(j)]) : changed.contains(id);
    };
    qsizetype j = 0;
    for (qsizetype i = 0; i < movements.size(); ++i) {
        const QString &id = movements.at(i).id;
        // Named movements that left, or moved away from here, are passed over.
        while (j < before.size() && !sameText(before.at(j).id, id) && named(j))
            ++j;
        if (j < before.size() && sameText(before.at(j).id, id)) {
            previous[size_t(i)] = named(j) ? -1 : int(j);
            matched[size_t(i)] = int(j);
            ++j;
        } else if (!changed.contains(id)) {
            return false; // moved without being named
        }
    }
    for (; j < before.size(); ++j) {
        if (!named(j))
            return false;
    }
    return true;
}

MovementIndex::Entries MovementIndex::renumbered(const QList<VurTransaction> &movements,
                                                           std::vector<int> &previous, std::vector<int> &matched,
                                                           const QSet<QString> *changedIDs)
{
    const QList<VurTransaction> &before = m_sources.movements;
    // Comparing every movement's value costs more than the rest of a small change.
    const std::optional<TextSetLookup> changed =
        changedIDs ? std::optional<TextSetLookup>(std::in_place, *changedIDs) : std::nullopt;
    FreshEntries freshEntry;
    const qsizetype count = movements.size();
    const qsizetype common = std::min(count, before.size());
    previous.assign(size_t(count), -1);
    matched.assign(size_t(count), -1);
    const bool keysKnown = m_idKeys.size() == size_t(before.size());
    const auto idKey = [](const VurTransaction &movement) { return quint16(TextSetLookup::key(movement.id)); };
    // The keys of the movements now, from those of the entries they keep.
    const auto keysFromPrevious = [&] {
        IDKeys keys(static_cast<size_t>(count));
        for (qsizetype i = 0; i < count; ++i) {
            const int match = previous[size_t(i)];
            keys[size_t(i)] = match >= 0 && keysKnown ? m_idKeys[size_t(match)] : idKey(movements.at(i));
        }
        m_idKeys = std::move(keys);
    };
    // Usually the same movements in the same places, some appended: entries stay where
    // they are and only the movements whose value changed are built again. Reading every
    // id of both lists is most of a small change's work: chunks on every core, each
    // stopping at its first difference (a list shifted by new movements stops at once).
    const std::vector<bool> chunksInPlace =
        entryChunks::mapped<bool>(size_t(common), [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i) {
                if (!sameText(before.at(qsizetype(i)).id, movements.at(qsizetype(i)).id))
                    return false;
            }
            return true;
        });
    if (std::all_of(chunksInPlace.begin(), chunksInPlace.end(), [](bool chunk) { return chunk; })) {
        if (!keysKnown) {
            m_idKeys.clear();
            for (qsizetype i = 0; i < common; ++i)
                m_idKeys.push_back(idKey(before.at(i)));
        }
        Entries entries = std::move(m_entries);
        entries.resize(size_t(common));
        m_idKeys.resize(size_t(common));
        std::iota(matched.begin(), matched.begin() + common, 0);
        // Each entry on its own: chunks, each with its own caches for the entries built anew.
        entryChunks::each(size_t(common), [&](size_t begin, size_t end) {
            FreshEntries fresh;
            for (size_t i = begin; i < end; ++i) {
                const VurTransaction &movement = movements.at(qsizetype(i));
                // Same ids here: the key made for the one before serves.
                const bool same = changed ? !changed->contains(movement.id, m_idKeys[i])
                                          : before.at(qsizetype(i)) == movement;
                if (same)
                    previous[i] = int(i);
                else
                    entries[i] = fresh(movement);
            }
        });
        for (qsizetype i = common; i < count; ++i) {
            entries.push_back(freshEntry(movements.at(i)));
            m_idKeys.push_back(idKey(movements.at(i)));
        }
        return entries;
    }
    // Named changes in an otherwise unchanged order (a sync adds at the front, a few go):
    // both lists are walked side by side instead of hashing every id.
    if (changed
        && (shiftedByNew(before, movements, *changed, keysKnown ? &m_idKeys : nullptr, previous, matched)
            || walk(before, movements, *changed, keysKnown ? &m_idKeys : nullptr, previous, matched))) {
        // The entries stay in their memory: a new list of a million would cost more than
        // the rest of the sync.
        moveEntries(previous, size_t(count));
        for (qsizetype i = 0; i < count; ++i) {
            if (previous[size_t(i)] < 0)
                m_entries[size_t(i)] = freshEntry(movements.at(i));
        }
        keysFromPrevious();
        return std::move(m_entries);
    }
    // Otherwise an entry is kept while its movement's value stays the same, wherever it moved.
    const auto same = [&changed](const VurTransaction &old, const VurTransaction &now) {
        return changed ? !changed->contains(now.id) : old == now;
    };
    previous.assign(size_t(count), -1);
    matched.assign(size_t(count), -1);
    Entries old = std::move(m_entries);
    std::vector<char> taken(old.size(), 0);
    QHash<QString, int> byID;
    byID.reserve(before.size());
    for (qsizetype j = 0; j < before.size(); ++j)
        byID.insert(before.at(j).id, int(j));
    Entries entries;
    for (qsizetype i = 0; i < count; ++i) {
        const VurTransaction &movement = movements.at(i);
        const int match = byID.value(movement.id, -1);
        if (match >= 0 && !taken[size_t(match)])
            matched[size_t(i)] = match;
        if (match >= 0 && !taken[size_t(match)] && same(before.at(match), movement)) {
            taken[size_t(match)] = 1;
            previous[size_t(i)] = match;
            entries.push_back(std::move(old[size_t(match)]));
        } else {
            entries.push_back(freshEntry(movement));
        }
    }
    keysFromPrevious();
    return entries;
}

void MovementIndex::moveEntries(const std::vector<int> &matched, size_t count)
{
    // Usually some came at the front and the others stayed in their order: new entries
    // go in front of them, and nothing moves.
    size_t front = 0;
    while (front < count && matched[front] < 0)
        ++front;
    bool shifted = front > 0 && m_entries.size() + front == count;
    for (size_t i = front; i < count && shifted; ++i)
        shifted = matched[i] < 0 || size_t(matched[i]) + front == i;
    if (shifted) {
        for (size_t k = 0; k < front; ++k)
            m_entries.emplace_front();
        return;
    }
    if (m_entries.size() < count)
        m_entries.resize(count);
    // The numbers keep their order: entries moving to lower numbers go first, lowest
    // first, then those moving higher, highest first, so none is overwritten unmoved.
    for (size_t i = 0; i < count; ++i) {
        if (const int from = matched[i]; from > int(i))
            m_entries[i] = std::move(m_entries[size_t(from)]);
    }
    for (size_t i = count; i-- > 0;) {
        if (const int from = matched[i]; from >= 0 && from < int(i))
            m_entries[i] = std::move(m_entries[size_t(from)]);
    }
    m_entries.resize(count);
}

void MovementIndex::updateOrders(const std::vector<int> &previous, const std::vector<int> &rebuilt,
                                 qsizetype previousCount, bool rebuildAll)
{
    if (m_orders.empty())
        return;
    // Beyond a few, sorting everything again costs no more than merging.
    if (rebuildAll || rebuilt.size() * 8 > m_entries.size()) {
        std::vector<int> all(m_entries.size());
        std::iota(all.begin(), all.end(), 0);
        // The id order first: the others start from it.
        std::stable_partition(m_orders.begin(), m_orders.end(), [](const Order &o) { return o.sortOrder.isEmpty(); });
        for (Order &order : m_orders) {
            order.entries = sorted(all, order.sortOrder);
            order.base = 0;
            order.room = 0;
        }
        return;
    }
    // Orders not in use are made again when asked for: merging each costs every sync.
    m_orders.erase(std::remove_if(m_orders.begin() + 1, m_orders.end(),
                                  [](const Order &o) { return !o.sortOrder.isEmpty(); }),
                   m_orders.end());
    // Each entry kept, renumbered; `previous` is -1 for the rebuilt ones.
    std::vector<int> renumbered;
    if (!m_shiftedBy && !m_keptNumbers) {
        renumbered.assign(size_t(previousCount), -1);
        for (size_t i = 0; i < previous.size(); ++i) {
            if (previous[i] >= 0)
                renumbered[size_t(previous[i])] = int(i);
        }
    }
    for (Order &order : m_orders) {
        if (m_keptNumbers && moveInPlace(order, rebuilt))
            continue;
        std::vector<int> &kept = order.entries;
        if (m_shiftedBy) {
            // Every kept number moves up by as many: the base says so for all of them.
            order.base += int(m_shiftedBy);
        } else if (m_keptNumbers) {
            settle(order);
            m_numbersWritten += kept.size();
            const auto rebuiltHere = [&](int number) {
                return std::binary_search(rebuilt.begin(), rebuilt.end(), number);
            };
            kept.erase(std::remove_if(kept.begin(), kept.end(), rebuiltHere), kept.end());
        } else {
            // Renumbered in a new list: a million of them rewritten in place would cost as much.
            const std::span<const int> live = order.live();
            m_numbersWritten += live.size();
            std::vector<int> now;
            now.reserve(m_entries.size());
            for (const int number : live) {
                if (const int at = renumbered[size_t(number + order.base)]; at >= 0)
                    now.push_back(at);
            }
            kept = std::move(now);
            order.base = 0;
            order.room = 0;
        }
        std::vector<int> added = sorted(rebuilt, order.sortOrder);
        if (added.empty())
            continue;
        const MovementSortOrder &sortOrder = order.sortOrder;
        const int base = order.base;
        const auto before = [&](int number, int keptNumber) { return precedes(number, keptNumber + base, sortOrder); };
        // Each added one is placed by a binary search after the one before it: a merge
        // would compare every kept entry. Those that come first go into the room in front;
        // elsewhere the kept ones move along in blocks to make room.
        const std::span<const int> live = order.live();
        std::vector<size_t> places;
        places.reserve(added.size());
        auto from = live.begin();
        for (int &number : added) {
            from = std::upper_bound(from, live.end(), number, before);
            places.push_back(size_t(from - live.begin()));
            number -= base;
        }
        m_numbersWritten += added.size();
        if (places.back() == 0) {
            if (added.size() > order.room) {
                const size_t made = entryNumbers::roomFor(added.size(), live.size());
                kept = entryNumbers::withRoom(kept, order.room, made);
                order.room = made;
            }
            entryNumbers::prependInRoom(kept, order.room, added);
        } else {
            kept.erase(kept.begin(), kept.begin() + qsizetype(std::exchange(order.room, 0)));
            entryNumbers::insertAt(kept, places, added);
        }
    }
}

void MovementIndex::settle(Order &order)
{
    if (order.room > 0)
        order.entries.erase(order.entries.begin(), order.entries.begin() + qsizetype(std::exchange(order.room, 0)));
    if (order.base == 0)
        return;
    m_numbersWritten += order.entries.size();
    const int base = std::exchange(order.base, 0);
    entryChunks::each(order.entries.size(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            order.entries[i] += base;
    });
}

bool MovementIndex::moveInPlace(Order &order, const std::vector<int> &rebuilt)
{
    // Beyond a few, looking for each costs more than placing them all again.
    constexpr size_t fewRebuilt = 64;
    if (rebuilt.size() > fewRebuilt)
        return false;
    const std::span<const int> entries = order.live();
    const MovementSortOrder &sortOrder = order.sortOrder;
    const int base = order.base;
    makeSortKeys(rebuilt, sortOrder);
    const auto before = [&](int a, int b) { return precedes(a, b, sortOrder); };
    // Each looked for where its key now sorts it. Only the rebuilt entries' keys changed:
    // when each is found there, between neighbours it still sorts between, the order holds.
    for (const int number : rebuilt) {
        if (std::isnan(m_entries[size_t(number)].amountKey))
            return false;
        auto at = std::lower_bound(entries.begin(), entries.end(), number,
                                   [&](int kept, int n) { return before(kept + base, n); });
        if (at == entries.end() || *at + base != number)
            return false;
        if ((at != entries.begin() && !before(*std::prev(at) + base, number))
            || (std::next(at) != entries.end() && !before(number, *std::next(at) + base)))
            return false;
    }
    return true;
}

const std::vector<int> &MovementIndex::order(const MovementSortOrder &sortOrder)
{
    const auto known = std::find_if(m_orders.begin(), m_orders.end(),
                                    [&](const Order &order) { return order.sortOrder == sortOrder; });
    if (known != m_orders.end()) {
        std::rotate(m_orders.begin(), known, known + 1);
        settle(m_orders.front());
        return m_orders.front().entries;
    }
    if (!sortOrder.isEmpty())
        order({}); // every other order starts from it
    std::vector<int> all(m_entries.size());
    std::iota(all.begin(), all.end(), 0);
    std::vector<int> entries = sorted(std::move(all), sortOrder);
    if (m_orders.size() >= keptOrders) {
        // The id order stays: every new order starts from it.
        const auto last = std::find_if(m_orders.rbegin(), m_orders.rend(),
                                       [](const Order &o) { return !o.sortOrder.isEmpty(); });
        m_orders.erase(std::next(last).base());
    }
    m_orders.insert(m_orders.begin(), Order{sortOrder, std::move(entries)});
    return m_orders.front().entries;
}

void MovementIndex::makeSortKeys(const std::vector<int> &numbers, const MovementSortOrder &sortOrder)
{
    for (const MovementSortKey &sortKey : sortOrder) {
        const int slot = movementRowOrder::textSlot(sortKey.key);
        if (slot < 0)
            continue;
        const quint8 bit = quint8(1u << slot);
        // Each entry is keyed on its own: chunks on every core. Titles and category names
        // repeat across thousands of movements: each chunk collates a distinct text once.
        entryChunks::each(numbers.size(), [&](size_t begin, size_t end) {
            QHash<QString, QByteArray> collated;
            for (size_t k = begin; k < end; ++k) {
                const int number = numbers[k];
                Entry &entry = m_entries[size_t(number)];
                if (entry.sortKeysMade & bit)
                    continue;
                const QString text = movementRowOrder::text(EntryRow{movement(size_t(number)), entry}, sortKey.key);
                auto known = collated.constFind(text);
                if (known == collated.constEnd())
                    known = collated.insert(text, CzechSortKey::of(text));
                if (!entry.sortKeys)
                    entry.sortKeys = std::make_unique<std::array<QByteArray, 5>>();
                (*entry.sortKeys)[size_t(slot)] = *known;
                entry.sortKeysMade |= bit;
            }
        });
    }
}

bool MovementIndex::precedes(int a, int b, const MovementSortOrder &sortOrder) const
{
    const Entry &left = m_entries[size_t(a)];
    const Entry &right = m_entries[size_t(b)];
    return movementRowOrder::precedes(
        movement(size_t(a)), movement(size_t(b)), sortOrder,
        [&](int slot) -> const QByteArray & { return left.sortKey(slot); },
        [&](int slot) -> const QByteArray & { return right.sortKey(slot); });
}

std::vector<int> MovementIndex::sorted(std::vector<int> numbers, const MovementSortOrder &sortOrder)
{
    // A NaN amount compares with nothing; no filter keeps such a movement anyway. Told by
    // the entries' doubles, on every core: reading a million decimals takes longer.
    const std::vector<std::vector<int>> kept =
        entryChunks::mapped<std::vector<int>>(numbers.size(), [&](size_t begin, size_t end) {
            std::vector<int> chunk;
            chunk.reserve(end - begin);
            for (size_t k = begin; k < end; ++k) {
                if (!std::isnan(m_entries[size_t(numbers[k])].amountKey))
                    chunk.push_back(numbers[k]);
            }
            return chunk;
        });
    numbers.clear();
    for (const std::vector<int> &chunk : kept)
        numbers.insert(numbers.end(), chunk.begin(), chunk.end());
    makeSortKeys(numbers, sortOrder);
    // A few (movements added or changed) are sorted by comparing them whole.
    if (sortOrder.isEmpty() || numbers.size() < 1024) {
        std::sort(numbers.begin(), numbers.end(), [&](int a, int b) { return precedes(a, b, sortOrder); });
        return numbers;
    }
    // Many: from the id order, sorted stably by each key, the last first.
    std::vector<int> result;
    {
        std::vector<char> wanted(m_entries.size(), 0);
        for (const int number : numbers)
            wanted[size_t(number)] = 1;
        const auto byID = std::find_if(m_orders.begin(), m_orders.end(),
                                       [](const Order &o) { return o.sortOrder.isEmpty(); });
        if (byID != m_orders.end())
            settle(*byID);
        std::vector<int> made;
        const std::vector<int> &ids = byID != m_orders.end() ? byID->entries : (made = sorted(numbers, {}));
        result.reserve(numbers.size());
        for (const int number : ids) {
            if (wanted[size_t(number)])
                result.push_back(number);
        }
    }
    for (auto key = sortOrder.rbegin(); key != sortOrder.rend(); ++key)
        sortStablyBy(result, *key);
    return result;
}

void MovementIndex::sortStablyBy(std::vector<int> &numbers, const MovementSortKey &sortKey) const
{
    const bool descending = sortKey.descending;
    switch (sortKey.key) {
    case MovementRowKey::date:
        sortByNumber(
            numbers, descending,
            [this](int number) { return std::pair(movement(size_t(number)).date.secondsSinceReference(), true); },
            [](int, int) { return 0; });
        return;
    case MovementRowKey::amount:
        // Rounding to a double keeps the order, so only equal doubles need the decimals; the
        // doubles are made with the entries.
        sortByNumber(
            numbers, descending,
            [this](int number) {
                const Entry &entry = m_entries[size_t(number)];
                return std::pair(entry.amountKey, entry.amountPlain);
            },
            [this](int a, int b) {
                const Decimal &l = movement(size_t(a)).amount;
                const Decimal &r = movement(size_t(b)).amount;
                return l < r ? -1 : r < l ? 1 : 0;
            });
        return;
    default:
        break;
    }
    // Text keys: rank the distinct keys once, then place the movements by rank.
    const size_t slot = size_t(movementRowOrder::textSlot(sortKey.key));
    QHash<QByteArray, int> ranks;
    for (const int number : numbers)
        ranks.insert(m_entries[size_t(number)].sortKey(int(slot)), 0);
    std::vector<QByteArray> distinct;
    distinct.reserve(size_t(ranks.size()));
    for (auto it = ranks.keyBegin(); it != ranks.keyEnd(); ++it)
        distinct.push_back(*it);
    std::sort(distinct.begin(), distinct.end());
    for (size_t r = 0; r < distinct.size(); ++r)
        ranks[distinct[r]] = descending ? int(distinct.size() - 1 - r) : int(r);
    std::vector<int> rankOf(m_entries.size());
    std::vector<size_t> starts(distinct.size() + 1, 0);
    for (const int number : numbers) {
        const int rank = ranks.value(m_entries[size_t(number)].sortKey(int(slot)));
        rankOf[size_t(number)] = rank;
        ++starts[size_t(rank) + 1];
    }
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<int> placed(numbers.size());
    for (const int number : numbers)
        placed[starts[size_t(rankOf[size_t(number)])]++] = number;
    numbers = std::move(placed);
}

MovementTableRow MovementIndex::row(size_t number, const QList<MovementSearchQuery::Field> &searchFields) const
{
    const Entry &entry = m_entries[number];
    return MovementTableRow{movement(number), entry.categoryName, entry.isTransfer,   entry.alias,
                            entry.documentCount, entry.noteText,  entry.tagsText,     searchFields};
}

bool MovementIndex::keepsOrder(const MovementSortOrder &sortOrder) const
{
    return std::any_of(m_orders.begin(), m_orders.end(),
                       [&sortOrder](const Order &kept) { return kept.sortOrder == sortOrder; });
}

qsizetype MovementIndex::bytes() const
{
    // Texts shared with the movements, the notes or other entries count once.
    QSet<const void *> counted;
    const auto shared = [&](const void *data, qsizetype size) {
        return counted.contains(data) ? 0 : (counted.insert(data), size);
    };
    qsizetype total = qsizetype(m_entries.size() * sizeof(Entry) + m_idKeys.size() * sizeof(quint16));
    for (const Entry &entry : m_entries) {
        total += entry.searchText.capacity() * qsizetype(sizeof(QChar)) + entry.identityID.capacity() * 2
                 + entry.parts.capacity() * qsizetype(sizeof(MovementAllocation::CategoryAmount))
                 + shared(entry.categoryName.constData(), entry.categoryName.capacity() * 2)
                 + entry.tagsText.capacity() * 2;
        if (entry.sortKeys) {
            total += qsizetype(sizeof(*entry.sortKeys));
            for (const QByteArray &key : *entry.sortKeys)
                total += shared(key.constData(), key.capacity());
        }
    }
    for (const Order &order : m_orders)
        total += qsizetype(order.entries.capacity() * sizeof(int));
    if (m_totals)
        total += qsizetype(m_totals->facts.capacity() * sizeof(TotalsFacts));
    if (m_searchTexts) {
        for (const SearchTexts::Block &block : m_searchTexts->blocks)
            total += block.latin1.capacity() + block.wide.capacity() * 2
                     + qsizetype(block.starts.capacity() * sizeof(qint32));
    }
    return total;
}

} // namespace zorvik
