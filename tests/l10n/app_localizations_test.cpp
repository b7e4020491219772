/*
 * Checks the English and French message catalogues: which language codes find one, that neither
 * has gaps, and that sample texts read as agreed. Each test gets its catalogues by reference from
 * the same lookup. Two tests walk the whole message list through the ZORBEL_APP_MESSAGES macro, so
 * a message added to that list is covered without a change here, whereas messages that take
 * arguments have to be called by hand.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include <QStringList>

#include "core/l10n/app_localizations.h"
#include "core/l10n/app_localizations_en.h"
#include "core/l10n/app_localizations_fr.h"

using zorbel::AppLocalizations;
using zorbel::lookupAppLocalizations;

namespace {

TEST(AppLocalizations, LookupGivesTheCatalogueOfEachSupportedLanguageOnly) {
    EXPECT_EQ(lookupAppLocalizations(QStringLiteral("en")).languageName(), QStringLiteral("en"));
    EXPECT_EQ(lookupAppLocalizations(QStringLiteral("fr")).languageName(), QStringLiteral("fr"));
    // The language name alone would not show which class answered. Casting a pointer gives null on
    // a mismatch instead of throwing, so the check can report it.
    EXPECT_NE(dynamic_cast<const zorbel::AppLocalizationsEn*>(&lookupAppLocalizations(QStringLiteral("en"))), nullptr);
    EXPECT_NE(dynamic_cast<const zorbel::AppLocalizationsFr*>(&lookupAppLocalizations(QStringLiteral("fr"))), nullptr);
    // The code must match exactly. "fr-CA" does not fall back to "fr", and "system" and an empty
    // code are refused too, so a caller has to settle on a language first.
    for (const QString& code : {QStringLiteral("de"), QStringLiteral("fr-CA"), QStringLiteral("system"), QString()})
        EXPECT_THROW(lookupAppLocalizations(code), std::invalid_argument) << code.toStdString();
}

TEST(AppLocalizations, EveryMessageHasATextInBothLanguages) {
    const AppLocalizations& en = lookupAppLocalizations(QStringLiteral("en"));
    const AppLocalizations& fr = lookupAppLocalizations(QStringLiteral("fr"));
// Expanded once per message in the list, each called without arguments. #name puts the message's
// name in the failure text, and trimming makes a text of spaces alone count as missing.
#define ZORBEL_CHECK_MESSAGE(name) \
    EXPECT_FALSE(en.name().trimmed().isEmpty()) << #name; \
    EXPECT_FALSE(fr.name().trimmed().isEmpty()) << #name;
    ZORBEL_APP_MESSAGES(ZORBEL_CHECK_MESSAGE)
#undef ZORBEL_CHECK_MESSAGE
}

// Our own French texts take the typographic apostrophe; the few given word for word with a
// straight one keep it as given.
TEST(AppLocalizations, FrenchTextsOfOurOwnUseTypographicApostrophes) {
    const AppLocalizations& fr = lookupAppLocalizations(QStringLiteral("fr"));
    // The exceptions are matched by their whole text, so another message with the very same
    // wording would be let through as well.
    const QStringList givenVerbatim{fr.today(), fr.ofDailyGoal(), fr.breakStartTitle(), fr.eyeRestHint(),
                                    fr.dataRestartNeeded()};
    QStringList texts;
#define ZORBEL_COLLECT_MESSAGE(name) texts << fr.name();
    ZORBEL_APP_MESSAGES(ZORBEL_COLLECT_MESSAGE)
#undef ZORBEL_COLLECT_MESSAGE
    texts << fr.archivedProject(QStringLiteral("X")) << fr.archivedTask(QStringLiteral("X"))
          << fr.moreActionsFor(QStringLiteral("X")) << fr.settingPart(QStringLiteral("X"), QStringLiteral("Y"))
          << fr.weeklyReportBody(QStringLiteral("01:00:00"), 2) << fr.sessionNotProtected(QStringLiteral("/p"));
    for (const QString& text : texts)
        if (!givenVerbatim.contains(text)) EXPECT_FALSE(text.contains(u'\'')) << text.toStdString();
}

TEST(AppLocalizations, SampleTextsInBothLanguages) {
    const AppLocalizations& en = lookupAppLocalizations(QStringLiteral("en"));
    const AppLocalizations& fr = lookupAppLocalizations(QStringLiteral("fr"));
    const struct {
        QString english;
        QString french;
        const char* expectedEnglish;
        const char* expectedFrench;
    } cases[] = {
        {en.appTitle(), fr.appTitle(), "Zorbel", "Zorbel"},
        {en.startTracking(), fr.startTracking(), "Start tracking", "Démarrer le suivi"},
        {en.today(), fr.today(), "Today", "Aujourd'hui"},
        {en.goalReachedTitle(), fr.goalReachedTitle(), "Daily goal reached 🎉", "Objectif atteint 🎉"},
        {en.eyeRestBody(), fr.eyeRestBody(), "Look ~6 m (20 ft) away for 20 seconds.",
         "Regardez à ~6 m pendant 20 secondes."},
        {en.breakPhase(), fr.breakPhase(), "Break", "Pause"},
        {en.globalShortcut(), fr.globalShortcut(), "Global start/stop shortcut (Alt+Shift+A)",
         "Raccourci global démarrer/arrêter (Alt+Shift+A)"},
        {en.pomodoroHint(), fr.pomodoroHint(), "Alternates focus and break sessions; a notification marks each switch.",
         "Alterne des sessions de concentration et des pauses ; une notification marque chaque changement."},
        {en.dataRestartNeeded(), fr.dataRestartNeeded(), "Restored — restart the app to load it",
         "Restauré — redémarrez l'application pour le charger"},
        {en.languageFrench(), fr.languageFrench(), "Français", "Français"},
    };
    for (const auto& c : cases) {
        // The expected texts are UTF-8 bytes with accents and emoji, so they are decoded
        // explicitly before the comparison.
        EXPECT_EQ(c.english, QString::fromUtf8(c.expectedEnglish));
        EXPECT_EQ(c.french, QString::fromUtf8(c.expectedFrench));
    }
    // Upper-casing must leave the straight apostrophe as it is.
    EXPECT_EQ(fr.today().toUpper(), QStringLiteral("AUJOURD'HUI"));
}

// The total and the count have to be filled in together. In two passes, a total of "%2" would
// itself be taken for the count's place, and the line would read 3 where the total belongs.
TEST(AppLocalizations, TheWeeklySummaryLineTakesTheTotalAndTheCount) {
    const AppLocalizations& en = lookupAppLocalizations(QStringLiteral("en"));
    const AppLocalizations& fr = lookupAppLocalizations(QStringLiteral("fr"));
    EXPECT_EQ(en.weeklyReportBody(QStringLiteral("12:30:00"), 14),
              QStringLiteral("Last week: 12:30:00 across 14 sessions."));
    // The wording does not change with the count, so 1 still gives "sessions".
    EXPECT_EQ(fr.weeklyReportBody(QStringLiteral("12:05:00"), 1),
              QStringLiteral("Semaine passée : 12:05:00 sur 1 sessions."));
    // A total that looks like a placeholder is taken literally.
    EXPECT_EQ(en.weeklyReportBody(QStringLiteral("%2"), 3), QStringLiteral("Last week: %2 across 3 sessions."));
}

}  // namespace
