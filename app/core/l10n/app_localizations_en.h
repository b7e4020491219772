/*
 * Declares the English side of the text catalogue. Callers can work through AppLocalizations and
 * get this language's wording by virtual call, since the methods override it and final closes the
 * class to further subclasses. Plain messages come from the ZORBEL_APP_MESSAGES list, while texts
 * built around a value are declared by hand below it. The class adds no fields, so a result
 * depends on the arguments alone.
 */
#pragma once

#include "core/l10n/app_localizations.h"

namespace zorbel {

// The English catalogue.
class AppLocalizationsEn final : public AppLocalizations {
public:
    QString languageName() const override;

// An entry such as appTitle expands to QString appTitle() const override; so a name added to the
// list also needs a definition for this class.
#define ZORBEL_OVERRIDE_MESSAGE(name) QString name() const override;
    ZORBEL_APP_MESSAGES(ZORBEL_OVERRIDE_MESSAGE)
#undef ZORBEL_OVERRIDE_MESSAGE

    QString weeklyReportBody(const QString& total, qint64 sessions) const override;
    QString sessionNotProtected(const QString& path) const override;
    QString recoveredSessionSetAside(const QString& path) const override;
    QString unreadableSessions(int count) const override;
    QString instanceUnreachable(const QString& reason) const override;
    QString databaseUnreadable(const QString& path) const override;
    QString databaseRefused(const QString& cause, const QString& path) const override;
    QString settingPart(const QString& setting, const QString& part) const override;
    QString archivedProject(const QString& name) const override;
    QString archivedTask(const QString& name) const override;
    QString firstOfRepeatedTime(const QString& offset) const override;
    QString secondOfRepeatedTime(const QString& offset) const override;
    QString moreActionsFor(const QString& name) const override;
    QString awayFor(qint64 minutes) const override;
    QString exporting(int percent) const override;
    QString noBoardMatch(const QString& typed) const override;
    QString syncLastSync(const QString& time, int otherComputers) const override;
    QString syncUnreadableFile(const QString& computer) const override;
    QString syncCorruptLine(const QString& computer) const override;
    QString syncDatabaseFailed(const QString& cause) const override;
    QString alsoTrackingOn(const QString& computer, const QString& project, const QString& elapsed) const override;
    QString computerById(const QString& shortId) const override;
    QString recordedOn(const QString& computer) const override;
};

}  // namespace zorbel
