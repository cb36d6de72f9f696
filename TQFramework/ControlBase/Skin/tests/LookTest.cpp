/*
 * Tests how LLook turns a descriptor and a size into rectangles, draw calls and colour answers for
 * points. Parts pass through a shared definition and an entry into a look; SetSize() then lays out
 * the client rectangle, the docked rectangles and the label's box. Drawing goes to a
 * RecordingRenderer, whose list of operations the tests compare by name, rectangle and clip. The
 * fixture keeps a frame open for the whole test, and a test clears the list whenever earlier
 * operations would blur the next check.
 */
#include "TQFramework/ControlBase/Skin/Look.h"

#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/FontText.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/ControlBase/Skin/VisualPart.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/ControlBase/Skin/tests/LookTestItems.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "testing/ErrorText.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace TQ {
namespace {

// The initialiser is there for its side effect: it installs the graphics environment during static
// initialisation, ahead of the tests. Nothing reads the value, hence maybe_unused.
[[maybe_unused]] const bool kLookTestGraphics = TQTest::InstallGraphicsEnvironment();

using namespace LookTestItems;
using Names = std::vector<std::string>;

constexpr uint32_t kLookRed = 0xFFFF0000u;
constexpr uint32_t kLookBlue = 0xFF0000FFu;
constexpr uint32_t kGreen = 0xFF00FF00u;
// Fully transparent, yet its colour bits are not zero, so a comparison with plain 0 would fail.
constexpr uint32_t kClear = 0x00FFFFFFu;

// Takes edges, not a size: Region(100, 50, 150, 70) is 50 wide and 20 high. The RectT values in
// the expectations give width and height instead, so the two are easily mixed up.
RectListT<long> Region(long left, long top, long right, long bottom) {
    RectListT<long> region;
    region.AddRect(left, top, right, bottom);
    return region;
}

RCPtr<LFont> FixedLookFont(float size) {
    RCPtr<LFont> font;
    LFont::Create(font, L"Fixed Width Test", size, 0);
    return font;
}

class LookTest : public testing::Test {
protected:
    LookTest() {
        // The members are built before this body runs, so the renderer exists already. Clearing
        // the list afterwards lets a test start from an empty one whatever opening the frame
        // recorded.
        renderer->BeginFrame();
        renderer->ClearOps();
    }
    // The body of a destructor runs before the members are destroyed, so the frame is closed while
    // the renderer is still alive.
    ~LookTest() override { renderer->EndFrame(); }

    // A look over the parts, its size set.
    RCPtr<LLook> MakeLook(const RCPtr<LDockedPart>& client, const RCPtr<LNonClientList>& list,
                          const RCPtr<LLookTextDescriptor>& text, int32_t width = 50, int32_t height = 20) {
        // The false turns word wrap off for the label, if the look has one.
        const RCPtr<LLook> look = LLook::Create(Entry(client, list, text), false);
        look->SetSize(width, height);
        return look;
    }
    // Equal parts lead to the same shared definition, but the entry on top of it is created anew.
    // client must not be null, since no definition is made without one.
    RCPtr<LLookDescriptor> Entry(const RCPtr<LDockedPart>& client, const RCPtr<LNonClientList>& list,
                                 const RCPtr<LLookTextDescriptor>& text) {
        return LLookDescriptor::Create(LLookDescriptorBase::FindOrCreate(client, list, text));
    }
    std::vector<RectT<double>> FillRects() const {
        std::vector<RectT<double>> rects;
        for (const auto& op : renderer->Ops())
            if (op.name == "FillRect")
                rects.push_back(RectT<double>(op.origin.x + op.rect.x, op.origin.y + op.rect.y, op.rect.width,
                                              op.rect.height));
        return rects;
    }

    TQTest::FakeClock clock;
    // app is built from clock, so clock has to stay declared above it: members are initialised in
    // the order of their declaration.
    TQTest::FakeFrameworkApp app{clock};
    // The tests draw into this renderer. Text is measured through another one, which belongs to
    // app and keeps its own list.
    TQ::RCPtr<TQTest::RecordingRenderer> renderer = TQTest::RecordingRenderer::Create();
    RCPtr<LVisualPartDescriptor> red = ColourPart(kLookRed);
    RCPtr<LVisualPartDescriptor> blue = ColourPart(kLookBlue);
    RCPtr<LDockedPart> fill = Docked(red, kAllEdges);
};

TEST_F(LookTest, ClientRectangleFollowsTheOffsetsWithinTheBox) {
    // In a box of 50 by 20, left and top count from the near edges, right and bottom from the far
    // ones. Offsets 2, 2, -2, -2 give a width of 48 - 2 = 46 and a height of 18 - 2 = 16. A left
    // of 60 is held at 50, which leaves no width, and offsets beyond the box are cut back to it.
    // With 10, 0, -45, -30 the right edge (5) falls left of the left edge, and both sizes become 0
    // instead of negative.
    struct Row {
        int32_t left, top, right, bottom;
        RectT<int32_t> expected;
    } rows[] = {
        {2, 2, -2, -2, {2, 2, 46, 16}},   {60, 0, 0, 0, {50, 0, 0, 20}},    {0, 0, 0, 0, {0, 0, 50, 20}},
        {-5, -5, 10, 10, {0, 0, 50, 20}}, {10, 0, -45, -30, {10, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        const RCPtr<LLook> look =
            MakeLook(Docked(red, kAllEdges, row.left, row.top, row.right, row.bottom), nullptr, nullptr);
        EXPECT_EQ(look->GetClientRect(), row.expected)
            << row.left << ", " << row.top << ", " << row.right << ", " << row.bottom;
    }
}

TEST_F(LookTest, TextBoxFollowsThePlacement) {
    const RCPtr<LLook> look =
        MakeLook(fill, nullptr, LLookTextDescriptor::Create(LabelPlacement(), blue), 100, 20);
    ASSERT_TRUE(look->GetFontText());
    // The box starts 6 in from the left and runs to the right edge, 100 - 6 = 94. It keeps 3 free
    // above and below, 20 - 6 = 14.
    EXPECT_EQ(look->GetTextPosition(), (PointT<int32_t>(6, 3)));
    EXPECT_EQ(look->GetFontText()->GetBoxWidth(), 94);
    EXPECT_EQ(look->GetFontText()->GetBoxHeight(), 14);
    EXPECT_EQ(look->GetFontText()->GetYAlignment(), 0.5f);
}

TEST_F(LookTest, NoLayoutBeforeASizeAndNoneForTheSameSize) {
    const RCPtr<LLook> look = LLook::Create(Entry(fill, List({Docked(blue, kLeftStrip)}), nullptr), false);
    // There is a rectangle for each docked part from the start, but it stays empty until the first
    // size arrives.
    ASSERT_EQ(look->GetDockedRects().GetCount(), 1u);
    EXPECT_EQ(*look->GetDockedRects().GetAt(0), (RectT<int32_t>()));
    // The docked part is not made yet: its place answers nothing.
    EXPECT_EQ(look->GetColorAtPoint({5, 5}), kClear);

    EXPECT_TRUE(look->SetSize(50, 20));
    // The left strip is 10 wide and takes the full height, so the point (5, 5) now falls on it.
    EXPECT_EQ(*look->GetDockedRects().GetAt(0), (RectT<int32_t>(0, 0, 10, 20)));
    EXPECT_EQ(look->GetColorAtPoint({5, 5}), kLookBlue);

    const RCPtr<LLook> text = MakeLook(fill, nullptr, LLookTextDescriptor::Create(LabelPlacement(), blue));
    text->SetFont(FixedLookFont(10));
    text->SetText(L"ab");
    // Laid out by hand, so that there are lines which a change of size could discard.
    text->GetFontText()->Layout();
    // Setting the same size again keeps the line, while 60 instead of 50 discards it until the
    // next layout. Both calls return true, so the result does not tell whether anything changed.
    EXPECT_TRUE(text->SetSize(50, 20));
    EXPECT_EQ(text->GetFontText()->GetLines().GetCount(), 1u);
    EXPECT_TRUE(text->SetSize(60, 20));
    EXPECT_EQ(text->GetFontText()->GetLines().GetCount(), 0u);
}

TEST_F(LookTest, NewDescriptorKeepsTheLabel) {
    const RCPtr<LLook> look =
        LLook::Create(Entry(fill, nullptr, LLookTextDescriptor::Create(LabelPlacement(), blue)), true);
    look->SetSize(100, 20);
    look->SetText(L"Volume");
    look->SetFont(FixedLookFont(10));
    // Held on to so that the check below can tell a label that was kept from one that was rebuilt
    // with the same text.
    const RCPtr<LFontText> label = look->GetFontText();
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->GetWordWrap());

    // Another descriptor with text keeps the label's text and font and lays
    // out at the size the look has.
    LLookTextDescriptor::Placement centred = LabelPlacement();
    centred.xAlignment = 0.5f;
    look->SetDescriptor(
        Entry(Docked(red, kAllEdges, 1, 1, -1, -1), nullptr, LLookTextDescriptor::Create(centred, blue)),
        false);
    EXPECT_EQ(look->GetFontText().Get(), label.Get());
    EXPECT_EQ(label->GetText(), WString(L"Volume"));
    // Word wrap comes from the flag of the latest SetDescriptor() call, not from the flag the look
    // was created with.
    EXPECT_FALSE(label->GetWordWrap());
    EXPECT_EQ(label->GetXAlignment(), 0.5f);
    EXPECT_EQ(look->GetClientRect(), (RectT<int32_t>(1, 1, 98, 18)));
    // No SetSize() came after the new descriptor; 94 = 100 - 6 shows that the earlier width of 100
    // was used.
    EXPECT_EQ(label->GetBoxWidth(), 94);

    // One without text drops the label.
    look->SetDescriptor(Entry(fill, nullptr, nullptr), false);
    EXPECT_FALSE(look->GetFontText());
    // With no label to change, SetText() answers 1, just as it does for a new text. Only an
    // unchanged text gives 0.
    EXPECT_EQ(look->SetText(L"Pan"), 1);
}

TEST_F(LookTest, DrawsClientThenDockedPartsInListOrder) {
    const RCPtr<LDockedPart> left = Docked(blue, kLeftStrip);
    const RCPtr<LDockedPart> top =
        Docked(ColourPart(kGreen), LDockedPart::EdgeLeft | LDockedPart::EdgeTop | LDockedPart::EdgeRight);
    const RCPtr<LNonClientList> list = List({top, left});
    const RCPtr<LLook> look = MakeLook(Docked(red, kAllEdges, 2, 2, -2, -2), list, nullptr);
    const RectListT<long> region = Region(0, 0, 50, 20);

    EXPECT_EQ(look->DrawClient(*renderer, region), 0);
    EXPECT_EQ(renderer->Names(), (Names{"PushClipRect", "FillRect", "PopState"}));
    // rect is the rectangle of the part and clipArg is what the region leaves of it. They agree
    // here because the region covers the whole look.
    const auto push = renderer->Named("PushClipRect")[0];
    EXPECT_EQ(push.rect, (RectT<double>(2, 2, 46, 16)));
    EXPECT_EQ(push.clipArg, (RectT<double>(2, 2, 46, 16)));
    EXPECT_TRUE(push.flag);

    // Without this the push from DrawClient() would be counted among those of the docked parts.
    renderer->ClearOps();
    look->DrawNonClient(*renderer, region);
    const auto pushes = renderer->Named("PushClipRect");
    ASSERT_EQ(pushes.size(), 2u);
    ASSERT_EQ(list->GetParts().GetCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
        // Push i has to match rectangle i, which ties the drawing order to the order of the docked
        // rectangles.
        const RectT<int32_t>& docked = *look->GetDockedRects().GetAt(i);
        EXPECT_EQ(pushes[i].rect, (RectT<double>(docked.x, docked.y, docked.width, docked.height)));
    }
    // No saved state may be left over, so each push has had its pop.
    EXPECT_EQ(renderer->GetCurrentContext()->savedStates.size(), 0u);
}

TEST_F(LookTest, DrawsOnlyWhereTheRegionAndTheClipsAllow) {
    const RCPtr<LLook> look = MakeLook(Docked(red, kAllEdges, 2, 2, -2, -2), nullptr, nullptr);
    // An empty region, or one beside the client rectangle, draws nothing.
    EXPECT_EQ(look->DrawClient(*renderer, RectListT<long>()), 0);
    // The region ends at x = 2, exactly where the client rectangle begins. Touching edges do not
    // count as overlap.
    EXPECT_EQ(look->DrawClient(*renderer, Region(0, 0, 2, 20)), 0);
    EXPECT_EQ(look->DrawNonClient(*renderer, RectListT<long>()), 0);
    EXPECT_TRUE(renderer->Ops().empty());

    // The look's clip rectangles cut the region.
    look->SetClipRects(Region(0, 0, 10, 10));
    look->DrawClient(*renderer, Region(0, 0, 50, 20));
    auto pushes = renderer->Named("PushClipRect");
    ASSERT_EQ(pushes.size(), 1u);
    // The client rectangle starts at (2, 2) and the clip ends at (10, 10), which leaves 8 by 8.
    EXPECT_EQ(pushes[0].clipArg, (RectT<double>(2, 2, 8, 8)));

    // Clip rectangles are in control coordinates: under an origin of (100,
    // 50) they move with it, and the region is in device pixels.
    renderer->PushClipRect({100, 50, 200, 100}, {100, 50, 200, 100}, nullptr, true);
    renderer->ClearOps();
    look->DrawClient(*renderer, Region(100, 50, 150, 70));
    pushes = renderer->Named("PushClipRect");
    ASSERT_EQ(pushes.size(), 1u);
    // Taking away the origin turns the region's 100 to 150 into 0 to 50, so the outcome equals the
    // one above, again in control coordinates.
    EXPECT_EQ(pushes[0].clipArg, (RectT<double>(2, 2, 8, 8)));
    // Nothing outside the renderer's own clip.
    renderer->SetClipRect({20, 0, 10, 10});
    renderer->ClearOps();
    look->SetClipRects(RectListT<long>());
    EXPECT_EQ(look->DrawClient(*renderer, Region(100, 50, 110, 60)), 0);
    EXPECT_TRUE(renderer->Named("PushClipRect").empty());
    // Undoes the push made by the test itself, so that the fixture closes its frame with the
    // states balanced.
    renderer->PopState();
}

TEST_F(LookTest, DefaultOverridesMeanNoFrameAndNoText) {
    const RCPtr<LLookDescriptorBase> base = LLookDescriptorBase::FindOrCreate(
        fill, List({Docked(blue, kLeftStrip)}), LLookTextDescriptor::Create(LabelPlacement(), blue));
    const RCPtr<LLookDescriptor> entry = LLookDescriptor::Create(base);
    // The definition has both a frame and a text, and the default objects switch them off for this
    // entry. The null client part leaves that component to the definition.
    entry->SetComponents(nullptr, LNonClientList::Default(), LLookTextDescriptor::Default());
    const RCPtr<LLook> look = LLook::Create(entry, false);
    look->SetSize(50, 20);
    EXPECT_EQ(look->GetDockedRects().GetCount(), 0u);
    EXPECT_FALSE(look->GetFontText());
    EXPECT_EQ(look->DrawNonClient(*renderer, Region(0, 0, 50, 20)), 0);
    EXPECT_TRUE(renderer->Ops().empty());
    // 1 means that there is no label at all, and it is returned even for an empty region. A look
    // with a label that merely has nothing to draw returns 0.
    EXPECT_EQ(look->DrawLabelText(*renderer, Region(0, 0, 50, 20), {0, 0}), 1);
    EXPECT_EQ(look->DrawLabelText(*renderer, RectListT<long>(), {0, 0}), 1);
    EXPECT_EQ(look->SetText(L"Volume"), 1);
    EXPECT_EQ(look->SetFont(FixedLookFont(10)), 1);
    // The client part stays the definition's.
    EXPECT_EQ(look->GetColorAtPoint({25, 10}), kLookRed);
}

TEST_F(LookTest, LabelTextIsDrawnInThePartsColour) {
    const RCPtr<LLook> look =
        MakeLook(fill, nullptr, LLookTextDescriptor::Create(LabelPlacement(), blue), 100, 20);
    look->SetFont(FixedLookFont(10));
    EXPECT_EQ(look->SetText(L"Volume"), 1);
    EXPECT_EQ(look->DrawLabelText(*renderer, Region(0, 0, 100, 20), {0, 0}), 0);
    // The first push uses the look's box, clipped to the text box; the second moves the origin to
    // the text box. The points given to DrawText are therefore relative to the text box.
    EXPECT_EQ(renderer->Names(), (Names{"PushClipRect", "PushClipRect", "DrawText", "PopState", "PopState"}));
    const auto pushes = renderer->Named("PushClipRect");
    EXPECT_EQ(pushes[0].rect, (RectT<double>(0, 0, 100, 20)));
    EXPECT_EQ(pushes[0].clipArg, (RectT<double>(6, 3, 94, 14)));
    EXPECT_EQ(pushes[1].rect, (RectT<double>(6, 3, 94, 14)));
    const auto text = renderer->Named("DrawText")[0];
    EXPECT_EQ(text.text, L"Volume");
    EXPECT_EQ(text.color.ToARGB(), kLookBlue);
    // Lines 13 high, centred in 14: y = 0.5.
    EXPECT_EQ(text.point, (PointT<double>(0, 1)));
    // With the origin at (6, 3) and the point at (0, 1), the text lands at (6, 4) in the look.
    EXPECT_EQ(text.origin, (PointT<double>(6, 3)));

    // The same text keeps the lines; drawing again measures nothing.
    EXPECT_EQ(look->SetText(L"Volume"), 0);
    renderer->ClearOps();
    // Measuring goes to the app's renderer, which still lists what the first layout measured.
    // Unless it is cleared too, the check for no further measuring would fail.
    app.GetRecordingRenderer()->ClearOps();
    look->DrawLabelText(*renderer, Region(0, 0, 100, 20), {2, -3});
    EXPECT_TRUE(app.GetRecordingRenderer()->Named("MeasureText").empty());
    // The offset is subtracted: 0 - 2 = -2 across and 1 + 3 = 4 down.
    EXPECT_EQ(renderer->Named("DrawText")[0].point, (PointT<double>(-2, 4)));

    // Another text is laid out at the next draw.
    EXPECT_EQ(look->SetText(L"Pan"), 1);
    // SetText() only drops the old lines, and it is the draw below that builds the new ones.
    EXPECT_EQ(look->GetFontText()->GetLines().GetCount(), 0u);
    renderer->ClearOps();
    look->DrawLabelText(*renderer, Region(0, 0, 100, 20), {0, 0});
    EXPECT_EQ(renderer->Named("DrawText")[0].text, L"Pan");
}

TEST_F(LookTest, FontOfEqualValuesIsKeptWithoutLayout) {
    const RCPtr<LLook> look = MakeLook(fill, nullptr, LLookTextDescriptor::Create(LabelPlacement(), blue));
    const RCPtr<LFont> first = FixedLookFont(11);
    EXPECT_EQ(look->SetFont(first), 1);
    look->SetText(L"ab");
    look->GetFontText()->Layout();
    // Needed so that the next request for the same name and size gives a different object, which
    // the ASSERT_NE below confirms.
    ASSERT_EQ(first->ReleaseReferences(), S_OK);
    const RCPtr<LFont> second = FixedLookFont(11);
    ASSERT_NE(first.Get(), second.Get());
    // 0 means that the lines still hold because the font has equal values. The look takes over the
    // new object all the same, as the next line checks.
    EXPECT_EQ(look->SetFont(second), 0);
    EXPECT_EQ(look->GetFontText()->GetFont().Get(), second.Get());
    EXPECT_EQ(look->GetFontText()->GetLines().GetCount(), 1u);
    // A different size changes the measurements, so the lines are dropped and the result is 1.
    EXPECT_EQ(look->SetFont(FixedLookFont(12)), 1);
    EXPECT_EQ(look->GetFontText()->GetLines().GetCount(), 0u);
}

TEST_F(LookTest, ImagePartReplacesTheClientPart) {
    const RCPtr<LDockedPart> left = Docked(blue, kLeftStrip);
    const RCPtr<LLook> look = MakeLook(fill, List({left}), nullptr);
    const RCPtr<LBitmap> bitmap =
        LBitmap::CreateFilledBitmap(PointT<long>(50, 20), RGBAColor().FromARGB(kGreen));
    const RCPtr<LVisualPart> image = LVisualPartDescriptor::GetVisualPart(
        LVisualPartDescriptor::CreateForControl(bitmap, ResizeType::Stretch, 1.0f, {}));
    ASSERT_TRUE(image);

    EXPECT_EQ(look->GetColorAtPoint({25, 10}), kLookRed);
    // True puts the image in place of the client part, so a draw shows only DrawBitmap. False,
    // used further down, keeps the client part and draws the image over it.
    look->SetImagePart(image, true);
    // The lowest docked part first, then the image, then the client part.
    EXPECT_EQ(look->GetColorAtPoint({5, 10}), kLookBlue);
    EXPECT_EQ(look->GetColorAtPoint({25, 10}), kGreen);
    look->DrawClient(*renderer, Region(0, 0, 50, 20));
    EXPECT_EQ(renderer->Names(), (Names{"PushClipRect", "DrawBitmap", "PopState"}));

    renderer->ClearOps();
    look->SetImagePart(image, false);
    look->DrawClient(*renderer, Region(0, 0, 50, 20));
    EXPECT_EQ(renderer->Names(), (Names{"PushClipRect", "FillRect", "DrawBitmap", "PopState"}));
}

TEST_F(LookTest, TransparentEverywhereGivesTheClientPartsAnswer) {
    // Both colours have an alpha of 0 but different colour bits, which allows a check on which of
    // the two parts gave the answer.
    const RCPtr<LVisualPartDescriptor> clear = ColourPart(0x00FF0000u);
    const RCPtr<LLook> look =
        MakeLook(Docked(ColourPart(0x0000FF00u), kAllEdges), List({Docked(clear, kLeftStrip)}), nullptr);
    // The expected value comes from asking the client part directly for the same point and size,
    // so the test does not depend on how a transparent colour is reported.
    const uint32_t answer = LVisualPartDescriptor::GetVisualPart(ColourPart(0x0000FF00u))
                                ->GetColorAtPoint(PointT<float>(5, 10), PointT<float>(50, 20));
    EXPECT_EQ(look->GetColorAtPoint({5, 10}), answer);
    // Outside every part.
    EXPECT_EQ(look->GetColorAtPoint({-5, 10}) >> 24, 0u);
}

TEST_F(LookTest, BitmapTextPartRaisesWithTheRendererBalanced) {
    const RCPtr<LBitmap> bitmap =
        LBitmap::CreateFilledBitmap(PointT<long>(4, 4), RGBAColor().FromARGB(kGreen));
    const RCPtr<LVisualPartDescriptor> imagePart =
        LVisualPartDescriptor::CreateForControl(bitmap, ResizeType::Stretch, 1.0f, {});
    const RCPtr<LLook> look =
        MakeLook(fill, nullptr, LLookTextDescriptor::Create(LabelPlacement(), imagePart), 100, 20);
    look->SetText(L"Volume");
    // Taken before the call, because the error is raised after states have been pushed, and they
    // must be popped again on the way out.
    const size_t depth = renderer->GetCurrentContext()->savedStates.size();
    const std::string message = Testing::MessageOf<std::domain_error>([&] {
        look->DrawLabelText(*renderer, Region(0, 0, 100, 20), {0, 0});
    });
    // Only the start of the message is compared, so text that follows the method name does not
    // matter.
    EXPECT_TRUE(Testing::StartsWith(message, "Domain Error : Bitmap fill for text foreground part not yet "
                                             "implemented. : TQ::LLook::DrawLabelText"))
        << message;
    EXPECT_EQ(renderer->GetCurrentContext()->savedStates.size(), depth);
    EXPECT_EQ(renderer->Named("PushClipRect").size(), renderer->Named("PopState").size());
    EXPECT_TRUE(renderer->Named("DrawText").empty());
    // Outside the text box nothing is tried.
    EXPECT_EQ(look->DrawLabelText(*renderer, Region(0, 0, 5, 20), {0, 0}), 0);
}

TEST_F(LookTest, TextPartWithoutColourDrawsNoText) {
    const RCPtr<LLook> look =
        MakeLook(fill, nullptr, LLookTextDescriptor::Create(LabelPlacement(), nullptr), 100, 20);
    look->SetText(L"Volume");
    // A text descriptor with a null part still gives the look a label, hence 0 and not 1. Drawing
    // stops after the first push, before the origin moves to the text box, and that push is popped
    // again.
    EXPECT_EQ(look->DrawLabelText(*renderer, Region(0, 0, 100, 20), {0, 0}), 0);
    EXPECT_EQ(renderer->Names(), (Names{"PushClipRect", "PopState"}));
}

} // namespace
} // namespace TQ
