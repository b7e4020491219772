#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include <QByteArray>

#include "features/sync/domain/journal_line.h"

namespace zorbel {

// A line in this computer's own journal that it did not write: a copy of its home folder on
// another computer writing under the same id. Found by comparing the journal with what this
// computer wrote, by sequence number.
struct ForeignLine {
    std::int64_t seq = 0;
    enum class Why { NeverWritten, OtherContent, OtherDevice } why = Why::NeverWritten;
};

// `written` holds, by sequence number, each operation this computer put in its journal as its
// outbox keeps it (JSON); `device` is this computer's id. The first foreign line of `ownJournal`,
// or nothing when every line is its own.
std::optional<ForeignLine> firstForeignLine(const std::vector<JournalEntry>& ownJournal,
                                            const std::map<std::int64_t, QByteArray>& written, const QString& device);

}  // namespace zorbel
