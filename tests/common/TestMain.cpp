// The main of every test program: starts the Qt application object the layer needs before the
// tests run. Window tests always run on the offscreen platform, display or not.
#include <gtest/gtest.h>

#if defined(VELMORA_TEST_APP_WIDGETS)
#include <QApplication>
using TestApplication = QApplication;
#elif defined(VELMORA_TEST_APP_GUI)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

int main(int argc, char **argv)
{
#if defined(VELMORA_TEST_APP_WIDGETS) || defined(VELMORA_TEST_APP_GUI)
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
