// The slider: the thumb's place on horizontal, vertical and diagonal tracks
// and the value of a place, dragging with the value that waits for the
// drag's end, track steps with their repeat on the application clock, the
// arrow keys with their hold, the wheel, the looks, a skin change, and
// sliders whose skin lacks a part.
#include "TQFramework/ControlBase/MouseWheelParam.h"
#include "TQFramework/Controls/Values/tests/ValuesTestSupport.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQTest::Values {
namespace {

// Plays pointer, key and wheel input against a slider and checks the thumb's place, the value and
// the order of its notices. A SliderTree opens one slider from a named skin, and At turns the
// slider's content points into the window points that the harness takes. The hidden start and end
// markers of the skin define the track: a value from 0 to 1 becomes a thumb position between them,
// and a dragged thumb becomes a value again. Holds and repeats run on the harness clock, so they
// move only when a test calls Advance. The constant here installs the graphics set-up before the
// tests start.
[[maybe_unused]] const bool kSliderGraphics = InstallGraphicsEnvironment();

using TQ::LSlider;
using TQ::PointT;
using Lines = std::vector<std::string>;

// One step of an arrow key or the wheel: a single unit of the slider's range 0..127, written on
// the value's scale of 0 to 1.
constexpr double kUnit = 1.0 / 127.0;

// A slider "slider" of skin skin at (20, 30) on a ground of 400 x 300 (its
// content point p lies at window (20 + p.x, 30 + p.y)), and a focusable
// button "other" at (300, 250) to take the focus away.
struct SliderTree : ValueTree {
    // The box may change in size, but its corner has to stay at (20, 30), because At adds exactly
    // that offset. A skin not among the built-in ones comes in through extraSkins.
    explicit SliderTree(const std::string& skin = "Horizontal", const Box& box = {20, 30, 220, 16},
                        const std::string& extraSkins = "", const std::string& typeName = "Framework.Slider")
        : ValueTree(BoxRecord("slider", typeName, skin, box) + ", " +
                        SubControl("other", "Framework.Button", "Arrow", 300, 250, 40, 20),
                    extraSkins) {
        slider = Get<LSlider>(L"slider");
    }
    // The window point of the slider's content point (x, y).
    static PointT<int32_t> At(int32_t x, int32_t y) { return {20 + x, 30 + y}; }
    PointT<int32_t> Thumb() const { return slider->GetThumbPosition(); }

    TQ::RCPtr<LSlider> slider;
};

// A slider skin (preceded by a comma) "<name>" with markers of 10 x 10 at
// start and end.
std::string TrackSkin(const std::string& name, const PointT<double>& start, const PointT<double>& end) {
    // The markers are 10 x 10, so the track runs from origin to origin, and a centred hot point is
    // (5, 5).
    return ControlSkinJson("Framework.Slider", name, R"("Slider0", "Slider1", "Slider2")",
                           MarkerRecords({start.x, start.y, 10, 10}, {end.x, end.y, 10, 10}));
}

TEST(Slider, APointerOnTheTrackGivesTheThumbItsPlaceAndTheValueOfThatPlace) {
    // The foot on the diagonal is t = (100x + 50y) / 12500 along the track. The pointer (60, 0)
    // gives 6000 / 12500 = 0.48 and so (48, 24); (200, 200) gives 2.4, which is clamped to the
    // end; (-50, 10) gives -0.36, which is clamped to the start.
    const struct {
        const char* skin;
        PointT<int32_t> pointer;
        PointT<int32_t> thumb;
        double value;
    } rows[] = {
        // Horizontal, 0 to 200: the thumb keeps its y.
        {"Horizontal", {50, 7}, {50, 0}, 0.25},
        {"Horizontal", {-30, 3}, {0, 0}, 0.0},
        {"Horizontal", {260, 12}, {200, 0}, 1.0},
        // Vertical, 0 to 100: the thumb keeps its x.
        {"Vertical", {5, 40}, {0, 40}, 0.4},
        {"Vertical", {3, 150}, {0, 100}, 1.0},
        // Diagonal, (0, 0) to (100, 50): the foot of the perpendicular,
        // clamped into the markers' box.
        {"Diagonal", {50, 25}, {50, 25}, 0.5},
        {"Diagonal", {60, 0}, {48, 24}, 0.48},
        {"Diagonal", {0, 100}, {40, 20}, 0.4},
        {"Diagonal", {200, 200}, {100, 50}, 1.0},
        {"Diagonal", {-50, 10}, {0, 0}, 0.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.skin) + " at " + std::to_string(row.pointer.x) + ", " +
                     std::to_string(row.pointer.y));
        // The box is 120 wide although the horizontal track reaches 200: the markers set the
        // track's length, not the slider's size.
        SliderTree tree(row.skin, {20, 30, 120, 120});
        ASSERT_TRUE(tree.slider);
        ASSERT_TRUE(tree.slider->HasTrack());
        // The pointer is first brought onto the track, and the value is then read from the
        // resulting thumb position, not from the pointer itself.
        const PointT<int32_t> thumb = tree.slider->ConstrainThumbPos(row.pointer.x, row.pointer.y);
        EXPECT_EQ(thumb, row.thumb);
        EXPECT_NEAR(tree.slider->GetValueFromPos(thumb.x, thumb.y), row.value, 1e-12);
    }
}

TEST(Slider, AValueSetPutsTheThumbOnTheRoundedPlaceOfThatValue) {
    // A track of 25 x 15 has no whole pixel at its middle, so half of it shows the rounding on
    // both axes at once.
    SliderTree tree("Odd", {20, 30, 120, 120}, TrackSkin("Odd", {0, 0}, {25, 15}));
    ASSERT_TRUE(tree.slider);
    EXPECT_EQ(tree.slider->GetRangeMax(), 127.0) << "the range 0..127";
    EXPECT_EQ(tree.slider->SetValue(0.5), 0.5);
    EXPECT_EQ(tree.Thumb(), PointT<int32_t>(13, 8)) << "12.5 and 7.5 rounded away from zero";
    // SetValue returns the value it really took, here the clamped one.
    EXPECT_EQ(tree.slider->SetValue(1.7), 1.0) << "clamped";
    EXPECT_EQ(tree.Thumb(), PointT<int32_t>(25, 15));
    EXPECT_FALSE(tree.slider->GetThumbStart()->GetLayout()->visible) << "the markers are hidden";
    EXPECT_FALSE(tree.slider->GetThumbEnd()->GetLayout()->visible);
    EXPECT_TRUE(tree.slider->GetThumb()->GetLayout()->visible);
    EXPECT_EQ(tree.slider->GetHotPoint(), PointT<int32_t>(5, 5)) << "the middle of the start marker";
}

TEST(Slider, AnAnchoredStartMarkerAimsItsAnchorAtAPressedTrack) {
    // The start marker's x anchored at a quarter of its 20: it stands at
    // 10 - 5 = 5, and a press on the track aims that quarter at the pointer.
    LayoutRecordJson start;
    start.x = {10, 20, 0.25f};
    start.y.size = 16;
    const std::string markers =
        R"({"name": "thumbStart", "class": "Framework.Button", "skin": "Thumb", "layout": )" +
        LayoutJson(start) + "}, " + BoxRecord("thumbEnd", "Framework.Button", "Thumb", {205, 0, 20, 16});
    SliderTree tree(
        "Anchored", {20, 30, 230, 16},
        ControlSkinJson("Framework.Slider", "Anchored", R"("Slider0", "Slider1", "Slider2")", markers));
    ASSERT_TRUE(tree.slider && tree.slider->HasTrack());
    // On x the hot point is the anchored quarter, 0.25 * 20 = 5; on y, with no anchor set, it is
    // the middle of 16.
    EXPECT_EQ(tree.slider->GetHotPoint(), PointT<int32_t>(5, 8));
    EXPECT_EQ(tree.Thumb(), PointT<int32_t>(5, 0)) << "the thumb takes no anchor: its origin on the marker's";
    // Held at 155: the thumb stops with its quarter there, at 150 (0.725).
    const PointT<int32_t> at = SliderTree::At(155, 8);
    tree.harness.Move(at);
    tree.harness.Press(at);
    // The track runs from 5 to 205. The value under the pointer is (155 - 5 - 5) / 200 = 0.725,
    // which takes seven full steps of 0.1 and a short eighth one. Two seconds are more than enough
    // for them, so the loop also shows that the thumb then stays put.
    for (int32_t i = 0; i < 20; ++i)
        tree.harness.Advance(100);
    tree.harness.Release(at);
    EXPECT_EQ(tree.Thumb(), PointT<int32_t>(150, 0));
    EXPECT_NEAR(tree.slider->GetValue(), 0.725, 1e-9);
}

TEST(Slider, ATrackWithoutLengthGivesTheValueZeroEverywhere) {
    // Both markers stand at the same place, so start and end are equal and a projection onto the
    // track would have to divide by a length of 0.
    SliderTree tree("Point", {20, 30, 120, 120}, TrackSkin("Point", {30, 0}, {30, 0}));
    ASSERT_TRUE(tree.slider);
    EXPECT_EQ(tree.slider->GetValueFromPos(80, 40), 0.0);
    EXPECT_EQ(tree.slider->ConstrainThumbPos(80, 40), PointT<int32_t>(30, 0));
    // A value set from outside survives although no thumb position can express it; only a pointer
    // action reads the value back from the place, which gives 0.
    EXPECT_EQ(tree.slider->SetValue(0.5), 0.5) << "the value is kept";
    EXPECT_EQ(tree.Thumb(), PointT<int32_t>(30, 0));
    ControlHarness& harness = tree.harness;
    // A press on the track and a drag of the thumb: the value of the one place.
    harness.Click(SliderTree::At(90, 60));
    EXPECT_EQ(tree.slider->GetValue(), 0.0);
    // The thumb covers (30, 0) to (40, 10), so this press takes the thumb, while the click before
    // it landed on the bare track.
    harness.Press(SliderTree::At(35, 5));
    harness.Move(SliderTree::At(60, 40));
    harness.Release(SliderTree::At(60, 40));
    EXPECT_EQ(tree.slider->GetValue(), 0.0);
    EXPECT_EQ(tree.Thumb(), PointT<int32_t>(30, 0));
}

TEST(Slider, DraggingTheThumbFollowsThePointerAndAValueFromOutsideWaitsForTheEnd) {
    SliderTree tree;
    ASSERT_TRUE(tree.slider);
    ControlHarness& harness = tree.harness;
    const ValueNoticeLog log(tree.slider.Get());
    // The thumb (20 x 16 at 0) taken 10 from its left edge.
    harness.Move(SliderTree::At(10, 8));
    harness.Press(SliderTree::At(10, 8));
    // One pixel of movement is enough to start the drag, and it already gives a value: the thumb
    // at 11 - 10 = 1 of 200 is 0.005, the first value line below.
    harness.Move(SliderTree::At(11, 8));
    EXPECT_TRUE(tree.slider->IsDragging());
    // The grab offset is where in the thumb it was taken. It is subtracted from each later pointer
    // position: 60 - 10 = 50, which is 0.25 of the track.
    EXPECT_EQ(tree.slider->GetGrabOffset(), PointT<int32_t>(10, 8));
    harness.Move(SliderTree::At(60, 30));
    EXPECT_EQ(tree.Thumb(), PointT<int32_t>(50, 0));
    EXPECT_DOUBLE_EQ(tree.slider->GetValue(), 0.25);

    // During a drag SetValue keeps the new value back and returns the current one. The drag goes
    // on to 0.35, and the release then puts 0.9 in place.
    EXPECT_EQ(tree.slider->SetValue(0.9), 0.25) << "the drag goes first";
    EXPECT_EQ(tree.Thumb(), PointT<int32_t>(50, 0)) << "the thumb stays under the pointer";
    harness.Move(SliderTree::At(80, 8));
    EXPECT_DOUBLE_EQ(tree.slider->GetValue(), 0.35);
    harness.Release(SliderTree::At(80, 8));
    EXPECT_FALSE(tree.slider->IsDragging());
    EXPECT_DOUBLE_EQ(tree.slider->GetValue(), 0.9);
    EXPECT_EQ(tree.Thumb(), PointT<int32_t>(180, 0));
    EXPECT_EQ(log.Lines(),
              (Lines{"capture on", "value 0.005", "value 0.25", "value 0.35", "value 0.9", "capture off"}))
        << "the waiting value applied before the capture ends";
}

TEST(Slider, AWaitingValueOutsideTheRangeIsDropped) {
    for (const double outside : {1.5, -0.25}) {
        SliderTree tree;
        ASSERT_TRUE(tree.slider);
        ControlHarness& harness = tree.harness;
        harness.Move(SliderTree::At(10, 8));
        harness.Press(SliderTree::At(10, 8));
        harness.Move(SliderTree::At(50, 8));
        // Outside a drag such a value would be clamped. During one it is stored as it came, and
        // the release then drops it, so the slider keeps the dragged (50 - 10) / 200 = 0.2.
        tree.slider->SetValue(outside);
        EXPECT_EQ(tree.slider->GetPendingValue(), outside);
        harness.Release(SliderTree::At(50, 8));
        EXPECT_DOUBLE_EQ(tree.slider->GetValue(), 0.2) << outside;
        // -1.0 means that no value is waiting. It lies outside the range, so it cannot be mistaken
        // for one that could be applied.
        EXPECT_EQ(tree.slider->GetPendingValue(), -1.0);
    }
}

TEST(Slider, WithNotifyAtDragEndADragThatChangesNothingStillEndsWithAValueNotice) {
    SliderTree tree;
    ASSERT_TRUE(tree.slider);
    tree.slider->SetValue(0.5); // the thumb at 100 .. 120
    tree.slider->SetNotifyAtDragEnd(true);
    ControlHarness& harness = tree.harness;
    // The log starts after SetValue, so the one value line it holds comes from the end of the
    // drag.
    const ValueNoticeLog log(tree.slider.Get());
    harness.Move(SliderTree::At(110, 8));
    harness.Press(SliderTree::At(110, 8));
    // Straight across a horizontal track: the thumb does not move.
    harness.Move(SliderTree::At(110, 40));
    harness.Release(SliderTree::At(110, 40));
    // The closing value notice follows "capture off", unlike a waiting value, which is applied
    // while the capture still holds.
    EXPECT_EQ(log.Lines(), (Lines{"capture on", "capture off", "value 0.5"}));
}

TEST(Slider, APressOnTheTrackStepsAndHoldingItRepeatsUntilTheValueUnderThePointer) {
    {
        SliderTree tree;
        ASSERT_TRUE(tree.slider);
        const ValueNoticeLog log(tree.slider.Get());
        tree.harness.Move(SliderTree::At(210, 8));
        // The press only arms the repeat, and the release makes the step. The click is shorter
        // than the first delay, so that one step is all there is.
        tree.harness.Click(SliderTree::At(210, 8));
        EXPECT_EQ(log.Lines(), (Lines{"value 0.1"})) << "a short press far right: one step";
        EXPECT_EQ(tree.Thumb(), PointT<int32_t>(20, 0));
        EXPECT_FALSE(tree.slider->IsTrackRepeating());
        // The repeat asks for idle calls while it runs. The count has to be back at 0 afterwards,
        // or the slider would go on being called with nothing to do.
        EXPECT_EQ(tree.slider->GetIdleRequests(), 0);
    }
    SliderTree tree;
    ASSERT_TRUE(tree.slider);
    ControlHarness& harness = tree.harness;
    // Under the pointer at 150 the thumb's middle: the value 0.7.
    const PointT<int32_t> at = SliderTree::At(150, 8);
    harness.Move(at);
    harness.Press(at);
    EXPECT_TRUE(tree.slider->IsTrackRepeating());
    EXPECT_EQ(tree.slider->GetValue(), 0.0) << "the press itself does not step";
    // The times are added up: the first step comes 300 ms after the press and the others every 100
    // ms, with 1 ms steps to pin down both limits. 0.7 is reached after 900 ms, from (150 - 10) /
    // 200, and the remaining 400 ms change nothing.
    const struct {
        uint64_t ms;
        double value;
    } steps[] = {{299, 0.0}, {1, 0.1},   {99, 0.1},  {1, 0.2},   {100, 0.3}, {100, 0.4},
                 {100, 0.5}, {100, 0.6}, {100, 0.7}, {100, 0.7}, {300, 0.7}};
    for (const auto& step : steps) {
        harness.Advance(step.ms);
        EXPECT_NEAR(tree.slider->GetValue(), step.value, 1e-9) << step.ms;
    }
    harness.Release(at);
    EXPECT_NEAR(tree.slider->GetValue(), 0.7, 1e-9) << "the release's step stops at the pointer too";
    EXPECT_FALSE(tree.slider->IsTrackRepeating());
    EXPECT_EQ(tree.slider->GetIdleRequests(), 0);

    // Held for the first repeat only, then released: the release steps once more.
    tree.slider->SetValue(0.0);
    harness.Press(at);
    // The hold ends right after the first repeat and far short of the pointer, so the release
    // still has room for its own step from 0.1 to 0.2.
    harness.Advance(300);
    EXPECT_NEAR(tree.slider->GetValue(), 0.1, 1e-9);
    harness.Release(at);
    EXPECT_NEAR(tree.slider->GetValue(), 0.2, 1e-9);
}

TEST(Slider, ATrackPressBeforeTheThumbStepsBackAndAPressOnTheThumbStartsNoRepeat) {
    SliderTree tree;
    ASSERT_TRUE(tree.slider);
    tree.slider->SetValue(0.8); // the thumb at 160 .. 180
    tree.harness.Move(SliderTree::At(30, 8));
    // The direction follows from the side of the thumb that was pressed: 30 lies before the thumb
    // at 160, so the value goes down by 0.1.
    tree.harness.Click(SliderTree::At(30, 8));
    EXPECT_NEAR(tree.slider->GetValue(), 0.7, 1e-9);
    // The step back has moved the thumb to 140, so the point is worked out from where it stands
    // now.
    const PointT<int32_t> onThumb = SliderTree::At(tree.Thumb().x + 10, 8);
    tree.harness.Move(onThumb);
    tree.harness.Press(onThumb);
    EXPECT_FALSE(tree.slider->IsTrackRepeating()) << "the thumb takes the press";
    tree.harness.Advance(1000);
    EXPECT_NEAR(tree.slider->GetValue(), 0.7, 1e-9);
    tree.harness.Release(onThumb);
}

TEST(Slider, AHeldArrowKeyStepsByRangeUnitsBetweenOneKeyDownAndOneKeyUp) {
    SliderTree tree;
    ASSERT_TRUE(tree.slider);
    ControlHarness& harness = tree.harness;
    ASSERT_EQ(tree.slider->SetFocus(true), S_OK);
    EXPECT_TRUE(tree.slider->GetThumb()->HasFocus()) << "the thumb takes the focus";
    const ValueNoticeLog log(tree.slider.Get());
    harness.KeyDown(L"VKEY_RIGHT");
    // The first key down opens the hold, and the next two continue it: each steps by one unit, but
    // neither sends another "key down".
    harness.KeyDown(L"VKEY_RIGHT", 1);
    harness.KeyDown(L"VKEY_RIGHT", 1);
    EXPECT_TRUE(tree.slider->HasKeyHold());
    harness.KeyUp(L"VKEY_RIGHT");
    EXPECT_FALSE(tree.slider->HasKeyHold());
    EXPECT_NEAR(tree.slider->GetValue(), 3 * kUnit, 1e-12);
    const Lines lines = log.Lines();
    // Five lines are one key down, three values and one key up.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines.front(), "key down");
    EXPECT_EQ(lines.back(), "key up");
    EXPECT_EQ(log.Count("key down"), 1u);

    log.Clear();
    // Key presses and releases, so each of the three is a hold of its own. Left and down take a
    // unit away and up adds one: 3 - 1 - 1 + 1 = 2 units.
    harness.Key(L"VKEY_LEFT");
    harness.Key(L"VKEY_DOWN");
    harness.Key(L"VKEY_UP");
    EXPECT_NEAR(tree.slider->GetValue(), 2 * kUnit, 1e-12);
    EXPECT_EQ(log.Count("key down"), 3u);
    EXPECT_EQ(log.Count("key up"), 3u);

    // Tab away during a hold: the key-up goes without a key.
    log.Clear();
    harness.KeyDown(L"VKEY_RIGHT");
    // Tab takes the focus while the arrow key is still held, so no key up for it will reach the
    // slider. The hold has to end with the loss of focus, or a listener would wait for its end.
    // The value is 3 / 127 = 0.023622.
    harness.Key(L"VKEY_TAB");
    EXPECT_FALSE(tree.slider->HasOrContainsFocus());
    EXPECT_FALSE(tree.slider->HasKeyHold());
    EXPECT_EQ(log.Lines(), (Lines{"key down", "value 0.023622", "key up -"}));
}

TEST(Slider, ArrowKeysWithAModifierAreLeftToTheParents) {
    SliderTree tree;
    ASSERT_TRUE(tree.slider);
    tree.slider->SetValue(0.5);
    ASSERT_EQ(tree.slider->SetFocus(true), S_OK);
    const ValueNoticeLog log(tree.slider.Get());
    for (const wchar_t* key : {L"Ctrl+VKEY_RIGHT", L"Ctrl+VKEY_LEFT", L"Shift+VKEY_UP", L"Alt+VKEY_DOWN"}) {
        // S_FALSE means the slider did not handle the key. The value, the notices and the hold all
        // have to stay untouched, so that a parent can use the combination.
        EXPECT_EQ(tree.harness.KeyDown(key), S_FALSE) << TQ::WString(key).ToStdString();
        EXPECT_EQ(tree.slider->GetValue(), 0.5);
    }
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FALSE(tree.slider->HasKeyHold());
}

TEST(Slider, AWheelNotchUpAddsOneUnitAndATiltLeftTakesOneAway) {
    SliderTree tree;
    ASSERT_TRUE(tree.slider);
    tree.slider->SetValue(0.5);
    const PointT<int32_t> over = SliderTree::At(60, 8);
    EXPECT_EQ(tree.harness.Wheel(over, TQ::LMouseWheelParam::kVerticalPositive), S_OK);
    EXPECT_NEAR(tree.slider->GetValue(), 0.5 + kUnit, 1e-12);
    // Two tilts to the left, starting one unit above 0.5, end one unit below it.
    tree.harness.Wheel(over, TQ::LMouseWheelParam::kHorizontalNegative);
    tree.harness.Wheel(over, TQ::LMouseWheelParam::kHorizontalNegative);
    EXPECT_NEAR(tree.slider->GetValue(), 0.5 - kUnit, 1e-12);
    // A notch down and a tilt to the right cancel each other out, so the value ends where it was.
    tree.harness.Wheel(over, TQ::LMouseWheelParam::kVerticalNegative);
    tree.harness.Wheel(over, TQ::LMouseWheelParam::kHorizontalPositive);
    EXPECT_NEAR(tree.slider->GetValue(), 0.5 - kUnit, 1e-12);
}

TEST(Slider, TheLooksFollowTheFocusAndTheEnabledState) {
    SliderTree tree;
    ASSERT_TRUE(tree.slider);
    LSlider& slider = *tree.slider;
    slider.SetFocus(true);
    EXPECT_EQ(slider.GetActiveLookIndex(), LSlider::kLookFocused);
    // The other button takes the focus away, which is what has to bring the normal look back.
    tree.harness.Find(L"other")->SetFocus(true);
    EXPECT_EQ(slider.GetActiveLookIndex(), LSlider::kLookNormal);
    slider.SetEnabled(false);
    EXPECT_EQ(slider.GetActiveLookIndex(), LSlider::kLookDisabled);
    slider.SetEnabled(true);
    EXPECT_EQ(slider.GetActiveLookIndex(), LSlider::kLookNormal);
    slider.SetFocus(true);
    slider.SetEnabled(false);
    // Disabled wins over focused when both could apply.
    EXPECT_EQ(slider.GetActiveLookIndex(), LSlider::kLookDisabled);
    slider.SetEnabled(true);
    // Whether the focus outlasts being disabled is left open here; the look only has to agree with
    // whatever the focus is now.
    EXPECT_EQ(slider.GetActiveLookIndex(),
              slider.HasOrContainsFocus() ? LSlider::kLookFocused : LSlider::kLookNormal);
}

TEST(Slider, ASkinChangeKeepsTheMarkersHiddenAndTheThumbAtItsValue) {
    SliderTree tree;
    ASSERT_TRUE(tree.slider);
    tree.slider->SetValue(0.5);
    // The reference taken before the change lets the test compare identity afterwards: the slider
    // has to keep this very thumb and not make a new one.
    const TQ::RCPtr<TQ::LControl> thumb = tree.slider->GetThumb();
    // A child the skin does not name and that is no thumb is not taken back.
    const TQ::RCPtr<TQ::LControl> extra(
        new TQ::LControl(TQ::RCPtr<TQ::LControl>(tree.slider.Get()), L"extra"));
    // The slider's skin applied again, as a change of skin does.
    ASSERT_EQ(tree.slider->ApplyDescriptor(tree.slider->GetDescriptor()), S_OK);
    EXPECT_EQ(tree.slider->GetActiveLookIndex(), LSlider::kLookNormal);
    EXPECT_EQ(tree.slider->GetThumb().Get(), thumb.Get()) << "the same thumb, given its form again";
    EXPECT_EQ(thumb->GetParent().Get(), tree.slider.Get());
    // The thumb is not named by the skin either, but the slider takes it back; this child stays
    // without a parent.
    EXPECT_FALSE(extra->GetParent());
    EXPECT_TRUE(thumb->GetLayout()->visible);
    EXPECT_FALSE(tree.slider->GetThumbStart()->GetLayout()->visible);
    EXPECT_FALSE(tree.slider->GetThumbEnd()->GetLayout()->visible);
    EXPECT_EQ(tree.Thumb(), PointT<int32_t>(100, 0));
    tree.harness.Move(SliderTree::At(110, 8));
    tree.harness.Press(SliderTree::At(110, 8));
    // The thumb at 100 is taken 10 from its edge, so the pointer at 150 puts it at 140, which is
    // 0.7 of the track.
    tree.harness.Move(SliderTree::At(150, 8));
    tree.harness.Release(SliderTree::At(150, 8));
    EXPECT_DOUBLE_EQ(tree.slider->GetValue(), 0.7) << "the thumb still drags";
}

TEST(Slider, WithAnInsetLookTheThumbStaysUnderThePointer) {
    // The slider's look starts its content 10 right and 4 down: the track's
    // content point p lies at window (30 + p.x, 34 + p.y).
    const std::string inset =
        R"(, {"name": "InsetSlider", "clientPart": {"name": "SolidSlider0", "offsetLeft": 10,
        "offsetTop": 4, "offsetRight": 0, "offsetBottom": 0}})";
    std::string looks = ValueLooksJson();
    // The new look goes in just before the last character of the JSON, the bracket that closes the
    // list, and brings its own leading comma.
    looks.insert(looks.size() - 1, inset);
    const std::string skins =
        ControlSkinJson("Framework.Slider", "Inset", R"("InsetSlider", "InsetSlider", "InsetSlider")",
                        MarkerRecords({0, 0, 20, 16}, {200, 0, 20, 16}));
    // The slider is 230 x 20 here: the inset of 10 and 4 leaves a content area of 220 x 16.
    std::string descriptor = ValuesDescriptor(
        400, 300, BoxRecord("slider", "Framework.Slider", "Inset", {20, 30, 230, 20}), skins);
    // The default looks have to appear word for word in the descriptor. If they did not, find
    // would return npos and replace would throw. The tree is loaded by hand because SliderTree
    // offers no way to pass other looks.
    descriptor.replace(descriptor.find(ValueLooksJson()), ValueLooksJson().size(), looks);
    ControlHarness harness;
    RegisterValueClasses(harness);
    std::string error;
    ASSERT_EQ(harness.LoadDescriptor(descriptor, &error), S_OK) << error;
    ASSERT_TRUE(harness.Open(L"main"));
    const TQ::RCPtr<LSlider> slider = harness.FindAs<LSlider>(L"slider");
    ASSERT_TRUE(slider && slider->HasTrack());
    ASSERT_EQ(slider->GetThumb()->GetWindowPosition(), PointT<double>(30, 34));
    harness.Move({40, 42});
    harness.Press({40, 42});
    // The thumb starts at window (30, 34), so the press at (40, 42) took it at (10, 8). With the
    // pointer at 90 it has to stand at window 80, which is content 50 and the value 0.25.
    harness.Move({41, 42});
    harness.Move({90, 42});
    EXPECT_EQ(slider->GetThumb()->GetWindowPosition(), PointT<double>(80, 34))
        << "taken 10 from its left edge";
    EXPECT_DOUBLE_EQ(slider->GetValue(), 0.25);
    harness.Release({90, 42});

    // Held on the track: the steps stop where the thumb's middle is under
    // the pointer.
    const PointT<int32_t> at(30 + 150, 42);
    harness.Move(at);
    harness.Press(at);
    // From 0.25 the steps go to 0.35, 0.45, 0.55 and 0.65, and the last one is cut short at (150 -
    // 10) / 200 = 0.7.
    for (int32_t i = 0; i < 20; ++i)
        harness.Advance(100);
    EXPECT_NEAR(slider->GetValue(), 0.7, 1e-9);
    harness.Release(at);
    // The thumb at 30 + 140 = 170 plus its hot point of 10 gives the pointer's window x of 180, so
    // the inset is counted exactly once.
    EXPECT_EQ(slider->GetThumb()->GetWindowPosition().x + slider->GetHotPoint().x, 180.0);
}

TEST(Slider, WithoutATrackTheValueKeysAndWheelStillWork) {
    // Two ways to have no usable track: the end marker is missing, or the start marker exists but
    // has the wrong class. Both must end in the same state, with one logged message that names the
    // slider.
    const struct {
        const char* what;
        std::string markers;
    } rows[] = {
        {"no end marker", MarkerRecords({0, 0, 20, 16}, {})},
        {"a start marker that is no button",
         MarkerRecords({0, 0, 20, 16}, {200, 0, 20, 16}, "Test.Ground", "Fill")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ::testing::internal::CaptureStderr();
        // The message is written while the tree is built, so the capture starts before the
        // constructor and ends right after it.
        SliderTree tree(
            "Broken", {20, 30, 220, 16},
            ControlSkinJson("Framework.Slider", "Broken", R"("Slider0", "Slider1", "Slider2")", row.markers));
        const std::string logged = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(tree.slider);
        EXPECT_FALSE(tree.slider->GetThumb());
        EXPECT_FALSE(tree.slider->HasTrack());
        EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
        EXPECT_NE(logged.find("Slider \"slider\""), std::string::npos) << logged;

        EXPECT_EQ(tree.slider->SetValue(0.5), 0.5);
        // Normally the thumb takes the focus for the slider. Without one the slider has to take it
        // itself, or the arrow keys would have nowhere to go.
        ASSERT_EQ(tree.slider->SetFocus(true), S_OK);
        EXPECT_TRUE(tree.slider->HasFocus()) << "no thumb: the slider takes the focus itself";
        EXPECT_EQ(tree.slider->GetActiveLookIndex(), LSlider::kLookFocused);
        tree.harness.Key(L"VKEY_RIGHT");
        EXPECT_NEAR(tree.slider->GetValue(), 0.5 + kUnit, 1e-12);
        // One notch down undoes the unit that the key added, so the value is back at 0.5 for the
        // click that follows.
        tree.harness.Wheel(SliderTree::At(60, 8), TQ::LMouseWheelParam::kVerticalNegative);
        EXPECT_NEAR(tree.slider->GetValue(), 0.5, 1e-12);
        tree.harness.Click(SliderTree::At(150, 8));
        EXPECT_NEAR(tree.slider->GetValue(), 0.5, 1e-12) << "no track to step along";
    }
}

} // namespace
} // namespace TQTest::Values
