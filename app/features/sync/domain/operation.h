#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <variant>

#include <QByteArray>
#include <QString>

namespace zorbel {

// When a change was made: a hybrid logical clock's reading (wall-clock milliseconds in the high
// 48 bits, a counter in the low 16) and the computer that made it, which breaks ties, so that no
// two changes of different computers compare equal and every computer orders them alike.
struct Stamp {
    std::int64_t clock = 0;
    QString device;

    friend std::strong_ordering operator<=>(const Stamp& a, const Stamp& b) {
        if (const auto byClock = a.clock <=> b.clock; byClock != 0) return byClock;
        const int byDevice = QString::compare(a.device, b.device, Qt::CaseSensitive);
        return byDevice < 0 ? std::strong_ordering::less
                            : (byDevice > 0 ? std::strong_ordering::greater : std::strong_ordering::equal);
    }
    friend bool operator==(const Stamp& a, const Stamp& b) { return a.clock == b.clock && a.device == b.device; }
};

enum class EntityKind { Project, Task, Session };

// What one operation does. `Unknown` is a type a later version writes: it is kept as read, for
// that version, and changes nothing here.
enum class OperationType {
    ProjectUpsert,
    ProjectDelete,
    TaskUpsert,
    TaskDelete,
    SessionUpsert,
    SessionDelete,
    Unknown
};

// A field's value as the journal carries it: null (no task, no end), a flag, a number of
// milliseconds, or text (a name, a note, another entity's id).
using FieldValue = std::variant<std::monostate, bool, std::int64_t, QString>;

// One field an upsert sets, with the clock reading of the change that last set it on the writing
// computer (an operation may carry fields it did not change, with their older readings).
struct FieldWrite {
    FieldValue value;
    std::int64_t clock = 0;
    bool operator==(const FieldWrite&) const = default;
};

// What one computer did to one project, task or session, as its journal holds it.
struct Operation {
    OperationType type = OperationType::Unknown;
    QString id;
    Stamp stamp;
    // Upserts only: the fields it sets, by their journal names ("name", "start", ...).
    std::map<QString, FieldWrite> fields;
    // An unknown type's name and the object exactly as read, to be kept for a later version.
    QString typeName;
    QByteArray json;

    bool isDelete() const {
        return type == OperationType::ProjectDelete || type == OperationType::TaskDelete ||
               type == OperationType::SessionDelete;
    }
    std::optional<EntityKind> entity() const;
    // The stamp of one of its fields: the field's own reading, on the writing computer.
    Stamp fieldStamp(const FieldWrite& write) const { return Stamp{write.clock, stamp.device}; }
};

// The journal names of the types, and back (nothing for a name this version does not know).
QString operationTypeName(OperationType type);
std::optional<OperationType> operationTypeFromName(const QString& name);

// The operation as one line of JSON (no newline), the form the journal carries; field names
// sorted, so the same operation is always the same text. An unknown one is given back as read.
QByteArray operationToJson(const Operation& operation);

}  // namespace zorbel
