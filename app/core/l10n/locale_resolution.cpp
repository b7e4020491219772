/*
 * Reduces locale names to one of the two supported codes, "en" or "fr". resolveAppLanguage()
 * chooses which names to look at, resolveLanguage() takes the first supported one, and
 * canonicalLanguageCode() does the cutting for both the test and the result. When nothing matches,
 * an empty list included, the answer is English.
 */
#include "core/l10n/locale_resolution.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace zorbel {

namespace {

struct DeprecatedLanguage {
    std::string_view code;
    std::string_view preferred;
};

// The language subtags that the IANA Language Subtag Registry marks deprecated with a
// Preferred-Value, sorted by code for the binary search below.
constexpr DeprecatedLanguage kDeprecatedLanguages[] = {
    {"aam", "aas"}, {"adp", "dz"},  {"aue", "ktz"}, {"ayx", "nun"}, {"bgm", "bcg"}, {"bjd", "drl"}, {"ccq", "rki"},
    {"cjr", "mom"}, {"cka", "cmr"}, {"cmk", "xch"}, {"coy", "pij"}, {"cqu", "quh"}, {"drh", "khk"}, {"drw", "prs"},
    {"gav", "dev"}, {"gfx", "vaj"}, {"ggn", "gvr"}, {"gti", "nyc"}, {"guv", "duz"}, {"hrr", "jal"}, {"ibi", "opa"},
    {"ilw", "gal"}, {"in", "id"},   {"iw", "he"},   {"jeg", "oyb"}, {"ji", "yi"},   {"jw", "jv"},   {"kgc", "tdf"},
    {"kgh", "kml"}, {"koj", "kwv"}, {"krm", "bmf"}, {"ktr", "dtp"}, {"kvs", "gdj"}, {"kwq", "yam"}, {"kxe", "tvd"},
    {"kzj", "dtp"}, {"kzt", "dtp"}, {"lii", "raq"}, {"lmm", "rmx"}, {"meg", "cir"}, {"mo", "ro"},   {"mst", "mry"},
    {"mwj", "vaj"}, {"myt", "mry"}, {"nad", "xny"}, {"ncp", "kdz"}, {"nnx", "ngv"}, {"nts", "pij"}, {"oun", "vaj"},
    {"pcr", "adx"}, {"pmc", "huw"}, {"pmu", "phr"}, {"ppa", "bfy"}, {"ppr", "lcq"}, {"pry", "prt"}, {"puz", "pub"},
    {"sca", "hle"}, {"skk", "oyb"}, {"tdu", "dtp"}, {"thc", "tpo"}, {"thx", "oyb"}, {"tie", "ras"}, {"tkk", "twm"},
    {"tlw", "weo"}, {"tmp", "tyj"}, {"tne", "kak"}, {"tnf", "prs"}, {"tsf", "taj"}, {"uok", "ema"}, {"xba", "cax"},
    {"xia", "acn"}, {"xkh", "waw"}, {"xsj", "suj"}, {"ybd", "rki"}, {"yma", "lrr"}, {"ymt", "mtm"}, {"yos", "zom"},
    {"yuu", "yug"},
};

constexpr bool byCode(const DeprecatedLanguage& a, const DeprecatedLanguage& b) { return a.code < b.code; }
// The binary search relies on this order; an entry added in the wrong place stops the build
// instead of being missed at run time.
static_assert(std::is_sorted(std::begin(kDeprecatedLanguages), std::end(kDeprecatedLanguages), byCode));

const QString kEnglish = QStringLiteral("en");
const QString kFrench = QStringLiteral("fr");

}  // namespace

// "fr_CA.UTF-8" stops at the underscore and gives "fr"; "iw-IL" gives "iw", which the table turns
// into "he". An empty name, or one that starts with a non-letter, gives an empty string.
QString canonicalLanguageCode(const QString& localeName) {
    // The language is everything before the first separator of a BCP 47 tag ("fr-CA") or a
    // POSIX locale name ("fr_CA.UTF-8", "fr@euro").
    qsizetype end = 0;
    while (end < localeName.size() && localeName[end].isLetter()) ++end;
    const QString language = localeName.left(end).toLower();

    // Owns the bytes that the probe only views, so it must live until the search is done.
    const QByteArray key = language.toLatin1();
    const DeprecatedLanguage probe{std::string_view(key.constData(), static_cast<size_t>(key.size())), {}};
    const auto* found = std::lower_bound(std::begin(kDeprecatedLanguages), std::end(kDeprecatedLanguages), probe,
                                         byCode);
    // lower_bound() returns the first entry not below the probe, so a match must be checked: "fr"
    // lands on "gav", and "zh" runs off the end.
    if (found != std::end(kDeprecatedLanguages) && found->code == probe.code)
        return QString::fromLatin1(found->preferred.data(), static_cast<qsizetype>(found->preferred.size()));
    return language;
}

bool isSupportedLocale(const QString& localeName) {
    const QString language = canonicalLanguageCode(localeName);
    return language == kEnglish || language == kFrench;
}

// The order of the list decides: "de-DE", "fr-CA", "en-US" gives "fr".
QString resolveLanguage(const QStringList& preferredLocales) {
    for (const QString& locale : preferredLocales) {
        if (isSupportedLocale(locale)) return canonicalLanguageCode(locale);
    }
    return kEnglish;
}

QString resolveAppLanguage(const QString& languageSetting, const QStringList& systemUiLanguages) {
    if (languageSetting == QLatin1String("system")) return resolveLanguage(systemUiLanguages);
    // A fixed setting is treated as a list of one, so "de" falls back to English without asking
    // the system's languages.
    return resolveLanguage({languageSetting});
}

}  // namespace zorbel
