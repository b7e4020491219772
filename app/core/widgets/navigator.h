#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QStackedWidget>
#include <QString>

namespace zorbel {

class ServiceRegistry;

// One stack of screens over the home screen. Every screen is built by a function, so the whole
// stack can be rebuilt (after a language change) without losing its place or its controllers.
// Controllers first looked up while a pushed screen is on top are disposed when it is removed.
class Navigator : public QStackedWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget*(Navigator& navigator)>;

    explicit Navigator(ServiceRegistry& registry, QWidget* parent = nullptr);
    ~Navigator() override;

    void setHome(const QString& kind, Builder build);
    // Pushing the kind already on top does nothing (a double click opens a screen once). Neither
    // this nor back moves while a modal dialog is open (ModalDialogScope): what the dialog was
    // opened for, and the controllers it will answer to, stay.
    void push(const QString& kind, Builder build);
    // Removes the top screen; the home screen stays. Escape does the same.
    void back();
    // Rebuilds every screen in place, bottom to top.
    void rebuildAll();

    ServiceRegistry& registry() const { return _registry; }
    int depth() const { return static_cast<int>(_entries.size()); }
    QString topKind() const { return _entries.empty() ? QString() : _entries.back()->kind; }

Q_SIGNALS:
    void changed();

private:
    struct Entry {
        QString kind;
        Builder build;
        QWidget* widget = nullptr;
    };
    QWidget* buildIn(Entry& entry);
    void pushEntry(const QString& kind, Builder build);
    void pop();

    ServiceRegistry& _registry;
    std::vector<std::unique_ptr<Entry>> _entries;
};

}  // namespace zorbel
