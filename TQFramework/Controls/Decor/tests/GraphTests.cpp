// The graph: where a value's point goes (the minimum not subtracted, a
// range of span 0 at 0), the lines between neighbouring points in point
// order, the notice of a moved point, the point names, the template, a skin
// change with another template size, and the lines drawn for real.
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/Controls/Decor/tests/DecorTestSupport.h"
#include "testing/ErrorText.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/GraphicsEnvironment.h"
#include "testing/ui/RecordingRenderer.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace TQTest::Decor {
namespace {

// The initializer runs before main and so before the first test. Only its effect counts, hence the
// attribute for a constant that is not read.
[[maybe_unused]] const bool kGraphGraphics = InstallGraphicsEnvironment();

// The control skin "Graph<side>" of the key-curve graph: its look, and a
// point template of side x side centred on its place.
std::string GraphSkin(int32_t side, const std::string& pointSkin = "Point",
                      const std::string& typeName = "PresetEditor.Graph") {
    // Control skins are listed by class and skin name together, so a graph of another class needs
    // its own record even under the same "Graph10".
    return ControlSkin(typeName, "Graph" + std::to_string(side), {"Panel"},
                       {PointTemplate(side, "Test.Point", pointSkin)});
}

// A graph "graph" of 200 x 100 at (50, 50) in a window of 300 x 200, with
// points of 10 x 10 (without a template: "bare" made of a plain graph skin).
struct GraphWindow {
    // Both graphs get the same skin but are registered under different type names. Without a
    // template the skin is the standard "Panel", whose record has no children. A test has to check
    // opened and the graph pointers before using them.
    explicit GraphWindow(bool withTemplate = true, bool cairo = false, const std::string& pointSkin = "Point")
        : harness(Options(cairo)) {
        const std::string skin = withTemplate ? "Graph10" : "Panel";
        opened = OpenWindow(
            harness, 300, 200,
            {Record("graph", "PresetEditor.Graph", skin, LayoutJson(50, 50, 200, 100)),
             Record("other", "Framework.Graph", skin, LayoutJson(0, 0, 40, 40))},
            {}, ", " + GraphSkin(10, pointSkin) + ", " + GraphSkin(10, pointSkin, "Framework.Graph"));
        graph = harness.FindAs<TQ::LGraph>(L"graph");
        other = harness.FindAs<TQ::LGraph>(L"other");
    }
    // Static because the initializer list calls it to construct the harness, before the other
    // members exist. The size has to agree with the 300 x 200 passed to OpenWindow.
    static ControlHarness::Options Options(bool cairo) {
        ControlHarness::Options options;
        options.width = 300;
        options.height = 200;
        options.cairo = cairo;
        return options;
    }

    ControlHarness harness;
    bool opened = false;
    TQ::RCPtr<TQ::LGraph> graph;
    TQ::RCPtr<TQ::LGraph> other;
};

// The point of a control its anchor designates, in the graph's coordinates.
TQ::PointT<double> CentreOf(const TQ::LGraph& graph, int32_t index) {
    // This asks the graph's own LineEnd. The skin change test compares the result with the middle
    // of the point's bounds, so the two are also checked against each other.
    return graph.LineEnd(*graph.GetPointControl(index));
}

TEST(Graph, PlacesAValueByItsRangeWithoutSubtractingTheMinimum) {
    // The expected places follow x = value / (maximum - minimum) * width and y = height - value /
    // (maximum - minimum) * height, with y growing downwards. For the first row that is 50 / 100 *
    // 200 = 100 and 100 - 25 / 100 * 100 = 75. For the key curve's right end it is 254 / 254 * 200
    // = 200. A y span of 0 gives 0, the top edge, not the bottom one.
    const struct {
        const char* what;
        double range[4]; // x maximum, y maximum, x minimum, y minimum
        TQ::PointT<double> value;
        TQ::PointT<double> centre;
    } rows[] = {
        {"0..100 on 200 x 100", {100, 100, 0, 0}, {50, 25}, {100, 75}},
        {"the key curve's right end", {255, 127, 1, 0}, {254, 127}, {200, 0}},
        {"the key curve's left end", {255, 127, 1, 0}, {0, 0}, {0, 100}},
        {"the key curve's 255 lies past the right edge",
         {255, 127, 1, 0},
         {255, 0},
         {200.0 * 255 / 254, 100}},
        {"an x span of 0 puts x at 0", {5, 100, 5, 0}, {3, 50}, {0, 50}},
        {"a y span of 0 puts y at 0", {100, 7, 0, 7}, {50, 3}, {100, 0}},
    };
    for (const auto& row : rows) {
        GraphWindow window;
        ASSERT_TRUE(window.opened && window.graph) << row.what;
        // The range has to be set before the point is added, because a point is placed by the
        // range in force at that time.
        window.graph->SetRange(row.range[0], row.range[1], row.range[2], row.range[3]);
        ASSERT_EQ(window.graph->AddPoint(row.value), 0) << row.what;
        const TQ::PointT<double> centre = CentreOf(*window.graph, 0);
        // Whole units: a centre between two is off by half a unit at most.
        EXPECT_NEAR(centre.x, row.centre.x, 0.5) << row.what;
        EXPECT_NEAR(centre.y, row.centre.y, 0.5) << row.what;
        // ValueToPosition gives the place before any rounding to whole units, so it is held to a
        // far narrower tolerance than the control's centre.
        EXPECT_NEAR(window.graph->ValueToPosition(row.value).x, row.centre.x, 1e-9) << row.what;
        EXPECT_NEAR(window.graph->ValueToPosition(row.value).y, row.centre.y, 1e-9) << row.what;
    }
}

TEST(Graph, OnePointDrawsNoLineAndThreeDrawTwoInPointOrder) {
    GraphWindow window;
    ASSERT_TRUE(window.opened && window.graph);
    window.graph->SetRange(100, 100, 0, 0);
    window.graph->SetLineStyle(true, 0x80FF8000, 2.0f);
    // Draws the graph's content into a new recorder on each call, so lines of an earlier call are
    // not counted again.
    const auto lines = [&] {
        const TQ::RCPtr<RecordingRenderer> recorder = RecordingRenderer::Create();
        recorder->BeginFrame();
        window.graph->DrawContent(recorder.Get());
        recorder->EndFrame();
        return recorder->Named("DrawLine");
    };
    window.graph->AddPoint({80, 20});
    EXPECT_TRUE(lines().empty()) << "one point";
    // Not sorted by x: the lines join the points in their order.
    window.graph->AddPoint({20, 50});
    // Two points exist, so index 2 is the end of the list and the new point becomes the last.
    window.graph->InsertPoint(2, {50, 90});
    const std::vector<RecordingRenderer::Op> drawn = lines();
    ASSERT_EQ(drawn.size(), 2u);
    TQ::RGBAColor colour;
    colour.FromARGB(0x80FF8000);
    // The places of the three values in point order: {80, 20} goes to 80 / 100 * 200 = 160 and 100
    // - 20 = 80, and so on. Line i runs from ends[i] to ends[i + 1]. If the points were sorted by
    // x, the first line would start at (40, 50) instead.
    const TQ::PointT<double> ends[] = {{160, 80}, {40, 50}, {100, 10}};
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_EQ(drawn[i].point.x, ends[i].x) << "line " << i;
        EXPECT_EQ(drawn[i].point.y, ends[i].y) << "line " << i;
        EXPECT_EQ(drawn[i].point2.x, ends[i + 1].x) << "line " << i;
        EXPECT_EQ(drawn[i].point2.y, ends[i + 1].y) << "line " << i;
        EXPECT_EQ(drawn[i].color, colour);
        EXPECT_EQ(drawn[i].lineWidth, 2.0f);
    }
    window.graph->SetLineStyle(false, 0xFF000000, 1.0f);
    EXPECT_TRUE(lines().empty()) << "lines off";
}

TEST(Graph, InsertingPastTheEndAppendsAndANegativeIndexMakesNothing) {
    GraphWindow window;
    ASSERT_TRUE(window.opened && window.graph);
    window.graph->SetRange(100, 100, 0, 0);
    EXPECT_EQ(window.graph->AddPoint({10, 10}), 0);
    EXPECT_EQ(window.graph->InsertPoint(0, {20, 20}), 0) << "before the first";
    EXPECT_EQ(window.graph->InsertPoint(17, {30, 30}), 2) << "past the end: appended";
    // The return value carries either the index or an error code. E_INVALIDARG is negative as an
    // int32_t, so a caller can tell the two apart by the sign.
    EXPECT_EQ(window.graph->InsertPoint(-1, {40, 40}), E_INVALIDARG);
    ASSERT_EQ(window.graph->GetPointCount(), 3u);
    EXPECT_EQ(window.graph->GetChildren().GetCount(), 3u);
    // The x values are now 20, 10, 30, since the second insert went before the first point. On a
    // width of 200 and a range of 100 each is doubled.
    const double xs[] = {40, 20, 60};
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(CentreOf(*window.graph, i).x, xs[i]) << "point " << i;
}

TEST(Graph, ANewRangeMovesNoPointUntilItIsSetAgain) {
    GraphWindow window;
    ASSERT_TRUE(window.opened && window.graph);
    window.graph->SetRange(100, 100, 0, 0);
    window.graph->AddPoint({50, 50});
    // A copy of the bounds, not a reference, so the later comparison is with the old place and not
    // with the control's current one.
    const TQ::RectT<double> before = window.graph->GetPointControl(0)->GetBounds();
    window.graph->SetRange(200, 50, 0, 0);
    EXPECT_EQ(window.graph->GetPointControl(0)->GetBounds(), before);
    window.graph->SetPoint(0, {50, 50});
    // By the new range 50 / 200 * 200 = 50 and 100 - 50 / 50 * 100 = 0. Under the old range the
    // same value stood at (100, 50).
    EXPECT_EQ(CentreOf(*window.graph, 0).x, 50.0);
    EXPECT_EQ(CentreOf(*window.graph, 0).y, 0.0);
}

TEST(Graph, PointNamesAreNeverUsedTwice) {
    std::vector<std::wstring> names;
    // The names are collected outside the windows, so they outlast the graphs that made them. An
    // ASSERT inside the lambda leaves only the lambda, not the test.
    const auto add = [&names](TQ::LGraph& graph) {
        const int32_t index = graph.AddPoint({0, 0});
        ASSERT_GE(index, 0);
        const std::wstring name = graph.GetPointControl(index)->GetName().ToStdWString();
        // A result of 0 from rfind with start position 0 means that the name begins with this
        // prefix.
        EXPECT_EQ(name.rfind(L"PointControl", 0), 0u) << std::string(name.begin(), name.end());
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << "used twice";
        names.push_back(name);
    };
    {
        GraphWindow window;
        ASSERT_TRUE(window.opened && window.graph && window.other);
        add(*window.graph);
        add(*window.other);
        add(*window.graph);
    }
    // Another window's graph later on.
    GraphWindow later;
    // The first window is gone by now. A count kept per graph or per window would start again here
    // and repeat a name.
    ASSERT_TRUE(later.opened && later.graph);
    add(*later.graph);
}

TEST(Graph, DraggedAndSetPointsAreReported) {
    GraphWindow window;
    ASSERT_TRUE(window.opened && window.graph);
    window.graph->SetRange(100, 100, 0, 0);
    window.graph->AddPoint({50, 50});
    const TQ::RCPtr<TQ::LControl> point = window.graph->GetPointControl(0);
    const TQ::RCPtr<NotificationRecorder> moves = NotificationRecorder::Create();
    // Registered after the point was added, so that only the notices of later moves are counted.
    moves->RegisterNotification(window.graph.Get(), L"NID_GRAPH_POINT_MOVED");

    window.graph->SetPoint(0, {60, 50});
    // Setting a point changes both axes but gives a single notice, unlike the drag below.
    ASSERT_EQ(moves->Count(), 1u);
    EXPECT_EQ(moves->Entries()[0].param.Get(), static_cast<TQ::LRefCountedObject*>(point.Get()));
    EXPECT_EQ(moves->Entries()[0].sender, window.graph.Get());

    // The point at (120, 50) of the graph: (170, 100) in the window.
    moves->Clear();
    window.harness.Move({170, 100});
    window.harness.Press({170, 100});
    // The press was at the point's centre and the two moves add up to 10 right and 8 down, so the
    // centre goes from (120, 50) to (130, 58). The drag works because Test.Point sets its own drag
    // mode on a left press.
    window.harness.Move({175, 104});
    window.harness.Move({180, 108});
    window.harness.Release({180, 108});
    EXPECT_EQ(CentreOf(*window.graph, 0).x, 130.0);
    EXPECT_EQ(CentreOf(*window.graph, 0).y, 58.0);
    // Each axis of each move places the point anew.
    EXPECT_GE(moves->Count(), 2u);
    for (const NotificationRecorder::Entry& entry : moves->Entries())
        EXPECT_EQ(entry.param.Get(), static_cast<TQ::LRefCountedObject*>(point.Get()));
    // The registration ends while the graph that sends the notices is still alive.
    moves->UnregisterAll();
}

TEST(Graph, AnIndexOutsideThePointsIsADomainError) {
    GraphWindow window;
    ASSERT_TRUE(window.opened && window.graph);
    window.graph->AddPoint({0, 0});
    window.graph->AddPoint({1, 1});
    // The indexes just outside the valid 0 and 1 on either side. Unlike InsertPoint, which returns
    // an error code, these calls throw.
    for (const int32_t index : {-1, 2}) {
        const std::string get =
            TQ::Testing::MessageOf<std::domain_error>([&] { window.graph->GetPointControl(index); });
        EXPECT_TRUE(TQ::Testing::StartsWith(
            get, "Domain Error : point index out of range : TQ::LGraph::GetPointControl"))
            << get;
        const std::string set = TQ::Testing::MessageOf<std::domain_error>([&] {
            window.graph->SetPoint(index, {0, 0});
        });
        EXPECT_TRUE(
            TQ::Testing::StartsWith(set, "Domain Error : point index out of range : TQ::LGraph::SetPoint"))
            << set;
    }
    EXPECT_EQ(window.graph->GetPointCount(), 2u);
}

TEST(Graph, TheTemplateIsNeverShownAndWithoutOneNoPointIsMade) {
    {
        GraphWindow window;
        ASSERT_TRUE(window.opened && window.graph);
        // The skin lists the template among its sub-controls, yet the graph keeps it as a
        // descriptor and makes no child of it.
        EXPECT_FALSE(window.graph->FindChildByName(L"pointTemplate"));
        EXPECT_EQ(window.graph->GetChildren().GetCount(), 0u);
        ASSERT_TRUE(window.graph->GetPointDescriptor());
        EXPECT_EQ(window.graph->GetPointDescriptor()->GetClassName(), TQ::WString(L"Test.Point"));
    }
    GraphWindow bare(false);
    ASSERT_TRUE(bare.opened && bare.graph);
    EXPECT_FALSE(bare.graph->GetPointDescriptor());
    // Without a template there is nothing to make a control from. The call fails and leaves
    // neither a counted point nor a child behind.
    EXPECT_EQ(bare.graph->AddPoint({1, 1}), E_FAIL);
    EXPECT_EQ(bare.graph->GetPointCount(), 0u);
    EXPECT_EQ(bare.graph->GetChildren().GetCount(), 0u);
}

TEST(Graph, LinesMeetThePointsAfterASkinChangeWithALargerTemplate) {
    ControlHarness harness;
    RegisterClasses(harness);
    // Skin 1 is skin 0 with points of 20 x 20.
    const auto skin = [](const std::string& name, int32_t side) {
        // OpenWindow builds a single skin, so this test assembles its descriptor itself. Both
        // skins name their root "main" but make it from different control skins, "Main10" and
        // "Main20".
        return SkinJson(name, 300, 200, "Main" + std::to_string(side), {ToolTipRecord(60, 20)});
    };
    // The result begins with a comma, as DescriptorJson expects of its extra skins, so the results
    // for both sizes can simply be joined.
    const auto main = [](int32_t side) {
        return ", " +
               ControlSkin("Test.Ground", "Main" + std::to_string(side), {"Ground"},
                           {Record("graph", "PresetEditor.Graph", "Graph" + std::to_string(side),
                                   LayoutJson(50, 50, 200, 100))}) +
               ", " + GraphSkin(side);
    };
    std::string error;
    ASSERT_EQ(harness.LoadDescriptor(
                  DescriptorJson({skin("Small", 10), skin("Large", 20)}, main(10) + main(20)), &error),
              S_OK)
        << error;
    ASSERT_TRUE(harness.Open(L"main"));
    const TQ::RCPtr<TQ::LGraph> graph = harness.FindAs<TQ::LGraph>(L"graph");
    ASSERT_TRUE(graph);
    graph->SetRange(100, 100, 0, 0);
    graph->AddPoint({20, 20});
    graph->AddPoint({70, 60});
    ASSERT_EQ(graph->GetPointControl(0)->GetBounds().width, 10.0);

    // Skins are chosen by their place in the list given to DescriptorJson: 0 is "Small", 1 is
    // "Large".
    ASSERT_EQ(harness.App().SetSkin(1), S_OK);
    ASSERT_EQ(harness.FindAs<TQ::LGraph>(L"graph").Get(), graph.Get()) << "the same graph, skinned anew";
    ASSERT_EQ(graph->GetPointCount(), 2u);
    // The places of {20, 20} and {70, 60} in the graph. They depend on the range and the graph's
    // size, not on the size of a point. Had the first point kept its left edge at 35 while growing
    // from 10 to 20, its middle would be at 45 instead of 40.
    const TQ::PointT<double> places[] = {{40, 80}, {140, 40}};
    for (int32_t i = 0; i < 2; ++i) {
        const TQ::RCPtr<TQ::LControl> point = graph->GetPointControl(i);
        EXPECT_EQ(point->GetParent().Get(), graph.Get()) << "point " << i;
        EXPECT_EQ(point->GetBounds().width, 20.0) << "the new template's size, point " << i;
        EXPECT_EQ(CentreOf(*graph, i).x, places[i].x) << "point " << i << " stays where its value is";
        EXPECT_EQ(CentreOf(*graph, i).y, places[i].y) << "point " << i;
        // The point's own middle is where the line meets it.
        const TQ::RectT<double>& bounds = point->GetBounds();
        EXPECT_EQ(bounds.x + bounds.width / 2, places[i].x) << "point " << i;
        EXPECT_EQ(bounds.y + bounds.height / 2, places[i].y) << "point " << i;
    }
    EXPECT_EQ(graph->GetPointDescriptor()->GetLayout()->xSize.absOffset, 20.0);
    // Points made from now on are of the new size too.
    graph->AddPoint({50, 50});
    EXPECT_EQ(graph->GetPointControl(2)->GetBounds().width, 20.0);
}

TEST(Graph, CairoLinesPassThroughThePointCentres) {
    // Points without a look, so that their centres show the line.
    GraphWindow window(true, true, "Bare");
    // This window paints through Cairo, because the test reads pixels and not recorded calls.
    ASSERT_TRUE(window.opened && window.graph);
    window.graph->SetRange(100, 100, 0, 0);
    window.graph->SetLineStyle(true, 0xFFFF0000, 3.0f);
    // In the window the centres come to (70, 140), (150, 60) and (230, 120), so one line rises and
    // the other falls.
    const TQ::PointT<double> values[] = {{10, 10}, {50, 90}, {90, 30}};
    std::vector<TQ::PointT<double>> centres;
    for (const TQ::PointT<double>& value : values) {
        const int32_t index = window.graph->AddPoint(value);
        ASSERT_GE(index, 0);
        // In the window: the graph is at (50, 50).
        centres.push_back(CentreOf(*window.graph, index) + TQ::PointT<double>(50, 50));
    }
    ASSERT_EQ(window.harness.Paint(), S_OK);
    const auto isLine = [](uint32_t pixel) {
        // Nearly pure red is accepted rather than the exact colour, which leaves room for blending
        // at the line's edges. The panel's 0x405060 fails on its red part alone.
        return ((pixel >> 16) & 0xFF) >= 0xE0 && ((pixel >> 8) & 0xFF) <= 0x30 && (pixel & 0xFF) <= 0x30;
    };
    // Where the two lines meet, the middle point's centre is theirs.
    EXPECT_TRUE(
        isLine(window.harness.Pixel(static_cast<int32_t>(centres[1].x), static_cast<int32_t>(centres[1].y))));
    // Along each line from close to one centre to close to the next.
    for (size_t i = 0; i + 1 < centres.size(); ++i) {
        // The samples stay between the centres. A pixel is a whole unit, so the exact place is
        // rounded, and the line's width of 3 leaves room for that.
        for (const double t : {0.05, 0.25, 0.5, 0.75, 0.95}) {
            const int32_t x =
                static_cast<int32_t>(std::lround(centres[i].x + t * (centres[i + 1].x - centres[i].x)));
            const int32_t y =
                static_cast<int32_t>(std::lround(centres[i].y + t * (centres[i + 1].y - centres[i].y)));
            EXPECT_TRUE(isLine(window.harness.Pixel(x, y)))
                << "line " << i << " at " << t << ": (" << x << ", " << y << ") " << std::hex
                << window.harness.Pixel(x, y);
        }
    }
    // Beside the lines the graph's own look shows.
    for (const TQ::PointT<int32_t> off : {TQ::PointT<int32_t>{110, 120}, TQ::PointT<int32_t>{200, 70}})
        EXPECT_EQ(window.harness.Pixel(off.x, off.y), 0xFF000000u | kPanelRgb) << off.x << ", " << off.y;
}

} // namespace
} // namespace TQTest::Decor
