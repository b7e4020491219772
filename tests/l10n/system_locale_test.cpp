#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>

#include "core/l10n/app_localizations.h"
#include "core/l10n/language_switcher.h"

namespace {

// This suite runs with the process locale set to French (Canada), as a user's session would.
TEST(SystemLocale, SystemSettingOnAFrenchCanadianSessionGivesFrench) {
    ASSERT_TRUE(QLocale::system().uiLanguages().join(u',').contains(QStringLiteral("fr")))
        << QLocale::system().uiLanguages().join(u',').toStdString();
    zorbel::LanguageSwitcher switcher;
    switcher.apply(QStringLiteral("system"));
    EXPECT_EQ(switcher.languageCode(), QStringLiteral("fr"));
    EXPECT_EQ(switcher.localizations().settings(), QStringLiteral("Réglages"));
    EXPECT_EQ(QLocale().monthName(3), QStringLiteral("mars"));
    QDialogButtonBox box(QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove(u'&'), QStringLiteral("Annuler"));

    // A fixed language wins over the session's.
    switcher.apply(QStringLiteral("en"));
    EXPECT_EQ(switcher.languageCode(), QStringLiteral("en"));
    EXPECT_EQ(QLocale().monthName(3), QStringLiteral("March"));
}

}  // namespace
