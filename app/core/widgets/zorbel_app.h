#pragma once

#include <memory>

#include <QString>
#include <QWidget>

#include "core/di/root_bindings.h"

namespace zorbel {

class AppLocalizations;
class LanguageSwitcher;
class Navigator;

// The root view: theme, language, what the composition root built, and the navigation stack
// with the home screen at its root. The language is switched at run time through its
// LanguageSwitcher: every screen is then rebuilt, nothing restarts.
class ZorbelApp : public QWidget {
    Q_OBJECT
public:
    ZorbelApp(std::unique_ptr<RootBindings> bindings, QString languageCode, QWidget* parent = nullptr);
    ~ZorbelApp() override;

    // The catalogue of the language in force, for any widget below the root view.
    static const AppLocalizations& localizationsOf(const QWidget* widget);
    const AppLocalizations& localizations() const { return *_localizations; }

    LanguageSwitcher& languages() { return *_languageSwitcher; }
    Navigator& navigator() { return *_navigator; }

private:
    void onLanguageChanged();

    // Before the bindings, which may hand it to what they build.
    std::unique_ptr<LanguageSwitcher> _languageSwitcher;
    std::unique_ptr<RootBindings> _bindings;
    const AppLocalizations* _localizations = nullptr;
    Navigator* _navigator = nullptr;
};

}  // namespace zorbel
