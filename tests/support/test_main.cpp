#include <gtest/gtest.h>

#include <QApplication>

// Every suite gets a QApplication: widget tests need one and the rest need an event loop.
// The platform comes from QT_QPA_PLATFORM (offscreen for unit suites, xcb under Xvfb).
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Suites that need the X server ask for xcb explicitly; everything else stays off screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zorbel"));
    QApplication::setQuitOnLastWindowClosed(false);
    return RUN_ALL_TESTS();
}
