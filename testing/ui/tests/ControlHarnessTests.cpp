// The harness the controls are tested with: a tree from a descriptor string,
// input as the host window delivers it, time in clock steps and idle
// periods, pixels through the real renderer.
#include "TQFramework/ControlBase/KeyParam.h"
#include "TQFramework/ControlBase/MouseButtonParam.h"
#include "TQFramework/ControlBase/MouseWheelParam.h"
#include "TQFramework/ControlBase/PointWithModifiersParam.h"
#include "TQFramework/System/KeyCode.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/ControlHarness.h"
#include "testing/ui/GraphicsEnvironment.h"
#include "testing/ui/RecordingControl.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQTest {
namespace {

// Installs the graphics environment during static initialisation, ahead of the test bodies, then
// drives a small tree of logging controls through the harness. The fixture registers the control
// class, loads a descriptor, opens "main" and looks up two controls. Each test sends input, clock
// steps or a dialog through the harness and compares the strings or times the controls logged. Two
// tests at the end build their own harness to check pixels, with and without Cairo.
[[maybe_unused]] const bool kControlHarnessGraphics = InstallGraphicsEnvironment();

// Logs the input its own handlers get, with the modifier keys the window
// reports meanwhile, and its idle steps with the application's clock.
class InputControl : public RecordingControl {
public:
    // Focusable, because the key test gives the control the focus and expects that to succeed.
    InputControl(const TQ::RCPtr<TQ::LControl>& parent, const TQ::WString& name)
        : RecordingControl(parent, name) {
        SetNotFocusable(false);
    }
    // Logged before the base handler runs, so the entry shows the state at arrival. The call is
    // still passed on, as the tests also look at capture and the click notice.
    HRESULT OnMouseDown(const TQ::RCPtr<TQ::LMouseButtonParam>& param) override {
        Log("down", *param, param->button, param->isDoubleClick != 0);
        return RecordingControl::OnMouseDown(param);
    }
    HRESULT OnMouseUp(const TQ::RCPtr<TQ::LMouseButtonParam>& param) override {
        Log("up", *param, param->button, param->isDoubleClick != 0);
        return RecordingControl::OnMouseUp(param);
    }
    // A move has no button, so 0 is passed and Log leaves the number out.
    HRESULT OnMouseMove(const TQ::RCPtr<TQ::LPointWithModifiersParam>& param) override {
        Log("move", *param, 0, false);
        return RecordingControl::OnMouseMove(param);
    }
    // Answered here without the base class. The entry has no position and no "mod" part, only the
    // direction and the keys the window reports, as in "left wheel 1 alt".
    HRESULT OnMouseWheel(const TQ::RCPtr<TQ::LMouseWheelParam>& param) override {
        log.push_back(GetName().ToStdString() + " wheel " + std::to_string(param->direction) + Keys());
        return S_OK;
    }
    // Only a press gets " down", so a release and a typed character both appear without it. A
    // modifier can show twice: in the key's own text, as in "Ctrl+VKEY_A", and at the end from the
    // window.
    HRESULT OnKeyDown(const TQ::RCPtr<TQ::LKeyParam>& key) override {
        log.push_back(GetName().ToStdString() + " key " + TQ::KeyCode::ToString(key->GetKey()).ToStdString() +
                      (key->GetKey().IsPressed() ? " down" : "") + Keys());
        return S_OK;
    }
    // Takes the time from the current application rather than the system, so a test can predict
    // the exact values.
    HRESULT OnIdle() override {
        idleTimes.push_back(TQ::LFrameworkApp::GetCurrent()->GetMultimediaTime());
        return S_OK;
    }
    using LControl::StartIdleProcessing;

    std::vector<std::string> log;
    std::vector<uint32_t> idleTimes;

private:
    // " ctrl" / " shift" / " alt" for the modifier keys the window sees down.
    std::string Keys() {
        // Without a root window no key counts as held and the text stays empty.
        const TQ::RCPtr<TQ::LRootWindow> window = GetRootWindow();
        const uint32_t held = window ? window->GetModifierKeys() : 0;
        std::string text;
        if (held & TQ::KeyCode::kModControl)
            text += " ctrl";
        if (held & TQ::KeyCode::kModShift)
            text += " shift";
        if (held & TQ::KeyCode::kModAlt)
            text += " alt";
        return text;
    }
    // Builds name, event, button, position, "double", the event's own modifiers and the window's,
    // leaving out the parts that are zero or false. "right down 1 20,20 mod8 shift" thus carries
    // the shift key from two sources, and a test can tell when they disagree.
    void Log(const char* what, const TQ::LPointWithModifiersParam& param, int32_t button, bool isDouble) {
        std::string entry = GetName().ToStdString() + " " + what;
        if (button)
            entry += " " + std::to_string(button);
        entry += " " + std::to_string(param.x) + "," + std::to_string(param.y);
        if (isDouble)
            entry += " double";
        if (param.modifiers)
            entry += " mod" + std::to_string(param.modifiers);
        log.push_back(entry + Keys());
    }
};

// A panel "main" holding "left" and "right" (right inside a group), with a
// string table on the root; the panel at the window's whole area.
std::string PanelDescriptor() {
    // The instances name a class and a skin, and the entries under "controls" say what such a pair
    // contains: "Plain" holds left and group, "Group" holds right, "Leaf" holds nothing. The
    // "Leaf" entry therefore serves both left and right. Changing a layout here moves the
    // positions the tests expect.
    return R"({"name": "Harness test", )" + PlainLookJson() + R"(, "controls": [
        {"class": "Test.Input", "skin": "Plain", "lookList": ["Plain"], "subControls": [
            {"name": "left", "class": "Test.Input", "skin": "Leaf", "layout": )" +
           LayoutJson(10, 10, 100, 50) + R"(},
            {"name": "group", "class": "Test.Input", "skin": "Group", "layout": )" +
           LayoutJson(150, 10, 200, 200) + R"(}]},
        {"class": "Test.Input", "skin": "Leaf", "lookList": ["Plain"]},
        {"class": "Test.Input", "skin": "Group", "lookList": ["Plain"], "subControls": [
            {"name": "right", "class": "Test.Input", "skin": "Leaf", "layout": )" +
           LayoutJson(20, 30, 60, 40) + R"(}]}],
        "skins": [{"name": "Standard", "stringTable": [{"id": "TITLE", "strings": [{"lcid": 9, "text": "Harness"}]}],
            "subControls": [{"name": "main", "class": "Test.Input", "skin": "Plain", "layout": )" +
           LayoutJson(0, 0, 400, 300) + "}]}]}";
}

class ControlHarnessTest : public testing::Test {
protected:
    // The order matters: the descriptor refers to the class by its registered name, and Open needs
    // the descriptor's "main". A failed ASSERT here keeps the test body from running, so the tests
    // use left and right without checking them.
    void SetUp() override {
        harness.Register<InputControl>(L"Test.Input");
        std::string error;
        ASSERT_EQ(harness.LoadDescriptor(PanelDescriptor(), &error), S_OK) << error;
        ASSERT_TRUE(harness.Open(L"main"));
        left = harness.FindAs<InputControl>(L"left");
        right = harness.FindAs<InputControl>(L"group/right");
        ASSERT_TRUE(left && right);
    }

    // Declared first and so destroyed last: the references to left and right are dropped before
    // the harness goes.
    ControlHarness harness;
    TQ::RCPtr<InputControl> left;
    TQ::RCPtr<InputControl> right;
};

TEST_F(ControlHarnessTest, TheTreeIsBuiltFromTheDescriptorText) {
    EXPECT_EQ(harness.Root()->GetName(), TQ::WString(L"main"));
    EXPECT_EQ(harness.Root()->GetBounds(), TQ::RectT<double>(0, 0, 400, 300))
        << "over the window's client area";
    // Bounds are x, y, width and height within the parent, so right reports (20, 30) and not its
    // window position (170, 40).
    EXPECT_EQ(left->GetBounds(), TQ::RectT<double>(10, 10, 100, 50));
    EXPECT_EQ(right->GetBounds(), TQ::RectT<double>(20, 30, 60, 40));
    EXPECT_FALSE(harness.Find(L"group/missing"));
    EXPECT_FALSE(harness.Find(L"right")) << "paths go through the parents";
    EXPECT_EQ(harness.Find(L"").Get(), harness.Root().Get());
    TQ::WString title;
    ASSERT_TRUE(harness.App().GetStringTable());
    EXPECT_TRUE(harness.App().GetStringTable()->GetString(L"TITLE", title));
    EXPECT_EQ(title, TQ::WString(L"Harness"));
}

// The first text is not JSON at all. The second is well formed but names a class that was never
// registered.
TEST_F(ControlHarnessTest, ADescriptorThatDoesNotReadLeavesTheFactoryAsItWas) {
    const char* broken[] = {
        "{not json",
        R"({"skins": [{"name": "S", "subControls": [{"name": "x", "class": "Unknown", "skin": "None"}]}]})",
    };
    for (const char* text : broken) {
        // Fresh for each text, so a message left by the first cannot satisfy the check for the
        // second.
        std::string error;
        EXPECT_EQ(harness.LoadDescriptor(text, &error), E_FAIL) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(harness.Factory().GetSkinCount(), 1) << "the descriptor read before stays";
    }
    EXPECT_FALSE(harness.Open(L"nothing of that name"));
}

TEST_F(ControlHarnessTest, PressMoveAndReleaseReachTheControlsWithTheirModifiers) {
    // "right" covers window (170, 40) to (230, 80): "group" at (150, 10),
    // "right" at (20, 30) in it.
    harness.Press({190, 60}, ControlHarness::kLeft, TQ::KeyCode::kModShift);
    // The button state is read between press and release, the only time it is set.
    EXPECT_EQ(harness.Host().buttons, 1u) << "the host reports the button held";
    harness.Move({200, 70});
    harness.Release({200, 70});
    EXPECT_EQ(harness.Host().buttons, 0u);
    EXPECT_EQ(harness.Host().cursorPos, TQ::PointT<int32_t>(200, 70));
    // A lower bound for press, move and release. Only the first and last entries are compared, so
    // the number of moves in between is left open.
    ASSERT_GE(right->log.size(), 3u);
    // The position is the control's own: 190 - 170 = 20 and 60 - 40 = 20. The release at (200, 70)
    // becomes 30,30 in the same way.
    EXPECT_EQ(right->log.front(), "right down 1 20,20 mod8 shift");
    EXPECT_EQ(right->log.back(), "right up 1 30,30") << "the release goes to the control holding the capture";
    EXPECT_TRUE(left->log.empty());
    EXPECT_TRUE(harness.App().keysDown.empty()) << "modifier keys are down only during their event";
}

TEST_F(ControlHarnessTest, AClickSendsTheLeftClickNoticeAndADoubleClickIsMarked) {
    const auto recorder = NotificationRecorder::Create();
    recorder->RegisterNotification(left.Get(), L"NID_LEFT_CLICK");
    harness.Click({20, 20});
    EXPECT_EQ(recorder->Count(), 1u);
    // Drops the entries of the single click, so the comparison below sees the double click alone.
    left->log.clear();
    // Delivers two full clicks, and only the second press and release carry the double mark. The
    // right button is logged as 4, where the left one is 1.
    harness.DoubleClick({20, 20}, ControlHarness::kRight, TQ::KeyCode::kModControl);
    EXPECT_EQ(left->log, (std::vector<std::string>{"left down 4 10,10 mod1 ctrl", "left up 4 10,10 mod1 ctrl",
                                                   "left down 4 10,10 double mod1 ctrl",
                                                   "left up 4 10,10 double mod1 ctrl"}));
    recorder->UnregisterAll();
}

// Neither control is given the focus here. The point (30, 30) lies in left, which spans (10, 10)
// to (110, 60), and that alone picks the receiver.
TEST_F(ControlHarnessTest, TheWheelGoesToTheControlUnderThePointer) {
    harness.Wheel({30, 30}, TQ::LMouseWheelParam::kVerticalPositive, TQ::KeyCode::kModAlt);
    EXPECT_EQ(left->log, std::vector<std::string>{"left wheel 1 alt"});
}

TEST_F(ControlHarnessTest, KeysFromShortcutTextsAndTypedCharactersReachTheFocusedControl) {
    // Keys follow the focus and not the pointer, so this has to come first.
    ASSERT_EQ(left->SetFocus(true), S_OK);
    harness.Key(L"Ctrl+VKEY_A");
    // Each character arrives as a single entry with its code, 104 for h and 233 for U+00E9, and no
    // release follows.
    harness.Type(L"h\u00e9");
    harness.KeyDown(L"VKEY_DOWN", 1);
    EXPECT_EQ(left->log,
              (std::vector<std::string>{"left key Ctrl+VKEY_A down ctrl", "left key Ctrl+VKEY_A ctrl",
                                        "left key [104]", "left key [233]", "left key VKEY_DOWN down"}))
        << "a press, its release, two characters and a repeated press";
    EXPECT_TRUE(right->log.empty());
}

TEST_F(ControlHarnessTest, ClockStepsComeBeforeTheIdlePeriodsTheyAreFollowedBy) {
    ASSERT_EQ(left->StartIdleProcessing(), S_OK);
    // The expected times are offsets from this value, so the clock may start anywhere.
    const uint32_t start = harness.App().GetMultimediaTime();
    EXPECT_EQ(harness.Advance(250), 1) << "nothing queued: one pass";
    // The clock moves once, by 100, and then two idle passes run at that same time. That is why
    // start + 350 appears twice.
    harness.Advance(100, 2);
    EXPECT_EQ(left->idleTimes, (std::vector<uint32_t>{start + 250, start + 350, start + 350}));
    // An idle pass without a clock step: the time logged last is unchanged.
    harness.RunIdle();
    EXPECT_EQ(left->idleTimes.back(), start + 350);
}

TEST_F(ControlHarnessTest, DialogsRunUntilTheirWindowEndsItsModalState) {
    const TQ::RCPtr<TQ::LControl> dialog(new RecordingControl(nullptr, L"question"));
    // The script gets the dialog's own window. The value it ends the modal state with, 6, is what
    // ShowDialog returns.
    harness.App().dialogScript = [](TQ::LRootWindow& window) { window.EndModal(6); };
    EXPECT_EQ(harness.App().ShowDialog(dialog, 0x21), 6);
    // The record of name and flags outlives the dialog, so it can be checked after the window has
    // closed.
    ASSERT_EQ(harness.App().dialogs.size(), 1u);
    EXPECT_EQ(harness.App().dialogs[0].name, L"question");
    EXPECT_EQ(harness.App().dialogs[0].flags, 0x21u);
    EXPECT_EQ(harness.App().GetRootWindows().size(), 1u) << "the dialog's window went";
    EXPECT_FALSE(harness.Window().GetModalChild());

    // A dialog that never ends gives up instead of hanging the test.
    harness.App().dialogScript = nullptr;
    const TQ::RCPtr<TQ::LControl> stuck(new RecordingControl(nullptr, L"stuck"));
    EXPECT_EQ(harness.App().ShowDialog(stuck, 0), E_FAIL);
    // A null dialog is told apart from one that never ends by its result code.
    EXPECT_EQ(harness.App().ShowDialog(nullptr, 0), E_INVALIDARG);
}

TEST(ControlHarnessPixels, TheTreePaintsThroughTheRealRendererFromItsDescriptor) {
    ControlHarness::Options options;
    // The options are read when the harness is constructed, so they are filled in before that.
    options.cairo = true;
    options.width = 120;
    options.height = 80;
    ControlHarness harness(options);
    harness.Register<RecordingControl>(L"Test.Box");
    const std::string descriptor =
        R"({"colorizers": [{"name": "Red", "type": "solid", "color": "#FF0000FF"},
                           {"name": "Blue", "type": "solid", "color": "#0000FFFF"}],
            "parts": [{"name": "RedFill", "width": 0, "height": 0, "resize": "stretch", "colorizer": "Red"},
                      {"name": "BlueFill", "width": 0, "height": 0, "resize": "stretch", "colorizer": "Blue"}],
            "looks": [{"name": "Red", "clientPart": {"name": "RedFill", "offsetLeft": 0, "offsetTop": 0,
                                                     "offsetRight": 0, "offsetBottom": 0}},
                      {"name": "Blue", "clientPart": {"name": "BlueFill", "offsetLeft": 0, "offsetTop": 0,
                                                      "offsetRight": 0, "offsetBottom": 0}}],
            "controls": [{"class": "Test.Box", "skin": "Ground", "lookList": ["Red"], "subControls": [
                             {"name": "square", "class": "Test.Box", "skin": "Square", "layout": )" +
        LayoutJson(40, 20, 30, 30) + R"(}]},
                         {"class": "Test.Box", "skin": "Square", "lookList": ["Blue"]}],
            "skins": [{"name": "Standard", "subControls": [{"name": "main", "class": "Test.Box", "skin": "Ground",
                                                            "layout": )" +
        LayoutJson(0, 0, 120, 80) + "}]}]}";
    std::string error;
    ASSERT_EQ(harness.LoadDescriptor(descriptor, &error), S_OK) << error;
    ASSERT_TRUE(harness.Open(L"main"));
    ASSERT_EQ(harness.Paint(), S_OK);
    // The blue square spans x 40 to 69 and y 20 to 49. The probes take its first and last pixels,
    // the ones just outside it at (70, 50) and (39, 35), and two near the window's corners.
    // Colours are RGBA in the descriptor but ARGB here, so "#0000FFFF" is read back as 0xFF0000FF.
    const struct {
        int32_t x;
        int32_t y;
        uint32_t argb;
    } probes[] = {{2, 2, 0xFFFF0000u},   {119, 79, 0xFFFF0000u}, {40, 20, 0xFF0000FFu},
                  {69, 49, 0xFF0000FFu}, {70, 50, 0xFFFF0000u},  {39, 35, 0xFFFF0000u}};
    for (const auto& probe : probes)
        EXPECT_EQ(harness.Pixel(probe.x, probe.y), probe.argb) << probe.x << ", " << probe.y;
}

// Default options leave Cairo off. Paint then reports failure, and Pixel still answers, with 0.
TEST(ControlHarnessPixels, WithoutTheCairoOptionNothingPaints) {
    ControlHarness harness;
    EXPECT_EQ(harness.Paint(), E_FAIL);
    EXPECT_EQ(harness.Pixel(0, 0), 0u);
}

} // namespace
} // namespace TQTest
