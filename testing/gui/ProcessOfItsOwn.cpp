/*
 * Starts the test executable again with a filter for the running test, and turns the outcome into
 * a failure or success of the test here. Both processes pass through the same function: an
 * environment variable with the test's name tells the new one to go on with the body, and a second
 * names a file that it writes first. The waiting process looks at the exit code, then at that
 * file.
 */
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

// Empty outside a running test, where gtest has no current test.
std::string RunningTest() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test ? std::string(test->test_suite_name()) + "." + test->name() : std::string();
}

} // namespace

bool IsProcessOfItsOwn() {
    const char* test = std::getenv(kTestVariable);
    return test != nullptr && *test != '\0';
}

bool RanInAProcessOfItsOwn(int timeoutMs) {
    const std::string test = RunningTest();
    // The first check also keeps a null pointer out of the comparison with the string.
    if (IsProcessOfItsOwn() && test == std::getenv(kTestVariable)) {
        if (const char* ran = std::getenv(kRanVariable))
            TQ::Testing::WriteText(ran, test);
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
    // What is still buffered here goes out before the child prints, so the joined output stays in
    // order.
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
    // Exit code 0 alone proves little: gtest also ends with 0 when its filter matches no test. So
    // the file must hold the test's name too.
    if (*ended != 0)
        ADD_FAILURE() << test << " failed in its own process (exit code " << *ended
                      << "); what it found is printed above";
    else if (TQ::Testing::ReadText(ran) != test)
        ADD_FAILURE() << test << " did not run in its own process";
    return true;
}

} // namespace TQTest
