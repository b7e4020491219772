#pragma once

#include <memory>

#include <QWidget>

#include "engine/project.h"
#include "engine/view_controller.h"

namespace zorbel::host {

class IdlePowerBridge;

// The single main window: it hosts the engine's view, stays hidden until the application has
// drawn its first frame, and ends the event loop when it is destroyed.
class EngineWindow final : public QWidget {
    Q_OBJECT
public:
    explicit EngineWindow(engine::Project project);
    ~EngineWindow() override;

    // Creates the native window, hidden, at origin/size in logical pixels and starts the engine.
    // Returns false, with errorString() set, when the engine or the application cannot be started.
    bool open(const QString& title, QPoint origin, QSize size);
    void setQuitWhenClosed(bool quit) { _quitWhenClosed = quit; }
    QString errorString() const { return _error; }

    engine::ViewController* viewController() const { return _viewController.get(); }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool afterCreate();
    void attachContent(QWidget* content);
    void beforeDestroy();

    engine::Project _project;
    std::unique_ptr<engine::ViewController> _viewController;
    std::unique_ptr<IdlePowerBridge> _bridge;
    std::unique_ptr<QObject> _titleBarTheme;
    QWidget* _content = nullptr;
    bool _quitWhenClosed = false;
    bool _shownOnce = false;
    int _deletionPostponed = 0;
    QString _error;
};

}  // namespace zorbel::host
