// Descriptors for the tests of list boxes: the classes registered under their
// type names with a harness (with the text controls an item may edit with),
// the fourteen looks of a row (each of its own colour, showing its text in
// black) and the list's three, a row template of a given height (20 by
// default) whose width reaches the list's corner, a list "list" of a given
// size with its corner and bars on a ground, and a parent that owns its list
// as a drop-down list. Header-only; shared by the tests, the GUI tests and
// the benchmarks of the lists.
#pragma once

#include "TQFramework/Controls/Lists/DropDownListOwner.h"
#include "TQFramework/Controls/Lists/ListBox.h"
#include "TQFramework/Controls/Lists/ListBoxItem.h"
#include "TQFramework/Controls/Text/tests/TextControlsTestSupport.h"
#include "testing/ui/ControlHarness.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace TQTest::Lists {

using BasicControls::CreateParam;
using BasicControls::CreateParams;
using BasicControls::StringEntry;
using BasicControls::StringTable;
using BasicControls::SubControl;

// The row looks: 0 .. 13 of "Row0" ... "Row13".
inline uint32_t RowLookRgb(uint32_t index) {
    const uint32_t red = 0x30 + index * 12;
    const uint32_t green = 0xE0 - index * 9;
    const uint32_t blue = 0x40 + index * 7;
    return (red << 16) | (green << 8) | blue;
}
// The list's own looks: normal, disabled, focused.
constexpr uint32_t kListRgb = 0x102030;
constexpr uint32_t kListDisabledRgb = 0x505050;
constexpr uint32_t kListFocusedRgb = 0x103060;
constexpr uint32_t kListCornerRgb = 0x702070;
// A row's text lies this far in from its left, and from its top.
constexpr int32_t kRowTextInsetX = 4;
constexpr int32_t kRowTextInsetY = 3;
// The rows of the main fixture: 20 high in a view of 8.5 rows, 200 wide.
constexpr double kRowHeight = 20.0;
constexpr int32_t kListWidth = 200;
constexpr int32_t kListHeight = 170;
// Where the main fixture's list stands in the window.
constexpr int32_t kListX = 10;
constexpr int32_t kListY = 10;
// The rows' font, the text boxes': with the recording renderer each
// character is 10 wide.
inline const std::string& kRowFont = TextControls::kTextFont;
// The font of rows the Cairo renderer draws: a size of its own, since a font
// keeps the metrics of the renderer that first measured it (the lists
// measure their items' widths with the application's measuring renderer).
inline const std::string kCairoRowFont = R"(, "font": {"family": "DejaVu Sans", "size": 9})";

inline std::vector<SolidLookSpec> ListLooks() {
    std::vector<SolidLookSpec> looks;
    for (uint32_t i = 0; i < TQ::LListBoxItem::kLookCount; ++i) {
        SolidLookSpec look{"Row" + std::to_string(i), RowLookRgb(i), true};
        look.textInsetX = kRowTextInsetX;
        look.textInsetY = kRowTextInsetY;
        looks.push_back(look);
    }
    looks.push_back({"ListNormal", kListRgb});
    looks.push_back({"ListDisabled", kListDisabledRgb});
    looks.push_back({"ListFocused", kListFocusedRgb});
    looks.push_back({"ListCorner", kListCornerRgb});
    return looks;
}

// A parent whose child list is its drop-down list.
class ComboOwner : public TQ::LControl, public TQ::IDropDownListOwner {
public:
    ComboOwner(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name) : LControl(parent, name) {}
};

// The text controls (with the containers and basic controls), the list box,
// its item and "Test.ComboOwner".
inline void RegisterListClasses(ControlHarness& harness) {
    TextControls::RegisterTextClasses(harness);
    harness.Register<TQ::LListBox>(L"Framework.ListBox");
    harness.Register<TQ::LListBoxItem>(L"Framework.ListBoxItem");
    harness.Register<ComboOwner>(L"Test.ComboOwner");
}

// The row template.
struct RowTemplate {
    double height = kRowHeight;
    // The font member (a comma first), with "xOverflow" or "yOverflow" added
    // where the row sizes itself from its text.
    std::string font = kRowFont;
    // Sub-control records of the row's skin (an "editable" editor).
    std::string children;
    // The far edge of the row: the list's corner, so rows end at the bar.
    std::string widthReference = "corner";
    // A width of its own instead (with widthReference "self").
    double width = 0.0;
};

inline std::string RowTemplateJson(const RowTemplate& row) {
    LayoutRecordJson layout;
    layout.x.sizeReference = row.widthReference;
    layout.x.size = row.width;
    layout.y.size = row.height;
    return R"({"name": "templateItem", "class": "Framework.ListBoxItem", "skin": "Row", "layout": )" +
           LayoutJson(layout) + row.font + "}";
}

// The corner docked at the bottom right, 16 x 16, and the two bars along it,
// as the scroll views' tests dock them; the corner is a label, which never
// takes the focus.
inline std::string ListPartsJson() {
    using Containers::AxisSpec;
    using Containers::LayoutRecordJson;
    const AxisSpec cornerAxis{"parent", 1, 1, 0, true, "self", 0, Containers::kBarThickness};
    const AxisSpec alongStart{"parent", 0, 0, 0, true, "corner", 0, 0};
    const AxisSpec acrossFromCorner{"corner", 0, 0, 0, true, "parent", 1, 0};
    return R"({"name": "corner", "class": "Framework.Label", "skin": "ListCorner", "layout": )" +
           LayoutRecordJson(cornerAxis, cornerAxis) +
           R"(}, {"name": "vBar", "class": "Framework.ScrollBar", "skin": "Vertical", "layout": )" +
           LayoutRecordJson(acrossFromCorner, alongStart) +
           R"(}, {"name": "hBar", "class": "Framework.ScrollBar", "skin": "Horizontal", "layout": )" +
           LayoutRecordJson(alongStart, acrossFromCorner) + "}";
}

// The control skins of the lists ("List", with the row template row),
// the row ("Row", with the 14 looks) and the list's corner.
inline std::string ListSkinsJson(const RowTemplate& row = RowTemplate()) {
    std::string rowLooks = "[";
    for (uint32_t i = 0; i < TQ::LListBoxItem::kLookCount; ++i)
        rowLooks += (i == 0 ? "\"Row" : ", \"Row") + std::to_string(i) + "\"";
    rowLooks += "]";
    return R"(, {"class": "Framework.ListBox", "skin": "List", "lookList": ["ListNormal", "ListDisabled", )"
           R"("ListFocused"], "subControls": [)" +
           ListPartsJson() + ", " + RowTemplateJson(row) +
           R"(]}, {"class": "Framework.ListBoxItem", "skin": "Row", "lookList": )" + rowLooks +
           R"(, "subControls": [)" + row.children +
           R"(]}, {"class": "Framework.Label", "skin": "ListCorner", "lookList": ["ListCorner"]})";
}

// A list record: name at (x, y), width x height, of skin "List", with more
// members (create parameters, a string table; each preceded by a comma).
inline std::string ListRecord(const std::string& name, double x, double y, double width, double height,
                              const std::string& more = "", const std::string& skin = "List") {
    return SubControl(name, "Framework.ListBox", skin, x, y, width, height, more);
}

// The text controls' descriptor (TextControls::TextDescriptor: a ground
// "main" of width x height holding subControls, the looks and skins of the
// basic controls, the containers, the text box and the number field, a root
// "contextMenu" and the skin's string table skinStrings) with the looks of
// the lists, their skins (ListSkinsJson of row), an owner's skin "Owner" and
// more control skin records extraSkins (each preceded by a comma).
inline std::string ListDescriptor(int32_t width, int32_t height, const std::string& subControls,
                                  const RowTemplate& row = RowTemplate(), const std::string& extraSkins = "",
                                  const std::vector<StringEntry>& skinStrings = TextControls::EditHotKeys()) {
    return TextControls::TextDescriptor(width, height, subControls,
                                        Containers::PlainSkinJson("Test.ComboOwner", "Owner", "PanelLook") +
                                            ListSkinsJson(row) + extraSkins,
                                        skinStrings, ListLooks());
}

// "Item 0", "Item 1" ... as many as count.
inline TQ::StringArray NumberedTexts(uint32_t count, const char* stem = "Item ") {
    TQ::StringArray texts;
    for (uint32_t i = 0; i < count; ++i)
        texts.Add(TQ::WString(std::string(stem) + std::to_string(i)));
    return texts;
}

// Texts from a list of words.
inline TQ::StringArray Texts(const std::vector<std::wstring>& words) {
    TQ::StringArray texts;
    for (const std::wstring& word : words)
        texts.Add(TQ::WString(word));
    return texts;
}

// A window of 300 x 240, the ground's size.
inline ControlHarness::Options GroundWindow() {
    ControlHarness::Options options;
    options.width = 300;
    options.height = 240;
    return options;
}

// The main fixture: a list "list" of kListWidth x kListHeight at (kListX,
// kListY) on a ground of 300 x 240.
struct ListFixture {
    struct Options {
        RowTemplate row;
        // More members of the list's record (create parameters, a string table).
        std::string more;
        int32_t height = kListHeight;
        int32_t width = kListWidth;
        // The window, as big as the ground.
        ControlHarness::Options harness = GroundWindow();
        // Runs before the classes are registered: a test's own class under a
        // framework type name wins over the framework's.
        std::function<void(ControlHarness&)> registerFirst;
        // The record of the list in the ground, instead of ListRecord's.
        std::string record;
        // The list's look keeps a frame of kFrame around its content.
        bool framed = false;
        // More control skin records (each preceded by a comma).
        std::string extraSkins;
    };
    static constexpr int32_t kFrame = 2;
    ListFixture() : ListFixture(Options()) {}
    explicit ListFixture(const Options& options) : harness(options.harness) {
        if (options.registerFirst)
            options.registerFirst(harness);
        RegisterListClasses(harness);
        const std::string record = !options.record.empty()
                                       ? options.record
                                       : ListRecord("list", kListX, kListY, options.width, options.height,
                                                    options.more, options.framed ? "FramedList" : "List");
        std::string descriptor = ListDescriptor(300, 240, record, options.row, options.extraSkins);
        if (options.framed) {
            // A look and a skin of their own names: both are kept by name
            // for the process.
            std::vector<std::pair<std::string, std::string>> edits = {
                {R"("skin": "List", "lookList": ["ListNormal", "ListDisabled", "ListFocused"])",
                 R"("skin": "FramedList", "lookList": ["FramedNormal", "FramedDisabled", "FramedFocused"])"}};
            for (const char* state : {"Normal", "Disabled", "Focused"}) {
                const std::string part = std::string(R"("clientPart": {"name": "SolidList)") + state + "\", ";
                edits.push_back(
                    {std::string(R"("name": "List)") + state + "\", " + part +
                         R"("offsetLeft": 0, "offsetTop": 0, "offsetRight": 0, "offsetBottom": 0)",
                     std::string(R"("name": "Framed)") + state + "\", " + part +
                         R"("offsetLeft": 2, "offsetTop": 2, "offsetRight": -2, "offsetBottom": -2)"});
            }
            for (const auto& [from, to] : edits) {
                const size_t at = descriptor.find(from);
                EXPECT_NE(at, std::string::npos) << from;
                if (at != std::string::npos)
                    descriptor.replace(at, from.size(), to);
            }
        }
        std::string error;
        loaded = harness.LoadDescriptor(descriptor, &error) == S_OK;
        EXPECT_TRUE(loaded) << error;
        if (!loaded)
            return;
        EXPECT_TRUE(harness.Open(L"main"));
        list = harness.FindAs<TQ::LListBox>(L"list");
        if (!list)
            list = harness.FindAs<TQ::LListBox>(L"owner/list");
        EXPECT_TRUE(list);
    }
    // The window point inside row k of the pool (x 30 in the list).
    static TQ::PointT<int32_t> RowPoint(int32_t k, int32_t dy = 10) {
        return {kListX + 30, kListY + static_cast<int32_t>(kRowHeight) * k + dy};
    }
    // The text each pool entry shows, top to bottom.
    std::vector<std::wstring> Shown() const {
        std::vector<std::wstring> texts;
        for (uint32_t k = 0; k < list->GetPoolSize(); ++k)
            texts.push_back(list->GetItemControl(k)->GetText().ToStdWString());
        return texts;
    }

    ControlHarness harness;
    bool loaded = false;
    TQ::RCPtr<TQ::LListBox> list;
};

} // namespace TQTest::Lists
