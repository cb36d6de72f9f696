/*
 * Builds small trees of recording controls and checks how they are set up, wired to senders, moved
 * and torn down. The tests that need a window share TwoLevels, where idle requests and mouse
 * capture take effect once SetRootWindow has installed the root. Two kinds of count carry the
 * proof: an int passed to the controls shows how many were destroyed, and registration counts show
 * whether senders were let go. Call order matters throughout: Initialize makes the handler map,
 * notifications are taken once a control is created, and a string table is set before Create.
 */
#include "TQFramework/ControlBase/ConditionsParam.h"
#include "TQFramework/ControlBase/Input/MenuItemUpdater.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Notification/NotificationDistributor.h"
#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/System/StringTable.h"
#include "testing/ErrorText.h"
#include "testing/ui/RecordingControl.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace {

using TQ::LControl;
using TQ::LNotification;
using TQ::RCPtr;
using TQTest::MakeRecordingControl;
using TQTest::RecordingControl;

RCPtr<TQ::LRootWindow> MakeWindow() {
    return RCPtr<TQ::LRootWindow>(new TQ::LRootWindow(nullptr, nullptr));
}

// A created root control with one created child, and a window to install
// the root in; the window lets go of its registrations at the end.
struct TwoLevels {
    // Both controls are created here but the root is not yet in the window, so a test can act on
    // the tree before or after it calls SetRootWindow.
    TwoLevels() {
        root->Create();
        child->Create();
    }
    // The root closes first, while the window is still whole, and then the window drops its own
    // references. A test may already have closed the root, so this can be a second Close on the
    // same control.
    ~TwoLevels() {
        root->Close();
        window->ReleaseReferences();
    }
    // Declaration order counts twice: child is built from root, so root must come first, and the
    // tests unpack the members by position as window, root, child.
    RCPtr<TQ::LRootWindow> window = MakeWindow();
    RCPtr<RecordingControl> root = MakeRecordingControl(nullptr, L"root");
    RCPtr<RecordingControl> child = MakeRecordingControl(root, L"child");
};

TEST(ControlLifecycle, ANewControlHasTheDefaults) {
    auto control = MakeRecordingControl(nullptr, L"fresh");
    EXPECT_FALSE(control->GetParent());
    EXPECT_FALSE(control->GetRootWindow());
    EXPECT_FALSE(control->IsCreated());
    EXPECT_TRUE(control->IsNotFocusable());
    EXPECT_EQ(control->GetDragThreshold(), 1);
    EXPECT_EQ(control->GetOpacity(), 1.0f);
    ASSERT_TRUE(control->GetConditionsParam());
    EXPECT_EQ(control->GetConditionsParam()->current, 0u);
    EXPECT_FALSE(control->GetHandlerMap()) << "the map comes with Initialize";
}

// Initialize is called without Create, so the control can register while it still counts as not
// created. SetCreated then changes that state alone, and the same registration starts to deliver.
TEST(ControlLifecycle, ANotificationBeforeCreationIsIgnored) {
    auto control = MakeRecordingControl(nullptr, L"c");
    RCPtr<TQ::LNotificationDistributor> source(new TQ::LNotificationDistributor());
    control->Initialize();
    ASSERT_EQ(control->Register(RecordingControl::RecordHandler(), source.Get(), L"NID_LC_EARLY"), S_OK);
    source->Distribute(LNotification::Create(L"NID_LC_EARLY"));
    EXPECT_TRUE(control->seen.empty());
    control->SetCreated();
    source->Distribute(LNotification::Create(L"NID_LC_EARLY"));
    // One entry after two sends shows that the early notification was dropped, not kept and
    // replayed once the control was created.
    EXPECT_EQ(control->seen, (std::vector<std::wstring>{L"NID_LC_EARLY"}));
    control->UnregisterAll();
}

// Parents hold children and children hold parents, so plain counting would keep the tree alive for
// good. The test adds registrations and menu-item updaters as further holders, then lets the last
// outside handle go at the end of the block.
TEST(ControlLifecycle, ReleasingTheLastOutsideReferenceTearsTheTreeDown) {
    int destroyed = 0;
    RCPtr<TQ::LNotificationDistributor> source(new TQ::LNotificationDistributor());
    {
        auto root = MakeRecordingControl(nullptr, L"root", &destroyed);
        for (const wchar_t* name : {L"a", L"b"}) {
            auto child = MakeRecordingControl(root, name, &destroyed);
            auto grandchild = MakeRecordingControl(child, L"leaf", &destroyed);
            grandchild->Create();
            // Registrations and the menu-item updater hold the control too.
            grandchild->Register(RecordingControl::RecordHandler(), source.Get(), L"NID_LC_TREE");
            child->GetMenuItemUpdater();
        }
        root->Create();
        // The loop's own handles to the children and leaves are gone by now, so the tree alone
        // keeps them alive.
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ(root->GetChildren().GetCount(), 2u);
    }
    // Five is the root plus two branches of one child and one leaf each: 1 + 2 * 2.
    EXPECT_EQ(destroyed, 5) << "every child holds its parent, yet the whole tree went";
    EXPECT_EQ(source->GetRegistrationCount(), 0);
}

TEST(ControlLifecycle, AChildOutlivesItsTreeWhenHeldFromOutside) {
    int destroyed = 0;
    RCPtr<LControl> kept;
    {
        auto root = MakeRecordingControl(nullptr, L"root", &destroyed);
        kept = MakeRecordingControl(root, L"kept", &destroyed);
    }
    // The root alone is destroyed. The kept child loses its parent link instead of pointing at a
    // dead control, and goes when its outside handle is cleared.
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(kept->GetParent());
    kept = nullptr;
    EXPECT_EQ(destroyed, 2);
}

TEST(ControlLifecycle, SetParentToTheSameParentChangesNothing) {
    auto parent = MakeRecordingControl(nullptr, L"parent");
    auto child = MakeRecordingControl(parent, L"child");
    // S_FALSE is a success code, so a SUCCEEDED check would not tell this from a real move. The
    // exact value says that the child list was left alone, with no second entry for the same
    // child.
    EXPECT_EQ(child->SetParent(parent), S_FALSE);
    EXPECT_EQ(parent->GetChildren().GetCount(), 1u);
    EXPECT_EQ(child->SetParent(child), E_INVALIDARG) << "a control cannot hold itself";
    auto grandchild = MakeRecordingControl(child, L"grandchild");
    // The chain is parent, child, grandchild, so this call would close a loop. It is refused
    // before anything changes, and the parent stays a root.
    EXPECT_EQ(parent->SetParent(grandchild), E_INVALIDARG) << "nor go below its own descendant";
    EXPECT_FALSE(parent->GetParent());
}

TEST(ControlLifecycle, MovingAControlToAnotherParent) {
    int destroyed = 0;
    auto first = MakeRecordingControl(nullptr, L"first");
    auto second = MakeRecordingControl(nullptr, L"second");
    MakeRecordingControl(first, L"moving", &destroyed);
    RCPtr<LControl> moving = first->FindChildByName(L"moving");
    moving = nullptr; // only the child list holds it now
    // Leaving the first list gives up the reference that kept the control alive, so the move has
    // to hold the control until the second list has it. The destroyed count would be 1 otherwise.
    EXPECT_EQ(first->FindChildByName(L"moving")->SetParent(second), S_OK);
    EXPECT_EQ(destroyed, 0) << "the move kept the control alive";
    EXPECT_EQ(first->GetChildren().GetCount(), 0u);
    ASSERT_EQ(second->GetChildren().GetCount(), 1u);
    EXPECT_EQ(second->FindChildByName(L"moving")->GetParent().Get(), second.Get());
}

// Names are unique among siblings. A control whose name is taken is still made, but it stays
// without a parent, and the log is what tells the caller's side about it.
TEST(ControlLifecycle, ARefusedChildIsLoggedAndNotAttached) {
    auto parent = MakeRecordingControl(nullptr, L"panel");
    auto first = MakeRecordingControl(parent, L"knob");
    ::testing::internal::CaptureStderr();
    auto second = MakeRecordingControl(parent, L"knob");
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(second->GetParent());
    EXPECT_EQ(parent->GetChildren().GetCount(), 1u);
    EXPECT_NE(log.find("\"knob\""), std::string::npos) << log;
    EXPECT_NE(log.find("\"panel\""), std::string::npos) << log;
    // One line break means one message for the refusal, naming both the child and the panel that
    // turned it away.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
}

TEST(ControlLifecycle, CloseDropsCaptureAndIdleRequestsAndLeavesTheParent) {
    TwoLevels tree;
    auto& [window, root, child] = tree;
    ASSERT_EQ(root->SetRootWindow(window), S_OK);
    ASSERT_EQ(child->GetRootWindow().Get(), window.Get());

    EXPECT_EQ(child->StartIdleProcessing(), S_OK);
    // Requests are counted per control while the registration with the window is shared, so a
    // second start raises the count without registering again.
    EXPECT_EQ(child->StartIdleProcessing(), S_OK);
    EXPECT_EQ(window->GetRegistrationCount(), 1) << "one registration for NID_IDLE";
    // A capture needs a control that shows; button 0 asks for no held button.
    root->SetBounds({0, 0, 100, 100});
    child->SetBounds({0, 0, 10, 10});
    // The point 3, 4 lies inside the child's 10 by 10 bounds, which had to be set first.
    ASSERT_EQ(child->BeginMouseCapture(0, 3, 4), S_OK);
    EXPECT_EQ(window->GetCaptureControl().Get(), child.Get());

    // One Close cancels both idle requests at once, although each start would otherwise need its
    // own stop.
    EXPECT_EQ(child->Close(), S_OK);
    EXPECT_FALSE(child->HasCapture());
    EXPECT_EQ(child->GetIdleRequests(), 0);
    EXPECT_FALSE(window->GetCaptureControl());
    EXPECT_EQ(window->GetRegistrationCount(), 0);
    EXPECT_FALSE(child->GetParent());
    EXPECT_FALSE(child->GetLayout()->visible);
    EXPECT_TRUE(child->GetLayout()->clip);
    EXPECT_EQ(child->StopIdleProcessing(), S_FALSE) << "the count does not go below 0";
    EXPECT_EQ(child->GetIdleRequests(), 0);

    EXPECT_EQ(root->Close(), S_OK);
    EXPECT_FALSE(root->GetRootWindow());
}

TEST(ControlLifecycle, IdleRequestsMadeBeforeTheWindowRegisterWhenTheTreeIsInstalled) {
    TwoLevels tree;
    auto& [window, root, child] = tree;
    EXPECT_EQ(child->StartIdleProcessing(), S_OK);
    EXPECT_EQ(window->GetRegistrationCount(), 0);
    // Installing the root reaches down to the child, whose earlier request had no window to
    // register with. The count goes from 0 to 1 here, with no new call on the child.
    ASSERT_EQ(root->SetRootWindow(window), S_OK);
    EXPECT_EQ(window->GetRegistrationCount(), 1);
    EXPECT_EQ(child->StopIdleProcessing(), S_OK);
    EXPECT_EQ(window->GetRegistrationCount(), 0);
}

// Removal is split in two: the child is hidden at once, but stays in the list until an idle step
// or the next change to the children. The parent makes an idle request of its own to be woken for
// the second half.
TEST(ControlLifecycle, DeferredRemovalHidesNowAndRemovesAtTheNextStep) {
    TwoLevels tree;
    auto& [window, root, child] = tree;
    ASSERT_EQ(root->SetRootWindow(window), S_OK);
    auto stranger = MakeRecordingControl(nullptr, L"stranger");
    EXPECT_EQ(root->DeferredRemoveChild(stranger), E_INVALIDARG);
    EXPECT_EQ(root->DeferredRemoveChild(child), S_OK);
    EXPECT_FALSE(child->GetLayout()->visible);
    EXPECT_EQ(child->GetParent().Get(), root.Get()) << "still a child until the idle step";
    EXPECT_EQ(root->GetIdleRequests(), 1);
    EXPECT_EQ(window->GetRegistrationCount(), 1);
    // A new child joining first sees the queued one gone.
    auto next = MakeRecordingControl(root, L"next");
    EXPECT_FALSE(child->GetParent());
    // The one child left is the new one. Adding it carried out the queued removal first, so the
    // idle request had no more work and was withdrawn along with its registration.
    EXPECT_EQ(root->GetChildren().GetCount(), 1u);
    EXPECT_EQ(root->GetIdleRequests(), 0);
    EXPECT_EQ(window->GetRegistrationCount(), 0);
}

TEST(ControlLifecycle, InitializeReadsToolTipAndRoutesSiblingKeysTwiceRegisteringNowhere) {
    TQ::StringTableEntryMap entries;
    entries[L"TOOLTIP"].texts[9] = L"Turn me";
    entries[L"LHK.NID_LC_KEY"].texts[9] = L"Ctrl+VKEY_K";
    RCPtr<TQ::LStringTable> table;
    TQ::LStringTable::Create(table, entries);

    auto parent = MakeRecordingControl(nullptr, L"parent");
    auto child = MakeRecordingControl(parent, L"child");
    // The table goes in before Create, so that the tool tip and the key binding can be read from
    // it during initialisation.
    child->SetStringTable(table);
    EXPECT_NE(child->GetStringTable().Get(), table.Get()) << "the control keeps a copy";
    child->Create();
    EXPECT_EQ(child->GetToolTipText(), TQ::WString(L"Turn me"));
    EXPECT_EQ(child->GetStringTableText(L"TOOLTIP"), TQ::WString(L"Turn me"));
    // A missing key gives an empty string, not an error, so callers can't tell it from an entry
    // with empty text.
    EXPECT_EQ(child->GetStringTableText(L"MISSING"), TQ::WString());
    EXPECT_FALSE(child->GetKeyBindings().IsEmpty());
    EXPECT_EQ(child->GetHandlerMap()->GetCount(), 2) << "from the parent and from any sender";
    // The parent offers keys to its children itself: none registers there.
    EXPECT_EQ(parent->LNotificationDistributor::GetRegistrationCount(), 0);
    // The control is both a sender and a receiver, and both bases have a GetRegistrationCount. The
    // qualified names pick the side: the line before counts the parent's listeners, this one what
    // the child listens to.
    EXPECT_EQ(child->TQ::LNotificationClient::GetRegistrationCount(), 0);
    EXPECT_TRUE(child->GetNotificationCenter() == nullptr) << "no application in this test";
}

// The base method throws instead of returning a failure code. The check compares just the start of
// the message, so text after it may vary.
TEST(ControlLifecycle, PerformEditMustBeOverridden) {
    auto control = MakeRecordingControl(nullptr, L"c");
    EXPECT_TRUE(
        TQ::Testing::StartsWith(TQ::Testing::MessageOf<std::logic_error>([&] { control->PerformEdit(1); }),
                                "Logic Error : LControl::PerformEdit must be overridden"));
    EXPECT_EQ(control->GetEditTarget(), nullptr);
}

// Axis 0 is x and axis 1 is y. One value is set on each axis and read back through the matching
// number, so swapped axes would show. Any other axis, such as 2 or -1, is refused.
TEST(ControlLifecycle, PlacementSpecsAreReadPerAxis) {
    auto control = MakeRecordingControl(nullptr, L"c");
    control->EditLayout()->yPosition.absOffset = 12.0;
    control->EditLayout()->xMaxSize.referenceName = L"Children";
    LControl::PositionSpec position;
    LControl::SizeSpec size;
    LControl::SizeLimitSpec minimum, maximum;
    EXPECT_EQ(control->GetPlacement(1, position, size), S_OK);
    EXPECT_EQ(position.absOffset, 12.0);
    EXPECT_EQ(control->GetSizeLimits(0, minimum, maximum), S_OK);
    EXPECT_EQ(maximum.referenceName, TQ::WString(L"Children"));
    EXPECT_EQ(control->GetPlacement(2, position, size), E_INVALIDARG);
    EXPECT_EQ(control->GetSizeLimits(-1, minimum, maximum), E_INVALIDARG);
}

} // namespace
