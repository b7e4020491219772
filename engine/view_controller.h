#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QElapsedTimer>
#include <QLibrary>
#include <QWidget>

#include "engine/app_context.h"
#include "engine/binary_messenger.h"
#include "engine/engine_export.h"
#include "engine/project.h"

namespace zorbel::engine {

// The surface the application draws into. It reports each painted frame so the host can
// keep its window hidden until the application has drawn something.
class ZORBEL_ENGINE_EXPORT EngineView : public QWidget {
    Q_OBJECT
public:
    explicit EngineView(QWidget* parent = nullptr);

Q_SIGNALS:
    void framePainted();

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Owns the engine: the view, both ends of the messenger and the loaded application library.
// Construction loads the library and resolves its entry point; the entry point itself runs on
// the next turn of the event loop, once the host has attached the view.
class ZORBEL_ENGINE_EXPORT ViewController final : public AppContext {
public:
    // Returns nullptr and fills *error when the application cannot be loaded.
    static std::unique_ptr<ViewController> create(int width, int height, const Project& project, QString* error);
    ~ViewController() override;

    QWidget* view() override { return _view; }
    BinaryMessenger& messenger() override { return *_appMessenger; }
    QString assetsPath() const override { return _project.assetsPath; }
    QStringList arguments() const override { return _project.entryPointArguments; }

    // The host's end of the messenger, where its channels live.
    BinaryMessenger& hostMessenger() { return *_hostMessenger; }
    // Runs callback once, after the next frame has been painted.
    void setNextFrameCallback(std::function<void()> callback);
    void forceRedraw();

private:
    ViewController(const Project& project, AppEntryPoint entry);
    void onFramePainted();

    Project _project;
    AppEntryPoint _entry;
    std::unique_ptr<BinaryMessenger> _hostMessenger;
    std::unique_ptr<BinaryMessenger> _appMessenger;
    EngineView* _view;  // owned: deleted in the destructor unless a parent took it
    std::vector<std::function<void()>> _frameCallbacks;
    bool _firstFrameReported = false;
};

}  // namespace zorbel::engine
