/*
 * Supplies the English texts of the catalogue. Most methods return a fixed literal; the others put
 * the caller's values into a pattern, mainly with QString::arg, and a few first choose the pattern
 * by a count or a percentage. The methods read nothing but their arguments and, in
 * databaseRefused, three sibling messages, so they can be called in any order. Paths, names, times
 * and causes arrive already worded and go in as given. A change to a pattern must keep its
 * numbered markers in step with the arguments passed to arg.
 */
#include "core/l10n/app_localizations_en.h"

namespace zorbel {

// This is the code, not a word to show: it matches the "en" that lookupAppLocalizations compares
// against, while languageEnglish holds the displayed name.
QString AppLocalizationsEn::languageName() const { return QStringLiteral("en"); }

// Application
QString AppLocalizationsEn::appTitle() const { return QStringLiteral("Zorbel"); }

// Tracker screen: navigation, panel, board section
QString AppLocalizationsEn::projectsAndTasks() const { return QStringLiteral("Projects & tasks"); }
QString AppLocalizationsEn::settings() const { return QStringLiteral("Settings"); }
QString AppLocalizationsEn::statistics() const { return QStringLiteral("Statistics"); }
QString AppLocalizationsEn::lookAway() const { return QStringLiteral("Look away"); }
QString AppLocalizationsEn::focusPhase() const { return QStringLiteral("Focus"); }
QString AppLocalizationsEn::breakPhase() const { return QStringLiteral("Break"); }
QString AppLocalizationsEn::today() const { return QStringLiteral("Today"); }
QString AppLocalizationsEn::autoPaused() const { return QStringLiteral("Auto-paused"); }
QString AppLocalizationsEn::ofDailyGoal() const { return QStringLiteral("of daily goal"); }
QString AppLocalizationsEn::startTracking() const { return QStringLiteral("Start tracking"); }
QString AppLocalizationsEn::stop() const { return QStringLiteral("Stop"); }
QString AppLocalizationsEn::projects() const { return QStringLiteral("Projects"); }
QString AppLocalizationsEn::projectName() const { return QStringLiteral("Project name"); }
QString AppLocalizationsEn::cancel() const { return QStringLiteral("Cancel"); }
QString AppLocalizationsEn::add() const { return QStringLiteral("Add"); }
QString AppLocalizationsEn::noProjectsYet() const { return QStringLiteral("No projects yet"); }
QString AppLocalizationsEn::filterProjectsAndTasks() const { return QStringLiteral("Filter projects and tasks"); }
// The dash is not ASCII. QStringLiteral stores the text as UTF-16 at build time, so the compiler
// has to read this source as UTF-8, or the dashes, ellipses, curly quotes and emoji come out
// wrong.
QString AppLocalizationsEn::sessionNotSaved() const {
    return QStringLiteral("Could not save the session — it is kept and will be saved at the next stop");
}
// Of the three texts for a session that is kept, this one promises the save after a restart,
// sessionNotSaved at the next stop, and sessionWaitsForDatabase as soon as the database answers.
// They are not interchangeable, because each tells the user what has to happen next.
QString AppLocalizationsEn::sessionKeptUntilRestart() const {
    return QStringLiteral("Session kept — it will be saved after the restart");
}
QString AppLocalizationsEn::sessionWaitsForDatabase() const {
    return QStringLiteral(
        "Stopped — the database is busy: the session is kept and will be saved as soon as it answers");
}
QString AppLocalizationsEn::restartToFinishRestore() const {
    return QStringLiteral("Restart Zorbel to finish the restore");
}
QString AppLocalizationsEn::restartNow() const { return QStringLiteral("Restart now"); }
QString AppLocalizationsEn::changeWaitsForRestart() const {
    return QStringLiteral("Not saved — restart Zorbel to finish the restore first");
}
QString AppLocalizationsEn::countAsWork() const { return QStringLiteral("Count as work"); }
QString AppLocalizationsEn::dismissAway() const { return QStringLiteral("Dismiss"); }
QString AppLocalizationsEn::countedAsWork() const { return QStringLiteral("Counted as work"); }

// Tracker screen: texts handed to the controllers for their notifications
QString AppLocalizationsEn::goalReachedTitle() const { return QStringLiteral("Daily goal reached 🎉"); }
QString AppLocalizationsEn::goalReachedBody() const {
    return QStringLiteral("You've hit your work-time goal for today.");
}
QString AppLocalizationsEn::eyeRestTitle() const { return QStringLiteral("Rest your eyes"); }
// The distance and the 20 seconds are written out here and again in eyeRestHint, so a change to
// one has to be made in both.
QString AppLocalizationsEn::eyeRestBody() const { return QStringLiteral("Look ~6 m (20 ft) away for 20 seconds."); }
QString AppLocalizationsEn::breakStartTitle() const { return QStringLiteral("Break time"); }
QString AppLocalizationsEn::breakStartBody() const { return QStringLiteral("Step away and recharge."); }
QString AppLocalizationsEn::focusStartTitle() const { return QStringLiteral("Back to work"); }
QString AppLocalizationsEn::focusStartBody() const { return QStringLiteral("Focus session starting."); }
QString AppLocalizationsEn::weeklyReportTitle() const { return QStringLiteral("Weekly summary"); }
// Joins by concatenation rather than through arg, so a percent sign followed by a digit in either
// part stays as it is. reminderInterval() and decrease() give "Reminder interval: Decrease".
QString AppLocalizationsEn::settingPart(const QString& setting, const QString& part) const {
    return setting + QStringLiteral(": ") + part;
}

QString AppLocalizationsEn::sessionNotProtected(const QString& path) const {
    return QStringLiteral("The running session is not protected against a crash: %1 cannot be written.").arg(path);
}

QString AppLocalizationsEn::recoveredSessionSetAside(const QString& path) const {
    return QStringLiteral(
               "A session left by the last run could not be read and was not counted; its values are kept in %1.")
        .arg(path);
}

// One session has its own literal because the noun changes: 1 gives "1 stored session could not be
// read", 3 gives "3 stored sessions could not be read". A count of 0 would take the plural form.
QString AppLocalizationsEn::unreadableSessions(int count) const {
    return count == 1 ? QStringLiteral("1 stored session could not be read")
                      : QStringLiteral("%1 stored sessions could not be read").arg(count);
}

QString AppLocalizationsEn::instanceUnreachable(const QString& reason) const {
    return QStringLiteral("Zorbel cannot be reached by a later launch or by “zorbel --toggle” while it runs: %1")
        .arg(reason);
}

// The five strings go in with one arg call, which fills all markers in a single pass: a cause or
// path that holds "%3" is not mistaken for a marker, as it would be with chained calls. The
// pattern adds the full stop after the cause. The last three markers take restore(), settings()
// and dataSection(), so the advice reads "choose Restore in Settings, under Data" and follows
// those labels when they are reworded.
QString AppLocalizationsEn::databaseRefused(const QString& cause, const QString& path) const {
    return QStringLiteral(
               "%1.\n%2\n\nNothing was changed. To go back to a backup, move this file out of its folder, start "
               "Zorbel again and choose %3 in %4, under %5.")
        .arg(cause, path, restore(), settings(), dataSection());
}

// Adjacent literals are joined with nothing between them, so the space after "here" has to stay or
// two words run together. The same holds for the other texts split over lines.
QString AppLocalizationsEn::databaseUnreadable(const QString& path) const {
    return QStringLiteral("Your sessions cannot be read: %1 is damaged or no longer a database. The totals shown here "
                          "are not yours.")
        .arg(path);
}

// The count is turned into text first so that both values can go into one arg call that fills the
// markers in a single pass. QString::number writes plain digits without grouping, so 1200 appears
// as 1200.
QString AppLocalizationsEn::weeklyReportBody(const QString& total, qint64 sessions) const {
    return QStringLiteral("Last week: %1 across %2 sessions.").arg(total, QString::number(sessions));
}

// The offset is what tells the two passes apart. When clocks go back from UTC+02:00 to UTC+01:00,
// this gives "UTC+02:00, the first of two" and secondOfRepeatedTime gives "UTC+01:00, the second
// of two".
QString AppLocalizationsEn::firstOfRepeatedTime(const QString& offset) const {
    return QStringLiteral("%1, the first of two").arg(offset);
}
QString AppLocalizationsEn::secondOfRepeatedTime(const QString& offset) const {
    return QStringLiteral("%1, the second of two").arg(offset);
}
// Same English pattern as archivedTask, but a separate message, so a language whose adjective
// agrees with the noun can word the two differently.
QString AppLocalizationsEn::archivedProject(const QString& name) const {
    return QStringLiteral("%1 (archived)").arg(name);
}
QString AppLocalizationsEn::archivedTask(const QString& name) const {
    return QStringLiteral("%1 (archived)").arg(name);
}
QString AppLocalizationsEn::moreActionsFor(const QString& name) const {
    return QStringLiteral("More actions for %1").arg(name);
}
// The abbreviation "min" has no plural, so no singular branch is needed, unlike in
// unreadableSessions: 1 gives "1 min". Minutes are not converted into hours, so 90 gives "90 min".
QString AppLocalizationsEn::awayFor(qint64 minutes) const {
    return QStringLiteral("You were away for %1 min").arg(minutes);
}

// Project board
QString AppLocalizationsEn::addTask() const { return QStringLiteral("Add task"); }
QString AppLocalizationsEn::taskName() const { return QStringLiteral("Task name"); }
QString AppLocalizationsEn::deleteItem() const { return QStringLiteral("Delete"); }
QString AppLocalizationsEn::noTasksYet() const { return QStringLiteral("No tasks yet"); }

// Statistics screen
QString AppLocalizationsEn::periodDay() const { return QStringLiteral("Day"); }
QString AppLocalizationsEn::periodWeek() const { return QStringLiteral("Week"); }
QString AppLocalizationsEn::periodMonth() const { return QStringLiteral("Month"); }
QString AppLocalizationsEn::noActivityForPeriod() const { return QStringLiteral("No activity for this period"); }
QString AppLocalizationsEn::statTotal() const { return QStringLiteral("Total"); }
// Reads the same as sessionHistory, yet each is its own message, so rewording one leaves the other
// alone. The same goes for reminderOff and syncOff.
QString AppLocalizationsEn::statSessions() const { return QStringLiteral("Sessions"); }
QString AppLocalizationsEn::statBusiest() const { return QStringLiteral("Busiest"); }
QString AppLocalizationsEn::allProjects() const { return QStringLiteral("All projects"); }
QString AppLocalizationsEn::searchProjects() const { return QStringLiteral("Search projects"); }
QString AppLocalizationsEn::noProjectMatches() const { return QStringLiteral("No project matches"); }
QString AppLocalizationsEn::sessionHistory() const { return QStringLiteral("Sessions"); }
QString AppLocalizationsEn::noProject() const { return QStringLiteral("No project"); }
QString AppLocalizationsEn::noTask() const { return QStringLiteral("No task"); }
QString AppLocalizationsEn::deletedProject() const { return QStringLiteral("Deleted project"); }
QString AppLocalizationsEn::deletedTask() const { return QStringLiteral("Deleted task"); }
QString AppLocalizationsEn::editItem() const { return QStringLiteral("Edit"); }
QString AppLocalizationsEn::sessionDeleted() const { return QStringLiteral("Session deleted"); }
QString AppLocalizationsEn::undo() const { return QStringLiteral("Undo"); }
QString AppLocalizationsEn::addSession() const { return QStringLiteral("Add session"); }
QString AppLocalizationsEn::computer() const { return QStringLiteral("Computer"); }
QString AppLocalizationsEn::thisComputer() const { return QStringLiteral("This computer"); }
QString AppLocalizationsEn::allComputers() const { return QStringLiteral("All computers"); }
// The id arrives already shortened: the free function computerName passes its first six
// characters, so an id starting "9f8e7d6c" reads "Computer 9f8e7d". Nothing is cut here, and a
// longer argument would be shown in full.
QString AppLocalizationsEn::computerById(const QString& shortId) const {
    return QStringLiteral("Computer %1").arg(shortId);
}
QString AppLocalizationsEn::recordedOn(const QString& computer) const {
    return QStringLiteral("Recorded on %1").arg(computer);
}
QString AppLocalizationsEn::editSession() const { return QStringLiteral("Edit session"); }
QString AppLocalizationsEn::projectLabel() const { return QStringLiteral("Project"); }
QString AppLocalizationsEn::taskLabel() const { return QStringLiteral("Task"); }
QString AppLocalizationsEn::startLabel() const { return QStringLiteral("Start"); }
QString AppLocalizationsEn::endLabel() const { return QStringLiteral("End"); }
QString AppLocalizationsEn::startDateLabel() const { return QStringLiteral("Start date"); }
QString AppLocalizationsEn::startTimeLabel() const { return QStringLiteral("Start time"); }
QString AppLocalizationsEn::endDateLabel() const { return QStringLiteral("End date"); }
QString AppLocalizationsEn::endTimeLabel() const { return QStringLiteral("End time"); }
QString AppLocalizationsEn::saveAction() const { return QStringLiteral("Save"); }
QString AppLocalizationsEn::endNotAfterStart() const { return QStringLiteral("The end must come after the start"); }
QString AppLocalizationsEn::endInFuture() const { return QStringLiteral("The end cannot be in the future"); }
QString AppLocalizationsEn::noSuchMoment() const { return QStringLiteral("This date or time does not exist"); }
QString AppLocalizationsEn::repeatedTimeHint() const {
    return QStringLiteral("The clocks go back in this hour, so this time occurs twice. Press to take the other one.");
}
QString AppLocalizationsEn::overlapsAnother() const { return QStringLiteral("Overlaps another session"); }
QString AppLocalizationsEn::moreActions() const { return QStringLiteral("More actions"); }
QString AppLocalizationsEn::noSessionsInPeriod() const { return QStringLiteral("No sessions in this period"); }
QString AppLocalizationsEn::idleWord() const { return QStringLiteral("idle"); }
QString AppLocalizationsEn::back() const { return QStringLiteral("Back"); }
QString AppLocalizationsEn::previousPeriod() const { return QStringLiteral("Previous period"); }
QString AppLocalizationsEn::nextPeriod() const { return QStringLiteral("Next period"); }
QString AppLocalizationsEn::loading() const { return QStringLiteral("Loading"); }
QString AppLocalizationsEn::couldNotReadSessions() const { return QStringLiteral("Could not read your sessions"); }
QString AppLocalizationsEn::dataBusyRetrying() const {
    return QStringLiteral("Another program is using your data. Still trying…");
}
QString AppLocalizationsEn::dataBusy() const { return QStringLiteral("Another program is using your data"); }
QString AppLocalizationsEn::retry() const { return QStringLiteral("Retry"); }
QString AppLocalizationsEn::activityChart() const { return QStringLiteral("Activity chart"); }
// The 53 is part of the text and not computed, so it has to be edited by hand if the heatmap comes
// to cover another span.
QString AppLocalizationsEn::activityHeatmap() const { return QStringLiteral("Activity of the last 53 weeks"); }
QString AppLocalizationsEn::byProject() const { return QStringLiteral("By project"); }
QString AppLocalizationsEn::byTask() const { return QStringLiteral("By task"); }
QString AppLocalizationsEn::copySummary() const { return QStringLiteral("Copy"); }
QString AppLocalizationsEn::exportSummary() const { return QStringLiteral("Export summary…"); }
QString AppLocalizationsEn::summaryCopied() const { return QStringLiteral("Summary copied"); }
QString AppLocalizationsEn::summaryExported() const { return QStringLiteral("Summary exported"); }
QString AppLocalizationsEn::summaryNotExported() const { return QStringLiteral("Could not export the summary"); }

// Settings screen
QString AppLocalizationsEn::language() const { return QStringLiteral("Language"); }
QString AppLocalizationsEn::languageSystem() const { return QStringLiteral("System"); }
// Each language is named in itself, so a user facing an interface in the wrong language can still
// find their own; changing this to "French" would lose that.
QString AppLocalizationsEn::languageFrench() const { return QStringLiteral("Français"); }
QString AppLocalizationsEn::languageEnglish() const { return QStringLiteral("English"); }
QString AppLocalizationsEn::idlePauseAfter() const { return QStringLiteral("Idle pause after"); }
QString AppLocalizationsEn::dailyGoal() const { return QStringLiteral("Daily goal"); }
QString AppLocalizationsEn::goalNone() const { return QStringLiteral("None"); }
QString AppLocalizationsEn::unitHours() const { return QStringLiteral("h"); }
QString AppLocalizationsEn::unitMinutes() const { return QStringLiteral("min"); }
QString AppLocalizationsEn::launchAtLogin() const { return QStringLiteral("Launch at login"); }
QString AppLocalizationsEn::closeToMenuBar() const { return QStringLiteral("Close to menu bar"); }
QString AppLocalizationsEn::noSystemTray() const {
    return QStringLiteral("No system tray found: the window will be minimised");
}
QString AppLocalizationsEn::noIdleTime() const {
    return QStringLiteral("Automatic pause unavailable: this desktop does not report idle time");
}
// The key combination is fixed text. This method does not look up the shortcut in use, so the two
// have to be changed together.
QString AppLocalizationsEn::globalShortcut() const {
    return QStringLiteral("Global start/stop shortcut (Alt+Shift+A)");
}
QString AppLocalizationsEn::weeklySummaryNotification() const { return QStringLiteral("Weekly summary notification"); }
QString AppLocalizationsEn::askAboutTimeAway() const { return QStringLiteral("Ask about time away"); }
QString AppLocalizationsEn::breakReminder() const { return QStringLiteral("Break reminder"); }
QString AppLocalizationsEn::reminderOff() const { return QStringLiteral("Off"); }
QString AppLocalizationsEn::reminderEyeRest() const { return QStringLiteral("20-20-20"); }
QString AppLocalizationsEn::reminderPomodoro() const { return QStringLiteral("Pomodoro"); }
QString AppLocalizationsEn::eyeRestHint() const {
    return QStringLiteral(
        "At the set interval, a reminder invites you to look ~6 m (20 ft) away for 20 seconds to rest your eyes.");
}
QString AppLocalizationsEn::reminderInterval() const { return QStringLiteral("Reminder interval"); }
QString AppLocalizationsEn::pomodoroHint() const {
    return QStringLiteral("Alternates focus and break sessions; a notification marks each switch.");
}
QString AppLocalizationsEn::pomodoroWork() const { return QStringLiteral("Pomodoro work"); }
QString AppLocalizationsEn::pomodoroBreak() const { return QStringLiteral("Pomodoro break"); }
QString AppLocalizationsEn::dataSection() const { return QStringLiteral("Data"); }
QString AppLocalizationsEn::decrease() const { return QStringLiteral("Decrease"); }
QString AppLocalizationsEn::increase() const { return QStringLiteral("Increase"); }

// Data actions
QString AppLocalizationsEn::exportCsv() const { return QStringLiteral("Export CSV"); }
QString AppLocalizationsEn::exportJson() const { return QStringLiteral("Export JSON"); }
QString AppLocalizationsEn::backup() const { return QStringLiteral("Backup"); }
QString AppLocalizationsEn::restore() const { return QStringLiteral("Restore"); }
QString AppLocalizationsEn::dataDone() const { return QStringLiteral("Done"); }
QString AppLocalizationsEn::dataRestartNeeded() const {
    return QStringLiteral("Restored — restart the app to load it");
}
QString AppLocalizationsEn::dataError() const { return QStringLiteral("Something went wrong"); }

QString AppLocalizationsEn::exportProgressName() const { return QStringLiteral("Export progress"); }
QString AppLocalizationsEn::cancelExport() const { return QStringLiteral("Cancel the export"); }
QString AppLocalizationsEn::exportCancelled() const { return QStringLiteral("Export cancelled"); }
QString AppLocalizationsEn::exportUnderWay() const {
    return QStringLiteral("An export is under way — wait for it to finish or cancel it");
}
QString AppLocalizationsEn::dataActionUnderWay() const {
    return QStringLiteral("A backup or restore is under way — wait for it to finish");
}
QString AppLocalizationsEn::exporting(int percent) const {
    // A negative value means there is no percentage to show yet. 0 is real progress and gives
    // "Exporting… 0%".
    if (percent < 0) return QStringLiteral("Exporting…");
    // arg looks for a percent sign followed by a digit, so the last one is printed as it stands:
    // 42 gives "Exporting… 42%".
    return QStringLiteral("Exporting… %1%").arg(percent);
}
// The typed text is quoted exactly as received. A single arg call does not look again at what it
// has inserted, so a filter such as "50%1" is shown literally rather than read as a marker.
QString AppLocalizationsEn::noBoardMatch(const QString& typed) const {
    return QStringLiteral("No project or task matches “%1”").arg(typed);
}

// Sync between computers
QString AppLocalizationsEn::syncTitle() const { return QStringLiteral("Sync between computers"); }
QString AppLocalizationsEn::syncHint() const {
    return QStringLiteral("Shares your projects and sessions with your other computers through a folder you already "
                          "sync between them (Syncthing, Nextcloud, Dropbox, a network share). Choose such a folder "
                          "here, never the folder that holds Zorbel's database.");
}
QString AppLocalizationsEn::syncFolder() const { return QStringLiteral("Sync folder"); }
QString AppLocalizationsEn::syncNoFolder() const { return QStringLiteral("No folder: sync is off"); }
QString AppLocalizationsEn::chooseSyncFolder() const { return QStringLiteral("Choose folder…"); }
QString AppLocalizationsEn::turnSyncOff() const { return QStringLiteral("Turn sync off"); }
// A label for the setting, not the free function computerName that names a session's computer.
// Inside this class the unqualified name finds this member first and hides the free function,
// which then has to be called as zorbel::computerName.
QString AppLocalizationsEn::computerName() const { return QStringLiteral("This computer's name"); }
QString AppLocalizationsEn::syncStatusName() const { return QStringLiteral("Sync status"); }
QString AppLocalizationsEn::syncOff() const { return QStringLiteral("Off"); }
QString AppLocalizationsEn::syncStarting() const { return QStringLiteral("Syncing…"); }
// Kept apart from syncFolderNotWritable because the two describe different effects: with the
// folder gone, sync has to catch up later, while a folder that cannot be written still lets the
// other computers' changes in.
QString AppLocalizationsEn::syncFolderMissing() const {
    return QStringLiteral("The sync folder is not there: connect its disk or share, or choose another folder. Tracking "
                          "goes on, and sync catches up when the folder is back.");
}
QString AppLocalizationsEn::syncFolderNotWritable() const {
    return QStringLiteral("This computer may not write to the sync folder: give it write access or choose another "
                          "folder. The others' changes are still read.");
}
QString AppLocalizationsEn::syncCloned() const {
    return QStringLiteral(
        "This computer's data folder was copied from another computer; it now syncs as a new computer.");
}
QString AppLocalizationsEn::syncLastSync(const QString& time, int otherComputers) const {
    // None and one get their own patterns, since "0 other computers" and "1 other computers" would
    // read badly. In both, the count is already in the wording, so arg receives the time alone.
    if (otherComputers == 0) return QStringLiteral("Last sync at %1 · no other computer yet").arg(time);
    if (otherComputers == 1) return QStringLiteral("Last sync at %1 · 1 other computer").arg(time);
    // Each arg call fills the lowest-numbered marker left, so the time must come first and the
    // count second: "14:05" and 3 give "Last sync at 14:05 · 3 other computers". Swapping the
    // calls would swap the values. Because the calls are chained, the time must not hold a marker
    // of its own.
    return QStringLiteral("Last sync at %1 · %2 other computers").arg(time).arg(otherComputers);
}
QString AppLocalizationsEn::syncUnreadableFile(const QString& computer) const {
    return QStringLiteral("A file of %1 could not be read and is skipped: check that the sync program has finished "
                          "copying it.")
        .arg(computer);
}
// The pattern holds %1 twice and arg replaces every occurrence of the lowest marker, so one
// argument fills both places: "Laptop" is named as the source of the change and as the computer to
// update.
QString AppLocalizationsEn::syncCorruptLine(const QString& computer) const {
    return QStringLiteral("A damaged change from %1 was skipped: if this stays, update Zorbel on %1.").arg(computer);
}
// The cause stands in brackets within the sentence, so it reads best without a full stop. "Within
// a minute" is fixed wording, which holds as long as sync retries at least that often.
QString AppLocalizationsEn::syncDatabaseFailed(const QString& cause) const {
    return QStringLiteral("Sync could not update the database (%1); it tries again within a minute.").arg(cause);
}
// The three strings go in with one arg call because names can hold any text: in chained calls a
// project named "Plan %3" would have its marker replaced by the elapsed time. "Laptop", "Website"
// and "01:25" give "Also tracking on Laptop: Website · 01:25".
QString AppLocalizationsEn::alsoTrackingOn(const QString& computer, const QString& project,
                                           const QString& elapsed) const {
    return QStringLiteral("Also tracking on %1: %2 · %3").arg(computer, project, elapsed);
}

}  // namespace zorbel
