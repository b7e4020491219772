/*
 * Writes an operation as the compact JSON object of a journal line and maps operation types to and
 * from their dotted names. One table serves both directions of the mapping, so a type added there
 * is written and recognised alike. operationToJson gives an unknown operation back from its stored
 * bytes and builds the others from their members.
 */
#include "features/sync/domain/operation.h"

#include <array>
#include <utility>

#include <QJsonDocument>
#include <QJsonObject>

namespace zorbel {

namespace {

// Unknown has no row: operationTypeName gives an empty text for it, and operationTypeFromName
// never returns it.
constexpr std::array<std::pair<OperationType, const char*>, 6> kTypeNames{{
    {OperationType::ProjectUpsert, "project.upsert"},
    {OperationType::ProjectDelete, "project.delete"},
    {OperationType::TaskUpsert, "task.upsert"},
    {OperationType::TaskDelete, "task.delete"},
    {OperationType::SessionUpsert, "session.upsert"},
    {OperationType::SessionDelete, "session.delete"},
}};

// The empty alternative of the variant matches none of the tests and falls through to null.
QJsonValue toJson(const FieldValue& value) {
    if (const auto* flag = std::get_if<bool>(&value)) return *flag;
    if (const auto* number = std::get_if<std::int64_t>(&value)) return static_cast<qint64>(*number);
    if (const auto* text = std::get_if<QString>(&value)) return *text;
    return QJsonValue::Null;
}

}  // namespace

std::optional<EntityKind> Operation::entity() const {
    switch (type) {
    case OperationType::ProjectUpsert:
    case OperationType::ProjectDelete: return EntityKind::Project;
    case OperationType::TaskUpsert:
    case OperationType::TaskDelete: return EntityKind::Task;
    case OperationType::SessionUpsert:
    case OperationType::SessionDelete: return EntityKind::Session;
    case OperationType::Unknown: break;
    }
    return std::nullopt;
}

QString operationTypeName(OperationType type) {
    for (const auto& [known, name] : kTypeNames) {
        if (known == type) return QString::fromLatin1(name);
    }
    return {};
}

std::optional<OperationType> operationTypeFromName(const QString& name) {
    for (const auto& [known, text] : kTypeNames) {
        if (name == QLatin1String(text)) return known;
    }
    return std::nullopt;
}

QByteArray operationToJson(const Operation& operation) {
    // This has to come first: rebuilding would write an empty type and drop whatever this version
    // could not read.
    if (operation.type == OperationType::Unknown) return operation.json;
    QJsonObject object{
        {QStringLiteral("v"), 1},
        {QStringLiteral("type"), operationTypeName(operation.type)},
        {QStringLiteral("id"), operation.id},
        {QStringLiteral("stamp"), static_cast<qint64>(operation.stamp.clock)},
        {QStringLiteral("device"), operation.stamp.device},
    };
    // A delete has neither key, while an upsert without fields has both, as empty objects. A name
    // "A" set at clock 5 gives "fields":{"name":"A"} and "stamps":{"name":5}.
    if (!operation.isDelete()) {
        QJsonObject fields;
        QJsonObject stamps;
        for (const auto& [name, write] : operation.fields) {
            fields.insert(name, toJson(write.value));
            stamps.insert(name, static_cast<qint64>(write.clock));
        }
        object.insert(QStringLiteral("fields"), fields);
        object.insert(QStringLiteral("stamps"), stamps);
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

}  // namespace zorbel
