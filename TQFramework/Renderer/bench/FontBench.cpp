// Finding an already registered font among 200: what every control's font
// resolution does.
#include "TQFramework/Renderer/Font.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

const wchar_t* const kFamilies[] = {L"Arial",       L"Verdana", L"Tahoma",       L"Montserrat", L"Segoe UI",
                                    L"Courier New", L"Georgia", L"Trebuchet MS", L"Calibri",    L"Consolas"};

// 10 families x 10 sizes x 2 styles, made once per process.
void RegisterFonts() {
    static const bool made = [] {
        for (const wchar_t* family : kFamilies) {
            for (int size = 0; size < 10; ++size) {
                for (int32_t style = 0; style < 2; ++style) {
                    TQ::RCPtr<TQ::LFont> font;
                    TQ::LFont::Create(font, family, 8.0f + 0.75f * float(size), style);
                }
            }
        }
        return true;
    }();
    benchmark::DoNotOptimize(made);
}

// The first font made is the last one the newest-first search reaches.
void BM_CreateFindsOldestOf200(benchmark::State& state) {
    RegisterFonts();
    const TQ::WString family(L"arial");
    for (auto _ : state) {
        TQ::RCPtr<TQ::LFont> font;
        benchmark::DoNotOptimize(TQ::LFont::Create(font, family, 8.0f, 0).Get());
    }
}
BENCHMARK(BM_CreateFindsOldestOf200);

// The common case: a font of the skin's family and size, somewhere in the middle.
void BM_CreateFindsMiddleOf200(benchmark::State& state) {
    RegisterFonts();
    const TQ::WString family(L"Segoe UI");
    for (auto _ : state) {
        TQ::RCPtr<TQ::LFont> font;
        benchmark::DoNotOptimize(TQ::LFont::Create(font, family, 11.0f, 1).Get());
    }
}
BENCHMARK(BM_CreateFindsMiddleOf200);

} // namespace
