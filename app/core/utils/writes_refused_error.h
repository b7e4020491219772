#pragma once

#include <stdexcept>

namespace zorbel {

// A change refused because the database file is to be replaced at the next start (a restore waits
// for the restart): nothing more is written to the file that goes, so nothing written now could
// be mistaken for kept. Reads go on.
class WritesRefusedError : public std::runtime_error {
public:
    WritesRefusedError() : std::runtime_error("a restore waits for the restart: the database takes no more changes") {}
};

}  // namespace zorbel
