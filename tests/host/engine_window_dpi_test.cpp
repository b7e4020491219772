// Runs with a device pixel ratio of 1.5, what a 144-DPI monitor gives.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPointer>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include "await.h"
#include "host/engine_window.h"

using namespace zorbel;
namespace zt = zorbel::testing;

namespace {
// Set before the test main creates the application object, which reads it once.
const bool kScaled = qputenv("QT_SCALE_FACTOR", "1.5");
}  // namespace

TEST(EngineWindowDpi, OriginAndSizeAreLogicalPixelsScaledByTheMonitor) {
    ASSERT_TRUE(kScaled);
    ASSERT_DOUBLE_EQ(qGuiApp->devicePixelRatio(), 1.5);
    engine::Project project = engine::Project::fromDataFolder(QStringLiteral(ZORBEL_BUNDLE_DIR "/data"));
    project.appLibraryPath = QStringLiteral(HOST_TEST_APP);
    QPointer<host::EngineWindow> window = new host::EngineWindow(project);
    ASSERT_TRUE(window->open(QStringLiteral("Zorbel"), QPoint(10, 10), QSize(1280, 720)));
    ASSERT_TRUE(zt::waitUntil([&] { return window->isVisible(); }));

    xcb_connection_t* connection = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
    xcb_get_geometry_reply_t* geometry = nullptr;
    // The server may still be mapping the window; its geometry is final once it reports it.
    ASSERT_TRUE(zt::waitUntil([&] {
        free(geometry);
        geometry = xcb_get_geometry_reply(
            connection, xcb_get_geometry(connection, static_cast<xcb_window_t>(window->winId())), nullptr);
        return geometry && geometry->width == 1920;
    }));
    EXPECT_EQ(geometry->x, 15);
    EXPECT_EQ(geometry->y, 15);
    EXPECT_EQ(geometry->width, 1920);
    EXPECT_EQ(geometry->height, 1080);
    free(geometry);
    delete window;
}
