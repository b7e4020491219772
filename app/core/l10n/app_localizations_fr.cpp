/*
 * Supplies the French wording for the interface and its notifications. A method either returns a
 * fixed literal or puts its arguments into a sentence, mostly by filling numbered placeholders
 * with QString::arg. The methods are const, keep no state and can be called in any order. Where
 * several strings go in, one arg call takes them together, so a name that happens to contain %2 is
 * not filled in by a later argument. Number and gender agreement is settled here, which leaves
 * callers to pass bare values.
 */
#include "core/l10n/app_localizations_fr.h"

namespace zorbel {

// Gives the language code rather than a word to display; the readable label for the same language
// is languageFrench().
QString AppLocalizationsFr::languageName() const { return QStringLiteral("fr"); }

// Application
QString AppLocalizationsFr::appTitle() const { return QStringLiteral("Zorbel"); }

// Tracker screen: navigation, panel, board section
QString AppLocalizationsFr::projectsAndTasks() const { return QStringLiteral("Projets & tâches"); }
QString AppLocalizationsFr::settings() const { return QStringLiteral("Réglages"); }
QString AppLocalizationsFr::statistics() const { return QStringLiteral("Statistiques"); }
QString AppLocalizationsFr::lookAway() const { return QStringLiteral("Regardez au loin"); }
QString AppLocalizationsFr::focusPhase() const { return QStringLiteral("Concentration"); }
QString AppLocalizationsFr::breakPhase() const { return QStringLiteral("Pause"); }
QString AppLocalizationsFr::today() const { return QStringLiteral("Aujourd'hui"); }
QString AppLocalizationsFr::autoPaused() const { return QStringLiteral("En pause auto"); }
// A fragment meaning "of the goal", which reads correctly only after an amount, so it can't stand
// alone as a label.
QString AppLocalizationsFr::ofDailyGoal() const { return QStringLiteral("de l'objectif"); }
QString AppLocalizationsFr::startTracking() const { return QStringLiteral("Démarrer le suivi"); }
QString AppLocalizationsFr::stop() const { return QStringLiteral("Arrêter"); }
QString AppLocalizationsFr::projects() const { return QStringLiteral("Projets"); }
QString AppLocalizationsFr::projectName() const { return QStringLiteral("Nom du projet"); }
QString AppLocalizationsFr::cancel() const { return QStringLiteral("Annuler"); }
QString AppLocalizationsFr::add() const { return QStringLiteral("Ajouter"); }
QString AppLocalizationsFr::noProjectsYet() const { return QStringLiteral("Aucun projet"); }
QString AppLocalizationsFr::filterProjectsAndTasks() const {
    return QStringLiteral("Filtrer les projets et les tâches");
}
// This text and the next two differ in when they promise the kept session will be saved: at the
// next stop, after the restart, or as soon as the database answers. The caller has to choose the
// one that matches what will really happen to the session.
QString AppLocalizationsFr::sessionNotSaved() const {
    return QStringLiteral(
        "Impossible d’enregistrer la session — elle est conservée et sera enregistrée au prochain arrêt");
}
QString AppLocalizationsFr::sessionKeptUntilRestart() const {
    return QStringLiteral("Session conservée — elle sera enregistrée après le redémarrage");
}
QString AppLocalizationsFr::sessionWaitsForDatabase() const {
    return QStringLiteral(
        "Arrêté — la base de données est occupée : la session est conservée et sera enregistrée dès qu’elle répondra");
}
QString AppLocalizationsFr::restartToFinishRestore() const {
    return QStringLiteral("Redémarrez Zorbel pour terminer la restauration");
}
QString AppLocalizationsFr::restartNow() const { return QStringLiteral("Redémarrer maintenant"); }
// Unlike the kept-session texts above, this one says the change was not saved and promises no
// later saving, so the user has to make it again after the restart.
QString AppLocalizationsFr::changeWaitsForRestart() const {
    return QStringLiteral("Non enregistré — redémarrez d’abord Zorbel pour terminer la restauration");
}
QString AppLocalizationsFr::countAsWork() const { return QStringLiteral("Compter comme travail"); }
QString AppLocalizationsFr::dismissAway() const { return QStringLiteral("Ignorer"); }
QString AppLocalizationsFr::countedAsWork() const { return QStringLiteral("Compté comme travail"); }

// Tracker screen: texts handed to the controllers for their notifications
QString AppLocalizationsFr::goalReachedTitle() const { return QStringLiteral("Objectif atteint 🎉"); }
QString AppLocalizationsFr::goalReachedBody() const {
    return QStringLiteral("Vous avez atteint votre objectif de temps de travail du jour.");
}
QString AppLocalizationsFr::eyeRestTitle() const { return QStringLiteral("Reposez vos yeux"); }
// The distance and the 20 seconds are part of the text and appear again in eyeRestHint(); change
// both together, or the notification and the settings will disagree.
QString AppLocalizationsFr::eyeRestBody() const { return QStringLiteral("Regardez à ~6 m pendant 20 secondes."); }
QString AppLocalizationsFr::breakStartTitle() const { return QStringLiteral("C'est la pause"); }
QString AppLocalizationsFr::breakStartBody() const { return QStringLiteral("Éloignez-vous et récupérez."); }
QString AppLocalizationsFr::focusStartTitle() const { return QStringLiteral("Reprise du travail"); }
QString AppLocalizationsFr::focusStartBody() const { return QStringLiteral("Nouvelle session de concentration."); }
QString AppLocalizationsFr::weeklyReportTitle() const { return QStringLiteral("Résumé de la semaine"); }
// French sets a colon off with a space on each side.
QString AppLocalizationsFr::settingPart(const QString& setting, const QString& part) const {
    // Joined by hand rather than through arg, so percent signs in either argument stay untouched.
    // "Début" and "Date" give "Début : Date".
    return setting + QStringLiteral(" : ") + part;
}

// The path closes the sentence and the full stop is added here, so pass the bare path without
// punctuation.
QString AppLocalizationsFr::sessionNotProtected(const QString& path) const {
    return QStringLiteral("La session en cours n’est pas protégée contre un plantage : impossible d’écrire %1.")
        .arg(path);
}

// The two adjacent literals become one string, and QStringLiteral puts its UTF-16 prefix on the
// first, which the second then takes on. The space after "ses" at the end of the first piece is
// needed, or the words would run together as "sesvaleurs". The same holds for the other split
// texts below.
QString AppLocalizationsFr::recoveredSessionSetAside(const QString& path) const {
    return QStringLiteral("Une session laissée par la dernière exécution était illisible et n’a pas été comptée ; ses "
                          "valeurs sont conservées dans %1.")
        .arg(path);
}

// The noun, the verb and the participle all change with the count, so two whole sentences are kept
// instead of a patched ending. A count of 1 gives "1 session enregistrée n’a pas pu être lue", and
// 2 gives "2 sessions enregistrées n’ont pas pu être lues".
QString AppLocalizationsFr::unreadableSessions(int count) const {
    // French keeps the singular for 0 and 1.
    return count <= 1 ? QStringLiteral("%1 session enregistrée n’a pas pu être lue").arg(count)
                      : QStringLiteral("%1 sessions enregistrées n’ont pas pu être lues").arg(count);
}

// The part between guillemets is a command to be typed, so it must stay as the program accepts it
// and not be translated. The reason comes last with no full stop after it, which leaves the end of
// the sentence to the caller's text.
QString AppLocalizationsFr::instanceUnreachable(const QString& reason) const {
    return QStringLiteral(
               "Un nouveau lancement ou « zorbel --toggle » ne pourra pas joindre Zorbel tant qu’il tourne : %1")
        .arg(reason);
}

// The recovery steps take their labels from restore(), settings() and dataSection(), so renaming
// one of those updates this text too. They fill %3 to %5 and give "choisissez Restaurer dans
// Réglages, rubrique Données". The cause should come without a final full stop, because the
// template adds one; the path then gets a line of its own. All five go in with a single arg call,
// so percent signs in the cause or path can't shift the later placeholders.
QString AppLocalizationsFr::databaseRefused(const QString& cause, const QString& path) const {
    return QStringLiteral(
               "%1.\n%2\n\nRien n’a été modifié. Pour revenir à une sauvegarde, déplacez ce fichier hors de son "
               "dossier, relancez Zorbel et choisissez %3 dans %4, rubrique %5.")
        .arg(cause, path, restore(), settings(), dataSection());
}

// The second sentence speaks of the totals shown "ici", so the message makes sense only where
// totals are on view.
QString AppLocalizationsFr::databaseUnreadable(const QString& path) const {
    return QStringLiteral("Impossible de lire vos sessions : %1 est endommagé ou n’est plus une base de données. Les "
                          "totaux affichés ici ne sont pas les vôtres.")
        .arg(path);
}

// The arg form that takes several values at once accepts strings, not integers, hence
// QString::number for the count. With "12 h" and 8 the result is "Semaine passée : 12 h sur 8
// sessions."
QString AppLocalizationsFr::weeklyReportBody(const QString& total, qint64 sessions) const {
    return QStringLiteral("Semaine passée : %1 sur %2 sessions.").arg(total, QString::number(sessions));
}

// Together with secondOfRepeatedTime(), tells apart the two passes through an hour that occurs
// twice when clocks go back. The offset is what differs between them, so it leads the text. The
// feminine agrees with "heure".
QString AppLocalizationsFr::firstOfRepeatedTime(const QString& offset) const {
    return QStringLiteral("%1, la première des deux").arg(offset);
}
QString AppLocalizationsFr::secondOfRepeatedTime(const QString& offset) const {
    return QStringLiteral("%1, la seconde des deux").arg(offset);
}
// Kept apart from archivedTask() because the participle agrees with the noun: "projet" is
// masculine and "tâche" feminine, hence "archivé" here and "archivée" there. The deletedProject()
// and deletedTask() texts differ for the same reason.
QString AppLocalizationsFr::archivedProject(const QString& name) const {
    return QStringLiteral("%1 (archivé)").arg(name);
}
QString AppLocalizationsFr::archivedTask(const QString& name) const {
    return QStringLiteral("%1 (archivée)").arg(name);
}
// The abbreviation "min" has no plural, so no count needs a separate form. It is written out here
// rather than taken from unitMinutes(), so a change to one does not reach the other.
QString AppLocalizationsFr::awayFor(qint64 minutes) const { return QStringLiteral("%1 min d’absence").arg(minutes); }
QString AppLocalizationsFr::moreActionsFor(const QString& name) const {
    return QStringLiteral("Plus d’actions pour %1").arg(name);
}

// Project board
QString AppLocalizationsFr::addTask() const { return QStringLiteral("Ajouter une tâche"); }
QString AppLocalizationsFr::taskName() const { return QStringLiteral("Nom de la tâche"); }
QString AppLocalizationsFr::deleteItem() const { return QStringLiteral("Supprimer"); }
QString AppLocalizationsFr::noTasksYet() const { return QStringLiteral("Aucune tâche"); }

// Statistics screen
QString AppLocalizationsFr::periodDay() const { return QStringLiteral("Jour"); }
QString AppLocalizationsFr::periodWeek() const { return QStringLiteral("Semaine"); }
QString AppLocalizationsFr::periodMonth() const { return QStringLiteral("Mois"); }
QString AppLocalizationsFr::noActivityForPeriod() const { return QStringLiteral("Aucune activité sur cette période"); }
QString AppLocalizationsFr::statTotal() const { return QStringLiteral("Total"); }
QString AppLocalizationsFr::statSessions() const { return QStringLiteral("Sessions"); }
QString AppLocalizationsFr::statBusiest() const { return QStringLiteral("Pic"); }
QString AppLocalizationsFr::allProjects() const { return QStringLiteral("Tous les projets"); }
QString AppLocalizationsFr::searchProjects() const { return QStringLiteral("Rechercher un projet"); }
QString AppLocalizationsFr::noProjectMatches() const { return QStringLiteral("Aucun projet ne correspond"); }
QString AppLocalizationsFr::sessionHistory() const { return QStringLiteral("Sessions"); }
QString AppLocalizationsFr::noProject() const { return QStringLiteral("Sans projet"); }
QString AppLocalizationsFr::noTask() const { return QStringLiteral("Sans tâche"); }
QString AppLocalizationsFr::deletedProject() const { return QStringLiteral("Projet supprimé"); }
QString AppLocalizationsFr::deletedTask() const { return QStringLiteral("Tâche supprimée"); }
QString AppLocalizationsFr::editItem() const { return QStringLiteral("Modifier"); }
QString AppLocalizationsFr::sessionDeleted() const { return QStringLiteral("Session supprimée"); }
// The same French word as cancel(), though the two mean different things: this one takes back
// something done, the other gives up something not yet done. Keep them as separate messages, since
// other languages use two words.
QString AppLocalizationsFr::undo() const { return QStringLiteral("Annuler"); }
QString AppLocalizationsFr::addSession() const { return QStringLiteral("Ajouter une session"); }
QString AppLocalizationsFr::computer() const { return QStringLiteral("Ordinateur"); }
QString AppLocalizationsFr::thisComputer() const { return QStringLiteral("Cet ordinateur"); }
QString AppLocalizationsFr::allComputers() const { return QStringLiteral("Tous les ordinateurs"); }
QString AppLocalizationsFr::computerById(const QString& shortId) const {
    return QStringLiteral("Ordinateur %1").arg(shortId);
}
// The feminine agrees with "session", so this text does not suit a project or another masculine
// noun.
QString AppLocalizationsFr::recordedOn(const QString& computer) const {
    return QStringLiteral("Enregistrée sur %1").arg(computer);
}
QString AppLocalizationsFr::editSession() const { return QStringLiteral("Modifier la session"); }
QString AppLocalizationsFr::projectLabel() const { return QStringLiteral("Projet"); }
QString AppLocalizationsFr::taskLabel() const { return QStringLiteral("Tâche"); }
QString AppLocalizationsFr::startLabel() const { return QStringLiteral("Début"); }
QString AppLocalizationsFr::endLabel() const { return QStringLiteral("Fin"); }
QString AppLocalizationsFr::startDateLabel() const { return QStringLiteral("Date de début"); }
QString AppLocalizationsFr::startTimeLabel() const { return QStringLiteral("Heure de début"); }
QString AppLocalizationsFr::endDateLabel() const { return QStringLiteral("Date de fin"); }
QString AppLocalizationsFr::endTimeLabel() const { return QStringLiteral("Heure de fin"); }
QString AppLocalizationsFr::saveAction() const { return QStringLiteral("Enregistrer"); }
// The wording asks for an end after the start, so it also covers an end equal to the start, not
// just an earlier one.
QString AppLocalizationsFr::endNotAfterStart() const { return QStringLiteral("La fin doit venir après le début"); }
QString AppLocalizationsFr::endInFuture() const { return QStringLiteral("La fin ne peut pas être dans le futur"); }
QString AppLocalizationsFr::noSuchMoment() const { return QStringLiteral("Cette date ou cette heure n’existe pas"); }
// Explains the choice worded by firstOfRepeatedTime() and secondOfRepeatedTime(). It tells the
// user to press for the other pass, so it belongs on a control that switches between the two.
QString AppLocalizationsFr::repeatedTimeHint() const {
    return QStringLiteral(
        "Les horloges reculent pendant cette heure, qui revient donc deux fois. Appuyez pour prendre l’autre.");
}
QString AppLocalizationsFr::overlapsAnother() const { return QStringLiteral("Chevauche une autre session"); }
QString AppLocalizationsFr::moreActions() const { return QStringLiteral("Plus d’actions"); }
QString AppLocalizationsFr::noSessionsInPeriod() const { return QStringLiteral("Aucune session sur cette période"); }
QString AppLocalizationsFr::idleWord() const { return QStringLiteral("inactif"); }
QString AppLocalizationsFr::back() const { return QStringLiteral("Retour"); }
QString AppLocalizationsFr::previousPeriod() const { return QStringLiteral("Période précédente"); }
QString AppLocalizationsFr::nextPeriod() const { return QStringLiteral("Période suivante"); }
QString AppLocalizationsFr::loading() const { return QStringLiteral("Chargement"); }
QString AppLocalizationsFr::couldNotReadSessions() const { return QStringLiteral("Impossible de lire vos sessions"); }
// States the same fact as dataBusy() and adds that another attempt is running. It is true only
// while a retry is under way; once attempts have stopped, dataBusy() is the text that fits.
QString AppLocalizationsFr::dataBusyRetrying() const {
    return QStringLiteral("Un autre programme utilise vos données. Nouvel essai en cours…");
}
QString AppLocalizationsFr::dataBusy() const { return QStringLiteral("Un autre programme utilise vos données"); }
QString AppLocalizationsFr::retry() const { return QStringLiteral("Réessayer"); }
QString AppLocalizationsFr::activityChart() const { return QStringLiteral("Graphique d’activité"); }
// The 53 weeks are written into the text, so they have to change along with the span the chart
// covers.
QString AppLocalizationsFr::activityHeatmap() const { return QStringLiteral("Activité des 53 dernières semaines"); }
QString AppLocalizationsFr::byProject() const { return QStringLiteral("Par projet"); }
QString AppLocalizationsFr::byTask() const { return QStringLiteral("Par tâche"); }
QString AppLocalizationsFr::copySummary() const { return QStringLiteral("Copier"); }
QString AppLocalizationsFr::exportSummary() const { return QStringLiteral("Exporter le résumé…"); }
QString AppLocalizationsFr::summaryCopied() const { return QStringLiteral("Résumé copié"); }
QString AppLocalizationsFr::summaryExported() const { return QStringLiteral("Résumé exporté"); }
QString AppLocalizationsFr::summaryNotExported() const { return QStringLiteral("Impossible d’exporter le résumé"); }

// Settings screen
QString AppLocalizationsFr::language() const { return QStringLiteral("Langue"); }
QString AppLocalizationsFr::languageSystem() const { return QStringLiteral("Système"); }
QString AppLocalizationsFr::languageFrench() const { return QStringLiteral("Français"); }
// Left in English on purpose of use: a language is listed under its own name, so its speakers can
// find it whatever language the interface is in.
QString AppLocalizationsFr::languageEnglish() const { return QStringLiteral("English"); }
QString AppLocalizationsFr::idlePauseAfter() const { return QStringLiteral("Pause après inactivité"); }
QString AppLocalizationsFr::dailyGoal() const { return QStringLiteral("Objectif quotidien"); }
QString AppLocalizationsFr::goalNone() const { return QStringLiteral("Aucun"); }
QString AppLocalizationsFr::unitHours() const { return QStringLiteral("h"); }
QString AppLocalizationsFr::unitMinutes() const { return QStringLiteral("min"); }
QString AppLocalizationsFr::launchAtLogin() const { return QStringLiteral("Lancer au démarrage"); }
QString AppLocalizationsFr::closeToMenuBar() const { return QStringLiteral("Réduire dans la barre des menus"); }
QString AppLocalizationsFr::noSystemTray() const {
    return QStringLiteral("Aucune zone de notification : la fenêtre sera réduite");
}
QString AppLocalizationsFr::noIdleTime() const {
    return QStringLiteral("Pause automatique indisponible : ce bureau ne signale pas l’inactivité");
}
// The key combination is plain text here and is not read from the shortcut itself, so a new
// combination has to be entered in this string as well.
QString AppLocalizationsFr::globalShortcut() const {
    return QStringLiteral("Raccourci global démarrer/arrêter (Alt+Shift+A)");
}
QString AppLocalizationsFr::weeklySummaryNotification() const {
    return QStringLiteral("Notification récap hebdomadaire");
}
QString AppLocalizationsFr::askAboutTimeAway() const { return QStringLiteral("Demander pour le temps d’absence"); }
QString AppLocalizationsFr::breakReminder() const { return QStringLiteral("Rappel de pause"); }
QString AppLocalizationsFr::reminderOff() const { return QStringLiteral("Désactivé"); }
QString AppLocalizationsFr::reminderEyeRest() const { return QStringLiteral("20-20-20"); }
QString AppLocalizationsFr::reminderPomodoro() const { return QStringLiteral("Pomodoro"); }
// Leaves the interval open ("à l'intervalle défini") because it can be set, but repeats the
// distance and the 20 seconds of eyeRestBody(), which must stay the same in both.
QString AppLocalizationsFr::eyeRestHint() const {
    return QStringLiteral(
        "À l'intervalle défini, un rappel vous invite à regarder à ~6 m pendant 20 secondes pour reposer vos yeux.");
}
QString AppLocalizationsFr::reminderInterval() const { return QStringLiteral("Intervalle du rappel"); }
QString AppLocalizationsFr::pomodoroHint() const {
    return QStringLiteral(
        "Alterne des sessions de concentration et des pauses ; une notification marque chaque changement.");
}
QString AppLocalizationsFr::pomodoroWork() const { return QStringLiteral("Travail Pomodoro"); }
QString AppLocalizationsFr::pomodoroBreak() const { return QStringLiteral("Pause Pomodoro"); }
QString AppLocalizationsFr::dataSection() const { return QStringLiteral("Données"); }
QString AppLocalizationsFr::decrease() const { return QStringLiteral("Diminuer"); }
QString AppLocalizationsFr::increase() const { return QStringLiteral("Augmenter"); }

// Data actions
QString AppLocalizationsFr::exportCsv() const { return QStringLiteral("Export CSV"); }
QString AppLocalizationsFr::exportJson() const { return QStringLiteral("Export JSON"); }
QString AppLocalizationsFr::backup() const { return QStringLiteral("Sauvegarder"); }
QString AppLocalizationsFr::restore() const { return QStringLiteral("Restaurer"); }
QString AppLocalizationsFr::dataDone() const { return QStringLiteral("Terminé"); }
QString AppLocalizationsFr::dataRestartNeeded() const {
    return QStringLiteral("Restauré — redémarrez l'application pour le charger");
}
QString AppLocalizationsFr::dataError() const { return QStringLiteral("Une erreur est survenue"); }

QString AppLocalizationsFr::exportProgressName() const { return QStringLiteral("Progression de l’export"); }
QString AppLocalizationsFr::cancelExport() const { return QStringLiteral("Annuler l’export"); }
QString AppLocalizationsFr::exportCancelled() const { return QStringLiteral("Export annulé"); }
// Offers two ways out, waiting or cancelling, whereas dataActionUnderWay() offers waiting alone.
// Use this one for an export, where cancelExport() gives the matching action.
QString AppLocalizationsFr::exportUnderWay() const {
    return QStringLiteral("Un export est en cours — attendez qu’il se termine ou annulez-le");
}
// One text serves both backup and restore: the two nouns are feminine, so the single "elle" agrees
// with either.
QString AppLocalizationsFr::dataActionUnderWay() const {
    return QStringLiteral("Une sauvegarde ou une restauration est en cours — attendez qu’elle se termine");
}
// The percentage is put in as given, with no clamping, so the caller keeps it within 0 to 100.
QString AppLocalizationsFr::exporting(int percent) const {
    // A negative value selects the text without a figure, for when no percentage can be given.
    // Zero is a real value and shows as 0 %, so it must not be used to mean unknown.
    if (percent < 0) return QStringLiteral("Export en cours…");
    // A narrow no-break space before the sign, as French sets it.
    return QStringLiteral("Export en cours… %1\u202F%").arg(percent);
}
// The typed text goes in as it is, and since this is the only substitution, a search for "50%1" is
// shown unchanged. An empty string would leave empty guillemets, so the message needs something
// typed.
QString AppLocalizationsFr::noBoardMatch(const QString& typed) const {
    // No-break spaces inside the guillemets, as French sets them.
    return QStringLiteral("Aucun projet ni tâche ne correspond à «\u00A0%1\u00A0»").arg(typed);
}

// Sync between computers
QString AppLocalizationsFr::syncTitle() const { return QStringLiteral("Synchroniser entre ordinateurs"); }
// Carries a rule the user must follow: the chosen folder is one that is already synchronised, and
// never the one holding the database. Keep that warning if the text is shortened. The services
// named are examples of ways to share a folder.
QString AppLocalizationsFr::syncHint() const {
    return QStringLiteral("Partage vos projets et vos sessions avec vos autres ordinateurs par un dossier que vous "
                          "synchronisez déjà entre eux (Syncthing, Nextcloud, Dropbox, un partage réseau). Choisissez "
                          "un tel dossier ici, jamais celui qui contient la base de données de Zorbel.");
}
QString AppLocalizationsFr::syncFolder() const { return QStringLiteral("Dossier de synchronisation"); }
QString AppLocalizationsFr::syncNoFolder() const {
    return QStringLiteral("Aucun dossier : la synchronisation est arrêtée");
}
QString AppLocalizationsFr::chooseSyncFolder() const { return QStringLiteral("Choisir un dossier…"); }
QString AppLocalizationsFr::turnSyncOff() const { return QStringLiteral("Arrêter la synchronisation"); }
QString AppLocalizationsFr::computerName() const { return QStringLiteral("Nom de cet ordinateur"); }
QString AppLocalizationsFr::syncStatusName() const { return QStringLiteral("État de la synchronisation"); }
// Feminine because it describes "la synchronisation", so it reads as the value of a sync status
// and not as a general word for "off".
QString AppLocalizationsFr::syncOff() const { return QStringLiteral("Arrêtée"); }
QString AppLocalizationsFr::syncStarting() const { return QStringLiteral("Synchronisation…"); }
// Besides the remedy, the text makes two promises: tracking goes on without the folder, and
// synchronisation catches up once it returns. Revise the wording if either behaviour changes.
QString AppLocalizationsFr::syncFolderMissing() const {
    return QStringLiteral(
        "Le dossier de synchronisation est introuvable : branchez son disque ou son partage, ou choisissez un autre "
        "dossier. Le suivi continue, et la synchronisation rattrape son retard quand le dossier revient.");
}
// Covers the one-way case, in which changes from other computers still come in while this one's
// can't go out. For a folder that can't be found at all, syncFolderMissing() is the right text.
QString AppLocalizationsFr::syncFolderNotWritable() const {
    return QStringLiteral("Cet ordinateur ne peut pas écrire dans le dossier de synchronisation : donnez-lui le droit "
                          "d’écriture ou choisissez un autre dossier. Les changements des autres sont toujours lus.");
}
QString AppLocalizationsFr::syncCloned() const {
    return QStringLiteral("Le dossier de données de cet ordinateur a été copié depuis un autre ordinateur ; il se "
                          "synchronise désormais comme un nouvel ordinateur.");
}
// Picks one of three sentences by the number of other computers, because none, one and several are
// worded differently in French.
QString AppLocalizationsFr::syncLastSync(const QString& time, int otherComputers) const {
    // Zero gets a sentence of its own, "aucun autre ordinateur pour l’instant", instead of a bare
    // 0, and the count is not inserted.
    if (otherComputers == 0)
        return QStringLiteral("Dernière synchronisation à %1 · aucun autre ordinateur pour l’instant").arg(time);
    if (otherComputers == 1) return QStringLiteral("Dernière synchronisation à %1 · 1 autre ordinateur").arg(time);
    // The calls are chained because one value is a string and the other an int. The first fills
    // %1, then the count takes the lowest placeholder left, %2, so the order of the calls matters.
    // With "14:05" and 3 the end reads "à 14:05 · 3 autres ordinateurs".
    return QStringLiteral("Dernière synchronisation à %1 · %2 autres ordinateurs").arg(time).arg(otherComputers);
}
// Says the file is skipped and points to an unfinished copy as the thing to check, so it suits a
// file that can't be read as a whole. A single damaged change inside a file has syncCorruptLine().
QString AppLocalizationsFr::syncUnreadableFile(const QString& computer) const {
    return QStringLiteral("Un fichier de %1 n’a pas pu être lu et est ignoré : vérifiez que le programme de "
                          "synchronisation a fini de le copier.")
        .arg(computer);
}
// The computer's name appears twice, but one arg call is enough, since it replaces every
// occurrence of the lowest-numbered placeholder. A second call would find nothing left to fill.
QString AppLocalizationsFr::syncCorruptLine(const QString& computer) const {
    return QStringLiteral("Un changement abîmé venant de %1 a été ignoré : si cela dure, mettez Zorbel à jour sur %1.")
        .arg(computer);
}
// The cause sits in brackets in mid-sentence, so it should be a short phrase without a final full
// stop. The promised retry within a minute is fixed in the text and has to follow the real delay.
QString AppLocalizationsFr::syncDatabaseFailed(const QString& cause) const {
    return QStringLiteral("La synchronisation n’a pas pu mettre à jour la base de données (%1) ; elle réessaie d’ici "
                          "une minute.")
        .arg(cause);
}
// All three strings go in at once, so a percent sign in a computer or project name can't disturb
// the rest. "Bureau", "Site" and "0:42" give "Suivi aussi sur Bureau : Site · 0:42".
QString AppLocalizationsFr::alsoTrackingOn(const QString& computer, const QString& project,
                                           const QString& elapsed) const {
    return QStringLiteral("Suivi aussi sur %1 : %2 · %3").arg(computer, project, elapsed);
}

}  // namespace zorbel
