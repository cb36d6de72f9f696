// The first framework window: a descriptor that uses the sixteen framework
// control types of the program in the shapes the program uses them (the
// menu bar with its "templateMenu" and the program's "File" and "Help"
// table, a toggle with a tool tip, a radio panel, a caption, a number field
// holding "textBox", "buttonUp", "buttonDown" and the slider "slider1" it
// does not use, a combo box with its "listBox" and "ITEM." entries, a
// scrolling list), built the way the program builds its windows: the types
// registered by the application's start-up, the tree made by the root
// window. A log of the notices its controls send. Header-only; shared by
// the tests, the GUI test and the benchmark of the window.
#pragma once

#include "TQFramework/ControlBase/Input/MenuActivationParam.h"
#include "TQFramework/ControlBase/ValueParam.h"
#include "TQFramework/Controls/Decor/tests/DecorTestSupport.h"
#include "TQFramework/Controls/FrameworkControlTypes.h"
#include "TQFramework/Controls/Lists/tests/ComboBoxTestSupport.h"
#include "TQFramework/Controls/Lists/tests/MenusTestSupport.h"
#include "TQFramework/Controls/Text/tests/TextControlsTestSupport.h"
#include "TQFramework/Controls/Values/Slider.h"
#include "TQFramework/ObjectBase/Holder.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/ControlHarness.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace TQTest::FirstWindow {

using BasicControls::CreateParams;
using BasicControls::StringTable;
using BasicControls::SubControl;

constexpr int32_t kWidth = 480;
constexpr int32_t kHeight = 320;

// Where the controls stand in the window.
constexpr TQ::RectT<int32_t> kToggle{10, 200, 40, 20};
constexpr TQ::RectT<int32_t> kRadios{60, 30, 90, 20};
constexpr int32_t kRadioWidth = 40;
constexpr int32_t kRadioGap = 50;
constexpr TQ::RectT<int32_t> kCaption{160, 30, 120, 20};
constexpr TQ::RectT<int32_t> kNumber{10, 60, 120, 24};
constexpr TQ::RectT<int32_t> kCombo{150, 60, 120, 20};
constexpr TQ::RectT<int32_t> kList{300, 30, 150, 120};
constexpr uint32_t kListItems = 20;
inline const std::vector<std::string> kComboItems = {"Off", "Low", "High"};

// The fonts: the recording renderer's, or sizes of their own measured by Cairo.
struct Fonts {
    std::string text = TextControls::kTextFont;
    std::string menu = Menus::kMenuFont;
    std::string tip;
};
inline Fonts CairoFonts() {
    return {TextControls::kCairoTextFont, Menus::kCairoMenuFont,
            R"(, "font": {"family": "DejaVu Sans", "size": 9})"};
}

// A layout record of a rectangle, hidden.
inline std::string HiddenLayout(double x, double y, double width, double height) {
    LayoutRecordJson layout;
    layout.x.offset = x;
    layout.y.offset = y;
    layout.x.size = width;
    layout.y.size = height;
    layout.visible = false;
    return LayoutJson(layout);
}

inline std::string Record(const std::string& name, const std::string& typeName, const std::string& skin,
                          const TQ::RectT<int32_t>& at, const std::string& more = "") {
    return SubControl(name, typeName, skin, at.x, at.y, at.width, at.height, more);
}

// The control skins the window adds to the menus' descriptor: the number
// field with its slider, the slider, the radio panel, the caption and the
// tool tip.
inline std::string WindowSkinsJson(const Fonts& fonts) {
    std::string field = TextControls::NumberFieldSkinJson("FieldWithSlider",
                                                          {"textBox", "buttonUp", "buttonDown"}, fonts.text);
    // The program's number fields hold a slider the field leaves alone.
    field.erase(field.size() - 2);
    field += R"(, {"name": "slider1", "class": "Framework.Slider", "skin": "NumberSlider", "layout": )" +
             HiddenLayout(0, 24, 120, 12) + "}]}";
    const std::string slider =
        R"(, {"class": "Framework.Slider", "skin": "NumberSlider", "lookList": ["PanelLook"], "subControls": [)" +
        SubControl("thumbStart", "Framework.Button", "Thumb", 0, 0, 10, 12) + ", " +
        SubControl("thumbEnd", "Framework.Button", "Thumb", 110, 0, 10, 12) + "]}";
    std::string radios;
    for (int32_t i = 0; i < 2; ++i)
        radios += (i == 0 ? "" : ", ") + SubControl("radio" + std::to_string(i), "Framework.Button", "Arrow",
                                                    kRadioGap * i, 0, kRadioWidth, kRadios.height);
    return field + slider +
           R"(, {"class": "Framework.RadioButtonPanel", "skin": "Radios", "lookList": ["Ground"], "subControls": [)" +
           radios + R"(]}, {"class": "Framework.Label", "skin": "Caption", "lookList": ["Label0"]})" +
           R"(, {"class": "Framework.ToolTip", "skin": "Tip", "lookList": ["Label1"]})";
}

// The sub-controls of the window's ground.
inline std::string WindowRecords(const Fonts& fonts) {
    std::vector<std::string> listItems;
    for (uint32_t i = 0; i < kListItems; ++i)
        listItems.push_back("Entry " + std::to_string(i));
    return Menus::MainMenuRecord(kWidth) + ", " +
           Record("toggle", "Framework.Button", "Arrow", kToggle,
                  CreateParams({BasicControls::kAutoValueSet}) + StringTable({{"TOOLTIP", "Switch it"}})) +
           ", " + Record("radios", "Framework.RadioButtonPanel", "Radios", kRadios) + ", " +
           Record("caption", "Framework.Label", "Caption", kCaption,
                  fonts.text + StringTable({{"LABEL", "Program 1"}})) +
           ", " +
           Record("number", "Framework.NumericUpDown", "FieldWithSlider", kNumber,
                  CreateParams({{"RANGE_MIN", "real", "0"},
                                {"RANGE_MAX", "real", "127"},
                                {"DECIMAL_PLACES", "integer", "0"}})) +
           ", " + Record("combo", "Framework.ComboBox", "Combo", kCombo, Combos::ItemStrings(kComboItems)) +
           ", " + Record("list", "Framework.ListBox", "List", kList, Combos::ItemStrings(listItems));
}

// The application descriptor of a ground "main" of width x height holding
// records: the menus' (with the lists, the text controls, the containers
// and the basic controls), the combo box's skin,
// the window's own skins, and beside the window's ground the tool tip every
// control shows its "TOOLTIP" in.
inline std::string FirstWindowDescriptor(const Fonts& fonts, const std::string& records,
                                         int32_t width = kWidth, int32_t height = kHeight) {
    std::string descriptor =
        Menus::MenuDescriptor(width, height, records, fonts.menu,
                              Combos::ComboSkinJson(Combos::ComboSkin()) + WindowSkinsJson(fonts));
    const std::string contextMenu = R"({"name": "contextMenu")";
    const size_t at = descriptor.find(contextMenu);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos)
        descriptor.insert(at, Decor::ToolTipRecord(120, 20, fonts.tip) + ", ");
    return descriptor;
}
inline std::string FirstWindowDescriptor(const Fonts& fonts = Fonts()) {
    return FirstWindowDescriptor(fonts, WindowRecords(fonts));
}

// Loads descriptor into harness and starts the application as the program
// does: the framework's control types registered by start-up, then the
// test's plain ground ("Test.Ground") as the application's own type. S_OK,
// or what failed (the reader's error in *error).
inline HRESULT StartApplication(ControlHarness& harness, const std::string& descriptor, std::string* error) {
    const HRESULT loaded = harness.LoadDescriptor(descriptor, error);
    if (FAILED(loaded))
        return loaded;
    TQ::InstallFrameworkControlTypes();
    const HRESULT started = harness.App().RunApplicationStartup();
    harness.Register<TQ::LControl>(L"Test.Ground");
    return started;
}

// The window point in the middle of a rectangle.
inline TQ::PointT<int32_t> MiddleOf(const TQ::RectT<int32_t>& at) {
    return {at.x + at.width / 2, at.y + at.height / 2};
}

// The smoke actions every test of the window runs, in order, with the
// notices each gives: click the toggle, click the second radio button, type
// "42" and Enter in the number field, choose "High" in the combo box, choose
// "Exit" in "File", and rest the pointer on the toggle (its tool tip shows;
// no notice).
struct SmokeStep {
    const char* what;
    std::vector<std::string> notices;
};
inline const std::vector<SmokeStep>& SmokeSteps() {
    static const std::vector<SmokeStep> steps = {
        {"click the toggle", {"toggle NID_VALUE_CHANGE 1", "toggle NID_LEFT_CLICK"}},
        {"click the second radio button", {"radios NID_SELECTION_CHANGE 1"}},
        {"type 42 and Enter in the number field", {"number NID_VALUE_CHANGE 42"}},
        {"choose High in the combo box", {"combo NID_SELECTION_CHANGE High"}},
        {"choose Exit in File", {"window NID_MENU_FILE_EXIT_REQ 8"}},
        {"rest the pointer on the toggle", {}},
    };
    return steps;
}
// Where in the number field's text a click puts the caret.
inline TQ::PointT<int32_t> NumberTextPoint() {
    return {kNumber.x + 40, kNumber.y + kNumber.height / 2};
}
// The middle of the second radio button.
inline TQ::PointT<int32_t> SecondRadioPoint() {
    return {kRadios.x + kRadioGap + kRadioWidth / 2, kRadios.y + kRadios.height / 2};
}
// The middle of row k of the combo box's open list.
inline TQ::PointT<int32_t> ComboRowPoint(const TQ::LComboBox& combo, int32_t k) {
    const TQ::PointT<double> list = combo.GetListBox()->GetWindowPosition();
    return {static_cast<int32_t>(list.x) + 30, static_cast<int32_t>(list.y + k * Lists::kRowHeight) + 10};
}

// Records, as lines "<control> <notice> <detail>", what the window's
// controls tell their users and what the menu bar sends the window.
class NoticeLog {
public:
    explicit NoticeLog(TQ::LControl& root, TQ::LRootWindow& window)
        : m_recorder(NotificationRecorder::Create()) {
        const std::pair<const wchar_t*, std::vector<const wchar_t*>> routes[] = {
            {L"toggle", {L"NID_VALUE_CHANGE", L"NID_LEFT_CLICK"}},
            {L"radios", {L"NID_SELECTION_CHANGE"}},
            {L"number", {L"NID_VALUE_CHANGE"}},
            {L"combo", {L"NID_SELECTION_CHANGE"}},
        };
        for (const auto& [name, ids] : routes) {
            TQ::LControl* control = root.FindChildByName(name).Get();
            EXPECT_NE(control, nullptr) << TQ::WString(name).ToStdString();
            if (!control)
                continue;
            m_names[control] = TQ::WString(name).ToStdString();
            m_controls[control] = control;
            for (const wchar_t* id : ids)
                m_recorder->RegisterNotification(control, id);
        }
        m_names[&window] = "window";
        for (const wchar_t* id : {L"NID_MENU_FILE_EXIT_REQ", L"NID_MENU_HELP_ABOUT_REQ"})
            m_recorder->RegisterNotification(&window, id);
    }
    ~NoticeLog() { m_recorder->UnregisterAll(); }
    NoticeLog(const NoticeLog&) = delete;
    NoticeLog& operator=(const NoticeLog&) = delete;

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const NotificationRecorder::Entry& entry : m_recorder->Entries()) {
            const auto named = m_names.find(entry.sender);
            const std::string who = named == m_names.end() ? "?" : named->second;
            const std::string id = TQ::GetNotificationName(entry.id).ToStdString();
            lines.push_back(who + " " + id + Detail(who, entry));
        }
        return lines;
    }
    void Clear() { m_recorder->Clear(); }

private:
    std::string Detail(const std::string& who, const NotificationRecorder::Entry& entry) const {
        char text[64] = "";
        if (const auto* value = dynamic_cast<const TQ::LValueParam*>(entry.param.Get())) {
            // The number field's value in its range's units.
            const double shown = who == "number" ? value->normalised * 127.0 : value->normalised;
            std::snprintf(text, sizeof text, " %g", shown);
        } else if (const auto* index = dynamic_cast<const TQ::LHolder<unsigned int>*>(entry.param.Get())) {
            std::snprintf(text, sizeof text, " %u", index->Get());
        } else if (const auto* menu = dynamic_cast<const TQ::LMenuActivationParam*>(entry.param.Get())) {
            std::snprintf(text, sizeof text, " %d", menu->menuIndex);
        } else if (who == "combo") {
            for (const auto& [distributor, control] : m_controls) {
                if (m_names.at(distributor) == "combo")
                    std::snprintf(text, sizeof text, " %s", control->GetText().ToStdString().c_str());
            }
        }
        return text;
    }

    TQ::RCPtr<NotificationRecorder> m_recorder;
    std::map<const TQ::LNotificationDistributor*, std::string> m_names;
    std::map<const TQ::LNotificationDistributor*, TQ::LControl*> m_controls;
};

} // namespace TQTest::FirstWindow
