// The scroll view: which bars show for which extent, the extent notice, the
// thumb and the offset in step both ways, line steps, the wheel, the corner's
// size, the automatic extent, a re-applied descriptor and the scope guard's
// failure.
#include "TQFramework/ControlBase/MouseWheelParam.h"
#include "TQFramework/Controls/Containers/tests/ContainersTestSupport.h"
#include "TQFramework/ObjectBase/Exception.h"
#include "testing/ErrorText.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQTest::Containers {
namespace {

// Checks how a scroll view turns a content extent into bars, a viewport and a range, against
// numbers worked out by hand. A ViewTree registers the classes, loads a descriptor, opens the
// window and finds the view; the test then sets an extent and reads back what shows. Dragging, the
// wheel or a bar's value reach the offset through the bar, while SetScrollOffset moves the bars
// without their notices coming back. The tree's constructor can only record failures, so a test
// asserts tree.view before using it. The initializer here installs the graphics environment as the
// program starts.
[[maybe_unused]] const bool kScrollViewGraphics = InstallGraphicsEnvironment();

using TQ::LMouseWheelParam;
using TQ::LScrollView;

// A scroll view that counts what its hooks and SetScrollOffset see.
class CountingScrollView : public LScrollView {
public:
    using LScrollView::LScrollView;
    // Counts, then lets the base class do the work, so the behaviour stays that of LScrollView.
    // The count shows re-entry: a bar's notice that came back while the view sets the bar would
    // make a second call.
    HRESULT SetScrollOffset(const TQ::PointT<double>& offset) override {
        ++offsetCalls;
        return LScrollView::SetScrollOffset(offset);
    }
    // Keeps the axes in the order of the calls, 0 for horizontal and 1 for vertical, so a test can
    // compare the order as well as the number. The base hook is not called.
    HRESULT OnScrollBarVisibilityChanged(int32_t axis) override {
        visibilityChanges.push_back(axis);
        return S_OK;
    }
    // Replaces the base hook with a count, which tells one call for a change of viewport from one
    // call for each bar.
    HRESULT OnViewportChanged() override {
        ++viewportChanges;
        return S_OK;
    }

    // Opening the tree may already have moved this count and the two records below, so tests that
    // compare them set them back first.
    int32_t offsetCalls = 0;
    std::vector<int32_t> visibilityChanges;
    int32_t viewportChanges = 0;
};

// A counting view "view" of 248 x 248 at (10, 10) on a ground of 300 x 300,
// with both bars (232 long when both show) and the children records given.
struct ViewTree {
    // Uses EXPECT and not ASSERT, since a fatal assertion returns from its function and cannot be
    // used in a constructor. After a failed load the rest still runs, and view may be left null
    // for the test to catch.
    explicit ViewTree(const std::string& children = ContentChild("content", 0, 0, 50, 50),
                      const std::string& createParams = "", const std::string& extraSkins = "") {
        RegisterContainerClasses(harness);
        // The skin and the control record below name this class, so it is registered before the
        // descriptor is loaded.
        harness.Register<CountingScrollView>(L"Test.CountingScrollView");
        const std::string skins =
            ScrollViewSkinJson("Test.CountingScrollView", "View", children) + extraSkins;
        std::string error;
        EXPECT_EQ(
            harness.LoadDescriptor(ContainerDescriptor(300, 300,
                                                       SubControl("view", "Test.CountingScrollView", "View",
                                                                  10, 10, 248, 248, createParams),
                                                       skins),
                                   &error),
            S_OK)
            << error;
        EXPECT_TRUE(harness.Open(L"main"));
        view = harness.FindAs<CountingScrollView>(L"view");
        EXPECT_TRUE(view);
    }
    // Any axis but 0 gives the vertical bar. There is no null check and the reference holds no
    // count, so it can be used only while the view keeps its bars.
    TQ::LScrollbar& Bar(int32_t axis) const {
        return *(axis == 0 ? view->GetHorizontalBar() : view->GetVerticalBar());
    }

    // Declared before view, so it is destroyed after it: the test's reference to the view goes
    // first, then the window and its controls.
    ControlHarness harness;
    TQ::RCPtr<CountingScrollView> view;
};

// What GetScrollRange reports on an axis whose extent is 0.
constexpr double kUnlimited = LScrollView::kUnlimitedExtent;

TEST(ScrollView, ABarShowsOnlyWhereTheContentDoesNotFit) {
    ViewTree tree;
    ASSERT_TRUE(tree.view && tree.view->GetHorizontalBar() && tree.view->GetVerticalBar());
    EXPECT_EQ(tree.view->GetBarThickness(), TQ::PointT<double>(16, 16)) << "the corner's descriptor";
    // Expected values for a view of 248 x 248 with bars 16 thick. With 249 x 240 the width calls
    // for the horizontal bar, which leaves 232 of height; 240 no longer fits, so the vertical bar
    // shows too. The viewport is then 232 x 232 and the ranges are 249 - 232 = 17 and 240 - 232 =
    // 8.
    const struct {
        const char* what;
        double width, height;
        bool horizontal, vertical;
        double viewportWidth, viewportHeight;
        double rangeWidth, rangeHeight;
    } rows[] = {
        {"content that fits", 100, 100, false, false, 248, 248, 0, 0},
        {"content as large as the view", 248, 248, false, false, 248, 248, 0, 0},
        {"one unit wider", 249, 100, true, false, 248, 232, 1, 0},
        {"one unit wider, and too high once the bar shows", 249, 240, true, true, 232, 232, 17, 8},
        {"one unit higher", 100, 249, false, true, 232, 248, 0, 1},
        {"one unit higher, and too wide once the bar shows", 240, 249, true, true, 232, 232, 8, 17},
        {"no extent: unlimited and no bar", 0, 0, false, false, 248, 248, kUnlimited, kUnlimited},
        {"no width: unlimited across", 0, 500, false, true, 232, 248, kUnlimited, 252},
    };
    // One view takes the rows in turn, so a row also checks that bars left from the row before go
    // away.
    for (const auto& row : rows) {
        tree.view->SetClientExtent(row.width, row.height);
        EXPECT_EQ(tree.view->IsScrollBarShown(0), row.horizontal) << row.what;
        EXPECT_EQ(tree.view->IsScrollBarShown(1), row.vertical) << row.what;
        const TQ::RectT<double> viewport = tree.view->GetViewportRect();
        EXPECT_EQ(viewport, TQ::RectT<double>(0, 0, row.viewportWidth, row.viewportHeight)) << row.what;
        const TQ::RectT<double> range = tree.view->GetScrollRange();
        EXPECT_EQ(range, TQ::RectT<double>(0, 0, row.rangeWidth, row.rangeHeight)) << row.what;
        // A bar takes room across its own direction: the vertical one gives the x, the horizontal
        // one the y. For 249 x 100 that is (0, 16).
        EXPECT_EQ(tree.view->GetScrollBarThickness(),
                  TQ::PointT<double>(row.vertical ? 16 : 0, row.horizontal ? 16 : 0))
            << row.what << ": the corner's size is the room the bars take";
        if (row.vertical && row.width > 0) {
            // The bar's maximum is the largest offset and not the extent: a content 249 high in a
            // viewport of 248 gives 1.
            EXPECT_EQ(tree.Bar(1).GetRangeMax(), row.height - row.viewportHeight) << row.what;
        }
    }
}

TEST(ScrollView, TheHooksHearOfBarsThatComeAndGoAndOfTheViewportChanging) {
    ViewTree tree;
    ASSERT_TRUE(tree.view);
    // Drops whatever was recorded while the tree opened, so the lists below hold only this test's
    // changes.
    tree.view->visibilityChanges.clear();
    tree.view->viewportChanges = 0;
    // Both bars come in one call. The hook for the bars runs once for each, but the viewport goes
    // from 248 x 248 to 232 x 232 in a single change.
    tree.view->SetClientExtent(249, 240);
    EXPECT_EQ(tree.view->visibilityChanges, (std::vector<int32_t>{1, 0})) << "vertical first";
    EXPECT_EQ(tree.view->viewportChanges, 1);
    // 100 fits in the 232 left beside the horizontal bar, so only the vertical bar goes and the
    // viewport widens to 248 x 232.
    tree.view->SetClientExtent(249, 100);
    EXPECT_EQ(tree.view->visibilityChanges, (std::vector<int32_t>{1, 0, 1}));
    EXPECT_EQ(tree.view->viewportChanges, 2);
    // The range grows from 1 to 2, but neither the bars nor the viewport change, so no hook may
    // run.
    tree.view->SetClientExtent(250, 100);
    EXPECT_EQ(tree.view->visibilityChanges.size(), 3u) << "the same bars";
    EXPECT_EQ(tree.view->viewportChanges, 2);
}

TEST(ScrollView, TheSameExtentTwiceIsAnnouncedOnce) {
    ViewTree tree;
    ASSERT_TRUE(tree.view);
    const TQ::RCPtr<NotificationRecorder> recorder = NotificationRecorder::Create();
    recorder->RegisterNotification(tree.view.Get(), L"NID_CLIENT_EXTENT_CHANGE");
    EXPECT_EQ(tree.view->SetClientExtent(300, 400), S_OK);
    EXPECT_EQ(tree.view->SetClientExtent(300, 400), S_FALSE);
    EXPECT_EQ(tree.view->SetClientExtent(300 + 1e-14, 400), S_FALSE) << "within the tolerance";
    // An extent that is not a number is refused before anything changes: the notice count stays at
    // 1 and the size at 300 x 400.
    EXPECT_EQ(tree.view->SetClientExtent(std::nan(""), 400), E_INVALIDARG);
    EXPECT_EQ(recorder->Count(), 1u);
    EXPECT_EQ(tree.view->GetClientExtentSize(), TQ::PointT<double>(300, 400));
    // A change on one axis is enough for a new notice.
    EXPECT_EQ(tree.view->SetClientExtent(300, 401), S_OK);
    EXPECT_EQ(recorder->Count(), 2u);
    // Disconnected while the view still exists, as the tree is destroyed only at the end of the
    // test.
    recorder->UnregisterAll();
}

TEST(ScrollView, TheThumbMovesTheOffsetAndTheOffsetMovesTheThumbWithoutComingBack) {
    ViewTree tree;
    ASSERT_TRUE(tree.view);
    ControlHarness& harness = tree.harness;
    // Only the vertical bar: 248 high beside a viewport of 232 x 248, the
    // content 1000 high, so 752 to scroll; a thumb of 50 on a track of 200.
    tree.view->SetClientExtent(100, 1000);
    ASSERT_TRUE(tree.view->IsScrollBarShown(1));
    TQ::LScrollbar& bar = tree.Bar(1);
    EXPECT_EQ(bar.GetThumbLength(), 50.0);
    // The thumb's window position: view (10, 10), bar at 232, channel at 16.
    const TQ::PointT<int32_t> grab(250, 36);
    // The point is in the middle of the bar's width, 242 to 258, and 10 below the thumb's top at
    // 10 + 16 = 26. The drag is measured from here.
    harness.Move(grab);
    harness.Press(grab);
    // A short move and then the rest. What counts is the distance from the press, 111 - 36 = 75,
    // and not the number of moves.
    harness.Move({250, 46});
    harness.Move({250, 111});
    harness.Release({250, 111});
    EXPECT_DOUBLE_EQ(bar.GetValue(), 0.5) << "75 of the 150 the thumb can travel";
    // Half of what there is to scroll: (1000 - 248) / 2 = 376.
    EXPECT_EQ(tree.view->GetScrollOffset(), TQ::PointT<double>(0, 376));

    // The drag may have counted calls too, so the count starts again for the one call below.
    tree.view->offsetCalls = 0;
    EXPECT_EQ(tree.view->SetScrollOffset({0, 100}), S_OK);
    EXPECT_DOUBLE_EQ(bar.GetValue(), 100.0 / 752.0);
    // 150 * 100 / 752 is about 19.9, so the thumb stands at 20. Its place is in whole units, while
    // the bar's value keeps the fraction.
    EXPECT_EQ(bar.GetThumb()->GetBounds().y, std::round(150.0 * 100.0 / 752.0));
    EXPECT_EQ(tree.view->offsetCalls, 1) << "the bar's notice did not come back into the view";
    EXPECT_EQ(tree.view->GetScrollOffset(), TQ::PointT<double>(0, 100));
}

TEST(ScrollView, LineStepModeScrollsByWholeLines) {
    ViewTree tree;
    ASSERT_TRUE(tree.view);
    // Lines of 62: 10 lines of content, 4 visible in the 248 of the view.
    tree.view->SetVerticalLineStep(true, 62);
    tree.view->SetClientExtent(100, 620);
    ASSERT_TRUE(tree.view->IsScrollBarShown(1));
    ASSERT_FALSE(tree.view->IsScrollBarShown(0));
    TQ::LScrollbar& bar = tree.Bar(1);
    EXPECT_EQ(bar.GetRangeMin(), 0.0);
    // 10 lines less the 4 visible: at the far end, 6 lines are scrolled away.
    EXPECT_EQ(bar.GetRangeMax(), 6.0);
    // The steps are shares of the scroll range, one line of 6 and a page of 4 lines of 6. The
    // thumb's proportion is a share of the content instead, 4 lines of 10.
    EXPECT_DOUBLE_EQ(bar.GetLineStep(), 1.0 / 6.0);
    EXPECT_DOUBLE_EQ(bar.GetPageStep(), 4.0 / 6.0);
    EXPECT_DOUBLE_EQ(bar.GetThumbProportion(), 0.4);
    bar.SetScaledValue(2.7);
    EXPECT_EQ(tree.view->GetScrollOffset().y, 124.0) << "2 whole lines";
    tree.view->SetScrollOffset({0, 186});
    EXPECT_DOUBLE_EQ(bar.GetValue(), 0.5) << "line 3 of 6";
    // 25 lies inside the first line. An offset set directly is kept as given; snapping belongs to
    // the way from the bar to the offset.
    tree.view->SetScrollOffset({0, 25});
    EXPECT_EQ(tree.view->GetScrollOffset().y, 25.0) << "the bar's notice would have snapped it to a line";

    tree.view->SetVerticalLineStep(true, 0);
    EXPECT_FALSE(tree.view->IsVerticalLineStepOn()) << "a step of 0 scrolls continuously";
    // With the line step off, the updated range is in units again: 620 - 248 = 372 in place of 6
    // lines.
    tree.view->UpdateScrollBars();
    EXPECT_EQ(bar.GetRangeMax(), 372.0);
}

TEST(ScrollView, TheWheelMovesTheBarItsModifiersAndDirectionChoose) {
    constexpr uint32_t kAlt = LScrollView::kWheelHorizontalModifier;
    constexpr uint32_t kShift = LScrollView::kWheelPageModifier;
    enum Step { kLine, kPage };
    const struct {
        const char* what;
        double width, height;
        int32_t direction;
        uint32_t modifiers;
        // The bar expected to move. It need not match the wheel's direction: a tilt moves the
        // vertical bar when that is the only one showing.
        int32_t axis;
        Step step;
        // 1 raises the bar's value and -1 lowers it.
        double sign;
    } rows[] = {
        {"vertical only: towards the user", 100, 1000, LMouseWheelParam::kVerticalNegative, 0, 1, kLine, 1},
        {"vertical only: away", 100, 1000, LMouseWheelParam::kVerticalPositive, 0, 1, kLine, -1},
        {"vertical only: Shift pages", 100, 1000, LMouseWheelParam::kVerticalNegative, kShift, 1, kPage, 1},
        {"vertical only: Alt has no other bar", 100, 1000, LMouseWheelParam::kVerticalNegative, kAlt, 1,
         kLine, 1},
        {"vertical only: the tilt moves it", 100, 1000, LMouseWheelParam::kHorizontalPositive, 0, 1, kLine,
         1},
        {"vertical only: tilt left", 100, 1000, LMouseWheelParam::kHorizontalNegative, 0, 1, kLine, -1},
        {"horizontal only: the wheel moves it", 1000, 100, LMouseWheelParam::kVerticalNegative, 0, 0, kLine,
         1},
        {"horizontal only: away", 1000, 100, LMouseWheelParam::kVerticalPositive, 0, 0, kLine, -1},
        {"horizontal only: tilt right", 1000, 100, LMouseWheelParam::kHorizontalPositive, 0, 0, kLine, 1},
        {"horizontal only: tilt left, Shift", 1000, 100, LMouseWheelParam::kHorizontalNegative, kShift, 0,
         kPage, -1},
        {"both: the wheel is vertical", 1000, 1000, LMouseWheelParam::kVerticalNegative, 0, 1, kLine, 1},
        {"both: Alt makes it horizontal", 1000, 1000, LMouseWheelParam::kVerticalNegative, kAlt, 0, kLine, 1},
        {"both: Alt and Shift", 1000, 1000, LMouseWheelParam::kVerticalPositive, kAlt | kShift, 0, kPage, -1},
        {"both: the tilt is horizontal", 1000, 1000, LMouseWheelParam::kHorizontalPositive, 0, 0, kLine, 1},
    };
    for (const auto& row : rows) {
        // A new view for each row, so no offset is carried over from the last one.
        ViewTree tree;
        ASSERT_TRUE(tree.view);
        tree.view->SetClientExtent(row.width, row.height);
        // Half way leaves room for a step in both directions; from an end, one of the signs would
        // have nowhere to go.
        for (int32_t axis = 0; axis < 2; ++axis)
            tree.Bar(axis).SetValue(0.5);
        // Read back once both are set, so the step is reckoned from what the bar holds and the bar
        // that must not move can be compared exactly.
        const double before[2] = {tree.Bar(0).GetValue(), tree.Bar(1).GetValue()};
        TQ::LScrollbar& moved = tree.Bar(row.axis);
        // Taken from the bar as a share of its range, so the expected offset follows the bar's own
        // line and page sizes.
        const double step = row.step == kPage ? moved.GetPageStep() : moved.GetLineStep();
        const TQ::RectT<double> viewport = tree.view->GetViewportRect();
        // How far this axis can scroll: 1000 - 248 = 752 when one bar shows, 1000 - 232 = 768 when
        // both do.
        const double span = row.axis == 0 ? row.width - viewport.width : row.height - viewport.height;
        EXPECT_EQ(tree.harness.Wheel({40, 40}, row.direction, row.modifiers), S_OK) << row.what;
        // The offset takes whole units, and the thumb follows the offset.
        const double offset = std::round((before[row.axis] + row.sign * step) * span);
        EXPECT_EQ(row.axis == 0 ? tree.view->GetScrollOffset().x : tree.view->GetScrollOffset().y, offset)
            << row.what;
        // Compared with offset / span and not with the old value plus the step, since rounding to
        // whole units reaches the thumb as well.
        EXPECT_DOUBLE_EQ(moved.GetValue(), offset / span) << row.what;
        EXPECT_EQ(tree.Bar(1 - row.axis).GetValue(), before[1 - row.axis]) << row.what << ": the other bar";
    }
}

TEST(ScrollView, TheWheelGoesToTheParentWhenNoBarShows) {
    // An inner view without bars inside the counting view's content.
    const std::string inner = SubControl("inner", "Framework.ScrollView", "Bare", 20, 20, 100, 100);
    ViewTree tree(inner, "", ScrollViewSkinJson("Framework.ScrollView", "Bare", "", false, "Content"));
    ASSERT_TRUE(tree.view);
    const TQ::RCPtr<LScrollView> nested = tree.harness.FindAs<LScrollView>(L"view/inner");
    ASSERT_TRUE(nested);
    // Larger than its 100 x 100, so it would need bars if its skin had them.
    nested->SetClientExtent(500, 500);
    EXPECT_FALSE(nested->IsScrollBarShown(0) || nested->IsScrollBarShown(1)) << "it has no bars";
    // (50, 50) is over the inner view, which starts at 10 + 20 = 30 in the window and ends at 130.
    EXPECT_EQ(tree.harness.Wheel({50, 50}, LMouseWheelParam::kVerticalNegative), S_FALSE)
        << "nobody takes it while the outer view fits";
    // Now the outer view has a vertical bar, so the same turn of the wheel passes the inner view
    // by and is taken further up.
    tree.view->SetClientExtent(100, 1000);
    EXPECT_EQ(tree.harness.Wheel({50, 50}, LMouseWheelParam::kVerticalNegative), S_OK);
    // One line from offset 0: the step's share of 1000 - 248 = 752, rounded to whole units.
    EXPECT_EQ(tree.view->GetScrollOffset().y, std::round(tree.Bar(1).GetLineStep() * 752))
        << "the outer view scrolled a line";
    EXPECT_EQ(nested->GetScrollOffset(), TQ::PointT<double>(0, 0));
}

TEST(ScrollView, ADockedChildChangingSizeLaysTheBarsOutAgain) {
    ViewTree tree;
    ASSERT_TRUE(tree.view);
    tree.view->SetClientExtent(100, 1000);
    const TQ::RCPtr<TQ::LControl> corner = tree.view->GetCorner();
    ASSERT_TRUE(corner);
    ASSERT_EQ(corner->GetBounds().width, 16.0);
    // Something shrinks the corner: the bar it sizes would go with it.
    TQ::PositionSpec position;
    TQ::SizeSpec size;
    // Read first and changed in size alone, so the corner keeps its position.
    corner->GetPlacement(0, position, size);
    size.absOffset = 0;
    // The view must answer within this call: the width asked for is 0, yet the next line reads 16.
    corner->SetPlacement(0, position, size);
    EXPECT_EQ(corner->GetBounds().width, 16.0) << "the bars were laid out again";
    EXPECT_TRUE(tree.view->IsScrollBarShown(1));

    // A child that is not docked moves the automatic extent instead.
    tree.view->SetAutoClientExtent(LScrollView::kAutoExtentHeight, 0, 0);
    // The content reaches 50 down, which replaces the 1000 set by hand. 50 fits in 248, so the bar
    // goes.
    EXPECT_EQ(tree.view->GetClientExtentSize().y, 50.0);
    EXPECT_FALSE(tree.view->IsScrollBarShown(1));
    const TQ::RCPtr<TQ::LControl> content = tree.harness.Find(L"view/content");
    content->GetPlacement(1, position, size);
    // Only the child's height changes and the test sets no extent, so the view has to follow by
    // itself. 400 is more than 248 and brings the bar back.
    size.absOffset = 400;
    content->SetPlacement(1, position, size);
    EXPECT_EQ(tree.view->GetClientExtentSize().y, 400.0);
    EXPECT_TRUE(tree.view->IsScrollBarShown(1));
}

TEST(ScrollView, TheAutomaticExtentFollowsTheChildrenPlusTheMargins) {
    // The children reach 300 to the right and 500 down; the bars and the
    // corner are docked and do not count.
    ViewTree tree(ContentChild("a", 0, 0, 300, 50) + ", " + ContentChild("b", 20, 100, 50, 400));
    ASSERT_TRUE(tree.view);
    // The far edge is taken for each axis apart. Across, "a" reaches 300 and "b" 20 + 50 = 70;
    // down, "a" reaches 50 and "b" 100 + 400 = 500.
    EXPECT_EQ(tree.view->GetChildrenExtent(), TQ::PointT<int32_t>(300, 500));
    const struct {
        int32_t mode;
        double width, height;
    } rows[] = {
        {LScrollView::kAutoExtentOff, 10, 20},
        {LScrollView::kAutoExtentWidth, 305, 20},
        {LScrollView::kAutoExtentHeight, 10, 507},
        {LScrollView::kAutoExtentBoth, 305, 507},
    };
    for (const auto& row : rows) {
        // Turned off first, so that 10 x 20 stands as set by hand. An axis the row's mode leaves
        // out must then keep its 10 or 20, while an automatic one becomes 300 + 5 or 500 + 7.
        tree.view->SetAutoClientExtent(LScrollView::kAutoExtentOff, 0, 0);
        tree.view->SetClientExtent(10, 20);
        tree.view->SetAutoClientExtent(row.mode, 5, 7);
        EXPECT_EQ(tree.view->GetClientExtentSize(), TQ::PointT<double>(row.width, row.height)) << row.mode;
        EXPECT_EQ(tree.view->UpdateAutoClientExtent(), S_FALSE)
            << row.mode << ": nothing new the second time";
    }
    // The extent follows a child that grows and one that goes.
    const TQ::RCPtr<TQ::LControl> b = tree.harness.Find(L"view/b");
    TQ::PositionSpec position;
    TQ::SizeSpec size;
    b->GetPlacement(1, position, size);
    // "b" now reaches 100 + 600 = 700, and the margin of 7 still holds from the loop's last row.
    // The width stays 305, since "a" sets it.
    size.absOffset = 600;
    b->SetPlacement(1, position, size);
    EXPECT_EQ(tree.view->GetClientExtentSize(), TQ::PointT<double>(305, 707));
    // Only "a" is left, 50 high, so the height falls to 50 + 7 = 57.
    b->Close();
    EXPECT_EQ(tree.view->GetClientExtentSize(), TQ::PointT<double>(305, 57));
}

TEST(ScrollView, TheCreateParametersSetTheAutomaticMode) {
    // The values are text: spaces around them and the case of the letters do not matter, and "no"
    // leaves the axis off just as "false" does.
    const struct {
        const char* x;
        const char* y;
        int32_t mode;
    } rows[] = {{" TRUE ", "false", LScrollView::kAutoExtentWidth},
                {"no", "True", LScrollView::kAutoExtentHeight},
                {"true", "true", LScrollView::kAutoExtentBoth}};
    for (const auto& row : rows) {
        ViewTree tree(
            ContentChild("content", 0, 0, 400, 600),
            CreateParams({{"AUTO_CLIENT_EXTENT_X", "bool", row.x}, {"AUTO_CLIENT_EXTENT_Y", "bool", row.y}}));
        ASSERT_TRUE(tree.view);
        EXPECT_EQ(tree.view->GetAutoClientExtentMode(), row.mode) << row.x << " " << row.y;
        EXPECT_EQ(tree.view->GetAutoClientExtentMargins(), TQ::PointT<int32_t>(0, 0));
        // Bit 1 stands for the width and bit 2 for the height. An axis without its bit keeps the
        // extent 0, which means unlimited.
        EXPECT_EQ(tree.view->GetClientExtentSize().x, (row.mode & 1) ? 400.0 : 0.0);
        EXPECT_EQ(tree.view->GetClientExtentSize().y, (row.mode & 2) ? 600.0 : 0.0);
    }
}

TEST(ScrollView, AReappliedDescriptorKeepsTheModeAndRoutesEachBarOnce) {
    ViewTree tree(ContentChild("content", 0, 0, 400, 600));
    ASSERT_TRUE(tree.view);
    // Set by a call and not by a create parameter, so it lasts through the next descriptor only if
    // the view keeps it.
    tree.view->SetAutoClientExtent(LScrollView::kAutoExtentBoth, 0, 0);
    ASSERT_TRUE(tree.view->IsScrollBarShown(0) && tree.view->IsScrollBarShown(1));
    tree.view->SetScrollOffset({0, 100});
    // Held across the change, so that the bar found afterwards can be compared with it.
    const TQ::RCPtr<TQ::LScrollbar> bar = tree.view->GetVerticalBar();

    EXPECT_EQ(tree.harness.Factory().ApplyControlDescriptor(tree.harness.Root()), S_OK);
    EXPECT_EQ(tree.harness.Find(L"view").Get(), tree.view.Get()) << "the same view took the new descriptor";
    EXPECT_EQ(tree.view->GetAutoClientExtentMode(), LScrollView::kAutoExtentBoth);
    EXPECT_EQ(tree.view->GetClientExtentSize(), TQ::PointT<double>(400, 600));
    EXPECT_TRUE(tree.view->IsScrollBarShown(0) && tree.view->IsScrollBarShown(1));
    ASSERT_EQ(tree.view->GetVerticalBar().Get(), bar.Get());
    // The clients registered for the bar's value notice. A second registration of the view would
    // set the offset twice for each change.
    const auto pool = bar->FindClientPool(TQ::InternNotificationID(L"NID_VALUE_CHANGE"));
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->GetCount(), 1) << "the view, once";
    tree.view->offsetCalls = 0;
    // Both bars show, so the viewport is 232 high and the range 600 - 232 = 368; a quarter of it
    // is 92.
    bar->SetValue(0.25);
    EXPECT_EQ(tree.view->GetScrollOffset().y, 92.0) << "0.25 of 368";
    EXPECT_EQ(tree.view->offsetCalls, 1);
}

TEST(ScrollView, TheLayoutSizeAndTheVisibleContentFollowTheChildren) {
    ViewTree tree(ContentChild("a", 10, 20, 300, 50) + ", " + ContentChild("b", 0, 100, 40, 40));
    ASSERT_TRUE(tree.view);
    // Without limits the maximum sizes' absolute values (0); a maximum that
    // follows the children reports their extent on that axis.
    EXPECT_EQ(tree.view->GetLayoutSize(), TQ::PointT<double>(0, 0));
    TQ::SizeLimitSpec minimum;
    TQ::SizeLimitSpec maximum;
    // Read first, so the limits that are not changed here go back as they were.
    tree.view->GetSizeLimits(1, minimum, maximum);
    maximum.toControl = true;
    maximum.referenceName = L"Children";
    tree.view->SetSizeLimits(1, minimum, maximum);
    // "b" reaches 100 + 40 = 140 down, further than the 20 + 50 = 70 of "a". The width has no such
    // maximum and stays 0.
    EXPECT_EQ(tree.view->GetLayoutSize(), TQ::PointT<double>(0, 140));
    // The visible content: from the offset, the children's far edges within
    // the look.
    tree.view->SetClientExtent(600, 600);
    // With both bars there are 600 - 232 = 368 to scroll each way, so (30, 40) is in range.
    tree.view->SetScrollOffset({30, 40});
    const TQ::RectT<double> look = tree.view->GetLookBounds(-1);
    // The last two values are far edges and not lengths from the offset: "a" ends at 10 + 300 =
    // 310 and "b" at 140, with 30 and 40 not taken off.
    EXPECT_EQ(tree.view->GetClientExtent(), TQ::RectT<double>(30, 40, std::min(310.0, look.width), 140));
}

TEST(ScrollView, TheScopeGuardThrowsWhenABarIsNoLongerRouted) {
    ViewTree tree;
    ASSERT_TRUE(tree.view);
    tree.view->SetClientExtent(100, 1000);
    // The horizontal bar is hidden at this extent and the call below changes only y. Its missing
    // registration is still enough to fail, so both bars must stay routed for any change of
    // offset.
    tree.view->UnregisterNotification(tree.view->GetHorizontalBar().Get(),
                                      TQ::InternNotificationID(L"NID_VALUE_CHANGE"));
    const std::string text = TQ::Testing::MessageOf<TQ::FailedResultException>([&] {
        tree.view->SetScrollOffset({0, 10});
    });
    // 80004005 is E_FAIL in hexadecimal. Past this start only the guard's name is looked for, so
    // the wording around it is free.
    EXPECT_TRUE(TQ::Testing::StartsWith(text, "Failed Result : TQRESULT = 80004005 : ")) << text;
    EXPECT_NE(text.find("CAutoNotificationDisabler"), std::string::npos) << text;
}

} // namespace
} // namespace TQTest::Containers
