#pragma once

#include <functional>
#include <memory>

#include <QObject>
#include <QString>
#include <QStringList>

class QTranslator;

namespace zorbel {

class AppLocalizations;

// Makes one interface language current for the whole program and switches it at run time
// without a restart: the catalogue the screens read, the default QLocale (so dates and
// numbers follow), and Qt's own translations of its standard controls (dialog buttons,
// context menus). Installing or removing those sends every widget a LanguageChange event;
// languageChanged is the signal to rebuild screens from the new catalogue.
class LanguageSwitcher : public QObject {
    Q_OBJECT

public:
    // The operating system's preferred languages, most preferred first.
    using SystemLanguages = std::function<QStringList()>;

    // Follows QLocale::system() and Qt's installed translations.
    explicit LanguageSwitcher(QObject* parent = nullptr);
    LanguageSwitcher(SystemLanguages systemLanguages, QString qtTranslationsDir, QObject* parent = nullptr);
    ~LanguageSwitcher() override;

    // Resolves a stored language setting ("system", "en", "fr", or anything else, which shows
    // in English) and makes the result current. The system's languages are asked again at
    // every call, so switching back to "system" picks up the current ones.
    void apply(const QString& languageSetting);

    // "en" or "fr"; English until the first apply().
    QString languageCode() const { return _languageCode; }
    const AppLocalizations& localizations() const;
    // Whether Qt's French translations are installed right now (they are missing when the
    // translations package is not installed; the standard controls then stay in English).
    bool qtTranslationsInstalled() const { return _qtTranslator != nullptr; }

Q_SIGNALS:
    void languageChanged(const QString& languageCode);

private:
    void _installQtTranslations(const QString& languageCode);
    void _removeQtTranslations();

    SystemLanguages _systemLanguages;
    QString _qtTranslationsDir;
    QString _languageCode;
    std::unique_ptr<QTranslator> _qtTranslator;
};

}  // namespace zorbel
