#pragma once

class QWidget;

namespace zorbel {

class AppLocalizations;
class LanguageSwitcher;

// What the root view asks of the composition root: build everything under the screens once,
// before the first screen, and build the home screen (again after every language change).
class RootBindings {
public:
    virtual ~RootBindings() = default;
    virtual void dependencies(LanguageSwitcher& languages) = 0;
    virtual QWidget* homeScreen(const AppLocalizations& localizations) = 0;
};

}  // namespace zorbel
