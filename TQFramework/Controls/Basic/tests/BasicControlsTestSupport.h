// Descriptors for the tests of labels, buttons and scroll bars: the four
// classes registered under their type names with a harness, the looks they
// use (each of its own colour, so a look shows by name and on screen), and
// scroll bars of a known geometry on a plain ground. Header-only; shared by
// the tests, the GUI tests and the benchmarks of these controls.
#pragma once

#include "TQFramework/ControlBase/ValueParam.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Basic/Label.h"
#include "TQFramework/Controls/Basic/MultiStateButton.h"
#include "TQFramework/Controls/Basic/Scrollbar.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/ControlHarness.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

namespace TQTest::BasicControls {

// The ground every tree here stands on: a plain control filled with
// kGroundRgb.
constexpr uint32_t kGroundRgb = 0x203050;
// The channel's normal and paging looks.
constexpr uint32_t kChannelRgb = 0x404040;
constexpr uint32_t kChannelPagedRgb = 0xC0C0C0;

// The colour of a button look: index 0 .. 13 of "Button0" ... "Button13".
inline uint32_t ButtonLookRgb(uint32_t index) {
    const uint32_t red = 0xF0 - index * 8;
    const uint32_t green = 0x20 + index * 10;
    const uint32_t blue = 0x80 + index * 5;
    return (red << 16) | (green << 8) | blue;
}

// Registers "Test.Ground" (a plain control), the label, the two buttons,
// the scroll bar, and "Framework.ScrollChannel" as a plain control (the
// panel the program's channels are made of comes with the containers).
inline void RegisterClasses(ControlHarness& harness) {
    harness.Register<TQ::LControl>(L"Test.Ground");
    harness.Register<TQ::LLabel>(L"Framework.Label");
    harness.Register<TQ::LButton>(L"Framework.Button");
    harness.Register<TQ::LMultiStateButton>(L"Framework.MultiStateButton");
    harness.Register<TQ::LScrollbar>(L"Framework.ScrollBar");
    harness.Register<TQ::LControl>(L"Framework.ScrollChannel");
}

// "Button0" ... "Button<count - 1>" as a JSON list of look names.
inline std::string ButtonLookList(uint32_t count = TQ::LButton::kLookCount) {
    std::string list = "[";
    for (uint32_t i = 0; i < count; ++i)
        list += (i == 0 ? "\"Button" : ", \"Button") + std::to_string(i) + "\"";
    return list + "]";
}

// Every look these descriptors use: the ground, 21 button looks (three
// states of a multi-state button), the channel's two, and a label look of
// three colours showing its text; then the extra looks other controls' tests
// add.
inline std::string AllLooksJson(const std::vector<SolidLookSpec>& extraLooks = {}) {
    std::vector<SolidLookSpec> looks = {
        {"Ground", kGroundRgb},     {"Channel", kChannelRgb},   {"ChannelPaged", kChannelPagedRgb},
        {"Label0", 0xFFFFFF, true}, {"Label1", 0xFFFF00, true}, {"Label2", 0x00FFFF, true}};
    for (uint32_t i = 0; i < 3 * TQ::LMultiStateButton::kLooksPerState; ++i)
        looks.push_back({"Button" + std::to_string(i), ButtonLookRgb(i)});
    looks.insert(looks.end(), extraLooks.begin(), extraLooks.end());
    return SolidLooksJson(looks);
}

// The control skin of a scroll bar: arrows "dec" and "inc" of 16 x 16 at
// both ends of a channel of skin channelSkin, 200 long and 16 across.
inline std::string ScrollBarSkinJson(const std::string& skin, bool vertical, const std::string& channelSkin) {
    const auto along = [vertical](double at, double length) {
        return vertical ? LayoutJson(0, at, 16, length) : LayoutJson(at, 0, length, 16);
    };
    return R"({"class": "Framework.ScrollBar", "skin": ")" + skin +
           R"(", "lookList": ["Ground"], "subControls": [
            {"name": "dec", "class": "Framework.Button", "skin": "Arrow", "layout": )" +
           along(0, 16) + R"(},
            {"name": "channel", "class": "Framework.ScrollChannel", "skin": ")" +
           channelSkin + R"(", "layout": )" + along(16, 200) + R"(},
            {"name": "inc", "class": "Framework.Button", "skin": "Arrow", "layout": )" +
           along(216, 16) + "}]}";
}

// The control skin of a channel with its two looks, holding a thumb of 20
// along its axis and 16 across, or none.
inline std::string ChannelSkinJson(const std::string& skin, bool vertical, bool withThumb) {
    std::string record = R"({"class": "Framework.ScrollChannel", "skin": ")" + skin +
                         R"(", "lookList": ["Channel", "ChannelPaged"])";
    if (withThumb)
        record +=
            R"(, "subControls": [{"name": "thumb", "class": "Framework.Button", "skin": "Thumb", "layout": )" +
            (vertical ? LayoutJson(0, 0, 16, 20) : LayoutJson(0, 0, 20, 16)) + "}]";
    return record + "}";
}

// The control skins of a vertical ("Vertical") and a horizontal
// ("Horizontal") scroll bar with thumbs, and of the arrow and thumb buttons
// ("Arrow", "Thumb") with the 14 button looks.
inline std::string ScrollBarSkinsJson() {
    const std::string buttonLooks = ButtonLookList();
    return ScrollBarSkinJson("Vertical", true, "VerticalChannel") + ", " +
           ScrollBarSkinJson("Horizontal", false, "HorizontalChannel") + ", " +
           ChannelSkinJson("VerticalChannel", true, true) + ", " +
           ChannelSkinJson("HorizontalChannel", false, true) +
           R"(, {"class": "Framework.Button", "skin": "Arrow", "lookList": )" + buttonLooks +
           R"(}, {"class": "Framework.Button", "skin": "Thumb", "lookList": )" + buttonLooks + "}";
}

// An application descriptor whose skin 0 has one root control "main", a
// ground of width x height holding the sub-control records subControls (a
// JSON list's elements), with the control skins of the scroll bars and of
// extraSkins (more control skin records, each preceded by a comma), and the
// ground's skin "Ground".
inline std::string GroundDescriptor(int32_t width, int32_t height, const std::string& subControls,
                                    const std::string& extraSkins = "") {
    return "{" + AllLooksJson() + R"(, "controls": [
        {"class": "Test.Ground", "skin": "Ground", "lookList": ["Ground"], "subControls": [)" +
           subControls + "]}, " + ScrollBarSkinsJson() + extraSkins + R"(],
        "skins": [{"name": "Standard", "subControls": [{"name": "main", "class": "Test.Ground",
            "skin": "Ground", "layout": )" +
           LayoutJson(0, 0, width, height) + "}]}]}";
}

// A sub-control record: name, class, skin and layout, with more members
// (a "createParams" or "stringTable" list, each preceded by a comma).
inline std::string SubControl(const std::string& name, const std::string& typeName, const std::string& skin,
                              double x, double y, double width, double height, const std::string& more = "") {
    return R"({"name": ")" + name + R"(", "class": ")" + typeName + R"(", "skin": ")" + skin +
           R"(", "layout": )" + LayoutJson(x, y, width, height) + more + "}";
}

// A "createParams" member (preceded by a comma) of (id, type word, value)
// rows: {"AUTO_VALUE_SET", "bool", "true"}.
struct CreateParam {
    std::string id;
    std::string type;
    std::string value;
};
inline std::string CreateParams(const std::vector<CreateParam>& params) {
    std::string list = R"(, "createParams": [)";
    for (size_t i = 0; i < params.size(); ++i)
        list += (i == 0 ? "" : ", ") + std::string(R"({"id": ")") + params[i].id + R"(", "type": ")" +
                params[i].type + R"(", "value": ")" + params[i].value + R"("})";
    return list + "]";
}

// The harness's string-table member, as these tests name it.
using TQTest::StringEntry;
using TQTest::StringTable;

// The create parameters the buttons' tests use.
inline const CreateParam kAutoValueSet{"AUTO_VALUE_SET", "bool", "true"};
inline const CreateParam kIsRadio{"IS_RADIO", "bool", "true"};
inline const CreateParam kNotFocusable{"NOT_FOCUSABLE", "bool", "true"};
inline CreateParam InitialValue(const char* value) {
    return {"INITIAL_VALUE", "real", value};
}

// Buttons on a ground of 300 x 100, each 40 x 20 in a row from (10, 10),
// 50 apart, named and given create parameters by the caller; every one
// with the 14 button looks.
struct ButtonRow {
    struct Spec {
        std::string name;
        std::vector<CreateParam> params;
    };
    explicit ButtonRow(const std::vector<Spec>& specs, const std::string& typeName = "Framework.Button",
                       uint32_t lookCount = TQ::LButton::kLookCount) {
        RegisterClasses(harness);
        std::string records;
        for (size_t i = 0; i < specs.size(); ++i) {
            const std::string params = specs[i].params.empty() ? "" : CreateParams(specs[i].params);
            records += (i == 0 ? "" : ", ") +
                       SubControl(specs[i].name, typeName, "Plain", 10 + 50.0 * i, 10, 40, 20, params);
        }
        const std::string skin = R"(, {"class": ")" + typeName + R"(", "skin": "Plain", "lookList": )" +
                                 ButtonLookList(lookCount) + "}";
        std::string error;
        EXPECT_EQ(harness.LoadDescriptor(GroundDescriptor(300, 100, records, skin), &error), S_OK) << error;
        EXPECT_TRUE(harness.Open(L"main"));
        for (const Spec& spec : specs) {
            const TQ::RCPtr<TQ::LButton> button = harness.FindAs<TQ::LButton>(TQ::WString(spec.name).View());
            EXPECT_TRUE(button) << spec.name;
            buttons[spec.name] = button;
        }
    }
    // One button "a".
    explicit ButtonRow(std::vector<CreateParam> params)
        : ButtonRow(std::vector<Spec>{{"a", std::move(params)}}) {}
    // The middle of the button at index i of the row, in the window.
    static TQ::PointT<int32_t> Middle(int32_t i) { return {30 + 50 * i, 20}; }
    TQ::LButton& operator[](const std::string& name) { return *buttons.at(name); }

    ControlHarness harness;
    std::map<std::string, TQ::RCPtr<TQ::LButton>> buttons;
};

// Records the value, click and repeat notices of the buttons named, as
// "<name> value <v>", "<name> click" and "<name> repeat", in the order they
// came.
class NoticeLog {
public:
    NoticeLog(ButtonRow& row, const std::vector<std::string>& names)
        : m_recorder(NotificationRecorder::Create()) {
        for (const std::string& name : names) {
            TQ::LButton* button = row.buttons.at(name).Get();
            m_names[button] = name;
            m_recorder->RegisterNotification(button, L"NID_VALUE_CHANGE");
            m_recorder->RegisterNotification(button, L"NID_LEFT_CLICK");
            m_recorder->RegisterNotification(button, L"NID_BUTTON_AUTOREPEAT");
        }
    }
    ~NoticeLog() { m_recorder->UnregisterAll(); }
    NoticeLog(const NoticeLog&) = delete;
    NoticeLog& operator=(const NoticeLog&) = delete;

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const NotificationRecorder::Entry& entry : m_recorder->Entries()) {
            const std::string name = m_names.at(entry.sender);
            const std::wstring id = TQ::GetNotificationName(entry.id).ToStdWString();
            if (id == L"NID_VALUE_CHANGE") {
                const auto* value = dynamic_cast<const TQ::LValueParam*>(entry.param.Get());
                char text[32];
                std::snprintf(text, sizeof text, "%g", value ? value->normalised : -1.0);
                lines.push_back(name + " value " + text);
            } else if (id == L"NID_LEFT_CLICK") {
                lines.push_back(name + " click");
            } else {
                lines.push_back(name + " repeat");
            }
        }
        return lines;
    }
    size_t Count(const std::string& line) const {
        const std::vector<std::string> lines = Lines();
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }
    void Clear() { m_recorder->Clear(); }

private:
    TQ::RCPtr<NotificationRecorder> m_recorder;
    std::map<const TQ::LNotificationDistributor*, std::string> m_names;
};

} // namespace TQTest::BasicControls
