// What a test machine may lack, and the listener that holds every skip against that list.
#include "tests/support/skips.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>

namespace {
int g_unjustified = 0;

// Reports from inside gtest's own reporting cannot add a failure to the test: they are counted,
// told at the test's end, and fail the program.
class SkipGuard : public testing::EmptyTestEventListener {
    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (result.skipped() && SkipsMustBeJustified() && !SkipAllowed(result.message())) {
            ++g_unjustified;
            m_reason = result.message();
        }
    }
    void OnTestEnd(const testing::TestInfo& info) override {
        if (m_reason.empty())
            return;
        std::cout << "[  FAILED  ] " << info.test_suite_name() << "." << info.name()
                  << " skipped in CI for a reason the machine must not lack: " << m_reason << std::endl;
        m_reason.clear();
    }
    std::string m_reason;
};

}  // namespace

int UnjustifiedSkips() {
    return g_unjustified;
}

void GuardSkips() {
    testing::UnitTest::GetInstance()->listeners().Append(new SkipGuard);
}

std::string Lacking(Lack lack, const std::string& what) {
    return std::string(LackWords(lack)) + ": " + what;
}

bool SkipAllowed(const std::string& reason) {
    for (Lack lack : kEveryLack)
        if (reason.find(LackWords(lack)) != std::string::npos)
            return true;
    return false;
}

int RunStatus(int result) {
    const testing::UnitTest& run = *testing::UnitTest::GetInstance();
    if (result == 0 && run.skipped_test_count() > 0 && run.successful_test_count() == 0)
        return MIRAVELL_SKIPPED_EXIT;
    return result;
}

bool SkipsMustBeJustified() {
    const char* v = std::getenv("MIRAVELL_NO_SKIPS");
    return v != nullptr && *v != '\0' && std::string(v) != "0";
}

void SkipPart(const std::string& what, const std::string& reason) {
    std::cout << "[ SKIPPED  ] " << what << ": " << reason << "\n";
    if (SkipsMustBeJustified() && !SkipAllowed(reason))
        ADD_FAILURE() << what << " was skipped in CI for a reason the machine must not lack: " << reason;
}
