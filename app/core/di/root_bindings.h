#pragma once

class QWidget;

namespace zorbel {

class AppLocalizations;
class ServiceRegistry;

// What the root view asks of the composition root: fill the registry once, before the first
// screen, and build the home screen (again after every language change).
class RootBindings {
public:
    virtual ~RootBindings() = default;
    virtual void dependencies(ServiceRegistry& registry) = 0;
    virtual QWidget* homeScreen(ServiceRegistry& registry, const AppLocalizations& localizations) = 0;
};

}  // namespace zorbel
