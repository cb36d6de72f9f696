// Descriptors for the tests of combo boxes: the classes registered under
// their type names with a harness (with the lists and the text controls),
// combo boxes whose seven looks are the first seven button looks (each of its
// own colour), whose list is the lists' tests' list with rows of 20, as wide
// as the combo box, hidden and drawn outside it, with an optional maximum
// height and an optional text box, and a combo box "combo" on a ground with
// items from its string table. Header-only; shared by the tests, the GUI
// tests and the benchmarks of the combo boxes.
#pragma once

#include "TQFramework/Controls/Lists/ComboBox.h"
#include "TQFramework/Controls/Lists/tests/ListsTestSupport.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/ControlHarness.h"

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace TQTest::Combos {

using BasicControls::CreateParam;
using BasicControls::CreateParams;
using BasicControls::StringEntry;
using BasicControls::StringTable;
using BasicControls::SubControl;
using Lists::kRowHeight;

// The look of a combo box at a look index: the button look of that index.
inline uint32_t ComboLookRgb(uint32_t index) {
    return BasicControls::ButtonLookRgb(index);
}

// The lists and their text controls, and the combo box under both of its
// type names.
inline void RegisterComboClasses(ControlHarness& harness) {
    Lists::RegisterListClasses(harness);
    harness.Register<TQ::LComboBox>(L"Framework.ComboBox");
    harness.Register<TQ::LComboBox>(L"Framework.ComboTextBox");
}

// A combo box's skin.
struct ComboSkin {
    std::string name = "Combo";
    // The list's maximum height in its descriptor (0: none).
    double listMaximum = 0.0;
    // A text box "textBox" over the field but for the 20 units at its right.
    bool textBox = false;
    // The width of the text box (the field's width less the arrow).
    double textBoxWidth = 100.0;
    // Without it the combo box has nothing to open.
    bool listBox = true;
};

inline std::string ComboSkinJson(const ComboSkin& skin) {
    // The list: as wide as the combo box, hidden, drawn outside it; opening
    // places it on the y axis.
    LayoutRecordJson list;
    list.x.sizeReference = "parent";
    list.x.sizeRelOffset = 1.0f;
    list.y.size = 100;
    list.y.maxSize = skin.listMaximum;
    list.clip = false;
    list.visible = false;
    std::string children;
    if (skin.listBox)
        children = R"({"name": "listBox", "class": "Framework.ListBox", "skin": "List", "layout": )" +
                   LayoutJson(list) + "}";
    if (skin.textBox)
        children += (children.empty() ? "" : ", ") +
                    TextControls::TextBoxRecord("textBox", 0, 0, skin.textBoxWidth, 20);
    return R"(, {"class": "Framework.ComboBox", "skin": ")" + skin.name + R"(", "lookList": )" +
           BasicControls::ButtonLookList(TQ::LComboBox::kLookCount) + R"(, "subControls": [)" + children +
           "]}";
}

// The string-table member (preceded by a comma) of the items "ITEM.00" ...
inline std::string ItemStrings(const std::vector<std::string>& items, std::vector<StringEntry> more = {}) {
    for (size_t i = 0; i < items.size(); ++i) {
        char id[32];
        std::snprintf(id, sizeof id, "ITEM.%02zu", i);
        more.push_back({id, items[i]});
    }
    return StringTable(more);
}

// "A", "B" ... or "Item 0", "Item 1" ... as many as count.
inline std::vector<std::string> ItemNames(uint32_t count) {
    std::vector<std::string> names;
    for (uint32_t i = 0; i < count; ++i)
        names.push_back("Item " + std::to_string(i));
    return names;
}

// A combo box "combo" of 120 x 20 on a ground of 300 x groundHeight (the
// window's size), with items from its string table.
struct ComboFixture {
    struct Options {
        int32_t groundHeight = 240;
        double x = 10;
        double y = 10;
        std::vector<std::string> items = {"OFF", "ON"};
        // More members of the combo box's record (create parameters), each
        // preceded by a comma.
        std::string more;
        ComboSkin skin;
        // More sub-control records of the ground, each preceded by a comma.
        std::string siblings;
        // Runs before the classes are registered: a test's own class under
        // a framework type name wins.
        std::function<void(ControlHarness&)> registerFirst;
        bool cairo = false;
        // Asks the combo box for its list at once (which makes it); without
        // it the list waits until something opens or asks for it.
        bool askForList = true;
    };
    ComboFixture() : ComboFixture(Options()) {}
    explicit ComboFixture(const Options& options) : harness(WindowOf(options)) {
        if (options.registerFirst)
            options.registerFirst(harness);
        RegisterComboClasses(harness);
        const std::string record =
            SubControl("combo", "Framework.ComboBox", options.skin.name, options.x, options.y, 120, 20,
                       (options.items.empty() ? std::string() : ItemStrings(options.items)) + options.more);
        std::string error;
        loaded =
            harness.LoadDescriptor(Lists::ListDescriptor(300, options.groundHeight, record + options.siblings,
                                                         Lists::RowTemplate(), ComboSkinJson(options.skin)),
                                   &error) == S_OK;
        EXPECT_TRUE(loaded) << error;
        if (!loaded)
            return;
        EXPECT_TRUE(harness.Open(L"main"));
        combo = harness.FindAs<TQ::LComboBox>(L"combo");
        EXPECT_TRUE(combo);
        if (combo && options.askForList)
            list = combo->GetListBox();
    }
    static ControlHarness::Options WindowOf(const Options& options) {
        ControlHarness::Options window;
        window.width = 300;
        window.height = options.groundHeight;
        window.cairo = options.cairo;
        return window;
    }
    // The middle of the field, in the window.
    TQ::PointT<int32_t> Field() const {
        const TQ::PointT<double> at = combo->GetWindowPosition();
        return {static_cast<int32_t>(at.x) + 40, static_cast<int32_t>(at.y) + 10};
    }
    // A point of row k of the open list (from its top row), in the window.
    TQ::PointT<int32_t> Row(int32_t k) const {
        const TQ::PointT<double> at = list->GetWindowPosition();
        return {static_cast<int32_t>(at.x) + 30, static_cast<int32_t>(at.y + kRowHeight * k) + 10};
    }

    ControlHarness harness;
    bool loaded = false;
    TQ::RCPtr<TQ::LComboBox> combo;
    TQ::RCPtr<TQ::LListBox> list;
};

} // namespace TQTest::Combos
