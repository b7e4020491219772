/*
 * Turns the merge state of one entity into compact JSON text and back. Encoding writes the fields,
 * the two optional stamps and the stamped lists through small helpers, and decoding reads the same
 * keys with their counterparts. Parts that are absent decode to empty ones, while text that is not
 * a JSON object gives no state at all.
 */
#include "features/sync/data/merge_state.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zorbel {
namespace {

QJsonValue valueJson(const FieldValue& value) {
    if (const auto* flag = std::get_if<bool>(&value)) return *flag;
    if (const auto* number = std::get_if<std::int64_t>(&value)) return static_cast<qint64>(*number);
    if (const auto* text = std::get_if<QString>(&value)) return *text;
    return QJsonValue::Null;
}

// Null, and whatever else is not a bool, number or string, becomes monostate, the counterpart of
// the Null that valueJson writes. A number with a fraction reads as 0, since toInteger takes whole
// numbers only.
FieldValue fieldValue(const QJsonValue& json) {
    if (json.isBool()) return json.toBool();
    if (json.isDouble()) return static_cast<std::int64_t>(json.toInteger());
    if (json.isString()) return json.toString();
    return std::monostate{};
}

QJsonArray stampJson(const Stamp& stamp) { return {static_cast<qint64>(stamp.clock), stamp.device}; }

// Reads the first two elements only, so longer entries can be passed whole. A missing element
// reads as clock 0 or an empty device.
Stamp stampOf(const QJsonArray& array) {
    return Stamp{static_cast<std::int64_t>(array.at(0).toInteger()), array.at(1).toString()};
}

std::optional<Stamp> optionalStamp(const QJsonValue& json) {
    if (!json.isArray()) return std::nullopt;
    return stampOf(json.toArray());
}

// Each entry of `entries` as [clock, device, value]; nothing when there are none.
template <typename T>
void insertStamped(QJsonObject& object, const QString& key, const std::map<Stamp, T>& entries) {
    if (entries.empty()) return;
    QJsonArray array;
    for (const auto& [stamp, value] : entries) {
        QJsonArray entry = stampJson(stamp);
        entry.append(value);
        array.append(entry);
    }
    object.insert(key, array);
}

}  // namespace

// QJsonObject keeps its keys sorted, so equal states give equal text and a caller can compare
// texts to see whether anything changed.
QString encodeMergeState(const EntityState& state) {
    QJsonObject object;
    QJsonObject fields;
    for (const auto& [name, write] : state.fields) {
        QJsonArray entry{valueJson(write.first)};
        // Flattens the stamp into the entry: "Work" written at clock 7 by "a" becomes ["Work", 7,
        // "a"].
        for (const QJsonValue& part : stampJson(write.second)) entry.append(part);
        fields.insert(name, entry);
    }
    object.insert(QStringLiteral("f"), fields);
    if (state.lastUpsert) object.insert(QStringLiteral("u"), stampJson(*state.lastUpsert));
    if (state.tombstone) object.insert(QStringLiteral("t"), stampJson(*state.tombstone));
    insertStamped(object, QStringLiteral("h"), state.history);
    insertStamped(object, QStringLiteral("n"), state.names);
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

std::optional<EntityState> decodeMergeState(const QString& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8());
    if (!document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    EntityState state;
    const QJsonObject fields = object.value(QStringLiteral("f")).toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const QJsonArray entry = it.value().toArray();
        // A field entry of another length is left out alone; the rest of the state is still read.
        if (entry.size() != 3) continue;
        state.fields.emplace(it.key(), std::pair{fieldValue(entry.at(0)), stampOf({entry.at(1), entry.at(2)})});
    }
    state.lastUpsert = optionalStamp(object.value(QStringLiteral("u")));
    state.tombstone = optionalStamp(object.value(QStringLiteral("t")));
    for (const QJsonValue& entry : object.value(QStringLiteral("h")).toArray()) {
        const QJsonArray parts = entry.toArray();
        state.history.emplace(stampOf(parts), parts.at(2).toBool());
    }
    for (const QJsonValue& entry : object.value(QStringLiteral("n")).toArray()) {
        const QJsonArray parts = entry.toArray();
        state.names.emplace(stampOf(parts), parts.at(2).toString());
    }
    return state;
}

}  // namespace zorbel
