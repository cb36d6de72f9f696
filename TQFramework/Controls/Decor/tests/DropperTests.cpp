// The droppers, both classes alike: only a left press arms the move, a
// press and release without a move still ends a drag that takes the dropper
// out of its parent at the parent's next idle step, a dropper without parent
// stays, and the payloads.
#include "TQFramework/Controls/Decor/tests/DecorTestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace TQTest::Decor {
namespace {

// A dropper of typeName, 40 x 30 at (50, 50) on a panel of 300 x 200.
struct DropperWindow {
    // The dropper comes from the "Holder" skin rather than from the window's own records, so the
    // panel makes it as its child and it is found by the path "panel/dropper". A constructor
    // cannot use ASSERT, so the outcome is kept in members that a test has to check before it
    // touches the dropper.
    explicit DropperWindow(const std::string& typeName) {
        opened = OpenWindow(
            harness, 300, 200, {Record("panel", "Test.Ground", "Holder", LayoutJson(0, 0, 300, 200))}, {},
            ", " + ControlSkin("Test.Ground", "Holder", {"Panel"},
                               {Record("dropper", typeName, "Panel", LayoutJson(50, 50, 40, 30))}));
        panel = harness.Find(L"panel");
        dropper = harness.Find(L"panel/dropper");
    }

    // Declared first and therefore destroyed last: the two control references below are released
    // while the harness still exists.
    ControlHarness harness;
    bool opened = false;
    TQ::RCPtr<TQ::LControl> panel;
    TQ::RCPtr<TQ::LControl> dropper;
};

// Type names as RegisterClasses registers them. The tests that open a window loop over both and
// print the name, so that a failure tells which class broke.
const char* const kDropperTypes[] = {"Framework.Dropper", "Framework.FileDropper"};

TEST(Dropper, IsMadeVisibleAndNeverTakesTheFocus) {
    for (const char* type : kDropperTypes) {
        DropperWindow window(type);
        ASSERT_TRUE(window.opened && window.dropper) << type;
        EXPECT_TRUE(window.dropper->IsShowing(true)) << type;
        EXPECT_TRUE(window.dropper->IsNotFocusable()) << type;
        // The click lands inside the dropper, which covers 50 to 90 by 50 to 80. No idle step runs
        // before the focus is read, so the dropper still has its parent at that moment.
        window.harness.Click({60, 60});
        EXPECT_FALSE(window.dropper->HasFocus()) << type;
    }
}

TEST(Dropper, MiddleAndRightPressesMoveNothing) {
    for (const char* type : kDropperTypes) {
        // A new window for each button and type, so that one press cannot leave a state behind for
        // the next.
        for (const int32_t button : {ControlHarness::kMiddle, ControlHarness::kRight}) {
            DropperWindow window(type);
            ASSERT_TRUE(window.opened && window.dropper) << type;
            window.harness.Move({60, 60});
            window.harness.Press({60, 60}, button);
            window.harness.Move({90, 80});
            window.harness.Release({90, 80}, button);
            // The removal would happen in an idle step, so the checks mean something only after
            // idle has run. One step is enough to take a dropper out after a left release.
            window.harness.RunIdle(2);
            // The pointer went 30 right and 20 down with the button held. Had the press armed a
            // drag, the dropper would now be at (80, 70).
            EXPECT_EQ(window.dropper->GetBounds(), TQ::RectT<double>(50, 50, 40, 30))
                << type << " " << button;
            EXPECT_EQ(window.dropper->GetParent().Get(), window.panel.Get()) << type << " " << button;
            EXPECT_TRUE(window.dropper->IsShowing(true)) << type << " " << button;
        }
    }
}

TEST(Dropper, ALeftPressAndReleaseWithoutMovingStillTakesItOut) {
    for (const char* type : kDropperTypes) {
        DropperWindow window(type);
        ASSERT_TRUE(window.opened && window.dropper) << type;
        window.harness.Move({60, 60});
        window.harness.Press({60, 60});
        EXPECT_EQ(window.dropper->GetDragMode(), TQ::LControl::kDragDrop) << type;
        // With a threshold of 0 no movement is needed to start the drag, which is why the dragging
        // condition is already set before the release.
        EXPECT_EQ(window.dropper->GetDragThreshold(), 0) << type;
        EXPECT_TRUE(window.dropper->GetConditions() & TQ::LControl::kConditionLeftDragging)
            << type << ": the drag began at the press";
        window.harness.Release({60, 60});
        EXPECT_FALSE(window.dropper->IsShowing(true)) << type << ": hidden at once";
        EXPECT_EQ(window.dropper->GetParent().Get(), window.panel.Get()) << type << ": until the idle step";
        window.harness.RunIdle();
        // The fixture's own reference keeps the dropper alive after the panel has let it go, so it
        // can still be asked for its parent.
        EXPECT_FALSE(window.dropper->GetParent()) << type;
        EXPECT_EQ(window.panel->GetChildren().GetCount(), 0u) << type;
    }
}

TEST(Dropper, FollowsThePointerUntilLetGo) {
    for (const char* type : kDropperTypes) {
        DropperWindow window(type);
        ASSERT_TRUE(window.opened && window.dropper) << type;
        window.harness.Move({60, 60});
        window.harness.Press({60, 60});
        window.harness.Move({100, 90});
        // The press was 10 right and 10 down from the dropper's corner and that distance is kept:
        // 100 - 10 = 90 and 90 - 10 = 80. The panel sits at (0, 0), so window and panel
        // coordinates agree.
        EXPECT_EQ(window.dropper->GetBounds().x, 90.0) << type;
        EXPECT_EQ(window.dropper->GetBounds().y, 80.0) << type;
        window.harness.Release({100, 90});
        EXPECT_EQ(window.dropper->GetBounds().x, 90.0) << type << ": where it was let go";
        window.harness.RunIdle();
        EXPECT_FALSE(window.dropper->GetParent()) << type;
    }
}

TEST(Dropper, ADropperWithoutParentEndsItsDragAndStays) {
    ControlHarness harness;
    RegisterClasses(harness);
    const TQ::RCPtr<TQ::LDropper> dropper(new TQ::LDropper(nullptr, L"alone"));
    const TQ::RCPtr<TQ::LFileDropper> fileDropper(new TQ::LFileDropper(nullptr, L"alone"));
    for (TQ::LControl* control :
         {static_cast<TQ::LControl*>(dropper.Get()), static_cast<TQ::LControl*>(fileDropper.Get())}) {
        // There is no window to send a press, so the drag mode is set by hand before the drag is
        // ended.
        control->SetDragMode(TQ::LControl::kDragDrop, TQ::LControl::kDragX | TQ::LControl::kDragY);
        EXPECT_EQ(control->EndDrag(), S_OK);
        EXPECT_FALSE(control->GetParent());
        // Only the local pointer holds the control: ending the drag left no further reference
        // behind, such as one waiting for a parent's idle step.
        EXPECT_EQ(control->GetRefCount(), 1);
    }
}

TEST(Dropper, PayloadsStartEmptyAndKeepWhatIsSet) {
    ControlHarness harness;
    const TQ::RCPtr<TQ::LFileDropper> file(new TQ::LFileDropper(nullptr, L"file"));
    EXPECT_TRUE(file->GetPayload().IsEmpty());
    file->SetPayload(L"/tmp/program.cordaone");
    EXPECT_EQ(file->GetPayload(), TQ::WString(L"/tmp/program.cordaone"));

    const TQ::RCPtr<TQ::LDropper> dropper(new TQ::LDropper(nullptr, L"object"));
    EXPECT_FALSE(dropper->GetPayload());
    const TQ::RCPtr<TQ::LRefCountedObject> payload(new TQ::LTaggableObject());
    dropper->SetPayload(payload);
    EXPECT_EQ(dropper->GetPayload().Get(), payload.Get());
    // One reference is the local pointer's, the second the dropper's, which keeps the object
    // itself and no copy of it.
    EXPECT_EQ(payload->GetRefCount(), 2) << "held by the dropper";
}

} // namespace
} // namespace TQTest::Decor
