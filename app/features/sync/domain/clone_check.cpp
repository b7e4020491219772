#include "features/sync/domain/clone_check.h"

namespace zorbel {

std::optional<ForeignLine> firstForeignLine(const std::vector<JournalEntry>& ownJournal,
                                            const std::map<std::int64_t, QByteArray>& written, const QString& device) {
    for (const JournalEntry& entry : ownJournal) {
        if (entry.operation.stamp.device != device) return ForeignLine{entry.seq, ForeignLine::Why::OtherDevice};
        const auto mine = written.find(entry.seq);
        if (mine == written.end()) return ForeignLine{entry.seq, ForeignLine::Why::NeverWritten};
        // Compared as operations, not as text: the outbox and the journal may spell one alike
        // operation differently (key order, spaces).
        const auto wrote = decodeOperation(mine->second);
        const auto* operation = std::get_if<Operation>(&wrote);
        if (operation == nullptr || operationToJson(*operation) != operationToJson(entry.operation)) {
            return ForeignLine{entry.seq, ForeignLine::Why::OtherContent};
        }
    }
    return std::nullopt;
}

}  // namespace zorbel
