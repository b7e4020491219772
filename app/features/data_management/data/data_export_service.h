#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QCoro/QCoroTask>
#include <QString>

#include "features/sessions/domain/work_session.h"

namespace zorbel {

class Clock;
class ProjectRepository;
class SessionRepository;

enum class ExportFormat { csv, json };

// Where an export's text goes, a chunk at a time, on the thread that renders it (the database
// worker).
class ExportSink {
public:
    virtual ~ExportSink() = default;
    // Throws when the chunk cannot be kept (a full disk); the export then fails with it.
    virtual void write(QByteArrayView chunk) = 0;
    // After the last chunk of a complete export.
    virtual void finish() {}
    // Instead of finish, when the export is cancelled or a chunk could not be written.
    virtual void abandon() {}
};

// How far an export under way has got, and whether it is to stop: the worker that renders it
// writes it, any thread reads it and asks for the stop.
class ExportProgress {
public:
    void cancel() { _cancelled.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return _cancelled.load(std::memory_order_relaxed); }
    // 0 to 100 from the rows rendered out of those counted first; -1 until they are counted.
    int percent() const;

    void setTotal(std::int64_t rows) { _total.store(rows, std::memory_order_relaxed); }
    void setDone(std::int64_t rows) { _done.store(rows, std::memory_order_relaxed); }

private:
    std::atomic<std::int64_t> _total{-1};
    std::atomic<std::int64_t> _done{0};
    std::atomic<bool> _cancelled{false};
};

// An export stopped by ExportProgress::cancel before it was complete.
class ExportCancelled : public std::exception {
public:
    const char* what() const noexcept override { return "the export was cancelled"; }
};

// Renders every stored work session as CSV or JSON, UTF-8 encoded, exactly the bytes a file of
// the export holds, and hands the text over a chunk at a time as the sessions are read, so an
// export of any size holds one chunk in memory.
class DataExportService {
public:
    DataExportService(SessionRepository& sessions, ProjectRepository& projects, const Clock& clock)
        : _sessions(sessions), _projects(projects), _clock(clock) {}

    // Reads the project names, then streams the sessions into `sink` where the store reads them
    // (the database worker). Between chunks it looks at `progress`, when given, to say how far it
    // got and to stop when asked: then `sink` is abandoned and the task fails with
    // ExportCancelled. Any other failure fails the task as it is.
    QCoro::Task<void> exportTo(ExportFormat format, ExportSink& sink, std::shared_ptr<ExportProgress> progress = {});
    // The whole text in memory, for what is small enough to hold.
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

    // Active projects only: a session of an archived or deleted project exports without a name.
    QCoro::Task<ProjectNames> _projectNames();

    SessionRepository& _sessions;
    ProjectRepository& _projects;
    const Clock& _clock;
};

}  // namespace zorbel
