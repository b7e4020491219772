#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>
#include <SQLiteCpp/Database.h>
#include <atomic>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "await.h"
#include "core/platform/preferences_store.h"
#include "core/widgets/zorbel_app.h"
#include "database/app_database.h"
#include "engine/app_context.h"
#include "engine/binary_messenger.h"
#include "features/data_management/data/staged_restore.h"
#include "features/remote_control/data/single_instance.h"
#include "shell/app_bindings.h"
#include "shell/app_runtime.h"

using namespace zorbel;

namespace zorbel {

// A sequence that differs says which steps it ran.
static void PrintTo(StartupStep step, std::ostream* out) {
    switch (step) {
    case StartupStep::commandLine: *out << "commandLine"; return;
    case StartupStep::singleInstance: *out << "singleInstance"; return;
    case StartupStep::stagedRestore: *out << "stagedRestore"; return;
    case StartupStep::databaseCheck: *out << "databaseCheck"; return;
    case StartupStep::instanceRequests: *out << "instanceRequests"; return;
    case StartupStep::settings: *out << "settings"; return;
    case StartupStep::theme: *out << "theme"; return;
    case StartupStep::desktopShell: *out << "desktopShell"; return;
    case StartupStep::rootView: *out << "rootView"; return;
    case StartupStep::showWindow: *out << "showWindow"; return;
    case StartupStep::trackingTray: *out << "trackingTray"; return;
    case StartupStep::unreachableInstance: *out << "unreachableInstance"; return;
    }
}

}  // namespace zorbel

namespace {

using Step = StartupStep;

// What the engine hands the entry point: an offscreen window to fill and a real messenger pair,
// whose host end nobody answers.
class TestContext : public engine::AppContext {
public:
    TestContext(QStringList arguments, QString assetsPath)
        : _arguments(std::move(arguments)), _assetsPath(std::move(assetsPath)) {
        window = new QWidget;
        _view = new QWidget(window);
    }
    // The runtime may destroy the window itself (a later launch does); whatever is left goes here.
    ~TestContext() override { delete window.data(); }

    QWidget* view() override { return _view; }
    engine::BinaryMessenger& messenger() override { return *_messengers.second; }
    QString assetsPath() const override { return _assetsPath; }
    QStringList arguments() const override { return _arguments; }

    QPointer<QWidget> window;

private:
    QStringList _arguments;
    QString _assetsPath;
    QWidget* _view;
    std::pair<std::unique_ptr<engine::BinaryMessenger>, std::unique_ptr<engine::BinaryMessenger>> _messengers =
        engine::BinaryMessenger::createPair();
};

// The instance already running, answering from a thread of its own as another process would:
// the later launch waits for its answer on the UI thread.
class RunningInstance {
public:
    explicit RunningInstance(const QString& lockDirectory) {
        // A QThread, not a bare thread: the instance's socket needs an event dispatcher.
        _thread.reset(QThread::create([this, lockDirectory] {
            SingleInstance instance(lockDirectory);
            QObject::connect(&instance, &SingleInstance::showRequested, [this] { ++shows; });
            _primary = instance.claim() == SingleInstance::Role::primary;
            _ready = true;
            zorbel::testing::waitUntil([this] { return _stop.load(); }, std::chrono::seconds(60));
        }));
        _thread->start();
        zorbel::testing::waitUntil([this] { return _ready.load(); });
    }
    ~RunningInstance() {
        _stop = true;
        _thread->wait();
    }
    bool primary() const { return _ready && _primary; }

    std::atomic<int> shows = 0;

private:
    std::atomic<bool> _ready = false;
    std::atomic<bool> _primary = false;
    std::atomic<bool> _stop = false;
    std::unique_ptr<QThread> _thread;
};

void writeDatabaseOfANewerVersion(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("PRAGMA user_version = " + std::to_string(AppDatabase::schemaVersion + 1) + ";");
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each test is a launch on a machine of its own: the configuration and data folders are empty.
class AppRuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        for (auto& [name, saved] : _environment) {
            saved = qgetenv(name);
            qputenv(name, home.filePath(QString::fromLatin1(name)).toLocal8Bit());
        }
        configDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
        databasePath = AppBindings::defaultDatabasePath();
        ASSERT_TRUE(configDir.startsWith(home.path()));
        ASSERT_TRUE(databasePath.startsWith(home.path()));
    }

    void TearDown() override {
        zorbel::testing::drainEvents();
        _context.reset();  // the runtime and everything it built go with the window
        zorbel::testing::drainEvents();
        for (auto& [name, saved] : _environment) {
            if (saved.isNull())
                qunsetenv(name);
            else
                qputenv(name, saved);
        }
    }

    // Runs the real start-up with these arguments; `steps` holds the steps it entered.
    void launch(const QStringList& arguments) {
        zorbel::testing::drainEvents();
        _context = std::make_unique<TestContext>(arguments, home.filePath(QStringLiteral("assets")));
        steps.clear();
        auto* runtime = new AppRuntime(*_context, [this](StartupStep step) {
            steps.push_back(step);
            if (onStep) onStep(step);
        });
        runtime->start();
    }

    QWidget* window() const { return _context->window; }
    ZorbelApp* rootView() const { return _context->view()->findChild<ZorbelApp*>(); }

    QTemporaryDir home;
    QString configDir;
    QString databasePath;
    std::vector<StartupStep> steps;
    // Called as each step begins, to look at what the steps before it left.
    std::function<void(StartupStep)> onStep;

    static inline const std::vector<StartupStep> everyStep = {
        Step::commandLine,      Step::singleInstance, Step::stagedRestore, Step::databaseCheck,
        Step::instanceRequests, Step::settings,       Step::theme,         Step::desktopShell,
        Step::rootView,         Step::showWindow,     Step::trackingTray,  Step::unreachableInstance};

private:
    std::pair<const char*, QByteArray> _environment[2] = {{"XDG_CONFIG_HOME", {}}, {"XDG_DATA_HOME", {}}};
    std::unique_ptr<TestContext> _context;
};

TEST_F(AppRuntimeTest, AFirstLaunchBuildsTheRootViewBeforeItShowsTheWindow) {
    bool rootViewAtShow = false;
    bool windowHiddenAtShow = false;
    onStep = [&](StartupStep step) {
        if (step != Step::showWindow) return;
        rootViewAtShow = rootView() != nullptr;
        windowHiddenAtShow = !window()->isVisible();
    };

    launch({});

    EXPECT_EQ(steps, everyStep);
    EXPECT_TRUE(rootViewAtShow) << "the window would first show without its dark content";
    EXPECT_TRUE(windowHiddenAtShow);
    EXPECT_TRUE(window()->isVisible());
    EXPECT_TRUE(QFile::exists(PreferencesStore::defaultFilePath())) << "first-run defaults are stored";
}

TEST_F(AppRuntimeTest, HelpOrAnUnknownOptionEndsTheLaunchAfterTheCommandLine) {
    for (const char* argument : {"--help", "--frobnicate"}) {
        SCOPED_TRACE(argument);
        launch({QString::fromLatin1(argument)});

        EXPECT_EQ(steps, std::vector<StartupStep>{Step::commandLine});
        EXPECT_TRUE(window()->testAttribute(Qt::WA_DontShowOnScreen));
        EXPECT_FALSE(window()->isVisible());
        EXPECT_FALSE(QFileInfo::exists(configDir)) << "no lock is taken, no preferences written";
    }
}

TEST_F(AppRuntimeTest, ALaterLaunchHandsOverToTheRunningInstanceAndTouchesNoDatabase) {
    RunningInstance first(configDir);
    ASSERT_TRUE(first.primary());

    launch({});

    EXPECT_EQ(steps, (std::vector<StartupStep>{Step::commandLine, Step::singleInstance}));
    EXPECT_TRUE(zorbel::testing::waitUntil([&] { return first.shows == 1; })) << "the running one shows itself";
    EXPECT_TRUE(zorbel::testing::waitUntil([&] { return window() == nullptr; })) << "this one leaves";
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(databasePath).path()));
    EXPECT_FALSE(QFile::exists(PreferencesStore::defaultFilePath()));
}

// A database of a newer version is refused, unless a restore staged by the last run replaces it
// first: only the file that will be opened is checked, and it is checked before anything opens it.
TEST_F(AppRuntimeTest, AStagedRestoreTakesTheDatabasesPlaceBeforeTheCheck) {
    writeDatabaseOfANewerVersion(databasePath);
    const QByteArray newer = contentOf(databasePath);
    QFile staged(stagedRestorePath(databasePath));
    ASSERT_TRUE(staged.open(QIODevice::WriteOnly));  // an empty file is an empty database
    staged.close();
    bool restoredAtCheck = false;
    bool rootViewAtCheck = true;
    onStep = [&](StartupStep step) {
        if (step != Step::databaseCheck) return;
        restoredAtCheck = !QFile::exists(stagedRestorePath(databasePath)) && contentOf(databasePath).isEmpty();
        rootViewAtCheck = rootView() != nullptr;
    };

    launch({});

    EXPECT_EQ(steps, everyStep);
    EXPECT_TRUE(restoredAtCheck);
    EXPECT_FALSE(rootViewAtCheck) << "nothing may open the database before it is checked";
    EXPECT_EQ(contentOf(keptBeforeRestorePath(databasePath)), newer);
}

TEST_F(AppRuntimeTest, AnIncompatibleDatabaseEndsTheLaunchBeforeAnythingIsWritten) {
    writeDatabaseOfANewerVersion(databasePath);
    const QByteArray newer = contentOf(databasePath);

    EXPECT_THROW(launch({}), DatabaseIncompatibleError);

    EXPECT_EQ(steps.back(), Step::databaseCheck);
    EXPECT_EQ(contentOf(databasePath), newer);
    EXPECT_FALSE(QFile::exists(PreferencesStore::defaultFilePath())) << "a newer version may still need the checkpoint";
    EXPECT_EQ(rootView(), nullptr);
    EXPECT_FALSE(window()->isVisible());
}

}  // namespace
