// The reasons tests skip with, against the list CI allows (tests/support/skips.h): each lack in
// its one wording is allowed, other words are not, and every reason written where a test skips
// either goes through that wording or is one CI must fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "tests/support/skips.h"

namespace {

TEST(SkipReasons, EachLackIsAllowedInItsOwnWordsAndNothingElseIs) {
    for (Lack lack : kEveryLack) {
        const std::string reason = Lacking(lack, "cannot do that here");
        SCOPED_TRACE(reason);
        EXPECT_EQ(0u, reason.find(LackWords(lack)));
        EXPECT_TRUE(SkipAllowed(reason));
    }
    // What a machine must not lack, and lacks told in other words: CI fails on them.
    for (const char* reason : {"no sound server: pulseaudio would not start", "Xvfb and xdotool are needed",
                               "cannot mount a FUSE file system here (bindfs and /dev/fuse are needed)",
                               "the kernel refused the system call filter", ""}) {
        EXPECT_FALSE(SkipAllowed(reason)) << reason;
    }
}

// Reasons that name a program or a server the machine must have: CI is meant to fail on them.
const char* const kMustNotLack[] = {"Xvfb and xdotool are needed"};

// The string literals of a statement, joined.
std::string Literals(const std::string& statement) {
    static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    std::string out;
    for (auto it = std::sregex_iterator(statement.begin(), statement.end(), literal); it != std::sregex_iterator(); ++it)
        out += (*it)[1].str();
    return out;
}

TEST(SkipReasons, EveryReasonWrittenWhereATestSkipsIsOnTheList) {
    const std::filesystem::path tests = std::filesystem::path(MIRAVELL_SOURCE_DIR) / "tests";
    int statements = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tests)) {
        const std::filesystem::path& file = entry.path();
        if (file.extension() != ".cpp" && file.extension() != ".h")
            continue;
        if (file.parent_path().filename() == "support" || file.filename() == "skip_reasons_test.cpp")
            continue;
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        const std::string source = text.str();
        for (const char* skip : {"GTEST_SKIP()", "SkipPart("}) {
            for (size_t at = source.find(skip); at != std::string::npos; at = source.find(skip, at + 1)) {
                const std::string statement = source.substr(at, source.find(';', at) - at);
                ++statements;
                const std::string reason = Literals(statement);
                // A reason from a variable is a server's or a program's own, which CI must not lack.
                if (statement.find("Lacking(") != std::string::npos || reason.empty())
                    continue;
                bool mustNotLack = false;
                for (const char* r : kMustNotLack)
                    mustNotLack = mustNotLack || reason.find(r) != std::string::npos;
                const auto line = std::count(source.begin(), source.begin() + static_cast<std::ptrdiff_t>(at), '\n') + 1;
                EXPECT_TRUE(SkipAllowed(reason) || mustNotLack)
                    << file.string() << ":" << line << " skips for \"" << reason
                    << "\", which CI would fail on: give its lack with Lacking() (tests/support/skips.h)";
            }
        }
    }
    EXPECT_GT(statements, 10) << "the tests' sources were not found under " << tests.string();
}

}  // namespace
