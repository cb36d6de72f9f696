// Speed of the strings on their hot paths: copying (shares the buffer),
// appending (unlocked: exact reallocation per piece; locked: grows in place
// and keeps the length, beside its floor)
// and UTF-8 <-> wide conversion of a 64 KiB text.
#include "TQFramework/Utilities/Storage/String.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using TQ::NString;
using TQ::WString;

constexpr size_t kTextBytes = 64 * 1024;

// 64 KiB of UTF-8 mixing one-, two-, three- and four-byte sequences.
std::string MixedUTF8Text() {
    const std::string pieces[] = {"Corda One ", "\xC3\xA9t\xC3\xA9 ", "\xE2\x82\xAC ", "\xF0\x9F\x8E\xB9 ",
                                  "pad 16 "};
    std::string text;
    size_t i = 0;
    while (text.size() + 8 < kTextBytes)
        text += pieces[i++ % std::size(pieces)];
    text.resize(kTextBytes - 1, 'x');
    return text;
}

void BM_CopyString(benchmark::State& state) {
    const WString source(L"NID_PARAM_MODULE_STATE_CHANGE");
    for (auto _ : state) {
        WString copy(source);
        benchmark::DoNotOptimize(copy.GetString());
    }
}
BENCHMARK(BM_CopyString);

void BM_AssignString(benchmark::State& state) {
    const WString a(L"first text"), b(L"second text");
    WString target;
    for (auto _ : state) {
        target = a;
        target = b;
        benchmark::DoNotOptimize(target.GetString());
    }
}
BENCHMARK(BM_AssignString);

void BM_AppendUnlocked(benchmark::State& state) {
    const WString piece(L"segment/");
    for (auto _ : state) {
        WString text;
        for (int64_t i = 0; i < state.range(0); ++i)
            text += piece;
        benchmark::DoNotOptimize(text.GetString());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AppendUnlocked)->Arg(16)->Arg(256);

void BM_AppendLocked(benchmark::State& state) {
    const WString piece(L"segment/");
    for (auto _ : state) {
        WString text;
        text.Lock();
        for (int64_t i = 0; i < state.range(0); ++i)
            text += piece;
        text.Unlock();
        benchmark::DoNotOptimize(text.GetString());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
// Many pieces under one lock: linear in the pieces, as the floor below.
BENCHMARK(BM_AppendLocked)->Arg(16)->Arg(256)->Arg(65536);

// The floor of appending under one lock: the same pieces into a standard
// string, which keeps its length and grows geometrically.
void BM_AppendLockedFloor(benchmark::State& state) {
    const std::wstring piece(L"segment/");
    for (auto _ : state) {
        std::wstring text;
        for (int64_t i = 0; i < state.range(0); ++i)
            text += piece;
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AppendLockedFloor)->Arg(16)->Arg(256)->Arg(65536);

void BM_UTF8ToWide64K(benchmark::State& state) {
    const std::string text = MixedUTF8Text();
    for (auto _ : state) {
        WString wide(text.c_str());
        benchmark::DoNotOptimize(wide.GetString());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_UTF8ToWide64K);

void BM_WideToUTF864K(benchmark::State& state) {
    const std::string utf8 = MixedUTF8Text();
    const WString wide(utf8.c_str());
    for (auto _ : state) {
        NString narrow = wide.ToNarrowString();
        benchmark::DoNotOptimize(narrow.GetString());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(utf8.size()));
}
BENCHMARK(BM_WideToUTF864K);

} // namespace
