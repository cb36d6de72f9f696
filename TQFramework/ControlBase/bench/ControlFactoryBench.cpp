// Making a window's worth of controls: a 2,011-control tree created by the
// control factory from its descriptors (the creation protocol of every
// control: string table, descriptor, sub-controls, initialisation), and the
// same tree closed and released.
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/System/StringTable.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"

#include <benchmark/benchmark.h>

namespace {

using TQ::LControlDescriptor;
using TQ::RCPtr;
using TQ::WString;

class FactoryBenchControl : public TQ::LControl {
public:
    FactoryBenchControl(const RCPtr<TQ::LControl>& parent, const WString& name) : LControl(parent, name) {}
};

// A descriptor of className named name under parent (none for the root),
// able to hold sub-controls, with a layout and a one-entry string table.
RCPtr<LControlDescriptor> BenchDescriptor(const RCPtr<LControlDescriptor>& parent, const wchar_t* className,
                                          const WString& name) {
    RCPtr<LControlDescriptor> d(new LControlDescriptor(className, name, parent ? parent->GetClassName() : L"",
                                                       parent ? parent->GetSkinName() : WString(L"Bench")));
    d->SetSkinDescriptor(TQ::LSkinDescriptor::Create(L"Bench", className, L"", L"", L""));
    d->SetLayout(RCPtr<TQ::LLayoutDescriptor>(new TQ::LLayoutDescriptor()));
    TQ::StringTableEntryMap entries;
    entries[L"TOOLTIP"].texts[TQ::kLanguageEnglish] = name;
    d->SetStringTable(RCPtr<TQ::LStringTable>(new TQ::LStringTable(entries)));
    if (parent)
        parent->AddSubControl(d);
    return d;
}

// The application with its factory and the descriptors of 10 panels of 10
// groups of 19 buttons under one root.
struct FactoryBenchSetup {
    FactoryBenchSetup() {
        factory = TQ::LControlFactory::Create(L"Bench");
        for (const wchar_t* name : {L"Bench.Root", L"Bench.Panel", L"Bench.Group", L"Bench.Button"})
            factory->RegisterControlCreateFunction(name,
                                                   &TQ::LControl::CreateFromDescriptor<FactoryBenchControl>);
        app.SetControlFactory(factory);
        root = BenchDescriptor(nullptr, L"Bench.Root", L"root");
        for (int p = 0; p < 10; ++p) {
            const RCPtr<LControlDescriptor> panel =
                BenchDescriptor(root, L"Bench.Panel", WString::Format(L"panel%d", p));
            for (int g = 0; g < 10; ++g) {
                const RCPtr<LControlDescriptor> group =
                    BenchDescriptor(panel, L"Bench.Group", WString::Format(L"group%d", g));
                for (int b = 0; b < 19; ++b)
                    BenchDescriptor(group, L"Bench.Button", WString::Format(L"button%d", b));
            }
        }
    }
    ~FactoryBenchSetup() { app.SetControlFactory(nullptr); }

    RCPtr<TQ::LControl> Make() { return factory->CreateControl(root, nullptr); }

    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
    RCPtr<TQ::LControlFactory> factory;
    RCPtr<LControlDescriptor> root;
};

// Counts the controls of a tree.
int64_t CountBenchControls(const TQ::LControl& control) {
    int64_t count = 1;
    for (uint32_t i = 0; i < control.GetChildren().GetCount(); ++i)
        count += CountBenchControls(*control.GetChildren().GetAt(i));
    return count;
}

void BM_CreateControlTree(benchmark::State& state) {
    FactoryBenchSetup setup;
    int64_t controls = 0;
    for (auto _ : state) {
        RCPtr<TQ::LControl> tree = setup.Make();
        state.PauseTiming();
        controls = CountBenchControls(*tree);
        tree->Close();
        tree = nullptr;
        state.ResumeTiming();
    }
    state.counters["controls"] = static_cast<double>(controls);
}
BENCHMARK(BM_CreateControlTree)->Unit(benchmark::kMillisecond);

void BM_ReleaseControlTree(benchmark::State& state) {
    FactoryBenchSetup setup;
    for (auto _ : state) {
        state.PauseTiming();
        RCPtr<TQ::LControl> tree = setup.Make();
        state.ResumeTiming();
        tree->Close();
        tree = nullptr;
    }
}
BENCHMARK(BM_ReleaseControlTree)->Unit(benchmark::kMillisecond);

} // namespace
