/*
 * storableSettingsValue passes any value other than a dictionary through unchanged. A dictionary
 * is rebuilt by normalisedDictionary, which keeps the settings types, turns every integer and
 * float into a double, and recurses into nested maps. If any entry fails, the whole value fails.
 */
#include "platform/settings_store.h"

namespace zorvik {

namespace {

std::optional<QVariantMap> normalisedDictionary(const QVariantMap &map, int depth)
{
    // The top dictionary is depth 0, so maps nested 64 deep are accepted and a 65th level refuses
    // the whole value.
    if (depth > maxSettingsNesting)
        return std::nullopt;
    QVariantMap out;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const QVariant &v = it.value();
        switch (v.typeId()) {
        case QMetaType::QString:
        case QMetaType::Double:
        case QMetaType::Bool:
        case QMetaType::QByteArray:
        case QMetaType::QStringList:
            out.insert(it.key(), v);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Float:
            // For example, an int 3 is stored as the double 3.0, so number() reads it back.
            out.insert(it.key(), v.toDouble());
            break;
        case QMetaType::QVariantMap: {
            const auto inner = normalisedDictionary(v.toMap(), depth + 1);
            if (!inner)
                return std::nullopt;
            out.insert(it.key(), *inner);
            break;
        }
        default:
            // Any other type, such as a QVariantList, refuses the whole dictionary, not just the
            // entry.
            return std::nullopt;
        }
    }
    return out;
}

} // namespace

std::optional<SettingsValue> storableSettingsValue(const SettingsValue &value)
{
    const QVariantMap *map = std::get_if<QVariantMap>(&value.data);
    // Values that are not dictionaries, absent included, are stored exactly as given.
    if (!map)
        return value;
    const std::optional<QVariantMap> normalised = normalisedDictionary(*map, 0);
    if (!normalised)
        return std::nullopt;
    return SettingsValue{*normalised};
}

} // namespace zorvik
