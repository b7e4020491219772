#pragma once

#include <QString>
#include <QStringList>

namespace zorbel {

// The language subtag of a locale name ("fr-CA", "fr_CA.UTF-8", "iw"), in lower case and with a
// deprecated code replaced by its current one ("iw" gives "he"). Region, script and the rest
// are dropped.
QString canonicalLanguageCode(const QString& localeName);

// Whether the interface has a catalogue for this locale's language: "en" or "fr", whatever
// the region or script.
bool isSupportedLocale(const QString& localeName);

// The catalogue language ("en" or "fr") for a list of preferred locales, most preferred
// first: the first one whose language is supported wins; English when none is.
QString resolveLanguage(const QStringList& preferredLocales);

// The catalogue language for the stored language setting. "system" follows the operating
// system's preferred languages (QLocale::system().uiLanguages() in the running program);
// "en" and "fr" are used as they are; any other value is taken as a locale of its own and so
// shows in English unless it names a French or English locale.
QString resolveAppLanguage(const QString& languageSetting, const QStringList& systemUiLanguages);

}  // namespace zorbel
