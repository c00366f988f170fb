// An address handed to the desktop's opener succeeds only when the opener took it: a missing
// opener, or one that fails within the wait, is a failure (a link must not turn "visited");
// one still running after the wait has handed the page on. The window stays live meanwhile.
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/winapi/desktop.h"
#include "platform/winapi/winapi.h"
#include "tests/support/message_sink.h"
#include "tests/support/scoped_env.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char* kAddress = "http://www.ostrelin.example/miravell/";

TEST(Opener, TheOpenersVerdictDecidesSuccess) {
    const fs::path dir = fs::temp_directory_path() / ("miravell-opener-verdict-" + std::to_string(getpid()));
    struct Case {
        const char* name;
        const char* script;  // nullptr: no opener on the PATH at all
        bool success;
    };
    const Case cases[] = {
        {"exits 0", "exit 0", true},
        {"exits 3", "echo 'no method available' >&2; exit 3", false},
        {"fails after a while", "/bin/sleep 1; exit 4", false},
        {"missing", nullptr, false},
        {"still running after the wait", "/bin/sleep 6; exit 5", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const fs::path seen = dir / "seen";
        if (c.script != nullptr) {
            std::ofstream(dir / "xdg-open") << "#!/bin/sh\necho \"$1\" > '" << seen.string() << "'\n" << c.script << "\n";
            fs::permissions(dir / "xdg-open", fs::perms::owner_all);
        }
        ScopedEnv env{{"PATH", dir.string()}};
        // The window's timers and messages go on while the verdict is awaited.
        MessageSink sink;
        PostMessageA(sink.hwnd(), WM_USER + 7, 0, 0);
        bool ticked = false;
        QTimer::singleShot(50, [&] { ticked = true; });
        const auto start = std::chrono::steady_clock::now();
        INT_PTR result = ShellExecuteA(nullptr, "open", kAddress, nullptr, nullptr, SW_SHOWNORMAL);
        const auto waited = std::chrono::steady_clock::now() - start;
        EXPECT_EQ(c.success, result > 32) << result;
        EXPECT_LT(waited, 30s) << "the wait is bounded";
        if (c.script != nullptr) {
            std::ifstream in(seen);
            std::string line;
            std::getline(in, line);
            EXPECT_EQ(kAddress, line) << "the opener was given the address";
        }
        if (waited > 500ms) {
            EXPECT_TRUE(ticked) << "a timer ticked during the wait";
            EXPECT_EQ(1u, sink.Of(WM_USER + 7).size()) << "a posted message arrived during the wait";
        }
    }
    fs::remove_all(dir);
}

}  // namespace
