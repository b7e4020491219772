#pragma once

#include <stdexcept>
#include <string>

namespace zorbel {

// A statement that gave up because another program held the database for the whole of the wait
// (a backup or sync tool, the sqlite3 shell). Its message is SQLite's, for the details of an error
// state; the screens word it themselves.
class DatabaseBusyError : public std::runtime_error {
public:
    explicit DatabaseBusyError(const std::string& reason) : std::runtime_error(reason) {}
};

}  // namespace zorbel
