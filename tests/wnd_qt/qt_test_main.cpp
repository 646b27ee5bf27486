// GoogleTest's main with a QApplication. Listing the tests needs no
// platform, so the application is made only to run them; the tests' CTest
// environment sets the platform: offscreen, or xcb on an Xvfb display.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  std::unique_ptr<QApplication> application;
  if (!GTEST_FLAG_GET(list_tests)) application = std::make_unique<QApplication>(argc, argv);
  return RUN_ALL_TESTS();
}
