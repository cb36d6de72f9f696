// A key on its way through a panel of 300 controls that all have key
// bindings of their own: the focused control's bindings and OnKeyDown, then
// the offer to its 299 siblings in tab order (none takes it), then the
// application's hot keys; and Tab moving the focus on among them.
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/System/StringTable.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/RecordingControl.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

using TQ::RCPtr;

struct KeyPanel {
    KeyPanel() {
        TQ::StringTableEntryMap entries;
        entries[L"LHK.NID_KEY_BENCH_UNUSED"].texts[TQ::kLanguageEnglish] = L"Ctrl+VKEY_F12";
        const RCPtr<TQ::LStringTable> table(new TQ::LStringTable(entries));
        panel->SetBounds({0, 0, 600, 600});
        panel->SetNotFocusable(false);
        panel->Create();
        for (int i = 0; i < 300; ++i) {
            RCPtr<TQTest::RecordingControl> child =
                TQTest::MakeRecordingControl(panel, TQ::WString::Format(L"c%d", i).GetString());
            child->SetBounds({(i % 20) * 30.0, (i / 20) * 30.0, 28, 28});
            child->SetNotFocusable(false);
            child->EditLayout()->tabStop = 300 - i;
            child->SetStringTable(table);
            child->Create();
            children.push_back(child);
        }
        panel->GetChildren().MarkChanged();
    }
    ~KeyPanel() {
        children.clear();
        panel->Close();
    }

    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
    RCPtr<TQTest::RecordingControl> panel = TQTest::MakeRecordingControl(nullptr, L"panel");
    std::vector<RCPtr<TQTest::RecordingControl>> children;
};

void BM_UnboundKeyThroughSiblings(benchmark::State& state) {
    KeyPanel keys;
    keys.children[150]->SetFocus(true);
    const TQ::KeyCode key = TQ::KeyCode::FromVirtualKey(0x74, 0);
    for (auto _ : state) {
        RCPtr<TQ::LKeyParam> record;
        TQ::LKeyParam::Create(record, key, 1);
        benchmark::DoNotOptimize(keys.children[150]->OnKey(record));
    }
}
BENCHMARK(BM_UnboundKeyThroughSiblings)->Unit(benchmark::kMicrosecond);

void BM_TabAcrossThePanel(benchmark::State& state) {
    KeyPanel keys;
    keys.children[0]->SetFocus(true);
    const TQ::KeyCode tab = TQ::KeyCode::FromVirtualKey(9, 0);
    size_t at = 0;
    for (auto _ : state) {
        RCPtr<TQ::LKeyParam> record;
        TQ::LKeyParam::Create(record, tab, 1);
        // The focused child is the one before in tab order (tab stops run backwards).
        keys.children[at]->OnKey(record);
        at = at == 0 ? keys.children.size() - 1 : at - 1;
    }
}
BENCHMARK(BM_TabAcrossThePanel)->Unit(benchmark::kMicrosecond);

} // namespace
