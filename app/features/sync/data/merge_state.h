#pragma once

#include <optional>

#include <QString>

#include "features/sync/domain/replica.h"

namespace zorbel {

// What the merge knows of one entity, as the database keeps it (`sync_entities.state`,
// `work_sessions.merge_state`): one JSON object, every stamp with its computer, so a tie between
// equal clock readings is broken the same way after a restart.
//   {"f": {"<field>": [value, clock, "<device>"], ...}, "u": [clock, "<device>"] (the newest upsert),
//    "t": [clock, "<device>"] (the newest delete), "h": [[clock, "<device>", deleted], ...] and
//    "n": [[clock, "<device>", "<name>"], ...] (projects: every upsert and delete, every name given)}
QString encodeMergeState(const EntityState& state);
// Nothing for text that is not such an object (a damaged row is merged as if nothing were known).
std::optional<EntityState> decodeMergeState(const QString& text);

}  // namespace zorbel
