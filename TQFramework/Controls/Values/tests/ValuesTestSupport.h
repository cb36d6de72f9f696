// Descriptors for the tests of the value controls: the classes registered
// under their type names with a harness (with the basic controls and the
// containers they are made of), the looks they use (each of its own colour,
// the knob's 64 frames included), sliders of a known track, knobs, level
// meters, progress bars and combo sliders on a ground, and a log of the
// value notices. Header-only; shared by the tests, the GUI tests and the
// benchmarks of these controls.
#pragma once

#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/ValueParam.h"
#include "TQFramework/Controls/Containers/tests/ContainersTestSupport.h"
#include "TQFramework/Controls/Values/CenteredSlider.h"
#include "TQFramework/Controls/Values/ComboSlider.h"
#include "TQFramework/Controls/Values/Knob.h"
#include "TQFramework/Controls/Values/LevelMeter.h"
#include "TQFramework/Controls/Values/ProgressBar.h"
#include "TQFramework/Controls/Values/Slider.h"
#include "TQFramework/ObjectBase/Holder.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/ControlHarness.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQTest::Values {

using BasicControls::CreateParam;
using BasicControls::CreateParams;
using BasicControls::SubControl;

// The looks of the value controls.
constexpr uint32_t kSliderRgb[3] = {0x304050, 0x306080, 0x505050};
constexpr uint32_t kBoundsRgb = 0x70A070;
constexpr uint32_t kFillRgb = 0xA0E0A0;
constexpr uint32_t kMeterRgb = 0x101820;
constexpr uint32_t kOverlayRgb = 0x20E040;
constexpr uint32_t kPeakRgb = 0xF0F020;
constexpr uint32_t kKnobFocusRgb = 0xFF00FF;
constexpr uint32_t kKnobDisabledRgb = 0x606060;
constexpr uint32_t kProgressRgb = 0x202020;
constexpr uint32_t kComboRgb = 0x405060;
// A knob's film strip.
constexpr uint32_t kKnobFrames = 64;

// The colour of frame i of the knobs' film strip: each its own.
constexpr uint32_t KnobFrameRgb(uint32_t i) {
    return ((0x10 + i * 3) << 16) | ((0xF0 - i * 3) << 8) | (0x80 + (i % 2) * 0x40);
}

// The basic controls, the containers and the value controls, with the
// panels the centred and the combo slider are made of.
inline void RegisterValueClasses(ControlHarness& harness) {
    Containers::RegisterContainerClasses(harness);
    harness.Register<TQ::LSlider>(L"Framework.Slider");
    harness.Register<TQ::LCenteredSlider>(L"Framework.CenteredSlider");
    harness.Register<TQ::LPanel>(L"Framework.CenteredSliderBounds");
    harness.Register<TQ::LComboSlider>(L"Framework.ComboSlider");
    harness.Register<TQ::LPanel>(L"Framework.ComboSlider.DropDownPanel");
    harness.Register<TQ::LKnob>(L"Framework.Knob");
    harness.Register<TQ::LLevelMeter>(L"Framework.LevelMeter");
    harness.Register<TQ::LProgressBar>(L"Framework.ProgressBar");
}

// Every look: the basic controls' and the containers', the slider's three,
// the bounds and their fills, the meter's, the knob's frames and its focus
// and disabled looks, the progress bar's and the combo slider's (showing
// its text).
inline std::string ValueLooksJson() {
    std::vector<SolidLookSpec> looks = Containers::ContainerLooks();
    for (uint32_t i = 0; i < 3; ++i)
        looks.push_back({"Slider" + std::to_string(i), kSliderRgb[i]});
    const std::vector<SolidLookSpec> more = {{"Bounds", kBoundsRgb},
                                             {"Fill", kFillRgb},
                                             {"Meter", kMeterRgb},
                                             {"Overlay", kOverlayRgb},
                                             {"Peak", kPeakRgb},
                                             {"KnobFocus", kKnobFocusRgb},
                                             {"KnobDisabled", kKnobDisabledRgb},
                                             {"Progress", kProgressRgb},
                                             {"Combo", kComboRgb, true, 0xFFFFFF}};
    looks.insert(looks.end(), more.begin(), more.end());
    for (uint32_t i = 0; i < kKnobFrames; ++i)
        looks.push_back({"Frame" + std::to_string(i), KnobFrameRgb(i)});
    return BasicControls::AllLooksJson(looks);
}

// A rectangle of a layout.
struct Box {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// A control skin record (preceded by a comma) of class typeName and skin
// skin with the looks lookNames (a JSON list's elements) and the
// sub-control records children.
inline std::string ControlSkinJson(const std::string& typeName, const std::string& skin,
                                   const std::string& lookNames, const std::string& children = "") {
    return R"(, {"class": ")" + typeName + R"(", "skin": ")" + skin + R"(", "lookList": [)" + lookNames +
           R"(], "subControls": [)" + children + "]}";
}

inline std::string BoxRecord(const std::string& name, const std::string& typeName, const std::string& skin,
                             const Box& box, const std::string& more = "") {
    return SubControl(name, typeName, skin, box.x, box.y, box.width, box.height, more);
}

// The markers of a slider: buttons of skin "Thumb" (the 14 button looks)
// unless startClass and startSkin say otherwise; no end marker when end has
// no width.
inline std::string MarkerRecords(const Box& start, const Box& end,
                                 const std::string& startClass = "Framework.Button",
                                 const std::string& startSkin = "Thumb") {
    std::string records = BoxRecord("thumbStart", startClass, startSkin, start);
    if (end.width > 0)
        records += ", " + BoxRecord("thumbEnd", "Framework.Button", "Thumb", end);
    return records;
}

// The track skins every tree here has: "Horizontal" (markers of 20 x 16 at
// x 0 and 200: a track of 200), "Vertical" (16 x 20 at y 0 and 100) and
// "Diagonal" (10 x 10 at (0, 0) and (100, 50)) sliders, and a centred
// slider "Centred" along the horizontal track with bounds panels of
// 40 x 16 holding a fill.
inline std::string SliderSkinsJson() {
    const std::string looks = R"("Slider0", "Slider1", "Slider2")";
    const std::string bounds = SubControl("fill", "Test.Ground", "Fill", 0, 4, 40, 8);
    return ControlSkinJson("Framework.Slider", "Horizontal", looks,
                           MarkerRecords({0, 0, 20, 16}, {200, 0, 20, 16})) +
           ControlSkinJson("Framework.Slider", "Vertical", looks,
                           MarkerRecords({0, 0, 16, 20}, {0, 100, 16, 20})) +
           ControlSkinJson("Framework.Slider", "Diagonal", looks,
                           MarkerRecords({0, 0, 10, 10}, {100, 50, 10, 10})) +
           ControlSkinJson(
               "Framework.CenteredSlider", "Centred", looks,
               MarkerRecords({0, 0, 20, 16}, {200, 0, 20, 16}) + ", " +
                   BoxRecord("lowRangeBounds", "Framework.CenteredSliderBounds", "Bounds", {60, 0, 40, 16}) +
                   ", " +
                   BoxRecord("highRangeBounds", "Framework.CenteredSliderBounds", "Bounds",
                             {120, 0, 40, 16})) +
           ControlSkinJson("Framework.CenteredSliderBounds", "Bounds", R"("Bounds")", bounds);
}

// An application descriptor whose skin 0 has a ground "main" of width x
// height holding the sub-control records subControls, with every look here,
// the scroll bar and slider skins, the ground's and the plain content's
// skins and the control skin records extraSkins (each preceded by a comma).
inline std::string ValuesDescriptor(int32_t width, int32_t height, const std::string& subControls,
                                    const std::string& extraSkins = "") {
    return "{" + ValueLooksJson() + R"(, "controls": [)" + BasicControls::ScrollBarSkinsJson() +
           Containers::PlainSkinJson("Test.Ground", "Ground", "Ground", subControls) +
           Containers::PlainSkinJson("Test.Ground", "Fill", "Fill") +
           Containers::PlainSkinJson("Test.Ground", "Overlay", "Overlay") +
           Containers::PlainSkinJson("Test.Ground", "Peak", "Peak") + SliderSkinsJson() + extraSkins +
           R"(], "skins": [{"name": "Standard", "subControls": [{"name": "main", "class": "Test.Ground",
               "skin": "Ground", "layout": )" +
           LayoutJson(0, 0, width, height) + "}]}]}";
}

inline ControlHarness::Options WindowOptions(int32_t width, int32_t height, bool cairo = false) {
    ControlHarness::Options options;
    options.width = width;
    options.height = height;
    options.cairo = cairo;
    return options;
}

// A tree of value controls on a ground of width x height filling the
// window: the harness, the classes registered and the tree open.
struct ValueTree {
    ValueTree(const std::string& subControls, const std::string& extraSkins = "", int32_t width = 400,
              int32_t height = 300, bool cairo = false)
        : harness(WindowOptions(width, height, cairo)) {
        RegisterValueClasses(harness);
        std::string error;
        EXPECT_EQ(harness.LoadDescriptor(ValuesDescriptor(width, height, subControls, extraSkins), &error),
                  S_OK)
            << error;
        opened = harness.Open(L"main");
        EXPECT_TRUE(opened);
    }
    template <class T>
    TQ::RCPtr<T> Get(std::wstring_view path) const {
        const TQ::RCPtr<T> found = harness.FindAs<T>(path);
        EXPECT_TRUE(found) << TQ::WString(path).ToStdString();
        return found;
    }

    ControlHarness harness;
    TQ::RCPtr<TQ::LControl> opened;
};

// The knob's skin "Strip" (64 frames, an empty place, the focus and the
// disabled look) and "Bare" (no frame: an empty place, then a look).
inline std::string KnobSkinsJson() {
    std::string frames;
    for (uint32_t i = 0; i < kKnobFrames; ++i)
        frames += (i == 0 ? "\"Frame" : ", \"Frame") + std::to_string(i) + "\"";
    return ControlSkinJson("Framework.Knob", "Strip", frames + R"(, null, "KnobFocus", "KnobDisabled")") +
           ControlSkinJson("Framework.Knob", "Bare", R"(null, "KnobFocus")");
}

// A level meter skin of length along its axis: the overlay along the whole
// meter at its start, the peak marker's two ends of 4 across at peakFrom
// and length - 20 along the axis, and a small clip button in the far
// corner; with the parts named in leaveOut missing.
inline std::string MeterSkinJson(const std::string& skin, bool vertical, double length,
                                 const std::vector<std::string>& leaveOut = {}, double peakFrom = 0) {
    const auto left = [&](const std::string& name) {
        return std::find(leaveOut.begin(), leaveOut.end(), name) == leaveOut.end();
    };
    const auto along = [vertical](double at, double size, double across) {
        return vertical ? Box{0, at, across, size} : Box{at, 0, size, across};
    };
    std::vector<std::string> parts;
    if (left("activeOverlay"))
        parts.push_back(BoxRecord("activeOverlay", "Test.Ground", "Overlay", along(0, length, 20)));
    if (left("peakLo"))
        parts.push_back(BoxRecord("peakLo", "Test.Ground", "Peak", along(peakFrom, 4, 20)));
    if (left("peakHi"))
        parts.push_back(BoxRecord("peakHi", "Test.Ground", "Peak", along(length - 20, 4, 20)));
    if (left("clipButton"))
        parts.push_back(BoxRecord("clipButton", "Framework.Button", "Thumb",
                                  vertical ? Box{15, length - 5, 5, 5} : Box{length - 5, 15, 5, 5}));
    std::string children;
    for (size_t i = 0; i < parts.size(); ++i)
        children += (i == 0 ? "" : ", ") + parts[i];
    return ControlSkinJson("Framework.LevelMeter", skin, R"("Meter")", children);
}

// The progress bar's skin "Bar" (200 x 20: the overlay, the percentage and
// the time-remaining labels) and "BarWithout" with none of them.
inline std::string ProgressSkinsJson() {
    const std::string children =
        BoxRecord("activeOverlay", "Framework.Panel", "Overlay", {0, 0, 0, 20}) + ", " +
        BoxRecord("percentCompleteLabel", "Framework.Label", "Label0", {0, 0, 40, 20}) + ", " +
        BoxRecord("timeRemainingLabel", "Framework.Label", "Label1", {40, 0, 160, 20});
    return ControlSkinJson("Framework.ProgressBar", "Bar", R"("Progress")", children) +
           ControlSkinJson("Framework.ProgressBar", "BarWithout", R"("Progress")") +
           ControlSkinJson("Framework.Panel", "Overlay", R"("Overlay")") +
           ControlSkinJson("Framework.Label", "Label0", R"("Label0")") +
           ControlSkinJson("Framework.Label", "Label1", R"("Label1")");
}

// The combo slider's skin "Combo" (the seven field looks, the first showing
// the text, and a drop-down panel of panelBox holding a horizontal slider
// "slider" at (10, 5)) and "ComboBare" without a panel.
inline std::string ComboSliderSkinsJson(const Box& panelBox) {
    LayoutRecordJson panel;
    panel.x.offset = panelBox.x;
    panel.x.size = panelBox.width;
    panel.y.offset = panelBox.y;
    panel.y.size = panelBox.height;
    panel.clip = false;
    const std::string panelRecord =
        R"({"name": "dropDownPanel", "class": "Framework.ComboSlider.DropDownPanel", "skin": "DropDown",
            "layout": )" +
        LayoutJson(panel) + "}";
    return ControlSkinJson("Framework.ComboSlider", "Combo",
                           R"("Combo", "Button1", "Button2", "Button3", "Button4", "Button5", "Button6")",
                           panelRecord) +
           ControlSkinJson("Framework.ComboSlider", "ComboBare", R"("Combo")") +
           ControlSkinJson("Framework.ComboSlider.DropDownPanel", "DropDown", R"("PanelLook")",
                           SubControl("slider", "Framework.Slider", "Horizontal", 10, 5, 220, 16));
}

// The value notices of one control, as lines: "value <normalised>",
// "capture on", "capture off", "key down", "key up" ("key up -" without a
// key), "unlatched", in the order they came.
class ValueNoticeLog {
public:
    explicit ValueNoticeLog(TQ::LControl* control) : m_recorder(NotificationRecorder::Create()) {
        for (const wchar_t* name :
             {L"NID_VALUE_CHANGE", L"NID_VALUE_CHANGE_CAPTURE", L"NID_VALUE_CHANGE_KEY_DOWN",
              L"NID_VALUE_CHANGE_KEY_UP", L"NID_CLIPLIGHT_UNLATCHED"})
            m_recorder->RegisterNotification(control, name);
    }
    ~ValueNoticeLog() { m_recorder->UnregisterAll(); }
    ValueNoticeLog(const ValueNoticeLog&) = delete;
    ValueNoticeLog& operator=(const ValueNoticeLog&) = delete;

    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        for (const NotificationRecorder::Entry& entry : m_recorder->Entries()) {
            const std::wstring id = TQ::GetNotificationName(entry.id).ToStdWString();
            if (id == L"NID_VALUE_CHANGE") {
                const auto* value = dynamic_cast<const TQ::LValueParam*>(entry.param.Get());
                char text[40];
                std::snprintf(text, sizeof text, "value %.6g", value ? value->normalised : -1.0);
                lines.push_back(text);
            } else if (id == L"NID_VALUE_CHANGE_CAPTURE") {
                const auto* holder = dynamic_cast<const TQ::LHolder<bool>*>(entry.param.Get());
                lines.push_back(!holder ? "capture ?" : holder->Get() ? "capture on" : "capture off");
            } else if (id == L"NID_VALUE_CHANGE_KEY_DOWN") {
                lines.push_back(dynamic_cast<const TQ::LKeyParam*>(entry.param.Get()) ? "key down"
                                                                                      : "key down -");
            } else if (id == L"NID_VALUE_CHANGE_KEY_UP") {
                lines.push_back(dynamic_cast<const TQ::LKeyParam*>(entry.param.Get()) ? "key up"
                                                                                      : "key up -");
            } else {
                lines.push_back("unlatched");
            }
        }
        return lines;
    }
    size_t Count(const std::string& line) const {
        const std::vector<std::string> lines = Lines();
        return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
    }
    void Clear() const { m_recorder->Clear(); }

private:
    TQ::RCPtr<NotificationRecorder> m_recorder;
};

} // namespace TQTest::Values
