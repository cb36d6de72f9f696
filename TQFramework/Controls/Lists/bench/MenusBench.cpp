// The bar's "File" menu given to its pop-up (a copy with its two sub-menus,
// key texts from the bindings, the rows, the widths measured by the Cairo
// renderer; floor: the copy and the same texts measured); a checked list of
// 10,000 items checked and unchecked item by item (floor: the flags set in a
// plain array); and one scroll step, a wheel notch over a checked list of
// 100 and of 10,000 items (floor: the nine rows taking the records of the
// rows it moves), which must stay within 1.2 times the 100-item figure.
#include "TQFramework/ControlBase/Input/GlobalHotKeyManager.h"
#include "TQFramework/ControlBase/Input/MenuItemDescriptor.h"
#include "TQFramework/ControlBase/MouseWheelParam.h"
#include "TQFramework/Controls/Lists/tests/MenusTestSupport.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/MeasurementRenderer.h"
#include "testing/BenchFloor.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using TQ::RCPtr;
using TQTest::ControlHarness;
namespace Menus = TQTest::Menus;
namespace Lists = TQTest::Lists;

// The ground with the program's bar, measured and painted by Cairo, with
// the program's bindings of "Open Program " and "Save Program ".
std::unique_ptr<Menus::MenuFixture> OpenBar() {
    Menus::MenuFixture::Options options;
    options.cairo = true;
    options.font = Menus::kCairoMenuFont;
    options.beforeOpen = [](ControlHarness& harness) {
        TQ::HotKeyMap& keys = harness.App().GetHotKeyManager().GetBindings();
        keys.AddBinding(TQ::KeyCode::FromString(TQ::WString(L"Ctrl+VKEY_O")),
                        L"NID_MENU_FILE_LOAD_PRESET_FROM_FILE");
        keys.AddBinding(TQ::KeyCode::FromString(TQ::WString(L"Ctrl+VKEY_S")),
                        L"NID_MENU_FILE_SAVE_PRESET_TO_FILE");
    };
    return std::make_unique<Menus::MenuFixture>(options);
}

// A checked list "list" of count items in the lists' view of 8.5 rows.
std::unique_ptr<Menus::MenuFixture> OpenCheckedList(uint32_t count) {
    Menus::MenuFixture::Options options;
    options.bar = false;
    options.more =
        ", " + TQTest::BasicControls::SubControl("list", "Framework.CheckedListBox", "Checked", Lists::kListX,
                                                 Lists::kListY, Lists::kListWidth, Lists::kListHeight);
    auto fixture = std::make_unique<Menus::MenuFixture>(options);
    if (const RCPtr<TQ::LCheckedListBox> list = fixture->harness.FindAs<TQ::LCheckedListBox>(L"list"))
        list->SetItemTexts(Lists::NumberedTexts(count));
    return fixture;
}

// The labels and key texts of menu and its sub-menus.
void CollectTexts(const TQ::LMenuDescriptor& menu, std::vector<TQ::WString>& texts) {
    for (uint32_t i = 0; i < menu.GetItemCount(); ++i) {
        const RCPtr<TQ::LMenuItemDescriptor> entry = menu.GetItemAt(i);
        texts.push_back(entry->label);
        if (!entry->hotKeyText.IsEmpty())
            texts.push_back(entry->hotKeyText);
    }
}

void BM_SetFileMenu(benchmark::State& state) {
    const auto fixture = OpenBar();
    if (!fixture->file || !fixture->file->GetPopupMenu()) {
        state.SkipWithError("no File menu");
        return;
    }
    const RCPtr<TQ::LPopupMenu> popup = fixture->file->GetPopupMenu();
    // The owner's menu, without the key texts its pop-up gave its copy.
    const RCPtr<TQ::LMenuDescriptor> menu = fixture->bar->GetMenuDescriptor(0)->Clone();
    for (uint32_t i = 0; i < menu->GetItemCount(); ++i)
        menu->GetItemAt(i)->hotKeyText = TQ::WString();
    for (auto _ : state)
        popup->SetMenuDescriptor(menu);
    const uint32_t open =
        static_cast<uint32_t>(Menus::EntryIndex(*popup->GetMenuDescriptor(), L"Open Program "));
    if (popup->GetEntry(open)->hotKeyText != TQ::WString(L"Ctrl+O") || popup->GetItemCount() != 9)
        state.SkipWithError("the menu did not show with its key texts");
    state.counters["entries"] = popup->GetItemCount();
    // Floor: the copy, and the labels and key texts measured once each.
    const RCPtr<TQ::LMeasurementRenderer> measurer = fixture->harness.App().GetMeasurementRenderer();
    const RCPtr<TQ::LFont> font = popup->GetItemControl(0)->GetFont();
    std::vector<TQ::WString> texts;
    CollectTexts(*popup->GetMenuDescriptor(), texts);
    TQ::Testing::ReportFloor(state, [&] {
        const RCPtr<TQ::LMenuDescriptor> copy = menu->Clone();
        benchmark::DoNotOptimize(copy.Get());
        float widest = 0.0f;
        for (const TQ::WString& text : texts)
            widest = std::max(widest, measurer->MeasureText(text, font).width);
        benchmark::DoNotOptimize(widest);
    });
}
BENCHMARK(BM_SetFileMenu)->Unit(benchmark::kMicrosecond);

void BM_CheckEveryItem(benchmark::State& state) {
    const auto count = static_cast<uint32_t>(state.range(0));
    const auto fixture = OpenCheckedList(count);
    const RCPtr<TQ::LCheckedListBox> list = fixture->harness.FindAs<TQ::LCheckedListBox>(L"list");
    if (!list || list->GetItemCount() != count) {
        state.SkipWithError("no checked list");
        return;
    }
    bool on = false;
    for (auto _ : state) {
        on = !on;
        for (uint32_t i = 0; i < count; ++i)
            list->SetItemChecked(i, on);
    }
    if (list->GetCheckedCount() != (on ? static_cast<int32_t>(count) : 0))
        state.SkipWithError("the count went wrong");
    state.counters["items"] = count;
    // Floor: the same flags in a plain array, counted as they change.
    std::vector<uint8_t> flags(count, 0);
    int32_t checked = 0;
    TQ::Testing::ReportFloor(state, [&] {
        on = !on;
        for (uint32_t i = 0; i < count; ++i) {
            if (flags[i] != (on ? 1 : 0)) {
                flags[i] = on ? 1 : 0;
                checked += on ? 1 : -1;
            }
        }
        benchmark::DoNotOptimize(checked);
    });
}
BENCHMARK(BM_CheckEveryItem)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CheckedWheelNotch(benchmark::State& state) {
    const auto count = static_cast<uint32_t>(state.range(0));
    const auto fixture = OpenCheckedList(count);
    const RCPtr<TQ::LCheckedListBox> list = fixture->harness.FindAs<TQ::LCheckedListBox>(L"list");
    if (!list || list->GetPoolSize() != 9 || !list->IsScrollBarShown(1)) {
        state.SkipWithError("no checked list of nine rows");
        return;
    }
    for (uint32_t i = 0; i < count; i += 2)
        list->SetItemChecked(i, true);
    // Half way down, a notch towards the user and one back, over the rows:
    // the wheel goes through the window to the list, which shows other
    // items, with other checks, in the same rows.
    list->EnsureItemVisible(count / 2);
    const uint32_t start = list->GetTopItem();
    const TQ::PointT<int32_t> over = Lists::ListFixture::RowPoint(4);
    bool down = false;
    for (auto _ : state) {
        down = !down;
        fixture->harness.Wheel(over, down ? TQ::LMouseWheelParam::kVerticalNegative
                                          : TQ::LMouseWheelParam::kVerticalPositive);
    }
    const uint32_t stop = list->GetTopItem();
    if (down ? stop <= start : stop != start)
        state.SkipWithError("the wheel did not scroll the list");
    const uint32_t rows = down ? stop - start : 1;
    state.counters["items"] = count;
    state.counters["rows"] = rows;
    // Floor: the nine rows taking the records of a notch on and back.
    TQ::Testing::ReportFloor(state, [&] {
        down = !down;
        const uint32_t top = start + (down ? rows : 0);
        for (uint32_t k = 0; k < list->GetPoolSize(); ++k)
            list->GetItemControl(k)->SetItem(list->GetItem(top + k), true);
    });
}
BENCHMARK(BM_CheckedWheelNotch)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace
