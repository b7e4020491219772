#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QStackedWidget>
#include <QString>

namespace zorbel {

class ScreenScope;

// One stack of screens over the home screen. Every screen is built by a function, so the whole
// stack can be rebuilt (after a language change) without losing its place or its controllers.
// A pushed screen's controllers live in its ScreenScope and go when it is removed.
class Navigator : public QStackedWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget*(Navigator& navigator)>;
    // Makes the screen's controllers in its scope, once, and answers how to build its widgets.
    using Route = std::function<Builder(ScreenScope& scope)>;

    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    // The home screen's controllers live as long as the program, outside any scope.
    void setHome(const QString& kind, Builder build);
    // Pushing the kind already on top does nothing (a double click opens a screen once, and
    // makes its controllers once). Neither this nor back moves while a modal dialog is open
    // (ModalDialogScope): what the dialog was opened for, and the controllers it will answer
    // to, stay.
    void push(const QString& kind, Route route);
    // Removes the top screen; the home screen stays. Escape does the same.
    void back();
    // Rebuilds every screen in place, bottom to top.
    void rebuildAll();

    int depth() const { return static_cast<int>(_entries.size()); }
    QString topKind() const { return _entries.empty() ? QString() : _entries.back()->kind; }

Q_SIGNALS:
    void changed();

private:
    struct Entry {
        QString kind;
        std::unique_ptr<ScreenScope> scope;
        Builder build;
        QWidget* widget = nullptr;
    };
    QWidget* buildIn(Entry& entry);
    void pushEntry(std::unique_ptr<Entry> entry);
    void pop();

    std::vector<std::unique_ptr<Entry>> _entries;
};

}  // namespace zorbel
