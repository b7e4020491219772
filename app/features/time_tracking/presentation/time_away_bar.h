#pragma once

#include <QWidget>

#include "core/utils/date_time.h"

class QLabel;
class QPushButton;
class QTimer;

namespace zorbel {

class AppLocalizations;
class TrackingController;

// Under the tracker's panel once tracking resumes after time away: "You were away for 25 min"
// with "Count as work" and "Dismiss", then "Counted as work" with "Undo" for a few seconds. It
// never takes the focus and shows only while the controller offers a stretch.
class TimeAwayBar : public QWidget {
    Q_OBJECT
public:
    static constexpr Duration kUndoWindow = std::chrono::seconds(5);

    TimeAwayBar(const AppLocalizations& l10n, TrackingController& tracking, QWidget* parent = nullptr,
                Duration undoWindow = kUndoWindow);

private:
    void _follow();

    const AppLocalizations& _l10n;
    TrackingController& _tracking;
    QLabel* _text;
    QPushButton* _primary;
    QPushButton* _dismiss;
    QTimer* _undoTimer;
};

}  // namespace zorbel
