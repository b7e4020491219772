#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>

#include "features/sessions/domain/work_session.h"

namespace zorbel {

class Clock;
class ProjectRepository;
class SessionRepository;

// Renders every stored work session as CSV or JSON. The text is built whole in memory and given
// UTF-8 encoded, exactly the bytes a file of the export holds; writing it is the caller's part.
class DataExportService {
public:
    DataExportService(SessionRepository& sessions, ProjectRepository& projects, const Clock& clock)
        : _sessions(sessions), _projects(projects), _clock(clock) {}

    QCoro::Task<QByteArray> exportCsv();
    QCoro::Task<QByteArray> exportJson();

    // The project column of a CSV line: quoted only when the name holds a comma, a double quote, a
    // line feed or a carriage return, and kept from being read as a formula (csvField).
    static QByteArray _csv(const QString& text);
    // A JSON string literal: quotes, backslashes, control characters and unpaired surrogates
    // escaped, everything else as it is.
    static QByteArray _jsonString(const QString& text);

private:
    using ProjectNames = std::unordered_map<std::int64_t, QString>;
    // What an export writes out: the sessions, read first, and each project's name as the format
    // writes it.
    struct Contents {
        std::vector<WorkSession> sessions;
        std::unordered_map<std::int64_t, QByteArray> names;
    };

    // From the epoch to a day after now, so a session started a little in the future (a clock
    // set back) is still there, ascending by start.
    QCoro::Task<std::vector<WorkSession>> _allSessions();
    // Active projects only: a session of an archived or deleted project exports without a name.
    QCoro::Task<ProjectNames> _projectNames();
    QCoro::Task<Contents> _contents(QByteArray (*writeName)(const QString&));

    SessionRepository& _sessions;
    ProjectRepository& _projects;
    const Clock& _clock;
};

}  // namespace zorbel
