#include "testing/gui/ProcessOfItsOwn.h"

#include "testing/ChildProcess.h"
#include "testing/TempFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <system_error>

namespace TQTest {

namespace {

// The test ("Suite.Test") a process started by RanInAProcessOfItsOwn runs,
// and the file it writes once that test's body runs there.
constexpr const char* kTestVariable = "TQ_TEST_OF_ITS_OWN";
constexpr const char* kRanVariable = "TQ_TEST_OF_ITS_OWN_RAN";

// How many tests this process has started, whatever their filter or
// repetition: only the first finds nothing done before it.
class StartedTests : public ::testing::EmptyTestEventListener {
public:
    static int Count() { return count; }
    void OnTestStart(const ::testing::TestInfo&) override { ++count; }

private:
    static inline int count = 0;
};

// GoogleTest owns and deletes the listener; installed before the first test.
[[maybe_unused]] const bool kStartedTestsCounted =
    (::testing::UnitTest::GetInstance()->listeners().Append(new StartedTests), true);

std::string RunningTest() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test ? std::string(test->test_suite_name()) + "." + test->name() : std::string();
}

} // namespace

bool IsProcessOfItsOwn() {
    const char* test = std::getenv(kTestVariable);
    if (test != nullptr && *test != '\0')
        return true;
    // The running test (in SetUpTestSuite, none) is the first this process started.
    const bool inATest = ::testing::UnitTest::GetInstance()->current_test_info() != nullptr;
    return StartedTests::Count() == (inATest ? 1 : 0);
}

bool RanInAProcessOfItsOwn(int timeoutMs) {
    const std::string test = RunningTest();
    const char* startedFor = std::getenv(kTestVariable);
    if (startedFor != nullptr && *startedFor != '\0') {
        if (test == startedFor) {
            if (const char* ran = std::getenv(kRanVariable))
                TQ::Testing::WriteText(ran, test);
            return false;
        }
    } else if (IsProcessOfItsOwn()) {
        return false;
    }
    std::error_code error;
    const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        ADD_FAILURE() << "the test executable is not known: " << error.message();
        return true;
    }
    const TQ::Testing::TempFolder notes("tq-test-of-its-own");
    const std::string ran = notes / "ran";
    // One run with no report file of its own: the report is this process's.
    const TQ::Testing::ChildProcess::Environment changes = {
        {kTestVariable, test}, {kRanVariable, ran}, {"GTEST_OUTPUT", ""}};
    std::fflush(nullptr);
    TQ::Testing::ChildProcess child;
    if (!child.Start(executable.string(), {"--gtest_filter=" + test, "--gtest_repeat=1"}, changes)) {
        ADD_FAILURE() << "the test could not be started in a process of its own";
        return true;
    }
    const std::optional<int> ended = child.Wait(timeoutMs);
    if (!ended) {
        child.Terminate(5000);
        ADD_FAILURE() << test << " had not ended in its own process after " << timeoutMs / 1000
                      << " s, and was ended";
        return true;
    }
    if (*ended != 0)
        ADD_FAILURE() << test << " failed in its own process (exit code " << *ended
                      << "); what it found is printed above";
    else if (TQ::Testing::ReadText(ran) != test)
        ADD_FAILURE() << test << " did not run in its own process";
    return true;
}

} // namespace TQTest
