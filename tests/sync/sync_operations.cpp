/*
 * Builds sync operations from readable values and replays a list of them into one resolved view,
 * so tests can state an expected outcome in a few lines.
 */
#include "sync_operations.h"

namespace zorbel::sync_test {

// Tag 0xA gives "00000000-0000-4000-8000-00000000000a": the tag is written in hex, zero-padded to
// twelve digits.
QString uuid(int tag) { return QStringLiteral("00000000-0000-4000-8000-%1").arg(tag, 12, 16, QLatin1Char('0')); }

Operation upsert(OperationType type, const QString& id, std::int64_t clock, const QString& device,
                 const Fields& fields) {
    Operation operation{type, id, Stamp{clock, device}, {}, {}, {}};
    // Each field carries the operation's own clock.
    for (const auto& [name, value] : fields) operation.fields.emplace(name, FieldWrite{value, clock});
    return operation;
}

Operation remove(OperationType type, const QString& id, std::int64_t clock, const QString& device) {
    return Operation{type, id, Stamp{clock, device}, {}, {}, {}};
}

ReplicaView applied(const std::vector<Operation>& operations) {
    ReplicaState state;
    for (const Operation& operation : operations) applyOperation(state, operation);
    return resolveReplica(state);
}

}  // namespace zorbel::sync_test
