// The scroll bar: the thumb's size and place, paging with its repeat and
// look, dragging with the deferred value, line steps, sibling keys, the
// value range, and bars that lack a part.
#include "TQFramework/ControlBase/SiblingKeyParam.h"
#include "TQFramework/Controls/Basic/tests/BasicControlsTestSupport.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <gtest/gtest.h>
#include <string>

namespace TQTest::BasicControls {
namespace {

// The call takes effect during static initialisation, before the first bar is built; the variable
// is only its carrier.
[[maybe_unused]] const bool kScrollbarGraphics = InstallGraphicsEnvironment();

using TQ::LScrollbar;

// A vertical bar "bar" at (20, 30) on a ground of 300 x 300: its channel
// covers window (20, 46) to (36, 246), 200 long; or a horizontal one at
// (20, 30), whose channel covers (36, 30) to (236, 46). A focusable button
// "keys" beside it passes on the keys it does not take.
struct BarTree {
    // Every skin name except "Horizontal" gets the upright 16 x 232 layout, including those passed
    // in through `extraSkins`. The 232 units are a 16-unit arrow, the 200-unit channel and another
    // 16-unit arrow.
    explicit BarTree(const std::string& skin = "Vertical", const std::string& extraSkins = "",
                     ControlHarness::Options options = ControlHarness::Options())
        : harness(options) {
        RegisterClasses(harness);
        const bool vertical = skin != "Horizontal";
        const std::string records =
            SubControl("bar", "Framework.ScrollBar", skin, 20, 30, vertical ? 16 : 232, vertical ? 232 : 16) +
            ", " + SubControl("keys", "Framework.Button", "Arrow", 250, 250, 20, 20);
        std::string error;
        EXPECT_EQ(harness.LoadDescriptor(GroundDescriptor(300, 300, records, extraSkins), &error), S_OK)
            << error;
        EXPECT_TRUE(harness.Open(L"main"));
        bar = harness.FindAs<LScrollbar>(L"bar");
        EXPECT_TRUE(bar);
        // Not checked here, because a skin without parts has no channel to find. Tests that use
        // `channel` need a skin that has one.
        channel = harness.Find(L"bar/channel");
    }
    // Window coordinates of the point at distance along the channel's track.
    TQ::PointT<int32_t> OnTrack(int32_t along) const {
        // 46 is the bar's top 30 plus the 16-unit arrow, and 28 is the middle of its width; the
        // horizontal case swaps the axes. `along` is not limited to the track.
        return bar->IsVertical() ? TQ::PointT<int32_t>(28, 46 + along) : TQ::PointT<int32_t>(36 + along, 38);
    }
    // The thumb's start relative to the channel, not to the window. With the default 20-unit thumb
    // it is the value times 180, so 0.5 gives 90. The bar must have a thumb, since the pointer is
    // used unchecked.
    double ThumbAt() const {
        return bar->IsVertical() ? bar->GetThumb()->GetBounds().y : bar->GetThumb()->GetBounds().x;
    }
    // Presses the thumb at distance along the track (the value 0.5 puts its
    // middle at 100) and keeps it held.
    void HoldThumb(int32_t along) {
        // The pointer is moved first so that the press arrives where it already is. The caller has
        // to release it, and `along` must lie on the thumb or the press pages instead.
        harness.Move(OnTrack(along));
        harness.Press(OnTrack(along));
    }
    // Offers a key to the bar as its siblings do; whether it took it.
    bool OfferKey(const wchar_t* shortcut) {
        // Goes straight to the bar's notification handler, so neither the focus nor the window's
        // key routing plays a part. The bar answers through the offer itself: `targetIndex` 0
        // means it took the key.
        TQ::RCPtr<TQ::LSiblingKeyParam> offer;
        TQ::LSiblingKeyParam::Create(offer, TQ::KeyCode::FromString(shortcut), nullptr);
        bar->ReceiveNotification(nullptr, TQ::LNotification::Create(L"NID_SIBLING_KEY", offer));
        return offer->targetIndex == 0;
    }

    // Declared first so that it is destroyed last, after the references to the bar and the channel
    // are released.
    ControlHarness harness;
    TQ::RCPtr<LScrollbar> bar;
    TQ::RCPtr<TQ::LControl> channel;
};

TEST(Scrollbar, TheThumbTakesItsShareOfTheTrackAtLeastItsCrossSize) {
    {
        BarTree tree;
        ASSERT_TRUE(tree.bar);
        EXPECT_TRUE(tree.bar->IsVertical());
        EXPECT_EQ(tree.bar->GetTrackEnd() - tree.bar->GetTrackStart(), 200.0);
        EXPECT_EQ(tree.bar->GetMinimumThumbLength(), 16.0) << "the thumb's width";
        EXPECT_EQ(tree.bar->GetThumb()->GetBounds().height, 20.0) << "0.1 of 200";
        tree.bar->SetValue(0.5);
        // The thumb travels the track less its own length: 0.5 * (200 - 20) = 90, and the full
        // value ends at 180.
        EXPECT_EQ(tree.ThumbAt(), 90.0);
        tree.bar->SetValue(1.0);
        EXPECT_EQ(tree.ThumbAt(), 180.0);

        // 0.01 of 200 would be 2 units, so the minimum of 16 applies. The value is still 1.0,
        // which puts the thumb at 200 - 16 = 184.
        tree.bar->SetThumbProportion(0.01);
        tree.bar->UpdateThumbSize();
        EXPECT_EQ(tree.bar->GetThumb()->GetBounds(), TQ::RectT<double>(0, 184, 16, 16)) << "a square thumb";
        tree.bar->SetThumbProportion(0.333);
        tree.bar->UpdateThumbSize();
        EXPECT_EQ(tree.bar->GetThumbLength(), 67.0) << "66.6 rounded";
    }
    BarTree across("Horizontal");
    ASSERT_TRUE(across.bar);
    EXPECT_FALSE(across.bar->IsVertical()) << "the arrows lie along x";
    across.bar->SetValue(0.5);
    EXPECT_EQ(across.bar->GetThumb()->GetBounds(), TQ::RectT<double>(90, 0, 20, 16));
}

// A page is 0.2. The first comes with the press, the second 400 ms later and the following ones
// every 200 ms, until the thumb lies under the pointer or the value reaches its end.
TEST(Scrollbar, HoldingTheChannelPagesWithTheRepeatUntilTheThumbReachesThePointer) {
    BarTree tree;
    ASSERT_TRUE(tree.bar);
    tree.bar->SetValue(0.5); // thumb 90 .. 110
    ControlHarness& harness = tree.harness;
    const TQ::PointT<int32_t> below = tree.OnTrack(190);
    harness.Move(below);
    harness.Press(below);
    EXPECT_DOUBLE_EQ(tree.bar->GetValue(), 0.7) << "one page at once";
    EXPECT_EQ(tree.bar->GetPageMode(), LScrollbar::kPageTowardsEnd);
    EXPECT_EQ(tree.channel->GetLookWeight(1), 1.0f) << "the paging look shows";
    // The times are increments: 399 and 1 make up the first delay, 199 and 1 the next interval. At
    // 0.9 the thumb covers 162 to 182 and the pointer at 190 is still beyond it, so one more page
    // follows, cut off at 1.0. The last 400 ms change nothing, as the thumb now covers 180 to 200.
    const struct {
        uint64_t ms;
        double value;
    } steps[] = {{399, 0.7}, {1, 0.9}, {199, 0.9}, {1, 1.0}, {400, 1.0}};
    for (const auto& step : steps) {
        harness.Advance(step.ms);
        EXPECT_DOUBLE_EQ(tree.bar->GetValue(), step.value) << step.ms;
    }
    // The release must undo everything the paging set up: the mode, the second look's weight, the
    // clipping of look 0 and the idle request that drives the repeat.
    harness.Release(below);
    EXPECT_EQ(tree.bar->GetPageMode(), LScrollbar::kNoPage);
    EXPECT_EQ(tree.channel->GetActiveLookIndex(), 0u);
    EXPECT_EQ(tree.channel->GetLookWeight(1), 0.0f);
    EXPECT_EQ(tree.channel->GetLook(0)->GetClipRects().GetCount(), 0u) << "look 0 whole again";
    EXPECT_EQ(tree.bar->GetIdleRequests(), 0);
}

TEST(Scrollbar, PagingStopsTheThumbUnderThePointerAndPausesOffTheChannel) {
    BarTree tree;
    ASSERT_TRUE(tree.bar);
    ControlHarness& harness = tree.harness;
    const TQ::PointT<int32_t> above = tree.OnTrack(50);
    tree.bar->SetValue(1.0); // thumb 180 .. 200
    harness.Move(above);
    harness.Press(above);
    EXPECT_DOUBLE_EQ(tree.bar->GetValue(), 0.8);
    // This point is on the ground beside the bar. The button stays held, so the paging is
    // suspended and not ended.
    harness.Move({200, 200});
    harness.Advance(1000);
    EXPECT_DOUBLE_EQ(tree.bar->GetValue(), 0.8) << "paused while the pointer is off the channel";
    EXPECT_EQ(tree.channel->GetLookWeight(1), 0.0f) << "and the paged part is not lit";
    harness.Move(above);
    EXPECT_EQ(tree.channel->GetLookWeight(1), 1.0f);
    // No time had passed between the press and leaving the channel, so the whole first delay of
    // 400 ms is still to run.
    harness.Advance(399);
    EXPECT_DOUBLE_EQ(tree.bar->GetValue(), 0.8) << "time away does not count";
    harness.Advance(1);
    // Compared with a tolerance because the repeated subtraction of 0.2 gathers rounding errors.
    EXPECT_NEAR(tree.bar->GetValue(), 0.6, 1e-12);
    harness.Advance(200);
    EXPECT_NEAR(tree.bar->GetValue(), 0.4, 1e-12); // thumb 72 .. 92
    harness.Advance(200);
    EXPECT_NEAR(tree.bar->GetValue(), 0.2, 1e-12); // thumb 36 .. 56: under the pointer
    harness.Advance(1000);
    EXPECT_NEAR(tree.bar->GetValue(), 0.2, 1e-12) << "the thumb reached the pointer";
    harness.Release(above);
}

TEST(Scrollbar, TheThumbsFirstUnitPagesAndInsideItDrags) {
    BarTree tree;
    ASSERT_TRUE(tree.bar);
    tree.bar->SetValue(0.5); // thumb 90 .. 110
    // The points are in channel coordinates. Mode 1 pages towards the start, 2 towards the end and
    // 0 not at all. With the thumb at 90 to 110, position 90 still counts as before the thumb and
    // 110 as after it, while both ends of the track, 0 and 200, belong to the channel.
    const struct {
        double along;
        int32_t mode;
    } rows[] = {{0, 1}, {89, 1}, {90, 1}, {91, 0}, {109, 0}, {110, 2}, {200, 2}, {201, 0}, {-1, 0}};
    for (const auto& row : rows)
        EXPECT_EQ(tree.bar->HitTestChannel(TQ::PointT<double>(8, row.along)), row.mode) << row.along;

    ControlHarness& harness = tree.harness;
    tree.HoldThumb(100);
    EXPECT_EQ(tree.bar->GetPageMode(), LScrollbar::kNoPage) << "the thumb took the press";
    // The drag is relative to the point pressed: 18 units from 100 to 118 move the thumb from 90
    // to 108, and 108 / 180 is 0.6.
    harness.Move(tree.OnTrack(118));
    EXPECT_TRUE(tree.bar->IsDragging());
    EXPECT_EQ(tree.ThumbAt(), 108.0);
    EXPECT_DOUBLE_EQ(tree.bar->GetValue(), 0.6);
    EXPECT_EQ(tree.bar->GetThumb()->GetActiveLookIndex(), TQ::LButton::kOffPressed);
    // Moves only sideways, at the same 118 along the track, so that the pointer leaves the thumb
    // while the drag goes on.
    harness.Move({200, 118 + 46});
    EXPECT_EQ(tree.bar->GetThumb()->GetActiveLookIndex(), TQ::LButton::kOffPressed)
        << "the thumb keeps its pressed look off the thumb";
    harness.Release({200, 118 + 46});
    EXPECT_FALSE(tree.bar->IsDragging());
}

// The thumb is held within 0 to 180 however far the pointer goes. Both ends are reached in one
// drag, so overshooting the first does not end it.
TEST(Scrollbar, DraggingPastEitherEndStopsAtTheEnd) {
    BarTree tree;
    ASSERT_TRUE(tree.bar);
    tree.bar->SetValue(0.5);
    ControlHarness& harness = tree.harness;
    tree.HoldThumb(100);
    harness.Move({28, 900});
    EXPECT_EQ(tree.ThumbAt(), 180.0);
    EXPECT_EQ(tree.bar->GetValue(), 1.0);
    harness.Move({28, -500});
    EXPECT_EQ(tree.ThumbAt(), 0.0);
    EXPECT_EQ(tree.bar->GetValue(), 0.0);
    harness.Release({28, -500});
}

TEST(Scrollbar, AValueSetDuringADragWaitsAndTheLastOneWins) {
    BarTree tree;
    ASSERT_TRUE(tree.bar);
    tree.bar->SetValue(0.5);
    ControlHarness& harness = tree.harness;
    tree.HoldThumb(100);
    harness.Move(tree.OnTrack(110)); // thumb at 100
    const double dragged = tree.bar->GetValue();
    // During a drag the call returns the value dragged to, 100 / 180, and keeps the requested one
    // for later.
    EXPECT_EQ(tree.bar->SetValue(0.3), dragged);
    // Replaces the waiting 0.3; there is a single waiting value and no queue.
    tree.bar->SetValue(0.8);
    EXPECT_EQ(tree.bar->GetValue(), dragged) << "the drag goes first";
    EXPECT_EQ(tree.ThumbAt(), 100.0);
    // The release applies the waiting 0.8, which moves the thumb to 0.8 * 180 = 144.
    harness.Release(tree.OnTrack(110));
    EXPECT_EQ(tree.bar->GetValue(), 0.8);
    EXPECT_EQ(tree.ThumbAt(), 144.0);

    // A drag with nothing asked meanwhile leaves the value dragged to.
    tree.HoldThumb(150);
    // Ten units back from the grip at 150 take the thumb from 144 to 134. The 0.8 of the drag
    // before must not be applied a second time.
    harness.Move(tree.OnTrack(140));
    harness.Release(tree.OnTrack(140));
    EXPECT_EQ(tree.ThumbAt(), 134.0);
    EXPECT_DOUBLE_EQ(tree.bar->GetValue(), 134.0 / 180.0);
}

// A line step is 0.02 and a page 0.2; Home and End go to 0 and 1. The horizontal bar leaves the
// page keys alone as well as Up and Down, and a key with Shift is not taken.
TEST(Scrollbar, KeysMoveTheValueAlongTheBarsOwnAxisOnly) {
    const struct {
        const char* skin;
        const wchar_t* key;
        // A key that is not taken must also leave the value at 0.5, so that another control can
        // handle it without a side effect here.
        bool taken;
        double value;
    } rows[] = {
        {"Vertical", L"VKEY_UP", true, 0.48},         {"Vertical", L"VKEY_DOWN", true, 0.52},
        {"Vertical", L"VKEY_LEFT", false, 0.5},       {"Vertical", L"VKEY_RIGHT", false, 0.5},
        {"Vertical", L"VKEY_PAGEUP", true, 0.3},      {"Vertical", L"VKEY_PAGEDN", true, 0.7},
        {"Vertical", L"VKEY_HOME", true, 0.0},        {"Vertical", L"VKEY_END", true, 1.0},
        {"Vertical", L"Shift+VKEY_DOWN", false, 0.5}, {"Horizontal", L"VKEY_LEFT", true, 0.48},
        {"Horizontal", L"VKEY_RIGHT", true, 0.52},    {"Horizontal", L"VKEY_UP", false, 0.5},
        {"Horizontal", L"VKEY_DOWN", false, 0.5},     {"Horizontal", L"VKEY_PAGEUP", false, 0.5},
        {"Horizontal", L"VKEY_PAGEDN", false, 0.5},   {"Horizontal", L"VKEY_HOME", true, 0.0},
        {"Horizontal", L"VKEY_END", true, 1.0},
    };
    for (const auto& row : rows) {
        BarTree tree(row.skin);
        ASSERT_TRUE(tree.bar);
        tree.bar->SetValue(0.5);
        EXPECT_EQ(tree.OfferKey(row.key), row.taken) << row.skin << " " << std::wstring(row.key);
        EXPECT_DOUBLE_EQ(tree.bar->GetValue(), row.value) << row.skin << " " << std::wstring(row.key);
    }
}

TEST(Scrollbar, KeysASiblingLeavesReachTheBarWhileItShows) {
    BarTree tree;
    ASSERT_TRUE(tree.bar);
    const TQ::RCPtr<TQ::LControl> keys = tree.harness.Find(L"keys");
    ASSERT_TRUE(keys);
    EXPECT_FALSE(tree.bar->GetParent()->HasClient(tree.bar.Get()))
        << "the parent offers its keys to the bar without a registration there";
    // The bar itself cannot take the focus, so the keys start at the button, which leaves them to
    // its siblings.
    ASSERT_EQ(keys->SetFocus(true), S_OK);
    tree.harness.Key(L"VKEY_PAGEDN");
    // The value starts at 0 here, so one page gives 0.2 and the line step after it 0.22.
    EXPECT_DOUBLE_EQ(tree.bar->GetValue(), 0.2);
    tree.harness.Key(L"VKEY_DOWN");
    EXPECT_DOUBLE_EQ(tree.bar->GetValue(), 0.22);
    tree.bar->SetVisible(false);
    EXPECT_FALSE(tree.OfferKey(L"VKEY_DOWN")) << "a hidden bar takes no keys";
    EXPECT_DOUBLE_EQ(tree.bar->GetValue(), 0.22);
}

// The bar keeps the position in range units when the range changes. 0.5 of 0 to 100 is 50, which
// is 0.25 of 0 to 200, and the thumb follows to 0.25 * 180 = 45.
TEST(Scrollbar, ARangeChangeKeepsTheValueInRangeUnits) {
    BarTree tree;
    ASSERT_TRUE(tree.bar);
    EXPECT_EQ(tree.bar->GetRangeMin(), 0.0);
    EXPECT_EQ(tree.bar->GetRangeMax(), 100.0);
    tree.bar->SetValue(0.5);
    EXPECT_EQ(tree.bar->SetValueRange(0, 200, 0), S_OK);
    EXPECT_DOUBLE_EQ(tree.bar->GetValue(), 0.25);
    EXPECT_EQ(tree.ThumbAt(), 45.0);
    EXPECT_EQ(tree.bar->SetValueRange(0, 10, 1), E_INVALIDARG) << "a logarithmic range from 0";
    EXPECT_EQ(tree.bar->SetValueRange(0, 10, 7), E_INVALIDARG);
    // A refused range leaves the old one and the value in force, which the next change relies on.
    EXPECT_EQ(tree.bar->GetRangeMax(), 200.0);
    EXPECT_DOUBLE_EQ(tree.bar->GetValue(), 0.25);
    EXPECT_EQ(tree.bar->SetValueRange(200, 0, 0), S_OK) << "a reversed range is taken as it is";
    // 50 units lie three quarters of the way from 200 down to 0: (50 - 200) / (0 - 200) = 0.75.
    EXPECT_DOUBLE_EQ(tree.bar->GetValue(), 0.75);
}

TEST(Scrollbar, TheArrowsStepWithTheirAutoRepeat) {
    BarTree tree;
    ASSERT_TRUE(tree.bar);
    ControlHarness& harness = tree.harness;
    // The arrow after the channel starts 16 + 200 = 216 units below the bar's top; 8 more is its
    // middle.
    const TQ::PointT<int32_t> inc{28, 30 + 216 + 8};
    harness.Move(inc);
    harness.Press(inc);
    // One step comes with the press, the next after 300 ms and then one each 100 ms. These are the
    // arrow's own times, shorter than the channel's 400 and 200.
    EXPECT_DOUBLE_EQ(tree.bar->GetValue(), 0.02);
    harness.Advance(300);
    EXPECT_DOUBLE_EQ(tree.bar->GetValue(), 0.04);
    harness.Advance(100);
    EXPECT_DOUBLE_EQ(tree.bar->GetValue(), 0.06);
    harness.Release(inc);
    // Several repeat intervals pass without a step, so the release has stopped the repeat.
    harness.Advance(500);
    EXPECT_DOUBLE_EQ(tree.bar->GetValue(), 0.06);
    const TQ::PointT<int32_t> dec{28, 38};
    harness.Move(dec);
    harness.Click(dec);
    EXPECT_DOUBLE_EQ(tree.bar->GetValue(), 0.04);
    EXPECT_TRUE(harness.Find(L"bar/dec")->IsNotFocusable()) << "no part of the bar takes the focus";
    EXPECT_TRUE(tree.bar->IsNotFocusable());
}

TEST(Scrollbar, WhilePagingTheChannelDrawsItsPagingLookOverThePagedPartOnly) {
    // The test reads painted pixels, so it turns on cairo drawing and gives the surface the size
    // of the ground.
    ControlHarness::Options options;
    options.cairo = true;
    options.width = 300;
    options.height = 300;
    BarTree tree("Vertical", "", options);
    ASSERT_TRUE(tree.bar);
    tree.bar->SetValue(0.5);
    const TQ::PointT<int32_t> below = tree.OnTrack(190);
    tree.harness.Move(below);
    tree.harness.Press(below); // 0.7: the thumb at 126 .. 146, window 172 .. 192
    ASSERT_EQ(tree.harness.Paint(), S_OK);
    // Adds full alpha to a 24-bit colour, to match the form `Pixel` returns.
    const auto opaque = [](uint32_t rgb) { return 0xFF000000u | rgb; };
    // The rows at 171 and 192 pin the edges: the thumb covers 172 up to but not including 192, and
    // the paging look begins right at 192. The channel before the thumb keeps its plain colour.
    const struct {
        int32_t x;
        int32_t y;
        uint32_t argb;
        const char* what;
    } probes[] = {
        {28, 50, opaque(kChannelRgb), "the channel's start"},
        {28, 171, opaque(kChannelRgb), "just above the thumb"},
        {28, 180, opaque(ButtonLookRgb(TQ::LButton::kOff)), "the thumb"},
        {28, 192, opaque(kChannelPagedRgb), "just below the thumb"},
        {21, 245, opaque(kChannelPagedRgb), "the channel's end"},
        {10, 150, opaque(kGroundRgb), "the ground beside the bar"},
    };
    for (const auto& probe : probes)
        EXPECT_EQ(tree.harness.Pixel(probe.x, probe.y), probe.argb) << probe.what;

    tree.harness.Release(below);
    // Painted again because the pixels still hold the frame drawn while paging.
    ASSERT_EQ(tree.harness.Paint(), S_OK);
    EXPECT_EQ(tree.harness.Pixel(28, 220), opaque(kChannelRgb)) << "the release restores look 0";
}

// A bar whose channel has no thumb, and one with no parts at all.
const std::string kPartlessSkins =
    ", " + ScrollBarSkinJson("NoThumb", true, "Empty") + ", " + ChannelSkinJson("Empty", true, false) +
    R"(, {"class": "Framework.ScrollBar", "skin": "Bare", "lookList": ["Ground"]})";

TEST(Scrollbar, ABarWithoutAThumbStillStepsByItsArrowsAndKeys) {
    {
        BarTree tree("NoThumb", kPartlessSkins);
        ASSERT_TRUE(tree.bar);
        EXPECT_FALSE(tree.bar->GetThumb());
        EXPECT_EQ(tree.bar->GetMinimumThumbLength(), LScrollbar::kDefaultMinimumThumbLength);
        ControlHarness& harness = tree.harness;
        // Steps by the arrow first, then by the page key, so the values add up: 0.02, then 0.22.
        harness.Click({28, 30 + 216 + 8});
        EXPECT_DOUBLE_EQ(tree.bar->GetValue(), 0.02);
        EXPECT_TRUE(tree.OfferKey(L"VKEY_PAGEDN"));
        EXPECT_DOUBLE_EQ(tree.bar->GetValue(), 0.22);
        // The channel cannot tell where a thumb would be: no paging.
        harness.Move({28, 200});
        harness.Press({28, 200});
        // Longer than the first delay and several repeats, so a page that was merely late would
        // show as well.
        harness.Advance(1000);
        harness.Release({28, 200});
        EXPECT_DOUBLE_EQ(tree.bar->GetValue(), 0.22);
        EXPECT_EQ(tree.bar->HitTestChannel(TQ::PointT<double>(8, 100)), LScrollbar::kNoPage);
        // Nothing is compared after these calls; they only have to run through on a bar that has
        // no thumb to resize or move.
        tree.bar->SetThumbProportion(0.5);
        tree.bar->UpdateThumbSize();
        tree.bar->SetValueRange(0, 50, 0);
    }
    // With no arrows to show an axis, the bar still reports itself as vertical, and a key alone
    // moves the value to its end.
    BarTree bare("Bare", kPartlessSkins);
    ASSERT_TRUE(bare.bar);
    EXPECT_TRUE(bare.bar->IsVertical());
    EXPECT_TRUE(bare.OfferKey(L"VKEY_END"));
    EXPECT_EQ(bare.bar->GetValue(), 1.0);
}

} // namespace
} // namespace TQTest::BasicControls
