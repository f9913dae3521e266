// The Qt tests' entry: the application object first, on the offscreen platform
// unless another one is asked for (QT_QPA_PLATFORM=xcb shows the windows).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/platform.h"

// The leak checker of sanitizer builds: the font library keeps a few
// allocations for the life of the process, and so does the D-Bus library,
// which Qt reaches when a display is set (DISPLAY in a desktop session) even
// on the offscreen platform. The sanitizer looks the function up by name, so
// it must stay visible under the build's hidden default.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Flash saves and states of the games the tests load stay out of the user's folders.
    const std::filesystem::path data_home =
        std::filesystem::temp_directory_path() / ("varnel-qt-test-data-" + std::to_string(getpid()));
    setenv("XDG_DATA_HOME", data_home.c_str(), 1);
    testing::InitGoogleTest(&argc, argv);
    if (!platform::start(argc, argv)) return 1;
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(data_home, ignored);
    return result;
}
