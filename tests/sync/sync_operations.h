#pragma once

#include <map>
#include <vector>

#include "features/sync/domain/operation.h"
#include "features/sync/domain/replica.h"

namespace zorbel::sync_test {

// Computers and entities with readable ids: "<tag>" padded into a well-formed uuid.
QString uuid(int tag);
inline const QString kLaptop = uuid(0xA);
inline const QString kDesktop = uuid(0xB);
inline const QString kThird = uuid(0xC);

using Fields = std::map<QString, FieldValue>;

// An upsert whose fields were all set by this operation.
Operation upsert(OperationType type, const QString& id, std::int64_t clock, const QString& device,
                 const Fields& fields);
Operation remove(OperationType type, const QString& id, std::int64_t clock, const QString& device);

ReplicaView applied(const std::vector<Operation>& operations);

}  // namespace zorbel::sync_test
