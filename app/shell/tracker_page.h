#pragma once

#include <QPixmap>
#include <QWidget>

class QVBoxLayout;

namespace zorbel {

class AppLocalizations;
class PendingRestart;
class ProjectBoardController;
class ReminderStatus;
class TrackingController;
class UpdateChecker;

// The home screen: over a soft radial background, the frosted panel with the running time, the
// status, the reminder line, today's total, the automatic pause, the daily goal and the button
// that starts and stops tracking; under it the project board; at the top the ways to the board,
// settings and statistics. Each region follows only the values it shows; a tick repaints the
// running time, today's total and the tracked row's time, nothing else.
class TrackerPage : public QWidget {
    Q_OBJECT
public:
    // `reminders` is null while no break reminder status is registered: the reminder line then
    // stays empty. With `restart`, the panel offers a restart while one is needed.
    TrackerPage(const AppLocalizations& l10n, TrackingController& tracking, ProjectBoardController& board,
                UpdateChecker& updates, ReminderStatus* reminders, PendingRestart* restart = nullptr,
                QWidget* parent = nullptr);

    // A line of the panel from another feature (the sessions running on other computers), under
    // the reminder line.
    void addPanelLine(QWidget* line);

Q_SIGNALS:
    // The ways to the other screens; which screen answers is the routes' business.
    void projectBoardRequested();
    void settingsRequested();
    void statisticsRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap _background;
    QVBoxLayout* _panel = nullptr;
    QWidget* _reminderLine = nullptr;
};

}  // namespace zorbel
