#pragma once

namespace zorbel {

// How a data action ended.
enum class DataOpResult {
    success,  // the file was written
    cancelled,  // the user closed the file dialog without choosing
    restartNeeded,  // a backup was staged to replace the database at the next start
    error,  // any step failed
    exportCancelled,  // the user stopped the export under way; nothing was written
    refused,  // another data action was under way; this one did not start
};

}  // namespace zorbel
