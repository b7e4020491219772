#pragma once

#include <cstdint>
#include <vector>

#include <QCoro/QCoroTask>

#include "core/utils/date_time.h"
#include "features/time_tracking/domain/work_session.h"

namespace zorbel {

// Finished work sessions. Spans are half-open [from, to) on the start time alone; failures
// reach the caller through the task.
class SessionRepository {
public:
    virtual ~SessionRepository() = default;
    virtual QCoro::Task<void> saveSession(WorkSession session) = 0;
    // Rewrites the stored session with the same id (its creation time stays); one that no
    // longer exists fails the task.
    virtual QCoro::Task<void> updateSession(WorkSession session) = 0;
    // Removes the stored session with that id; one that no longer exists fails the task.
    virtual QCoro::Task<void> removeSession(std::int64_t id) = 0;
    // Puts a removed session back exactly as it was, under its own id.
    virtual QCoro::Task<void> restoreSession(WorkSession session) = 0;
    // Ascending by start.
    virtual QCoro::Task<std::vector<WorkSession>> sessionsBetween(DateTime from, DateTime to) = 0;
    // Active time of the sessions started on day's local calendar day (23 or 25 hours on
    // daylight-saving days).
    virtual QCoro::Task<Duration> activeDurationForDay(DateTime day) = 0;
};

}  // namespace zorbel
