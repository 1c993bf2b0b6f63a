#include <QGuiApplication>
#include <gtest/gtest.h>

// The PDF pages draw text, which needs a QGuiApplication (offscreen under
// ctest).
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
