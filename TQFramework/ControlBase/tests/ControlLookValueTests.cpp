// The looks of a control (which one shows, weights, clips, images, label
// fit) and its value in its range, with the text.
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/Skin/FontDescriptor.h"
#include "TQFramework/ControlBase/Skin/FontText.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Skin/VisualPart.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/ControlBase/ValueParam.h"
#include "TQFramework/ControlBase/tests/ControlTestTree.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "testing/FakeClock.h"
#include "testing/NotificationRecorder.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeRootWindow.h"
#include "testing/ui/FakeWindowOSServices.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace TQ {
namespace {

// Set up during static initialisation, before main runs the tests, so fixtures can build looks and
// bitmaps from their first line. The value itself is not read, hence the attribute.
[[maybe_unused]] const bool kControlLookValueGraphics = TQTest::InstallGraphicsEnvironment();

using TQTest::Place;
using TQTest::SolidLook;
using TQTest::TreeControl;

using TQTest::kTreeRed;
using TQTest::kTreeBlue;

// A look with a label placed 6 units in from the left, over the whole width.
RCPtr<LLook> LabelLook() {
    using namespace LookTestItems;
    const RCPtr<LLookDescriptorBase> base = LLookDescriptorBase::FindOrCreate(
        Docked(ColourPart(kTreeRed)), nullptr, LLookTextDescriptor::Create(LabelPlacement(), ColourPart(kTreeBlue)));
    return LLook::Create(LLookDescriptor::Create(base), false);
}

// Fixture for tests of looks. A control that is merely placed can be tested without a window;
// Install is needed where repaints or the window title are checked.
class ControlLooks : public testing::Test {
protected:
    // The control installed as a root control of a window that records
    // what it is asked to repaint.
    void Install(const RCPtr<LControl>& control) {
        // A failed ASSERT leaves this helper but not the calling test. In that case installed
        // stays null, and the destructor has no control to close.
        ASSERT_EQ(control->SetRootWindow(window), S_OK);
        window->root = control.Get();
        installed = control;
    }
    // The control closes while the window still exists, and then the window drops its references.
    // Tests that did not call Install skip the first step.
    ~ControlLooks() override {
        if (installed)
            installed->Close();
        window->ReleaseReferences();
    }

    // The order of these members is a dependency: the app is built on the clock, and the window
    // gets the address of services. Being destroyed in reverse, the window handle goes before the
    // services it points to.
    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
    TQTest::FakeWindowOSServices services;
    RCPtr<TQTest::FakeRootWindow> window = TQTest::FakeRootWindow::Create(&services);
    RCPtr<LControl> installed;
};

// Entry 0 is null and entry 1 is a real look, and the weight is put on the null one. That
// separates an index in range, which answers its own entry, from one out of range, which looks for
// something to show.
TEST_F(ControlLooks, GetLookFallsBackToTheCurrentLookOnlyOutOfRange) {
    auto control = Place(nullptr, L"c", {0, 0, 40, 20}, {});
    EXPECT_FALSE(control->GetLook(-1)) << "no look at all: the shared null";
    const RCPtr<LLook> a = SolidLook(kTreeRed);
    control->AddLook(nullptr);
    control->AddLook(a);
    ASSERT_EQ(control->SetLookWeight(0, 1.0f, false), S_OK);
    EXPECT_FALSE(control->GetLook(0)) << "an index in range answers its entry, null included";
    EXPECT_EQ(control->GetLook(1).Get(), a.Get());
    EXPECT_EQ(control->GetLook(-1).Get(), a.Get()) << "the first look present, as none present has a weight";
    EXPECT_EQ(control->GetLook(7).Get(), a.Get());
    // All bits set means no active look. Entry 0 has weight but is null, and entry 1 is present
    // but has weight 0, so neither counts until SelectLook gives entry 1 its weight.
    EXPECT_EQ(control->GetActiveLookIndex(), 0xFFFFFFFFu);
    control->SelectLook(1);
    EXPECT_EQ(control->GetActiveLookIndex(), 1u);
}

TEST_F(ControlLooks, AddLookAppendsAZeroWeightAndLaysTheLookOut) {
    auto control = Place(nullptr, L"c", {0, 0, 40.4, 19.5}, {});
    const RCPtr<LLook> look = SolidLook(kTreeRed, 2);
    EXPECT_EQ(control->AddLook(look), 0);
    EXPECT_EQ(control->GetLookCount(), 1u);
    EXPECT_EQ(control->GetLookWeight(0), 0.0f);
    // The look's box is whole units, rounded to nearest: 40.4 becomes 40 and 19.5 becomes 20.
    EXPECT_EQ(look->GetBoxWidth(), 40);
    EXPECT_EQ(look->GetBoxHeight(), 20);
    // These four numbers are x, y, width and height. The inset of 2 applies on both sides, so 40
    // by 20 leaves 36 by 16 starting at 2, 2.
    EXPECT_EQ(control->GetLookBounds(0), RectT<double>(2, 2, 36, 16));
    // A change of bounds lays the looks out again straight away: 60 by 30 less 4 each way gives 56
    // by 26.
    control->SetBounds({0, 0, 60, 30});
    EXPECT_EQ(control->GetLookBounds(0), RectT<double>(2, 2, 56, 26));
}

// With three looks, indices 0 to 2 exist and higher ones get the "Undefined" prefix. The number is
// padded to at least two digits, so 2 prints as 02 while 123 keeps all three.
TEST_F(ControlLooks, LookIndexNamesSayWhetherTheIndexExists) {
    auto control = Place(nullptr, L"c", {0, 0, 40, 20}, {SolidLook(kTreeRed), SolidLook(kTreeBlue), SolidLook(kTreeRed)});
    EXPECT_EQ(control->GetLookIndexName(2), WString(L"Look Index 02:"));
    EXPECT_EQ(control->GetLookIndexName(12), WString(L"Undefined Look Index 12:"));
    EXPECT_EQ(control->GetLookIndexName(123), WString(L"Undefined Look Index 123:"));
}

TEST_F(ControlLooks, WeightsChangeOnlyInRangeAndExclusiveClearsTheOthers) {
    auto control = Place(nullptr, L"c", {0, 0, 40, 20}, {SolidLook(kTreeRed), SolidLook(kTreeBlue)});
    Install(control);
    // A non-exclusive change leaves the other weights alone, so look 0 keeps the 1 it had from
    // Place and both looks now have weight. The change costs one repaint.
    EXPECT_EQ(control->SetLookWeight(1, 0.5f, false), S_OK);
    EXPECT_EQ(control->GetLookWeight(0), 1.0f);
    EXPECT_EQ(control->GetLookWeight(1), 0.5f);
    EXPECT_EQ(window->invalidated.size(), 1u);

    window->invalidated.clear();
    EXPECT_EQ(control->SetLookWeight(1, 0.5f, false), S_OK);
    // NaN is answered with S_OK but not stored, so the result code does not tell a caller whether
    // the weight was taken. The untouched repaint list does.
    EXPECT_EQ(control->SetLookWeight(0, std::numeric_limits<float>::quiet_NaN(), false), S_OK);
    EXPECT_TRUE(window->invalidated.empty()) << "nothing changed";

    // A weight of 2 is not stored, but the others still clear: no look shows.
    ASSERT_EQ(control->SelectLook(1), S_OK);
    EXPECT_EQ(control->SetLookWeight(0, 2.0f, true), S_OK);
    EXPECT_EQ(control->GetLookWeight(0), 0.0f);
    EXPECT_EQ(control->GetLookWeight(1), 0.0f);
    EXPECT_EQ(control->GetActiveLookIndex(), 0xFFFFFFFFu);
    // A bad index is an error, unlike a bad weight. Two looks exist, so 2 is the first index past
    // the end.
    EXPECT_EQ(control->SetLookWeight(2, 1.0f, true), E_INVALIDARG);
    EXPECT_EQ(window->invalidated.back(), RectT<int32_t>(0, 0, 40, 20));
}

// The complement is taken within the look's rounded box. Look 1 is clipped to 0 to 10 across, so
// look 0 gets the rest, 10 to 40, even though the control is 40.4 wide.
TEST_F(ControlLooks, ClipToComplementShowsOneLookWhereTheOtherIsNot) {
    auto control = Place(nullptr, L"c", {0, 0, 40.4, 20}, {SolidLook(kTreeRed), SolidLook(kTreeBlue)});
    RectListT<long> left;
    left.AddRect(0, 0, 10, 20);
    ASSERT_EQ(control->SetLookClipRects(1, left), S_OK);
    ASSERT_EQ(control->SetLookClipToComplement(0, 1), S_OK);
    RectListT<long> expected;
    // Rectangles in a list are given by their edges, left, top, right and bottom, so 40 is the
    // right edge and not a width of 40.
    expected.AddRect(10, 0, 40, 20);
    const RectListT<long>& clip = control->GetLook(0)->GetClipRects();
    ASSERT_EQ(clip.GetCount(), 1u);
    EXPECT_EQ(*clip.begin(), *expected.begin());
    EXPECT_EQ(control->SetLookClipToComplement(0, 2), E_INVALIDARG);

    control->ClearLookClipRects();
    EXPECT_TRUE(control->GetLook(0)->GetClipRects().IsEmpty());
    EXPECT_TRUE(control->GetLook(1)->GetClipRects().IsEmpty());
    auto bare = Place(nullptr, L"bare", {0, 0, 40, 20}, {});
    // With no looks at all, -1 has no current look to fall back on and is refused.
    EXPECT_EQ(bare->SetLookClipRects(-1, left), E_INVALIDARG);
}

TEST_F(ControlLooks, ImagesAndPartsGoToTheLooks) {
    auto control = Place(nullptr, L"c", {0, 0, 40, 20}, {SolidLook(kTreeRed), SolidLook(kTreeBlue)});
    Install(control);
    const RCPtr<LBitmap> green = LBitmap::CreateFilledBitmap({8, 8}, RGBAColor(0, 1, 0, 1));
    // Dropping an image that is not there is a success without a change. An index past the last
    // look gives E_FAIL on the next line, where the weight and clip methods give E_INVALIDARG.
    EXPECT_EQ(control->UpdateLookPart(nullptr, ResizeType::Stretch, 1, false), S_FALSE) << "no image to drop";
    EXPECT_EQ(control->UpdateLookPart(green, ResizeType::Stretch, 2, false), E_FAIL);

    window->invalidated.clear();
    // The last argument makes the image take the place of the client part. Look 0 is the one
    // shown, so this change to look 1 is stored without a repaint.
    EXPECT_EQ(control->UpdateLookPart(green, ResizeType::Stretch, 1, true), S_OK);
    EXPECT_TRUE(control->GetLook(1)->GetImagePart());
    EXPECT_TRUE(control->GetLook(1)->GetImageReplacesClient());
    EXPECT_TRUE(window->invalidated.empty()) << "look 1 is not the one shown";
    EXPECT_EQ(control->UpdateLookPart(green, ResizeType::Stretch, 0, false), S_OK);
    EXPECT_EQ(window->invalidated.size(), 1u);

    // A null image removes the image from both looks, which gives the SetLookImage calls below a
    // clean start: the first changes something, the second does not.
    EXPECT_EQ(control->UpdateAllLookParts(nullptr, ResizeType::Stretch, false), S_OK);
    EXPECT_FALSE(control->GetLook(0)->GetImagePart());
    EXPECT_FALSE(control->GetLook(1)->GetImagePart());
    EXPECT_EQ(control->SetLookImage(green, true, false), S_OK);
    EXPECT_EQ(control->SetLookImage(green, true, false), S_FALSE) << "the same image again changes nothing";
    // The client part is red, so reading opaque green at 5, 5 proves that the image is what gets
    // drawn.
    EXPECT_EQ(control->GetLookColor({5, 5}, 0), 0xFF00FF00u) << "the image replaces the client part";

    const RCPtr<LVisualPart> blue = LVisualPartDescriptor::GetVisualPart(LookTestItems::ColourPart(kTreeBlue));
    // A null part is a bad argument, while a valid part on a control without looks, as in the last
    // check, is a plain failure.
    EXPECT_EQ(control->SetLookVisualPart(nullptr, 0), E_INVALIDARG);
    EXPECT_EQ(control->SetLookVisualPart(blue, 0), S_OK);
    EXPECT_EQ(control->GetLook(0)->GetClientPart().Get(), blue.Get());
    auto bare = Place(nullptr, L"bare", {0, 0, 40, 20}, {});
    EXPECT_EQ(bare->SetLookVisualPart(blue, 0), E_FAIL);
}

// Setting a text updates three places: the look's font text, the repaint list and, for a root
// control, the window title. All three must be skipped when the text is equal to the stored one.
TEST_F(ControlLooks, TheSameTextNeitherRepaintsNorRetitles) {
    auto control = Place(nullptr, L"c", {0, 0, 50, 20}, {LabelLook()});
    Install(control);
    EXPECT_EQ(control->SetText(L"Play"), S_OK);
    EXPECT_EQ(services.title, WString(L"Play")) << "a root control titles its window";
    EXPECT_EQ(control->GetLook(0)->GetFontText()->GetText(), WString(L"Play"));
    ASSERT_EQ(window->invalidated.size(), 1u);

    // The title is overwritten with a marker, so a repeated SetText that titled the window again
    // would put "Play" back and be noticed.
    services.title = L"other";
    EXPECT_EQ(control->SetText(L"Play"), S_FALSE);
    EXPECT_FALSE(control->UpdateText(WString(L"Play"), false));
    EXPECT_EQ(window->invalidated.size(), 1u);
    EXPECT_EQ(services.title, WString(L"other"));
}

TEST_F(ControlLooks, TextIsTruncatedWhenItsFirstLineOutgrowsTheLabelBox) {
    // The label box is 50 - 6 = 44 units wide; test characters are 10 wide.
    auto control = Place(nullptr, L"c", {0, 0, 50, 20}, {LabelLook()});
    control->SetText(L"abcd");
    EXPECT_FALSE(control->IsTextTruncated());
    // Five characters need 50 units and the box has 44, so the text is cut; the four before needed
    // 40 and fitted.
    control->SetText(L"abcde");
    EXPECT_TRUE(control->IsTextTruncated());
    // Widening the control to 60 makes the box 54, and the same 50 units fit. The answer follows
    // the bounds without the text being set again.
    control->SetBounds({0, 0, 60, 20});
    EXPECT_FALSE(control->IsTextTruncated());

    auto plain = Place(nullptr, L"plain", {0, 0, 10, 20}, {SolidLook(kTreeRed)});
    plain->SetText(L"a long text");
    EXPECT_FALSE(plain->IsTextTruncated()) << "a look without text shows none";
}

TEST_F(ControlLooks, TheEffectiveTextComesFromTheLastWeightedLookWithText) {
    auto control = Place(nullptr, L"c", {0, 0, 50, 20}, {LabelLook(), SolidLook(kTreeRed)});
    // Both looks now have weight. The search runs from the last look back, passes look 1 because
    // it has no text, and stops at look 0.
    control->SetLookWeight(1, 1.0f, false);
    RCPtr<LLookTextDescriptor> text = control->GetEffectiveTextDescriptor();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->GetPlacement().leftAbsolute, 6) << "look 1 has no text: look 0's is taken";
    EXPECT_EQ(text->GetFont()->xOverflow, 0);

    control->SelectLook(1);
    // Look 0 lost its weight, so no weighted look has text. The result is still a descriptor and
    // not null, with placement 0 and no part, so callers can read it without a check.
    text = control->GetEffectiveTextDescriptor();
    EXPECT_EQ(text->GetPlacement().leftAbsolute, 0) << "only weighted looks count";
    EXPECT_FALSE(text->GetPart());
}

// A control that accepts edit commands. The override is all that sets it apart from a plain tree
// control.
class EditingPanel : public TreeControl {
public:
    using TreeControl::TreeControl;
    bool SupportsEdit() const override { return true; }
};

TEST_F(ControlLooks, EditCommandsGoToTheNearestEditingAncestor) {
    RCPtr<EditingPanel> panel(new EditingPanel(nullptr, L"panel", nullptr));
    auto child = Place(panel, L"child", {0, 0, 10, 10}, {});
    auto grandchild = Place(child, L"grandchild", {0, 0, 10, 10}, {});
    // The child between them does not support editing and is passed over. With no editing ancestor
    // the answer is null, as the control standing alone shows.
    EXPECT_EQ(grandchild->GetEditTarget(), panel.Get());
    auto alone = Place(nullptr, L"alone", {0, 0, 10, 10}, {});
    EXPECT_EQ(alone->GetEditTarget(), nullptr);
}

// Fixture for tests of the value. The recorder listens to the control from the start, so a
// notification sent by the first SetValue in a test is counted.
class ControlValues : public testing::Test {
protected:
    ControlValues() { recorder->RegisterNotification(control.Get(), L"NID_VALUE_CHANGE"); }
    ~ControlValues() override { recorder->UnregisterAll(); }

    // Gives null when nothing was recorded or when the last entry carries another type of
    // parameter. The pointer is borrowed from the entry, so tests read it at once and do not keep
    // it.
    const LValueParam* LastValue() const {
        const auto entries = recorder->Entries();
        return entries.empty() ? nullptr : dynamic_cast<const LValueParam*>(entries.back().param.Get());
    }

    TQTest::FakeClock clock;
    TQTest::FakeFrameworkApp app{clock};
    RCPtr<TreeControl> control = Place(nullptr, L"value", {0, 0, 40, 20}, {});
    RCPtr<TQTest::NotificationRecorder> recorder = TQTest::NotificationRecorder::Create();
};

// The third argument picks the scale: 0 is linear, 1 is logarithmic, and 2 is refused. A logarithm
// needs both bounds above zero, so 0 and -5 are turned away for scale 1 alone.
TEST_F(ControlValues, ALogarithmicRangeNeedsPositiveBounds) {
    EXPECT_EQ(control->SetValueRange(0, 100, 1), E_INVALIDARG);
    EXPECT_EQ(control->SetValueRange(10, -5, 1), E_INVALIDARG);
    EXPECT_EQ(control->SetValueRange(1, 10, 2), E_INVALIDARG);
    EXPECT_EQ(control->GetRangeMax(), 0.0) << "a refused range changes nothing";
    ASSERT_EQ(control->SetValueRange(10, 1000, 1), S_OK);
    // Halfway on a logarithmic scale is the geometric middle: 10 * (1000 / 10)^0.5 = 100. A linear
    // scale would give 505.
    EXPECT_DOUBLE_EQ(control->NormalizedToValue(0.5), 100.0);
    EXPECT_DOUBLE_EQ(control->ValueToNormalized(100.0), 0.5);
    EXPECT_EQ(control->SetValueRange(-5, 100, 0), S_OK) << "a linear range takes any bounds";
}

TEST_F(ControlValues, ValuesClampIntoTheRangeBothWays) {
    struct Row {
        double minimum, maximum, value, normalised;
    };
    // Two kinds of row guard the division by the range. An empty range, 5 to 5, answers 0 instead
    // of dividing by zero. A reversed range counts down from 100, so 75 gives (75 - 100) / (0 -
    // 100) = 0.25.
    const Row rows[] = {
        {0, 100, 150, 1.0}, {0, 100, -3, 0.0}, {0, 100, 25, 0.25}, {5, 5, 7, 0.0},
        {100, 0, 100, 0.0}, {100, 0, 0, 1.0},  {100, 0, 75, 0.25},
    };
    for (const Row& row : rows) {
        ASSERT_EQ(control->SetValueRange(row.minimum, row.maximum, 0), S_OK);
        EXPECT_DOUBLE_EQ(control->ValueToNormalized(row.value), row.normalised)
            << row.minimum << ".." << row.maximum << " at " << row.value;
    }
}

TEST_F(ControlValues, SetValueClampsStoresAndNotifiesOnce) {
    ASSERT_EQ(control->SetValueRange(0, 200, 0), S_OK);
    // The argument is a normalised value, clamped to 0 to 1 before it is stored. The notification
    // carries both forms: 1.0 and, in a range of 0 to 200, 200.0.
    EXPECT_EQ(control->SetValue(1.5), 1.0);
    ASSERT_EQ(recorder->Count(), 1u);
    ASSERT_NE(LastValue(), nullptr);
    EXPECT_EQ(LastValue()->normalised, 1.0);
    EXPECT_EQ(LastValue()->scaled, 200.0);
    // The comparison is made after clamping: 1.5 becomes 1.0 again, equals the stored value, and
    // sends nothing.
    EXPECT_EQ(control->SetValue(1.5), 1.0);
    EXPECT_EQ(recorder->Count(), 1u) << "the stored value did not change";
    EXPECT_EQ(control->SetValue(-1.0), 0.0);
    EXPECT_EQ(recorder->Count(), 2u);
}

TEST_F(ControlValues, ANaNChangesNothingAndSendsNothing) {
    control->SetValue(0.25);
    // Storing 0.25 sent a notification of its own, which is cleared so that the final count covers
    // the NaN calls alone.
    recorder->Clear();
    EXPECT_EQ(control->SetValue(std::numeric_limits<double>::quiet_NaN()), 0.25);
    EXPECT_EQ(control->GetValue(), 0.25);
    // The two setters answer in their own units: SetValue returned the stored 0.25, while this one
    // returns a scaled value, 0.0 on a control that was given no range.
    EXPECT_EQ(control->SetScaledValue(std::numeric_limits<double>::quiet_NaN()), 0.0);
    EXPECT_EQ(control->GetValue(), 0.25);
    EXPECT_EQ(recorder->Count(), 0u);
}

TEST_F(ControlValues, TheScaledValueFollowsTheRange) {
    ASSERT_EQ(control->SetValueRange(20, 20000, 1), S_OK);
    control->SetValue(0.5);
    ASSERT_NE(LastValue(), nullptr);
    // The middle of 20 to 20000 is the root of 20 * 20000 = 400000, about 632.456, hence the
    // tolerance.
    EXPECT_NEAR(LastValue()->scaled, 632.456, 0.001);

    ASSERT_EQ(control->SetValueRange(0, 200, 0), S_OK);
    // A scaled value is clamped in the range's units and stored normalised: 300 becomes 200 and is
    // kept as 1.0, and 50 of 200 is kept as 0.25.
    EXPECT_EQ(control->SetScaledValue(300), 200.0);
    EXPECT_EQ(control->GetValue(), 1.0);
    EXPECT_EQ(control->SetScaledValue(50), 50.0);
    EXPECT_EQ(control->GetValue(), 0.25);
}

} // namespace
} // namespace TQ
