// One fuzz target: the code that takes one input of outside bytes. Built two
// ways from the same source. With TQ_FUZZING (tools/fuzz, Clang and
// libFuzzer) it is the fuzzer's entry point. Otherwise it is a function of the
// library's test executable, and a GoogleTest test replays every file of its
// seed corpus through it, so an input that once broke a reader stays tested in
// every normal run, without Clang.
//
//   TQ_FUZZ_TARGET(ProgramFile)(const uint8_t* data, size_t size) { ...; return 0; }
//
// The corpus of target X lies in fuzz/corpus/X/ beside its source (the test
// build passes that folder as TQ_FUZZ_CORPUS_DIR). TQ_FUZZ_CHECK states what
// must hold for every input: it aborts under the fuzzer and fails the test in
// the replay. Header-only; test and fuzz builds only.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef TQ_FUZZING

#include <cstdio>
#include <cstdlib>

#define TQ_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput
#define TQ_FUZZ_CHECK(condition)                                                                             \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition);               \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

#else

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace TQ::Testing {

using FuzzFunction = int (*)(const uint8_t* data, size_t size);

// Runs every file below folder through target, each in a buffer of exactly its
// size (so the sanitizers see a read past the end). Fails when the folder
// holds no file: a corpus that went missing would otherwise test nothing.
inline void ReplayCorpus(const std::string& folder, FuzzFunction target) {
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty()) << "no corpus files in " << folder;
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const auto exact = std::make_unique<uint8_t[]>(bytes.size() + (bytes.empty() ? 1 : 0));
        std::copy(bytes.begin(), bytes.end(), exact.get());
        target(exact.get(), bytes.size());
    }
}

} // namespace TQ::Testing

#define TQ_FUZZ_TARGET(name)                                                                                 \
    static int name##FuzzOne(const uint8_t* data, size_t size);                                              \
    TEST(FuzzCorpus, name) {                                                                                 \
        ::TQ::Testing::ReplayCorpus(TQ_FUZZ_CORPUS_DIR "/" #name, &name##FuzzOne);                           \
    }                                                                                                        \
    static int name##FuzzOne
#define TQ_FUZZ_CHECK(condition) EXPECT_TRUE(condition) << #condition

#endif
