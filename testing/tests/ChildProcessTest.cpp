/*
 * Runs short /bin/sh scripts through ChildProcess and checks the exit code, the file that takes
 * standard error, a start that fails and the two ways Terminate ends a program. The file lies in a
 * TempFolder, and the Terminate test also reads it to learn that its script is ready.
 */
#include "testing/ChildProcess.h"

#include "testing/TempFolder.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <thread>

using namespace TQ::Testing;

namespace {

TEST(ChildProcess, KeepsStandardErrorInTheFileAskedForAndGivesTheExitCode) {
    TempFolder folder;
    ChildProcess child;
    ASSERT_TRUE(child.Start("/bin/sh", {"-c", "echo \"$WORD\" >&2; echo out; exit 3"}, {{"WORD", "written"}},
                            folder / "stderr.txt"));
    EXPECT_EQ(child.Wait(60000), 3);
    EXPECT_EQ(ReadText(folder / "stderr.txt"), "written\n") << "standard output stays where it was";
}

TEST(ChildProcess, DoesNotStartWhenItsStandardErrorFileCannotBeMade) {
    TempFolder folder;
    ChildProcess child;
    // The folder "missing" is never made, so no file can be created in it.
    EXPECT_FALSE(child.Start("/bin/sh", {"-c", "exit 0"}, {}, folder / "missing/stderr.txt"));
    EXPECT_FALSE(child.IsRunning());
}

TEST(ChildProcess, TerminateEndsARunningProgramAndSaysHow) {
    struct Case {
        const char* script;
        int ended; // the exit code, or 128 + the signal
    };
    // Each says on its standard error when it is ready for the request.
    const Case cases[] = {
        {"echo ready >&2; exec sleep 60", 128 + 15},                             // ends on the request
        {"trap '' TERM; echo ready >&2; while :; do sleep 0.05; done", 128 + 9}, // refuses it and is killed
    };
    for (const Case& row : cases) {
        TempFolder folder;
        ChildProcess child;
        ASSERT_TRUE(child.Start("/bin/sh", {"-c", row.script}, {}, folder / "stderr.txt"));
        // Waits up to about 10 seconds (1000 x 10 ms) for the word. A TERM that came before the
        // second script had set its trap would end it with 143 instead of 137.
        for (int i = 0; i < 1000 && ReadText(folder / "stderr.txt").empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(child.Terminate(300), row.ended) << row.script;
        EXPECT_FALSE(child.IsRunning()) << row.script;
        EXPECT_EQ(child.Terminate(300), std::nullopt) << "nothing left to end";
    }
}

} // namespace
