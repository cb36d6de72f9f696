/*
 * Captures stderr around calls to Console and compares the text byte for byte. One test covers the
 * line feed that WriteLine adds and Write does not. The other has four threads write at once and
 * looks for mixed lines.
 */
#include "Platform/Console.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using Platform::Console;

TEST(ConsoleTests, WriteLineEndsWithExactlyOneLineFeed) {
    struct Row {
        std::string text;
        std::string expected;
    };
    const Row rows[] = {
        {"abc", "abc\n"}, {"abc\n", "abc\n"}, {"", "\n"}, {"gr\xc3\xbc\xc3\x9f", "gr\xc3\xbc\xc3\x9f\n"}};
    for (const Row& row : rows) {
        ::testing::internal::CaptureStderr();
        Console::WriteLine(row.text);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), row.expected) << row.text;
    }
    ::testing::internal::CaptureStderr();
    Console::Write("no line feed");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "no line feed");
}

TEST(ConsoleTests, LinesFromManyThreadsDoNotInterleave) {
    ::testing::internal::CaptureStderr();
    std::vector<std::thread> threads;
    for (char id = 'a'; id < 'e'; ++id) {
        threads.emplace_back([id] {
            for (int i = 0; i < 50; ++i)
                Console::WriteLine(std::string(300, id));
        });
    }
    // Joined before the capture is read, so that the 4 x 50 = 200 lines are complete.
    for (std::thread& thread : threads)
        thread.join();
    std::istringstream lines(::testing::internal::GetCapturedStderr());
    int count = 0;
    // A line must be 300 copies of its own first letter, so another thread's letter inside it
    // fails. An empty line is compared with question marks and fails too.
    for (std::string line; std::getline(lines, line); ++count)
        ASSERT_EQ(line, std::string(300, line.empty() ? '?' : line[0])) << "line " << count;
    EXPECT_EQ(count, 200);
}
