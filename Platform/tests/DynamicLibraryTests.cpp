/*
 * Takes a small test module through load, lookup, unload, reload and move, and checks what
 * DynamicLibrary answers at each stage. Failures are expected as false or null, with a text in
 * LastError where a reason is checked. Each test makes its own object, so no loaded state passes
 * between them.
 */
#include "Platform/DynamicLibrary.h"

#include <cstring>
#include <gtest/gtest.h>

using Platform::DynamicLibrary;

TEST(DynamicLibraryTests, LoadedModuleAnswersThroughItsExports) {
    DynamicLibrary library;
    ASSERT_TRUE(library.Load(TQ_PLATFORM_TEST_MODULE)) << library.LastError();
    // Symbol gives an untyped address, so the cast has to match the export's real signature;
    // calling through a wrong type is undefined behaviour.
    auto answer = reinterpret_cast<int (*)()>(library.Symbol("tq_platform_test_answer"));
    ASSERT_NE(answer, nullptr) << library.LastError();
    EXPECT_EQ(answer(), 42);
    auto name = static_cast<const char*>(library.Symbol("tq_platform_test_name"));
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "platform test module");
}

TEST(DynamicLibraryTests, MissingSymbolsAnswerNullWithAReason) {
    DynamicLibrary library;
    ASSERT_TRUE(library.Load(TQ_PLATFORM_TEST_MODULE));
    for (const char* name : {"tq_platform_test_hidden", "VDCI_ReleaseAll", ""}) {
        EXPECT_EQ(library.Symbol(name), nullptr) << name;
        EXPECT_FALSE(library.LastError().empty()) << name;
    }
    EXPECT_NE(library.Symbol("tq_platform_test_answer"), nullptr) << "still loaded after misses";
}

TEST(DynamicLibraryTests, MissingLibraryFailsWithAReason) {
    DynamicLibrary library;
    // Three ways to fail: a path that does not exist, an empty one, and a file that is no shared
    // library.
    for (const char* path : {"/nonexistent/libTavrix.so", "", "/etc/hostname"}) {
        EXPECT_FALSE(library.Load(path)) << path;
        EXPECT_FALSE(library.LastError().empty()) << path;
        EXPECT_FALSE(library.IsLoaded()) << path;
    }
    EXPECT_EQ(library.Symbol("tq_platform_test_answer"), nullptr);
    EXPECT_FALSE(library.Unload());
}

TEST(DynamicLibraryTests, UnloadAndReload) {
    DynamicLibrary library;
    ASSERT_TRUE(library.Load(TQ_PLATFORM_TEST_MODULE));
    // The refused second Load must leave the first library in place, which the next check
    // confirms.
    EXPECT_FALSE(library.Load(TQ_PLATFORM_TEST_MODULE)) << "one library per object";
    EXPECT_TRUE(library.IsLoaded());
    EXPECT_TRUE(library.Unload());
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.Symbol("tq_platform_test_answer"), nullptr);
    EXPECT_FALSE(library.Unload());
    ASSERT_TRUE(library.Load(TQ_PLATFORM_TEST_MODULE));
    // Moved while loaded: the new object has to find the exports without a Load of its own.
    DynamicLibrary moved(std::move(library));
    EXPECT_TRUE(moved.IsLoaded());
    EXPECT_NE(moved.Symbol("tq_platform_test_answer"), nullptr);
}
