#pragma once

#include <functional>

#include "core/utils/date_time.h"
#include "core/widgets/tabular_label.h"

namespace zorbel {

class ProjectBoardController;
class TrackingController;

// Today's time of one project or task: the stored total, plus the running session's active time
// while `isTracked` holds, then shown in green. It follows the tracking controller and the
// board's totals by itself and repaints only when its text or colour changes.
class ElapsedText : public TabularLabel {
    Q_OBJECT
public:
    ElapsedText(std::function<bool()> isTracked, std::function<Duration()> base, TrackingController& tracking,
                ProjectBoardController& board, QWidget* parent = nullptr);

    bool tracked() const { return _tracked; }

private:
    void _refresh();

    std::function<bool()> _isTracked;
    std::function<Duration()> _base;
    TrackingController& _tracking;
    bool _tracked = false;
    // The per-second signal, followed only by the row being tracked: a board of hundreds of rows
    // costs one slot per tick, not hundreds.
    QMetaObject::Connection _ticking;
};

}  // namespace zorbel
