/*
 * Turns a stored language setting into a code and makes it current in three places: the default
 * QLocale, Qt's own translator and the catalogue that localizations() looks up. apply() drives all
 * of it and signals only a real change. The switcher owns the translator it installs and removes
 * it before freeing it.
 */
#include "core/l10n/language_switcher.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtDebug>

#include "core/l10n/app_localizations.h"
#include "core/l10n/locale_resolution.h"

namespace zorbel {

LanguageSwitcher::LanguageSwitcher(QObject* parent)
    : LanguageSwitcher([] { return QLocale::system().uiLanguages(); },
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath), parent) {}

LanguageSwitcher::LanguageSwitcher(SystemLanguages systemLanguages, QString qtTranslationsDir, QObject* parent)
    : QObject(parent),
      _systemLanguages(std::move(systemLanguages)),
      _qtTranslationsDir(std::move(qtTranslationsDir)),
      _languageCode(QStringLiteral("en")) {}

LanguageSwitcher::~LanguageSwitcher() { _removeQtTranslations(); }

const AppLocalizations& LanguageSwitcher::localizations() const { return lookupAppLocalizations(_languageCode); }

void LanguageSwitcher::apply(const QString& languageSetting) {
    const QString resolved = resolveAppLanguage(languageSetting, _systemLanguages());
    // A locale with the language alone: dates take its month and weekday names.
    QLocale::setDefault(QLocale(resolved));
    // Runs even when the code stays the same, so a catalogue that failed to load is tried again at
    // the next call.
    _installQtTranslations(resolved);
    if (resolved == _languageCode) return;
    _languageCode = resolved;
    // Comes last, so slots already see the new locale and catalogue.
    Q_EMIT languageChanged(_languageCode);
}

void LanguageSwitcher::_installQtTranslations(const QString& languageCode) {
    // Qt's standard controls are written in English; only other languages need a catalogue.
    if (languageCode == QLatin1String("en")) {
        _removeQtTranslations();
        return;
    }
    // The catalogue may report a territory too, such as "fr_FR", hence the prefix test.
    if (_qtTranslator && _qtTranslator->language().startsWith(languageCode)) return;
    _removeQtTranslations();
    auto translator = std::make_unique<QTranslator>();
    const QString fileName = QStringLiteral("qtbase_") + languageCode;
    if (!translator->load(fileName, _qtTranslationsDir)) {
        qWarning("l10n: %s not found in %s; standard controls stay in English", qPrintable(fileName),
                 qPrintable(_qtTranslationsDir));
        return;
    }
    if (QCoreApplication::installTranslator(translator.get())) _qtTranslator = std::move(translator);
}

void LanguageSwitcher::_removeQtTranslations() {
    if (!_qtTranslator) return;
    // The application object may already be gone when the destructor gets here.
    if (QCoreApplication::instance()) QCoreApplication::removeTranslator(_qtTranslator.get());
    _qtTranslator.reset();
}

}  // namespace zorbel
