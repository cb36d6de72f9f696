// Descriptors for the tests of checked lists, pop-up menus, bar entries and
// the menu bar: the classes registered under their type names with a
// harness (with the lists and the text controls), looks of their own colours
// spliced into the lists' descriptor, a checked list "checked" whose rows
// carry a check box (and a list with three icons in its fourth look), a pop-up
// whose rows show the key text at their right and a display-only check box at
// their left, separators that keep their own height, and a ground with the
// program's menu bar (its "mainMenu" string table) over a text box and a
// context menu. Header-only; shared by the tests, the GUI tests and the
// benchmarks of the menus.
#pragma once

#include "TQFramework/Controls/Lists/CheckedListBox.h"
#include "TQFramework/Controls/Lists/CheckedListBoxItem.h"
#include "TQFramework/Controls/Lists/ComboMenu.h"
#include "TQFramework/Controls/Lists/MainMenu.h"
#include "TQFramework/Controls/Lists/MenuListBoxItem.h"
#include "TQFramework/Controls/Lists/PopupMenu.h"
#include "TQFramework/Controls/Lists/tests/ListsTestSupport.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/ControlHarness.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace TQTest::Menus {

using BasicControls::CreateParam;
using BasicControls::CreateParams;
using BasicControls::StringEntry;
using BasicControls::StringTable;
using BasicControls::SubControl;

// The rows of a pop-up, by look index.
inline uint32_t MenuRowRgb(uint32_t index) {
    const uint32_t red = 0x50 + index * 9;
    const uint32_t green = 0x30 + index * 11;
    const uint32_t blue = 0xD0 - index * 8;
    return (red << 16) | (green << 8) | blue;
}
// The bar entries' four looks.
inline uint32_t BarEntryRgb(uint32_t index) {
    return 0x808000u + index * 0x101020u;
}
constexpr uint32_t kMenuRgb = 0x306030;
constexpr uint32_t kBarRgb = 0x404070;
constexpr uint32_t kHotKeyRgb = 0xD0D0A0;
// A row's text starts this far in, after the check box, and ends before the
// label of the key text at the row's right.
constexpr int32_t kMenuTextInsetX = 20;
constexpr int32_t kMenuTextInsetRight = 64;
constexpr int32_t kMenuTextInsetY = 3;
constexpr int32_t kHotKeyWidth = 60;
// The check box: at (4, 3), 12 x 12.
constexpr int32_t kCheckX = 4;
constexpr int32_t kCheckY = 3;
constexpr int32_t kCheckSize = 12;
// The row template: 6 high (a separator's height), growing with its text.
constexpr int32_t kSeparatorHeight = 6;
// A row with a line of text with the recording renderer: 13 and the insets.
constexpr int32_t kMenuRowHeight = 13 + 2 * kMenuTextInsetY;
// The pop-ups' own size in their skin (and so their least width).
constexpr int32_t kMenuWidth = 120;
constexpr int32_t kMenuHeight = 60;
// The bar: 20 high across the ground, its entries 60 wide, their menus at
// least 150 wide.
constexpr int32_t kBarMenuWidth = 150;
constexpr int32_t kBarHeight = 20;
constexpr int32_t kBarEntryWidth = 60;
// The rows' font with the recording renderer (10 a character) and with Cairo.
inline const std::string kMenuFont = R"({"family": "DejaVu Sans", "size": 10, "yOverflow": "expand"})";
inline const std::string kCairoMenuFont = R"({"family": "DejaVu Sans", "size": 8, "yOverflow": "expand"})";

// The icons of the fourth look of "Framework.ListBoxWithIcons" (8 x 8
// resources of the test executable), each of one colour.
constexpr uint32_t kIconRgb[3] = {0xE02020, 0x20C020, 0x2040E0};

inline void RegisterMenuClasses(ControlHarness& harness) {
    Lists::RegisterListClasses(harness);
    harness.Register<TQ::LCheckedListBox>(L"Framework.CheckedListBox");
    harness.Register<TQ::LCheckedListBox>(L"Framework.ListBoxWithIcons");
    harness.Register<TQ::LCheckedListBoxItem>(L"Framework.CheckedListBoxItem");
    harness.Register<TQ::LCheckedListBoxItem>(L"Framework.ListBoxItemWithIcons");
    harness.Register<TQ::LPopupMenu>(L"Framework.PopupMenu");
    harness.Register<TQ::LMenuListBoxItem>(L"Framework.MenuItem");
    harness.Register<TQ::LComboMenu>(L"Framework.ComboMenu");
    harness.Register<TQ::LMainMenu>(L"Framework.MainMenu");
}

inline std::vector<SolidLookSpec> MenuLooks() {
    std::vector<SolidLookSpec> looks;
    for (uint32_t i = 0; i < TQ::LListBoxItem::kLookCount; ++i) {
        // The separator's look shows no text, so a separator keeps the
        // template's height.
        SolidLookSpec look{"MenuRow" + std::to_string(i), MenuRowRgb(i),
                           i != TQ::LListBoxItem::kSelectedDisabled};
        look.textInsetX = kMenuTextInsetX;
        look.textInsetY = kMenuTextInsetY;
        looks.push_back(look);
    }
    for (uint32_t i = 0; i < TQ::LComboMenu::kEntryLookCount; ++i) {
        SolidLookSpec look{"BarEntry" + std::to_string(i), BarEntryRgb(i), true};
        look.textInsetX = 4;
        look.textInsetY = 3;
        looks.push_back(look);
    }
    SolidLookSpec hotKey{"HotKey", kHotKeyRgb, true};
    hotKey.textInsetY = kMenuTextInsetY;
    looks.push_back(hotKey);
    looks.push_back({"MenuLook", kMenuRgb});
    looks.push_back({"BarLook", kBarRgb});
    return looks;
}

// "<stem>0" ... "<stem><count - 1>" as a JSON list.
inline std::string LookListOf(const std::string& stem, uint32_t count) {
    std::string list = "[";
    for (uint32_t i = 0; i < count; ++i)
        list += (i == 0 ? "\"" : ", \"") + stem + std::to_string(i) + "\"";
    return list + "]";
}

// descriptor with more looks (black text only) spliced into its colorizers,
// parts and looks, with the icon parts, their non-client list and the icon
// look "IconsLook".
inline std::string SpliceMenuLooks(std::string descriptor) {
    const std::string extra = SolidLooksJson(MenuLooks());
    // The members' lists, the looks' last (and the only one with lists inside).
    const auto elements = [&extra](const std::string& member, bool skipFirst) {
        const size_t open = extra.find(member) + member.size();
        const size_t close = skipFirst ? extra.find(']', open) : extra.rfind(']');
        std::string list = extra.substr(open, close - open);
        if (skipFirst)
            list = list.substr(list.find("}, ") + 3);
        return list;
    };
    const auto insert = [&descriptor](const std::string& member, const std::string& list) {
        const size_t at = descriptor.find(member);
        EXPECT_NE(at, std::string::npos) << member;
        if (at != std::string::npos)
            descriptor.insert(at + member.size(), list + ", ");
    };
    std::string icons;
    std::string iconParts;
    for (int i = 0; i < 3; ++i) {
        const std::string name = "MenuIcon" + std::to_string(i);
        icons += R"({"name": ")" + name + R"(", "imageFile": ")" + name +
                 R"(.png", "imageLocX": 0, "imageLocY": 0, "width": 8, "height": 8, "resize": "stretch"}, )";
        iconParts += (i == 0 ? "" : ", ") + std::string(R"({"name": ")") + name + R"(", "offsetLeft": )" +
                     std::to_string(i * 10) + R"(, "offsetTop": 0, "width": 8, "height": 8})";
    }
    insert(R"("colorizers": [)", elements(R"("colorizers": [)", true));
    insert(R"("parts": [)", icons + elements(R"("parts": [)", true));
    // The rows' texts end before their key labels.
    std::string looks = elements(R"("looks": [)", false);
    const std::string symmetric = R"("xAbsOffset": [)" + std::to_string(kMenuTextInsetX) + ", " +
                                  std::to_string(-kMenuTextInsetX) + "]";
    const std::string rowInsets = R"("xAbsOffset": [)" + std::to_string(kMenuTextInsetX) + ", " +
                                  std::to_string(-kMenuTextInsetRight) + "]";
    for (size_t at = looks.find(symmetric); at != std::string::npos; at = looks.find(symmetric, at))
        looks.replace(at, symmetric.size(), rowInsets);
    insert(R"("looks": [)", looks +
                                R"(, {"name": "IconsLook", "clientPart": {"name": "SolidListNormal", )"
                                R"("offsetLeft": 0, "offsetTop": 0, "offsetRight": 0, "offsetBottom": 0}, )"
                                R"("nonClientList": "IconParts"})");
    const size_t looksAt = descriptor.find(R"("looks": [)");
    descriptor.insert(looksAt,
                      R"("nonClientLists": [{"name": "IconParts", "parts": [)" + iconParts + "]}],\n");
    return descriptor;
}

// --- Checked lists -------------------------------------------------------------------------

// A checked row: the list rows' looks (20 high), a check box of the button
// looks at its left, or none.
inline std::string CheckedRowSkinJson(const std::string& skin, const std::string& typeName, bool checkBox) {
    const std::string box = checkBox ? SubControl("checkBox", "Framework.Button", "Arrow", kCheckX, kCheckY,
                                                  kCheckSize, kCheckSize)
                                     : "";
    return R"(, {"class": ")" + typeName + R"(", "skin": ")" + skin + R"(", "lookList": )" +
           LookListOf("Row", TQ::LListBoxItem::kLookCount) + R"(, "subControls": [)" + box + "]}";
}

// A checked list skin: the list's looks (and the icon look with icons), its
// corner and bars, and a row template of rowSkin.
inline std::string CheckedListSkinJson(const std::string& skin, const std::string& typeName,
                                       const std::string& rowType, const std::string& rowSkin, bool icons) {
    LayoutRecordJson row;
    row.x.sizeReference = "corner";
    row.y.size = Lists::kRowHeight;
    const std::string looks = icons ? R"(["ListNormal", "ListDisabled", "ListFocused", "IconsLook"])"
                                    : R"(["ListNormal", "ListDisabled", "ListFocused"])";
    return R"(, {"class": ")" + typeName + R"(", "skin": ")" + skin + R"(", "lookList": )" + looks +
           R"(, "subControls": [)" + Lists::ListPartsJson() + R"(, {"name": "templateItem", "class": ")" +
           rowType + R"(", "skin": ")" + rowSkin + R"(", "layout": )" + LayoutJson(row) + Lists::kRowFont +
           "}]}";
}

// The skins of the checked lists: "Checked" (rows with check boxes),
// "NoBoxes" (rows without) and "Icons" (a list with icons).
inline std::string CheckedSkinsJson() {
    return CheckedRowSkinJson("CheckedRow", "Framework.CheckedListBoxItem", true) +
           CheckedRowSkinJson("BareRow", "Framework.CheckedListBoxItem", false) +
           CheckedRowSkinJson("IconRow", "Framework.ListBoxItemWithIcons", true) +
           CheckedListSkinJson("Checked", "Framework.CheckedListBox", "Framework.CheckedListBoxItem",
                               "CheckedRow", false) +
           CheckedListSkinJson("NoBoxes", "Framework.CheckedListBox", "Framework.CheckedListBoxItem",
                               "BareRow", false) +
           CheckedListSkinJson("Icons", "Framework.ListBoxWithIcons", "Framework.ListBoxItemWithIcons",
                               "IconRow", true);
}

// --- Pop-up menus --------------------------------------------------------------------------

// The skin of a pop-up ("Menu", 120 x 60 in its parent), of its rows
// ("MenuRow") and of their check boxes ("MenuCheck"); font is the rows'.
inline std::string MenuSkinsJson(const std::string& font = kMenuFont) {
    LayoutRecordJson row;
    row.x.sizeReference = "parent";
    row.x.sizeRelOffset = 1.0f;
    row.y.size = kSeparatorHeight;
    LayoutRecordJson hotKey;
    hotKey.x.anchor = 1.0f;
    hotKey.x.relOffset = 1.0f;
    hotKey.x.size = kHotKeyWidth;
    hotKey.y.sizeReference = "parent";
    hotKey.y.sizeRelOffset = 1.0f;
    return R"(, {"class": "Framework.PopupMenu", "skin": "Menu", "lookList": ["MenuLook"], "subControls": [)"
           R"({"name": "templateItem", "class": "Framework.MenuItem", "skin": "MenuRow", "layout": )" +
           LayoutJson(row) + R"(, "font": )" + font + CreateParams({BasicControls::kNotFocusable}) +
           R"(}]}, {"class": "Framework.MenuItem", "skin": "MenuRow", "lookList": )" +
           LookListOf("MenuRow", TQ::LListBoxItem::kLookCount) +
           R"(, "subControls": [{"name": "hotKeyLabel", "class": "Framework.Label", "skin": "HotKey", "layout": )" +
           LayoutJson(hotKey) + R"(, "font": )" + font + "}, " +
           SubControl("checkBox", "Framework.Button", "MenuCheck", kCheckX, kCheckY, kCheckSize, kCheckSize,
                      CreateParams({BasicControls::kAutoValueSet})) +
           R"(]}, {"class": "Framework.Label", "skin": "HotKey", "lookList": ["HotKey"]})"
           R"(, {"class": "Framework.Button", "skin": "MenuCheck", "lookList": )" +
           BasicControls::ButtonLookList() + "}";
}

// A bar entry skin of the four entry looks whose pop-up ("Menu") is
// popupWidth wide in its skin, hidden, unclipped, at the entry's left edge
// below it; or without a pop-up.
inline std::string BarEntrySkinJson(const std::string& skin, double popupWidth, bool withPopup) {
    LayoutRecordJson popup;
    popup.x.size = popupWidth;
    popup.y.relOffset = 1.0f;
    popup.y.size = 71;
    popup.clip = false;
    popup.visible = false;
    const std::string child =
        withPopup ? R"({"name": "popupMenu", "class": "Framework.PopupMenu", "skin": "Menu", "layout": )" +
                        LayoutJson(popup) + "}"
                  : std::string();
    return R"(, {"class": "Framework.ComboMenu", "skin": ")" + skin + R"(", "lookList": )" +
           LookListOf("BarEntry", TQ::LComboMenu::kEntryLookCount) + R"(, "subControls": [)" + child + "]}";
}

// A bar skin whose template entry is of entrySkin.
inline std::string BarSkinJson(const std::string& skin, const std::string& entrySkin) {
    return R"(, {"class": "Framework.MainMenu", "skin": ")" + skin +
           R"(", "lookList": ["BarLook"], "subControls": [)" +
           SubControl("templateMenu", "Framework.ComboMenu", entrySkin, 0, 0, kBarEntryWidth, kBarHeight,
                      R"(, "font": {"family": "DejaVu Sans", "size": 8})") +
           "]}";
}

// The skins of the bar ("Bar") and of its entries ("BarEntry"), whose
// template's pop-up hangs below it at its left edge, hidden and unclipped.
inline std::string BarSkinsJson() {
    return BarSkinJson("Bar", "BarEntry") + BarEntrySkinJson("BarEntry", kBarMenuWidth, true);
}

// The string table of the program's "mainMenu": "File" and "Help".
inline std::vector<StringEntry> MainMenuStrings() {
    std::vector<StringEntry> entries = {
        {"MENU_LABEL.00", "File"},
        {"MENU_LABEL.01", "Help"},
        {"CONTEXT_MENU0.00.MENU_FILE_SEND_PRESET_TO_DEVICE.",
         "Send Program | Send this Program to the controller."},
        {"CONTEXT_MENU0.01.MENU_FILE_GET_PRESET_TO_DEVICE.", "Get Program | Get program from the controller"},
        {"CONTEXT_MENU0.02.-", "-"},
        {"CONTEXT_MENU0.03.NID_MENU_FILE_LOAD_PRESET_FROM_FILE", "Open Program | Open program from disk."},
        {"CONTEXT_MENU0.04.NID_MENU_FILE_SAVE_PRESET_TO_FILE", "Save Program | Save program to disk"},
        {"CONTEXT_MENU0.05.-", "-"},
        {"CONTEXT_MENU0.06.NID_MENU_FILE_SHOWKEYCURVEDIALOG_REQ", "Edit Keybed Curve"},
        {"CONTEXT_MENU0.07.-", "-"},
        {"CONTEXT_MENU0.08.NID_MENU_FILE_EXIT_REQ", "Exit|Exit Corda One Program Editor"},
        {"CONTEXT_MENU0.MENU_FILE_SEND_PRESET_TO_DEVICE.0.NID_MENU_FILE_SEND_PRESET0_TO_DEVICE", "Ram"},
        {"CONTEXT_MENU1.00.NID_MENU_HELP_OPEN_USERGUIDE_REQ", "Open Userguide"},
        {"CONTEXT_MENU1.01.-", "-"},
        {"CONTEXT_MENU1.02.NID_MENU_HELP_ABOUT_REQ", "About"},
    };
    for (int n = 1; n <= 8; ++n) {
        const std::string digit = std::to_string(n);
        entries.push_back({"CONTEXT_MENU0.MENU_FILE_GET_PRESET_TO_DEVICE." + std::to_string(n - 1) +
                               ".NID_MENU_FILE_GET_PRESET" + digit + "_TO_DEVICE",
                           "Program " + digit});
        entries.push_back({"CONTEXT_MENU0.MENU_FILE_SEND_PRESET_TO_DEVICE." + digit +
                               ".NID_MENU_FILE_SEND_PRESET" + digit + "_TO_DEVICE",
                           "Program " + digit});
    }
    return entries;
}

// An application descriptor of a ground "main" of width x height holding
// subControls, with the lists', the checked lists', the menus' and the bar's
// skins and a root "contextMenu" pop-up of skin "Menu".
inline std::string MenuDescriptor(int32_t width, int32_t height, const std::string& subControls,
                                  const std::string& menuFont = kMenuFont,
                                  const std::string& extraSkins = "") {
    std::string descriptor =
        Lists::ListDescriptor(width, height, subControls, Lists::RowTemplate(),
                              CheckedSkinsJson() + MenuSkinsJson(menuFont) + BarSkinsJson() + extraSkins);
    // The lists' context menu is a stand-in: this one is a real pop-up.
    const std::string stand = R"("name": "contextMenu", "class": "Test.PopupMenu")";
    const size_t at = descriptor.find(stand);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos)
        descriptor.replace(at, stand.size(), R"("name": "contextMenu", "class": "Framework.PopupMenu")");
    return SpliceMenuLooks(descriptor);
}

// The bar "mainMenu" across the top of a ground of width with the program's
// string table.
inline std::string MainMenuRecord(int32_t width) {
    return SubControl("mainMenu", "Framework.MainMenu", "Bar", 0, 0, width, kBarHeight,
                      StringTable(MainMenuStrings()));
}

// A ground of width x height with the program's bar, a text box "box" at
// (10, 200) and more records; the pop-ups report their choices to a test
// control "target" registered at the root window.
struct MenuFixture {
    struct Options {
        int32_t width = 400;
        int32_t height = 300;
        std::string more;
        bool cairo = false;
        std::string font = kMenuFont;
        bool bar = true;
        // More control skin records (each preceded by a comma).
        std::string extraSkins;
        // Runs before the tree is made (hot keys of the application, say).
        std::function<void(ControlHarness&)> beforeOpen;
    };
    MenuFixture() : MenuFixture(Options()) {}
    explicit MenuFixture(const Options& options) : harness(WindowOf(options)) {
        RegisterMenuClasses(harness);
        std::string records = TextControls::TextBoxRecord("box", 10, 200, 150, 24);
        if (options.bar)
            records = MainMenuRecord(options.width) + ", " + records;
        records += options.more;
        std::string error;
        loaded = harness.LoadDescriptor(
                     MenuDescriptor(options.width, options.height, records, options.font, options.extraSkins),
                     &error) == S_OK;
        EXPECT_TRUE(loaded) << error;
        if (!loaded)
            return;
        // With Cairo, the widths and heights of texts are Cairo's too.
        if (options.cairo)
            harness.App().SetMeasurementRenderer(harness.Window().GetRenderer());
        if (options.beforeOpen)
            options.beforeOpen(harness);
        EXPECT_TRUE(harness.Open(L"main"));
        bar = harness.FindAs<TQ::LMainMenu>(L"mainMenu");
        if (bar) {
            file = harness.FindAs<TQ::LComboMenu>(L"mainMenu/File");
            help = harness.FindAs<TQ::LComboMenu>(L"mainMenu/Help");
        }
    }
    static ControlHarness::Options WindowOf(const Options& options) {
        ControlHarness::Options window;
        window.width = options.width;
        window.height = options.height;
        window.cairo = options.cairo;
        return window;
    }
    // The middle of a control, in the window.
    static TQ::PointT<int32_t> Middle(const TQ::LControl& control) {
        const TQ::PointT<double> at = control.GetWindowPosition();
        return {static_cast<int32_t>(at.x + control.GetBounds().width / 2),
                static_cast<int32_t>(at.y + control.GetBounds().height / 2)};
    }
    // The middle of the row showing entry index of popup, in the window.
    static TQ::PointT<int32_t> EntryPoint(const TQ::LPopupMenu& popup, uint32_t index) {
        auto& list = const_cast<TQ::LPopupMenu&>(popup);
        const int32_t position = list.GetControlIndexOfItem(index);
        EXPECT_GE(position, 0) << "entry " << index << " has a row";
        const TQ::RCPtr<TQ::LListBoxItem> row = list.GetItemControl(static_cast<uint32_t>(position));
        return row ? Middle(*row) : TQ::PointT<int32_t>(-1, -1);
    }

    // A recorder of the notifications ids that reach the root window.
    TQ::RCPtr<NotificationRecorder> ListenAtWindow(std::initializer_list<const wchar_t*> ids) {
        const TQ::RCPtr<NotificationRecorder> recorder = NotificationRecorder::Create();
        for (const wchar_t* id : ids)
            recorder->RegisterNotification(&harness.Window(), id);
        return recorder;
    }
    // A click on entry opens its menu, a click on the row of entry index
    // chooses it, and the window's queue is worked off.
    void Choose(const TQ::LComboMenu& entry, uint32_t index) {
        harness.Click(Middle(entry));
        EXPECT_TRUE(const_cast<TQ::LComboMenu&>(entry).IsDropDownOpen()) << "the click opened the menu";
        harness.Click(EntryPoint(*entry.GetPopupMenu(), index));
        harness.RunIdle();
    }

    ControlHarness harness;
    bool loaded = false;
    TQ::RCPtr<TQ::LMainMenu> bar;
    TQ::RCPtr<TQ::LComboMenu> file;
    TQ::RCPtr<TQ::LComboMenu> help;
};

// The index of the entry labelled label in menu, or -1.
inline int32_t EntryIndex(const TQ::LMenuDescriptor& menu, const wchar_t* label) {
    for (uint32_t i = 0; i < menu.GetItemCount(); ++i) {
        if (menu.GetItemAt(i)->label == TQ::WString(label))
            return static_cast<int32_t>(i);
    }
    return -1;
}

} // namespace TQTest::Menus
