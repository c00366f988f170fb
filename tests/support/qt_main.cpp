// The test programs' entry: a Qt application (offscreen unless told otherwise) around GoogleTest.
// Takes and temporary files go to a scratch folder of this run, so that no test meets a take
// that another run left behind, and none leaves one in the user's folders.
#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "tests/support/skips.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The tests read the program's English unless one asks for a language: the developer's own
    // desktop language must not change what they see.
    setenv("LANGUAGE", "en", 1);
    std::string scratch = (std::filesystem::temp_directory_path() / "miravell-tests-XXXXXX").string();
    bool made = mkdtemp(scratch.data()) != nullptr;
    if (made) {
        setenv("XDG_STATE_HOME", (scratch + "/state").c_str(), 1);
        setenv("TMPDIR", scratch.c_str(), 1);
    }
    int result = 0;
    {
        QApplication app(argc, argv);
        ::testing::InitGoogleTest(&argc, argv);
        GuardSkips();
        result = RUN_ALL_TESTS();
        if (UnjustifiedSkips() > 0)
            result = 1;
        result = RunStatus(result);
    }
    if (made) {
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }
    return result;
}
