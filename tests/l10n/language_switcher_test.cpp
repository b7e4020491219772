/*
 * Checks that applying a language setting changes the app's own texts, Qt's translations and the
 * default QLocale together. The tests apply a setting, then read the outcome from the switcher,
 * from a newly built dialog button and from a default-constructed QLocale. Installed translators
 * and the default locale belong to the whole process, so each test has to leave them as the next
 * one expects.
 */
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QWidget>

#include "await.h"
#include "core/l10n/app_localizations.h"
#include "core/l10n/language_switcher.h"

using zorbel::LanguageSwitcher;
using zorbel::testing::drainEvents;

namespace {

// Counts the LanguageChange events a widget receives.
class LanguageChangeProbe : public QWidget {
public:
    int changes = 0;

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::LanguageChange) ++changes;
        QWidget::changeEvent(event);
    }
};

// Builds a new box for each call, so the text is looked up with the translators installed at that
// moment. The ampersand marking the keyboard shortcut is removed to leave the bare word.
QString standardCancelText() {
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    return box.button(QDialogButtonBox::Cancel)->text().remove(u'&');
}

class LanguageSwitching : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so a missing package is reported
        // once by name and not as wrong texts.
        ASSERT_TRUE(QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_fr.qm")))
            << "Qt's French translations are missing (package qt6-translations-l10n)";
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    QStringList systemLanguages{QStringLiteral("de-DE")};
    // The lambda reads systemLanguages through this, so a test can change the list after
    // construction. The list is declared first so that it outlives the switcher.
    LanguageSwitcher switcher{[this] { return systemLanguages; }, QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
};

TEST_F(LanguageSwitching, FrenchAndBackToEnglishWithoutRestart) {
    QSignalSpy changed(&switcher, &LanguageSwitcher::languageChanged);
    LanguageChangeProbe probe;

    switcher.apply(QStringLiteral("fr"));
    // Qt posts LanguageChange to widgets, so the probe counts it only after the event queue has
    // run.
    drainEvents();
    EXPECT_EQ(switcher.languageCode(), QStringLiteral("fr"));
    EXPECT_EQ(switcher.localizations().startTracking(), QStringLiteral("Démarrer le suivi"));
    EXPECT_TRUE(switcher.qtTranslationsInstalled());
    EXPECT_EQ(standardCancelText(), QStringLiteral("Annuler"));
    EXPECT_EQ(QLocale().monthName(3), QStringLiteral("mars"));
    EXPECT_EQ(QLocale().dayName(6), QStringLiteral("samedi"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), QStringLiteral("fr"));
    EXPECT_GE(probe.changes, 1);

    // Applying the same language again changes nothing.
    switcher.apply(QStringLiteral("fr"));
    EXPECT_EQ(changed.count(), 1);

    const int changesBefore = probe.changes;
    switcher.apply(QStringLiteral("en"));
    drainEvents();
    EXPECT_EQ(switcher.languageCode(), QStringLiteral("en"));
    EXPECT_EQ(switcher.localizations().startTracking(), QStringLiteral("Start tracking"));
    EXPECT_FALSE(switcher.qtTranslationsInstalled());
    EXPECT_EQ(standardCancelText(), QStringLiteral("Cancel"));
    EXPECT_EQ(QLocale().monthName(3), QStringLiteral("March"));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_GT(probe.changes, changesBefore);
}

// The setting stays "system" while the list behind it changes, so the second call must resolve it
// again and not stop because the setting is unchanged.
TEST_F(LanguageSwitching, SystemFollowsTheSystemLanguagesAtEachCall) {
    systemLanguages = {QStringLiteral("fr-CA"), QStringLiteral("en-CA")};
    switcher.apply(QStringLiteral("system"));
    EXPECT_EQ(switcher.languageCode(), QStringLiteral("fr"));
    EXPECT_EQ(standardCancelText(), QStringLiteral("Annuler"));
    EXPECT_EQ(QLocale().dayName(6), QStringLiteral("samedi"));

    systemLanguages = {QStringLiteral("de-DE")};
    switcher.apply(QStringLiteral("system"));
    EXPECT_EQ(switcher.languageCode(), QStringLiteral("en"));
    EXPECT_EQ(standardCancelText(), QStringLiteral("Cancel"));
}

// Both the language in use and the system's are French, so keeping the old language or falling
// back to the system would fail here.
TEST_F(LanguageSwitching, AnUnknownSettingShowsEnglish) {
    systemLanguages = {QStringLiteral("fr-FR")};
    switcher.apply(QStringLiteral("fr"));
    switcher.apply(QStringLiteral("de"));
    EXPECT_EQ(switcher.languageCode(), QStringLiteral("en"));
    EXPECT_EQ(standardCancelText(), QStringLiteral("Cancel"));
}

TEST(LanguageSwitcherWithoutQtTranslations, FrenchStillSwitchesTheCatalogue) {
    LanguageSwitcher switcher([] { return QStringList(); }, QStringLiteral("/nonexistent"));
    switcher.apply(QStringLiteral("fr"));
    EXPECT_EQ(switcher.languageCode(), QStringLiteral("fr"));
    EXPECT_FALSE(switcher.qtTranslationsInstalled());
    EXPECT_EQ(standardCancelText(), QStringLiteral("Cancel"));
    // No fixture cleans up after this test, so it resets the default locale itself.
    QLocale::setDefault(QLocale::c());
}

TEST(LanguageSwitcherLifetime, DestroyingTheSwitcherRemovesQtTranslations) {
    {
        LanguageSwitcher switcher([] { return QStringList(); }, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
        switcher.apply(QStringLiteral("fr"));
        ASSERT_EQ(standardCancelText(), QStringLiteral("Annuler"));
    }
    EXPECT_EQ(standardCancelText(), QStringLiteral("Cancel"));
    QLocale::setDefault(QLocale::c());
}

}  // namespace
