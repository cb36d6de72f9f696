// The program's generated application descriptor: read from memory (parse
// and read of the whole tree), loaded as start-up loads it (a new control
// factory reading it from the program's resources), and the main window's
// control tree built from it in each skin with the program's real
// registrations, the way the program builds its window (the previous tree
// closed first); the whole window repainted by the Cairo renderer into an
// offscreen image of each skin's size; and the resident memory of the
// process holding the window with both sequencer grids filled.
#include "Panel/Main/ApplicationControlTypes.h"
#include "Panel/UI/PresetEditorCommon/ColorPaletteView.h"
#include "Panel/UI/PresetEditorCommon/ColorSelectorComboView.h"
#include "Panel/UI/PresetEditorCommon/DrumSequencerEditView.h"
#include "Panel/UI/PresetEditorCommon/KeySequencerEditView.h"
#include "Panel/UI/PresetEditorCommon/SequencerView.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinReader.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Containers/TabControl.h"
#include "TQFramework/Controls/FrameworkControlTypes.h"
#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Notification/NotificationCenter.h"
#include "TQFramework/Notification/NotificationCenterManager.h"
#include "TQFramework/Utilities/Storage/FileOrResource.h"
#include "testing/BenchFloor.h"
#include "testing/PeakMemory.h"
#include "testing/app/EngineTestApp.h"
#include "testing/ui/ControlHarness.h"
#include "testing/ui/MemorySkinLoader.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

using Json = TQ::JsonSkinReader::Json;
using TQTest::CountControls;

const std::string& Text() {
    static const std::string text = [] {
        const void* data = nullptr;
        uint32_t size = 0;
        if (TQ::LoadResourceData(L"APPLICATION_DSC", L"TQJSON", data, size) != S_OK || data == nullptr)
            return std::string();
        return std::string(static_cast<const char*>(data), size);
    }();
    return text;
}

void BM_ReadGeneratedDescriptor(benchmark::State& state) {
    const std::string& text = Text();
    TQTest::MemorySkinLoader loader;
    size_t controlSkins = 0;
    for (auto _ : state) {
        const Json document = Json::parse(text, nullptr, true, false);
        TQ::JsonSkinReader reader(L"::", nullptr, loader);
        benchmark::DoNotOptimize(reader.ReadApplication(document));
        controlSkins = document["controls"].size();
    }
    state.counters["bytes"] = static_cast<double>(text.size());
    state.counters["controlSkins"] = static_cast<double>(controlSkins);
    state.SetLabel("target: under 150 ms");
}
BENCHMARK(BM_ReadGeneratedDescriptor)->Unit(benchmark::kMillisecond);

// The descriptor as start-up loads it before the main window is made: a new
// control factory (made and released outside the timing) reads the
// program's resource through the JSON storage, both skins. A load that does
// not give both skins from JSON fails the benchmark. Floor: the JSON
// library going over the same text without building anything.
void BM_LoadSkinsAtStart(benchmark::State& state) {
    const TQ::SkinWorkspace workspace{TQ::WString()};
    for (auto _ : state) {
        state.PauseTiming();
        TQ::RCPtr<TQ::LControlFactory> factory = TQ::LControlFactory::Create(L"Bench", workspace);
        state.ResumeTiming();
        const HRESULT result = factory->LoadSkins(TQ::WString(L"::"), 9);
        state.PauseTiming();
        const bool loaded = SUCCEEDED(result) &&
                            factory->GetLoadMode() == TQ::LControlFactory::kLoadedFromJson &&
                            factory->GetSkinCount() == 2;
        factory = nullptr;
        if (!loaded) {
            state.SkipWithError("the program's descriptor did not load both skins from its resource");
            return;
        }
        state.ResumeTiming();
    }
    const std::string& text = Text();
    state.counters["bytes"] = static_cast<double>(text.size());
    TQ::Testing::ReportFloor(state, [&] { benchmark::DoNotOptimize(Json::accept(text)); });
}
BENCHMARK(BM_LoadSkinsAtStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a built tree holds of its own: layouts it does not share with its
// descriptor (copies), and notification registrations its controls hold.
struct TreeHoldings {
    uint32_t ownLayouts = 0;
    int64_t registrations = 0;
};
void AddHoldings(const TQ::LControl& control, TreeHoldings& holdings) {
    const TQ::LControlDescriptor* descriptor = control.GetDescriptor().Get();
    if (!descriptor || control.GetLayout().Get() != descriptor->GetLayout().Get())
        ++holdings.ownLayouts;
    holdings.registrations += control.TQ::LNotificationClient::GetRegistrationCount();
    const auto& children = control.GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i)
        AddHoldings(*children.GetAt(i), holdings);
}

// The first control of class T in the tree below control (with showing,
// the first that shows), or null.
template <class T>
TQ::RCPtr<T> FindOfClass(const TQ::RCPtr<TQ::LControl>& control, bool showing = false) {
    if (T* found = dynamic_cast<T*>(control.Get()); found && (!showing || control->IsShowing(true)))
        return TQ::RCPtr<T>(found);
    const auto& children = control->GetChildren();
    for (uint32_t i = 0; i < children.GetCount(); ++i)
        if (TQ::RCPtr<T> found = FindOfClass<T>(children.GetAt(i), showing))
            return found;
    return nullptr;
}

// The program's main window as the program makes it: a harness whose
// application hosts the program's engine, the program's registrations, the
// generated descriptor read with skin (0 high density, 1 standard) current,
// in a window of that skin's size; with cairo it paints through the
// program's Cairo renderer into an offscreen image of that size.
class MainWindow {
public:
    MainWindow(int32_t skin, bool cairo) {
        TQTest::ControlHarness::Options options;
        options.width = skin == 0 ? 2332 : 1166;
        options.height = skin == 0 ? 1598 : 799;
        options.cairo = cairo;
        options.makeApp = [](TQTest::FakeClock& clock) -> std::unique_ptr<TQTest::FakeFrameworkApp> {
            return std::make_unique<TQTest::EngineTestApp>(clock);
        };
        m_harness = std::make_unique<TQTest::ControlHarness>(options);
        TQ::StringArray classNames;
        TQ::RegisterFrameworkControlTypes(m_harness->Factory(), classNames);
        RegisterApplicationControlTypes(m_harness->Factory());
        // The skin made current as start-up makes it, with the skin's
        // default font (without it no text is drawn).
        if (m_harness->LoadDescriptor(Text(), &m_error) == S_OK && m_harness->App().SetSkin(skin) != S_OK)
            m_error = "the descriptor has no skin " + std::to_string(skin);
    }

    // Whether the descriptor read; when not, state is skipped with the
    // reader's error.
    bool Read(benchmark::State& state) const {
        if (m_error.empty())
            return true;
        state.SkipWithError(("the descriptor does not read: " + m_error).c_str());
        return false;
    }
    TQTest::ControlHarness& Harness() { return *m_harness; }
    TQTest::RecordingEngine& Engine() {
        return static_cast<TQTest::EngineTestApp&>(m_harness->App()).Engine();
    }

    // The main control made the window's root (the previous one closed).
    TQ::RCPtr<TQ::LControl> Open() { return m_harness->Open(L"mainControl"); }
    // Idle periods until the application centre's queue is empty (at most
    // a few), so the engine's reports reach the panels.
    void Pump() {
        const TQ::RCPtr<TQ::LNotificationCenter> center = TQ::GetApplicationNotificationCenter();
        for (int32_t period = 0; period < 8; ++period) {
            m_harness->RunIdle();
            if (!center || center->GetCount() == 0)
                break;
        }
    }

private:
    std::unique_ptr<TQTest::ControlHarness> m_harness;
    std::string m_error;
};

// Argument: the skin (0 high density, 1 standard). Counters: the layouts
// the tree holds of its own (not shared with its descriptor), the
// notification registrations its controls hold, the distributors of the
// process that hold registrations, and the registrations once a shown combo
// box's list (of list_rows rows) is open, then once a colour palette is
// made as well.
void BM_BuildMainControl(benchmark::State& state) {
    const int32_t skin = static_cast<int32_t>(state.range(0));
    MainWindow window(skin, false);
    if (!window.Read(state))
        return;
    uint32_t controls = 0;
    TreeHoldings holdings;
    for (auto _ : state) {
        const TQ::RCPtr<TQ::LControl> main = window.Open();
        if (!main) {
            state.SkipWithError("no main control");
            return;
        }
        controls = CountControls(*main);
        state.PauseTiming();
        holdings = TreeHoldings();
        AddHoldings(*main, holdings);
        state.ResumeTiming();
    }
    state.counters["controls"] = static_cast<double>(controls);
    state.counters["own_layouts"] = static_cast<double>(holdings.ownLayouts);
    state.counters["registrations"] = static_cast<double>(holdings.registrations);
    state.counters["distributors"] = static_cast<double>(TQ::LNotificationDistributor::GetDistributorListCount());
    // What the drop-downs add once opened: a shown combo box's list with
    // its rows, then a colour palette as well.
    const TQ::RCPtr<TQ::LControl> main = window.Open();
    const TQ::RCPtr<TQ::LComboBox> combo = main ? FindOfClass<TQ::LComboBox>(main, true) : nullptr;
    const TQ::RCPtr<LColorSelectorComboView> selector =
        main ? FindOfClass<LColorSelectorComboView>(main) : nullptr;
    if (combo && selector) {
        combo->ShowDropDown(true);
        const TQ::RCPtr<TQ::LListBox>& list = combo->GetListBox();
        state.counters["list_rows"] = list ? static_cast<double>(list->GetPoolSize()) : 0.0;
        state.counters["registrations_list_open"] = static_cast<double>(TQTest::CountRegistrations(*main));
        selector->GetPalette();
        state.counters["registrations_palette_too"] = static_cast<double>(TQTest::CountRegistrations(*main));
    }
    state.SetLabel(skin == 0 ? "high density; target: under 100 ms" : "standard; target: under 100 ms");
}
BENCHMARK(BM_BuildMainControl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same build after ten builds of the other skin in this process, each
// closed again (in a harness of its own, as a second window of the program
// would): whatever those builds leave behind that a build walks or searches
// shows as time here. Argument: the skin built in the loop.
void BM_BuildMainControlAfterOtherSkin(benchmark::State& state) {
    const int32_t skin = static_cast<int32_t>(state.range(0));
    {
        MainWindow other(1 - skin, false);
        if (!other.Read(state))
            return;
        for (int32_t build = 0; build < 10; ++build)
            if (!other.Open()) {
                state.SkipWithError("no main control in the other skin");
                return;
            }
    }
    MainWindow window(skin, false);
    if (!window.Read(state))
        return;
    for (auto _ : state) {
        if (!window.Open()) {
            state.SkipWithError("no main control");
            return;
        }
    }
    state.counters["distributors"] = static_cast<double>(TQ::LNotificationDistributor::GetDistributorListCount());
    state.counters["control_descriptors"] = static_cast<double>(TQ::LControlDescriptor::Registry().GetCount());
    state.SetLabel(skin == 0 ? "high density; target: under 100 ms" : "standard; target: under 100 ms");
}
BENCHMARK(BM_BuildMainControlAfterOtherSkin)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A program with notes in the key sequencer and steps in the drum
// sequencer: a note of length 1 to 4 starting on every step (its
// continuations included) and every other drum cell lit.
std::vector<TQ::ParamValue> SequencerProgram() {
    using KeyView = TQ::LKeySequencerEditView;
    using DrumView = TQ::LDrumSequencerEditView;
    // The key sequencer's first note slot (the sequencer page's first id
    // and the key sequencer's offset in it).
    constexpr int32_t kFirstSlotID = 191 + TQ::LSequencerView::kKeySequencerOffset;
    std::vector<std::vector<uint8_t>> slots(KeyView::kSlotCount, std::vector<uint8_t>{0, 0, 0});
    std::vector<int32_t> used(KeyView::kStepCount, 0);
    for (int32_t step = 0; step < KeyView::kStepCount; ++step) {
        const uint8_t pitch = static_cast<uint8_t>(36 + (step * 7) % 60);
        const int32_t length = 1 + step % 4;
        for (int32_t i = 0; i < length && step + i < KeyView::kStepCount; ++i) {
            int32_t& count = used[static_cast<size_t>(step + i)];
            if (count < KeyView::kSlotsPerStep)
                slots[static_cast<size_t>((step + i) * KeyView::kSlotsPerStep + count++)] = {
                    pitch, 100, static_cast<uint8_t>(i == 0 ? length : 127)};
        }
    }
    std::vector<TQ::ParamValue> values;
    for (int32_t slot = 0; slot < KeyView::kSlotCount; ++slot)
        values.emplace_back(kFirstSlotID + slot,
                            TQ::Variant::FromBytes(slots[static_cast<size_t>(slot)].data(), 3));
    for (int32_t offset = 0; offset < DrumView::kCellCount; ++offset) {
        const uint8_t velocity = offset % 2 == 0 ? static_cast<uint8_t>(1 + offset % 127) : 0;
        values.emplace_back(DrumView::kFirstStepID + offset, TQ::Variant::FromBytes(&velocity, 1));
    }
    return values;
}

// Lit cells of the drum grid (its kept state: no cell is made for it).
int32_t LitDrumCells(const TQ::LDrumSequencerEditView& view) {
    int32_t lit = 0;
    for (int32_t pad = 0; pad < TQ::LDrumSequencerEditView::kPadCount; ++pad)
        for (int32_t step = 0; step < TQ::LDrumSequencerEditView::kStepCount; ++step)
            lit += view.IsCellOn(pad, step) ? 1 : 0;
    return lit;
}

// The floor of a paint of the whole window: every pixel written once.
void ReportWindowFloor(benchmark::State& state, int32_t width, int32_t height) {
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    TQ::Testing::ReportFloor(state, [&] {
        std::fill(pixels.begin(), pixels.end(), 0xFF102030u);
        benchmark::DoNotOptimize(pixels.data());
        benchmark::ClobberMemory();
    });
}

// A full repaint of the main window (every control with its looks, the
// whole window as the region) by the Cairo renderer into the offscreen
// image, after a program with sequencer steps was loaded. Argument: the
// skin (0 high density, 2332 x 1598; 1 standard, 1166 x 799).
void BM_PaintMainWindow(benchmark::State& state) {
    const int32_t skin = static_cast<int32_t>(state.range(0));
    MainWindow window(skin, true);
    if (!window.Read(state))
        return;
    const TQ::RCPtr<TQ::LControl> main = window.Open();
    if (!main) {
        state.SkipWithError("no main control");
        return;
    }
    window.Engine().SetParamValueList(SequencerProgram());
    window.Pump();
    if (window.Harness().Paint() != S_OK) {
        state.SkipWithError("the window does not paint");
        return;
    }
    // A window painted in earnest, its text drawn antialiased, shows
    // hundreds of colours; without its text it shows under two hundred.
    std::set<uint32_t> colours;
    const int32_t width = skin == 0 ? 2332 : 1166;
    const int32_t height = skin == 0 ? 1598 : 799;
    for (int32_t y = 0; y < height; y += 7)
        for (int32_t x = 0; x < width; x += 7)
            colours.insert(window.Harness().Pixel(x, y));
    if (colours.size() < 256) {
        state.SkipWithError(
            ("the painted window shows only " + std::to_string(colours.size()) + " colours").c_str());
        return;
    }
    for (auto _ : state)
        window.Harness().Paint();
    state.counters["controls"] = static_cast<double>(CountControls(*main));
    state.counters["colours"] = static_cast<double>(colours.size());
    ReportWindowFloor(state, width, height);
    state.SetLabel(skin == 0 ? "high density; target: under 25 ms" : "standard; target: under 8 ms");
}
BENCHMARK(BM_PaintMainWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The user's first switch to the SEQUENCER page of a window just built with
// a program of key notes and drum steps loaded: the tab selected and the
// window painted (Cairo, offscreen) until the page shows. Each iteration
// builds a new window untimed. Argument: the skin (0 high density, 1
// standard).
void BM_FirstSwitchToSequencer(benchmark::State& state) {
    const int32_t skin = static_cast<int32_t>(state.range(0));
    MainWindow window(skin, true);
    if (!window.Read(state))
        return;
    // The switch's two parts: the tab selected (the page shown, its grids'
    // cells made) and the paint.
    double selectMs = 0.0;
    double paintMs = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        const TQ::RCPtr<TQ::LControl> main = window.Open();
        TQ::RCPtr<TQ::LTabControl> tabs = main ? FindOfClass<TQ::LTabControl>(main) : nullptr;
        if (!tabs) {
            state.SkipWithError("no main control with a tab control");
            return;
        }
        window.Engine().SetParamValueList(SequencerProgram());
        window.Pump();
        window.Harness().Paint();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (tabs->SelectTab(L"sequencer") != S_OK) {
            state.SkipWithError("no sequencer tab");
            return;
        }
        const auto selected = std::chrono::steady_clock::now();
        window.Harness().Paint();
        const auto painted = std::chrono::steady_clock::now();
        state.PauseTiming();
        selectMs += std::chrono::duration<double, std::milli>(selected - start).count();
        paintMs += std::chrono::duration<double, std::milli>(painted - selected).count();
        if (TQ::RCPtr<TQ::LKeySequencerEditView> keys = FindOfClass<TQ::LKeySequencerEditView>(main);
            !keys || !keys->IsShowing()) {
            state.SkipWithError("the sequencer page does not show");
            return;
        }
        state.ResumeTiming();
    }
    state.counters["select_ms"] = selectMs / static_cast<double>(state.iterations());
    state.counters["paint_ms"] = paintMs / static_cast<double>(state.iterations());
    ReportWindowFloor(state, skin == 0 ? 2332 : 1166, skin == 0 ? 1598 : 799);
    state.SetLabel(skin == 0 ? "high density; target: under 15 ms" : "standard; target: under 10 ms");
}
BENCHMARK(BM_FirstSwitchToSequencer)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(TQ::Testing::Iterations(5));

// A click on a page tab of the main window until the new page shows: the
// press and release on the tab's button, an idle period (the passes that
// follow a click) and a repaint of the whole window by the Cairo renderer (an
// upper bound of what the window repaints). Alternates between the first two
// pages, neither of them the sequencer's. Argument: the skin (0 high
// density, 1 standard).
void BM_SwitchPage(benchmark::State& state) {
    const int32_t skin = static_cast<int32_t>(state.range(0));
    MainWindow window(skin, true);
    if (!window.Read(state))
        return;
    const TQ::RCPtr<TQ::LControl> main = window.Open();
    const TQ::RCPtr<TQ::LTabControl> tabs = main ? FindOfClass<TQ::LTabControl>(main) : nullptr;
    if (!tabs || tabs->GetTabCount() < 2) {
        state.SkipWithError("no page tabs");
        return;
    }
    window.Harness().Paint();
    // The centre of each of the first two tab buttons, in window pixels.
    TQ::PointT<int32_t> centres[2];
    for (int32_t i = 0; i < 2; ++i) {
        const TQ::RCPtr<TQ::LControl> button = tabs->GetTabButtonAt(i);
        if (!button) {
            state.SkipWithError("a page tab has no button");
            return;
        }
        const TQ::PointT<double> at = button->GetWindowPosition();
        const TQ::RectT<double>& bounds = button->GetBounds();
        centres[i] = TQ::PointT<int32_t>(static_cast<int32_t>(at.x + bounds.width / 2),
                                         static_cast<int32_t>(at.y + bounds.height / 2));
    }
    int32_t next = tabs->GetSelectedIndex() == 1 ? 0 : 1;
    for (auto _ : state) {
        window.Harness().Click(centres[next]);
        window.Harness().RunIdle();
        window.Harness().Paint();
        if (tabs->GetSelectedIndex() != next) {
            state.SkipWithError("the click did not switch the page");
            return;
        }
        next = 1 - next;
    }
    state.SetLabel(skin == 0 ? "high density; target: under 15 ms" : "standard; target: under 10 ms");
}
BENCHMARK(BM_SwitchPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The resident memory of the process holding the main window with both
// sequencer grids filled (a program with key notes and drum steps loaded),
// and what makes it up: the process before the descriptor is read (code,
// libraries, embedded resources), the descriptor read with its two skins,
// and the window, as resident rises and as the heap they hold; and how many
// of the window's controls the two grids are.
// Built once; the timed loop only reads the figure. The process's figures
// hold what earlier benchmarks of the run left: run it alone
// (--benchmark_filter=MainWindowResident/1). Argument: the skin (0 high
// density, 1 standard).
void BM_MainWindowResident(benchmark::State& state) {
    using TQ::Testing::PeakMemory;
    const int32_t skin = static_cast<int32_t>(state.range(0));
    PeakMemory::Restart();
    const int64_t residentStart = PeakMemory::ResidentKiB();
    const int64_t heapStart = PeakMemory::HeapInUseBytes();
    MainWindow window(skin, false);
    if (!window.Read(state))
        return;
    PeakMemory::Restart();
    const int64_t residentRead = PeakMemory::ResidentKiB();
    const int64_t heapRead = PeakMemory::HeapInUseBytes();
    const TQ::RCPtr<TQ::LControl> main = window.Open();
    if (!main) {
        state.SkipWithError("no main control");
        return;
    }
    window.Engine().SetParamValueList(SequencerProgram());
    window.Engine().ClearWrites();
    window.Pump();
    TQ::RCPtr<TQ::LKeySequencerEditView> keys = FindOfClass<TQ::LKeySequencerEditView>(main);
    TQ::RCPtr<TQ::LDrumSequencerEditView> drums = FindOfClass<TQ::LDrumSequencerEditView>(main);
    if (!keys || !drums || keys->GetShownNoteCount() < TQ::LKeySequencerEditView::kStepCount ||
        LitDrumCells(*drums) < TQ::LDrumSequencerEditView::kCellCount / 2) {
        state.SkipWithError("the program's steps did not reach both grids");
        return;
    }
    PeakMemory::Restart();
    const int64_t resident = PeakMemory::ResidentKiB();
    const int64_t heap = PeakMemory::HeapInUseBytes();
    for (auto _ : state)
        benchmark::DoNotOptimize(PeakMemory::ResidentKiB());
    uint32_t gridControls = 0;
    for (const TQ::RCPtr<TQ::LControl>& grid :
         {TQ::RCPtr<TQ::LControl>(keys.Get()), TQ::RCPtr<TQ::LControl>(drums.Get())})
        gridControls += CountControls(*grid);
    const uint32_t controls = CountControls(*main);
    constexpr double kMiB = 1024.0 * 1024.0;
    state.counters["resident_MB"] = static_cast<double>(resident) / 1024.0;
    state.counters["process_MB"] = static_cast<double>(residentStart) / 1024.0;
    state.counters["descriptor_rise_MB"] = static_cast<double>(residentRead - residentStart) / 1024.0;
    state.counters["descriptor_heap_MB"] = static_cast<double>(heapRead - heapStart) / kMiB;
    state.counters["window_rise_MB"] = static_cast<double>(resident - residentRead) / 1024.0;
    state.counters["window_heap_MB"] = static_cast<double>(heap - heapRead) / kMiB;
    state.counters["controls"] = static_cast<double>(controls);
    state.counters["grid_controls"] = static_cast<double>(gridControls);
    state.SetLabel(skin == 0 ? "high density; target: under 60 MB" : "standard; target: under 60 MB");
}
BENCHMARK(BM_MainWindowResident)->Arg(1)->Arg(0)->Iterations(1);

} // namespace
