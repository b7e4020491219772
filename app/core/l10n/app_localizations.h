#pragma once

#include <optional>

#include <QString>

// Every plain text of the catalogue, grouped by where it shows, with its English wording.
// Each entry becomes one message function of AppLocalizations that both languages implement.
#define ZORBEL_APP_MESSAGES(X) \
    /* Application */ \
    X(appTitle) /* "Zorbel" */ \
    /* Tracker screen: navigation, panel, board section */ \
    X(projectsAndTasks) /* "Projects & tasks" */ \
    X(settings) /* "Settings" */ \
    X(statistics) /* "Statistics" */ \
    X(lookAway) /* "Look away" */ \
    X(focusPhase) /* "Focus" */ \
    X(breakPhase) /* "Break" */ \
    X(today) /* "Today" */ \
    X(autoPaused) /* "Auto-paused" */ \
    X(ofDailyGoal) /* "of daily goal" */ \
    X(startTracking) /* "Start tracking" */ \
    X(stop) /* "Stop" */ \
    X(projects) /* "Projects" */ \
    X(projectName) /* "Project name" */ \
    X(cancel) /* "Cancel" */ \
    X(add) /* "Add" */ \
    X(noProjectsYet) /* "No projects yet" */ \
    X(filterProjectsAndTasks) /* "Filter projects and tasks" */ \
    X(sessionNotSaved) /* "Could not save the session — it is kept and will be saved at the next stop" */ \
    X(sessionKeptUntilRestart) /* "Session kept — it will be saved after the restart" */ \
    X(sessionWaitsForDatabase) /* "Stopped — the database is busy: the session is kept and will be saved as soon as it \
                                  answers" */ \
    X(restartToFinishRestore) /* "Restart Zorbel to finish the restore" */ \
    X(restartNow) /* "Restart now" */ \
    X(changeWaitsForRestart) /* "Not saved — restart Zorbel to finish the restore first" */ \
    X(countAsWork) /* "Count as work" (the time away just ended) */ \
    X(dismissAway) /* "Dismiss" */ \
    X(countedAsWork) /* "Counted as work" */ \
    /* Tracker screen: texts handed to the controllers for their notifications */ \
    X(goalReachedTitle) /* "Daily goal reached 🎉" */ \
    X(goalReachedBody) /* "You've hit your work-time goal for today." */ \
    X(eyeRestTitle) /* "Rest your eyes" */ \
    X(eyeRestBody) /* "Look ~6 m (20 ft) away for 20 seconds." */ \
    X(breakStartTitle) /* "Break time" */ \
    X(breakStartBody) /* "Step away and recharge." */ \
    X(focusStartTitle) /* "Back to work" */ \
    X(focusStartBody) /* "Focus session starting." */ \
    X(weeklyReportTitle) /* "Weekly summary" */ \
    /* Project board */ \
    X(addTask) /* "Add task" */ \
    X(taskName) /* "Task name" */ \
    X(deleteItem) /* "Delete" */ \
    X(noTasksYet) /* "No tasks yet" */ \
    /* Statistics screen */ \
    X(periodDay) /* "Day" */ \
    X(periodWeek) /* "Week" */ \
    X(periodMonth) /* "Month" */ \
    X(noActivityForPeriod) /* "No activity for this period" */ \
    X(statTotal) /* "Total" */ \
    X(statSessions) /* "Sessions" */ \
    X(statBusiest) /* "Busiest" */ \
    X(allProjects) /* "All projects" */ \
    X(searchProjects) /* "Search projects" (placeholder of the statistics filter's search field) */ \
    X(noProjectMatches) /* "No project matches" (the filter's search found nothing) */ \
    X(back) /* "Back" */ \
    X(previousPeriod) /* "Previous period" */ \
    X(nextPeriod) /* "Next period" */ \
    X(loading) /* "Loading" */ \
    X(couldNotReadSessions) /* "Could not read your sessions" (a screen's data failed to load) */ \
    X(dataBusyRetrying) /* "Another program is using your data. Still trying…" (a load waits for a lock) */ \
    X(dataBusy) /* "Another program is using your data" (a load gave up waiting for a lock) */ \
    X(retry) /* "Retry" */ \
    X(activityChart) /* "Activity chart" */ \
    X(activityHeatmap) /* "Activity of the last 53 weeks" */ \
    X(byProject) /* "By project" */ \
    X(byTask) /* "By task" */ \
    X(copySummary) /* "Copy" */ \
    X(exportSummary) /* "Export summary…" */ \
    X(summaryCopied) /* "Summary copied" */ \
    X(summaryExported) /* "Summary exported" */ \
    X(summaryNotExported) /* "Could not export the summary" */ \
    /* Session history */ \
    X(sessionHistory) /* "Sessions" */ \
    X(noProject) /* "No project" */ \
    X(noTask) /* "No task" */ \
    X(deletedProject) /* "Deleted project" */ \
    X(deletedTask) /* "Deleted task" */ \
    X(editItem) /* "Edit" */ \
    X(sessionDeleted) /* "Session deleted" */ \
    X(undo) /* "Undo" */ \
    X(addSession) /* "Add session" */ \
    /* The computer a synced session was recorded on */ \
    X(computer) /* "Computer" */ \
    X(thisComputer) /* "This computer" */ \
    X(allComputers) /* "All computers" */ \
    X(editSession) /* "Edit session" */ \
    X(projectLabel) /* "Project" */ \
    X(taskLabel) /* "Task" */ \
    X(startLabel) /* "Start" */ \
    X(endLabel) /* "End" */ \
    X(startDateLabel) /* "Start date" */ \
    X(startTimeLabel) /* "Start time" */ \
    X(endDateLabel) /* "End date" */ \
    X(endTimeLabel) /* "End time" */ \
    X(saveAction) /* "Save" */ \
    X(endNotAfterStart) /* "The end must come after the start" */ \
    X(endInFuture) /* "The end cannot be in the future" */ \
    X(noSuchMoment) /* "This date or time does not exist" */ \
    X(repeatedTimeHint) /* "The clocks go back in this hour, so this time occurs twice. Press to take the other one." \
                         */ \
    X(overlapsAnother) /* "Overlaps another session" */ \
    X(moreActions) /* "More actions" */ \
    X(noSessionsInPeriod) /* "No sessions in this period" */ \
    X(idleWord) /* "idle" */ \
    /* Settings screen */ \
    X(language) /* "Language" */ \
    X(languageSystem) /* "System" */ \
    X(languageFrench) /* "Français" */ \
    X(languageEnglish) /* "English" */ \
    X(idlePauseAfter) /* "Idle pause after" */ \
    X(dailyGoal) /* "Daily goal" */ \
    X(goalNone) /* "None" */ \
    X(unitHours) /* "h" */ \
    X(unitMinutes) /* "min" */ \
    X(launchAtLogin) /* "Launch at login" */ \
    X(closeToMenuBar) /* "Close to menu bar" */ \
    X(noSystemTray) /* "No system tray found: the window will be minimised" */ \
    X(noIdleTime) /* "Automatic pause unavailable: this desktop does not report idle time" */ \
    X(globalShortcut) /* "Global start/stop shortcut (Alt+Shift+A)" */ \
    X(weeklySummaryNotification) /* "Weekly summary notification" */ \
    X(askAboutTimeAway) /* "Ask about time away" */ \
    X(breakReminder) /* "Break reminder" */ \
    X(reminderOff) /* "Off" */ \
    X(reminderEyeRest) /* "20-20-20" */ \
    X(reminderPomodoro) /* "Pomodoro" */ \
    X(eyeRestHint) /* "At the set interval, a reminder invites you to look ~6 m (20 ft) away for 20 seconds to rest \
                      your eyes." */ \
    X(reminderInterval) /* "Reminder interval" */ \
    X(pomodoroHint) /* "Alternates focus and break sessions; a notification marks each switch." */ \
    X(pomodoroWork) /* "Pomodoro work" */ \
    X(pomodoroBreak) /* "Pomodoro break" */ \
    X(dataSection) /* "Data" */ \
    X(decrease) /* "Decrease" (a stepper's minus button, after the setting's name) */ \
    X(increase) /* "Increase" (its plus button) */ \
    /* Data actions */ \
    X(exportCsv) /* "Export CSV" */ \
    X(exportJson) /* "Export JSON" */ \
    X(backup) /* "Backup" */ \
    X(restore) /* "Restore" */ \
    X(dataDone) /* "Done" */ \
    X(dataRestartNeeded) /* "Restored — restart the app to load it" */ \
    X(dataError) /* "Something went wrong" */ \
    X(exportProgressName) /* "Export progress" (the accessible name of the export's progress bar) */ \
    X(cancelExport) /* "Cancel the export" (the accessible name of its Cancel button) */ \
    X(exportCancelled) /* "Export cancelled" */ \
    X(exportUnderWay) /* "An export is under way — wait for it to finish or cancel it" (another action refused) */ \
    X(dataActionUnderWay) /* "A backup or restore is under way — wait for it to finish" (another action refused) */ \
    /* Sync between computers (Settings → Data) */ \
    X(syncTitle) /* "Sync between computers" */ \
    X(syncHint) /* "Shares your projects and sessions with your other compute…" */ \
    X(syncFolder) /* "Sync folder" */ \
    X(syncNoFolder) /* "No folder: sync is off" */ \
    X(chooseSyncFolder) /* "Choose folder…" */ \
    X(turnSyncOff) /* "Turn sync off" */ \
    X(computerName) /* "This computer's name" */ \
    X(syncStatusName) /* "Sync status" */ \
    X(syncOff) /* "Off" */ \
    X(syncStarting) /* "Syncing…" */ \
    X(syncFolderMissing) /* "The sync folder is not there: connect its disk or share, …" */ \
    X(syncFolderNotWritable) /* "This computer may not write to the sync folder: give it w…" */ \
    X(syncCloned) /* "This computer's data folder was copied from another compu…" */

namespace zorbel {

// The message catalogue: one text per user-visible message of the screens, in one language.
// Texts that read the same in both languages are still here, so a screen takes every text
// from one place. The tracker's status labels and the tray menu are not: they are English in
// every language and live with their screens.
class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;

    // "en" or "fr".
    virtual QString languageName() const = 0;

#define ZORBEL_DECLARE_MESSAGE(name) virtual QString name() const = 0;
    ZORBEL_APP_MESSAGES(ZORBEL_DECLARE_MESSAGE)
#undef ZORBEL_DECLARE_MESSAGE

    // The weekly summary line: last week's total (already written with formatHms) and its
    // number of sessions.
    virtual QString weeklyReportBody(const QString& total, qint64 sessions) const = 0;
    // The running session cannot be checkpointed to the preferences file at `path`.
    virtual QString sessionNotProtected(const QString& path) const = 0;
    // A session recovered from the last run could not be trusted and was set aside uncounted in
    // the preferences file at `path`.
    virtual QString recoveredSessionSetAside(const QString& path) const = 0;
    // `count` stored sessions (1 or more) could not be read and are left out of the totals shown.
    virtual QString unreadableSessions(int count) const = 0;
    // Later launches (and `zorbel --toggle`) cannot hand their requests to this instance.
    virtual QString instanceUnreachable(const QString& reason) const = 0;
    // The database file at `path` no longer reads as a database: the totals shown are not the user's.
    virtual QString databaseUnreadable(const QString& path) const = 0;
    // Start-up refuses the database file at `path` for `cause` (a sentence without its full stop).
    virtual QString databaseRefused(const QString& cause, const QString& path) const = 0;
    // The accessible name of one part of a setting's control: "Daily goal: Increase".
    virtual QString settingPart(const QString& setting, const QString& part) const = 0;
    // A project or task that is archived but still named by a stored session.
    virtual QString archivedProject(const QString& name) const = 0;
    virtual QString archivedTask(const QString& name) const = 0;
    // Beside a time typed in the hour a daylight-saving change repeats: which of its two passes
    // is taken, by its offset from UTC ("UTC+02:00").
    virtual QString firstOfRepeatedTime(const QString& offset) const = 0;
    virtual QString secondOfRepeatedTime(const QString& offset) const = 0;
    // The accessible name of a three-dot button: whose menu it opens.
    virtual QString moreActionsFor(const QString& name) const = 0;
    // Tracking resumed after `minutes` (1 or more) away from the machine.
    virtual QString awayFor(qint64 minutes) const = 0;
    // An export under way, `percent` (0 to 100) done, or -1 before its rows are counted.
    virtual QString exporting(int percent) const = 0;
    // The board's filter holds `typed` (trimmed) and no project or task name holds it.
    virtual QString noBoardMatch(const QString& typed) const = 0;
    // Sync: the last round's time (already written) and how many other computers it met.
    virtual QString syncLastSync(const QString& time, int otherComputers) const = 0;
    // Sync: a file of the computer `computer` could not be read, or a line of it was refused.
    virtual QString syncUnreadableFile(const QString& computer) const = 0;
    virtual QString syncCorruptLine(const QString& computer) const = 0;
    // Sync: the database refused what sync read or wrote, for `cause`.
    virtual QString syncDatabaseFailed(const QString& cause) const = 0;
    // On the tracker: another computer's running session, `elapsed` as hh:mm.
    virtual QString alsoTrackingOn(const QString& computer, const QString& project, const QString& elapsed) const = 0;
    // Another computer whose name has not come yet, by the start of its id: "Computer 1a2b3c".
    virtual QString computerById(const QString& shortId) const = 0;
    // A session's computer, read out with the row: "Recorded on Laptop".
    virtual QString recordedOn(const QString& computer) const = 0;
};

// How a session's computer is named: this computer for none, else the name it gave, else the
// start of its id.
QString computerName(const AppLocalizations& l10n, const std::optional<QString>& device, const QString& knownName);

// The catalogue of a supported language code, "en" or "fr". Any other code is a programming
// error (such a language is never reported as supported) and throws std::invalid_argument.
// The catalogues are immutable and live as long as the program.
const AppLocalizations& lookupAppLocalizations(const QString& languageCode);

}  // namespace zorbel
