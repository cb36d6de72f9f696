// The framework application's idle pass with nothing to do (four notification
// centres, eight root windows), the cost every idle period pays; turning
// 10,000 texts into list item data, whose floor is its 10,000 allocations,
// and letting that list go.
#include "TQFramework/Application/StringItems.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/ObjectBase/WrapperStringable.h"
#include "testing/BenchFloor.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeWindowOSServices.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

void BM_IdlePassOverEmptyQueues(benchmark::State& state) {
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app(clock);
    // The "application" centre and three more.
    for (const wchar_t* name : {L"bench centre 1", L"bench centre 2", L"bench centre 3"})
        TQ::LNotificationCenterManager::GetInstance()->GetCenter(name);
    std::vector<std::unique_ptr<TQTest::FakeWindowOSServices>> hosts;
    std::vector<TQ::RCPtr<TQ::LRootWindow>> windows;
    for (int i = 0; i < 8; ++i) {
        hosts.push_back(std::make_unique<TQTest::FakeWindowOSServices>());
        windows.emplace_back(new TQ::LRootWindow(nullptr, hosts.back().get()));
        app.AddRootWindow(windows.back());
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(app.OnIdle(0));
    state.counters["centres"] = TQ::LNotificationCenterManager::GetInstance()->GetCenterCount();
    for (const TQ::RCPtr<TQ::LRootWindow>& window : windows) {
        app.RemoveRootWindow(window.Get());
        window->ReleaseReferences();
    }
}
BENCHMARK(BM_IdlePassOverEmptyQueues)->Unit(benchmark::kMicrosecond);

// "Item 0", "Item 1" ...
TQ::StringArray NumberedTexts(int count) {
    TQ::StringArray texts;
    for (int i = 0; i < count; ++i)
        texts.Add(TQ::WString::Format(L"Item %d", i));
    return texts;
}

void BM_MakeStringItemArray(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const TQ::StringArray texts = NumberedTexts(count);
    for (auto _ : state) {
        TQ::RCPtr<TQ::LRCPtrArray<TQ::LTaggableObject>> items = TQ::MakeStringItemArray(texts);
        benchmark::DoNotOptimize(items.Get());
        // Letting the items go is the next benchmark's.
        state.PauseTiming();
        items = nullptr;
        state.ResumeTiming();
    }
    // The floor: as many objects of the item's size made (and freed, untimed
    // there too).
    using Item = TQ::LWrapperStringable<TQ::WString>;
    std::vector<void*> blocks(static_cast<size_t>(count));
    TQ::Testing::ReportFloor(state, [&] {
        for (void*& block : blocks)
            block = ::operator new(sizeof(Item));
        benchmark::DoNotOptimize(blocks.data());
        for (void* block : blocks)
            ::operator delete(block);
    });
}
BENCHMARK(BM_MakeStringItemArray)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Letting such an array go: every item released, first to last.
void BM_ReleaseStringItemArray(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const TQ::StringArray texts = NumberedTexts(count);
    for (auto _ : state) {
        state.PauseTiming();
        TQ::RCPtr<TQ::LRCPtrArray<TQ::LTaggableObject>> items = TQ::MakeStringItemArray(texts);
        state.ResumeTiming();
        items = nullptr;
    }
}
BENCHMARK(BM_ReleaseStringItemArray)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
