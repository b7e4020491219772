/*
 * Checks the two steps from a locale name to a catalogue language: reducing the name to a language
 * code, then choosing between French and English from the setting and the system's ordered list.
 * Both tests run tables of cases and print the input on failure.
 */
#include <gtest/gtest.h>

#include "core/l10n/locale_resolution.h"

using zorbel::canonicalLanguageCode;
using zorbel::isSupportedLocale;
using zorbel::resolveAppLanguage;

namespace {

// Case, script, region, encoding and modifier are dropped: "fr_BE.UTF-8" gives "fr". The whole
// subtag has to match, so "frr" and "eng" are not taken for "fr" and "en". Retired codes become
// their current ones, such as "iw" to "he", even when the result is unsupported.
TEST(LocaleResolution, LanguageCodesAreReducedToTheirCurrentLanguageSubtag) {
    const struct {
        const char* locale;
        const char* language;
        bool supported;
    } cases[] = {
        {"fr", "fr", true},    {"fr-CA", "fr", true},      {"fr_BE.UTF-8", "fr", true},
        {"FR-fr", "fr", true}, {"fr-Latn-CH", "fr", true}, {"en", "en", true},
        {"en-GB", "en", true}, {"en_US@euro", "en", true}, {"de-DE", "de", false},
        {"frr", "frr", false}, {"eng", "eng", false},      {"C", "c", false},
        {"", "", false},       {"iw", "he", false},        {"iw-IL", "he", false},
        {"in", "id", false},   {"ji", "yi", false},        {"jw", "jv", false},
        {"mo", "ro", false},   {"MO-md", "ro", false},     {"tl", "tl", false},
        {"aam", "aas", false}, {"yuu", "yug", false},      {"he", "he", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(canonicalLanguageCode(QString::fromLatin1(c.locale)), QString::fromLatin1(c.language)) << c.locale;
        EXPECT_EQ(isSupportedLocale(QString::fromLatin1(c.locale)), c.supported) << c.locale;
    }
}

// With "system", the list de-DE, fr-FR, en-US skips German and stops at French. The keyword is
// case-sensitive: "System" is read as an unsupported locale and gives English although the system
// is French.
TEST(LocaleResolution, TheSettingAndTheSystemLanguagesGiveTheCatalogueLanguage) {
    const struct {
        const char* setting;
        QStringList system;
        const char* expected;
    } cases[] = {
        {"system", {"fr-CA"}, "fr"},
        {"system", {"fr-FR", "fr"}, "fr"},
        {"system", {"fr-CH", "en-US"}, "fr"},
        {"system", {"de-DE", "de"}, "en"},
        {"system", {"en-GB", "fr-FR"}, "en"},
        {"system", {"en-GB"}, "en"},
        // The first supported language in the order of preference wins.
        {"system", {"de-DE", "fr-FR", "en-US"}, "fr"},
        {"system", {"iw-IL", "he"}, "en"},
        {"system", {"C"}, "en"},
        {"system", {}, "en"},
        // A fixed language ignores the system.
        {"fr", {"en-US"}, "fr"},
        {"en", {"fr-CA"}, "en"},
        // Anything else stands for a locale of its own.
        {"de", {"fr-FR"}, "en"},
        {"fr-CA", {"de-DE"}, "fr"},
        {"", {"fr-FR"}, "en"},
        {"System", {"fr-FR"}, "en"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(resolveAppLanguage(QString::fromLatin1(c.setting), c.system), QString::fromLatin1(c.expected))
            << c.setting << " with " << c.system.join(u',').toStdString();
    }
}

}  // namespace
