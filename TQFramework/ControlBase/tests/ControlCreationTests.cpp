/*
 * Tests how the application's control factory turns a descriptor into a control with its children.
 * The fixture puts a fresh factory into the fake application before each test and takes it out
 * afterwards. A typical test builds a definition, hangs sub-control descriptors under it, has the
 * factory make the panel, and then looks at the result: the recorded steps, the children found by
 * name, the parents and the layouts. Several tests make more than one control from the same
 * definition, to see what is shared between them and what is not.
 */
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/CreateParamTable.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/System/StringTable.h"
#include "testing/ErrorText.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/RecordingControl.h"
#include "testing/ui/SkinModelFixture.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace TQ {
namespace {

using TQTest::RecordingControl;

// Records the order of the creation steps it goes through.
class StepControl : public RecordingControl {
public:
    StepControl(const RCPtr<LControl>& parent, const WString& name) : RecordingControl(parent, name) {}

    // The overrides record their step before they call the base class, so the list holds the order
    // in which the steps were entered. The "+table" suffix is added when a string table is already
    // in place at that moment.
    HRESULT ApplyDescriptor(const RCPtr<LControlDescriptor>& descriptor) override {
        steps.push_back("apply" + std::string(GetStringTable() ? "+table" : ""));
        return RecordingControl::ApplyDescriptor(descriptor);
    }
    HRESULT CreateSubControls(const RCPtr<LControlDescriptor>& descriptor) override {
        steps.push_back("children");
        return RecordingControl::CreateSubControls(descriptor);
    }
    HRESULT Initialize() override {
        steps.push_back("initialize");
        return RecordingControl::Initialize();
    }
    // IsCreated() must still be false while this runs. If it were true, the odd entry
    // "created-too-early" would land in the list and the comparison in the protocol test would
    // fail.
    HRESULT OnCreated() override {
        steps.push_back(IsCreated() ? "created-too-early" : "on-created");
        return S_OK;
    }

    // Grows for the whole life of the control: a test that calls CreateSubControls itself adds
    // another "children" entry.
    std::vector<std::string> steps;
};

// Controls are made by the application's factory, where the test classes
// are registered.
class ControlCreationTest : public TQTest::SkinModelFixture {
protected:
    void SetUp() override {
        SkinModelFixture::SetUp();
        m_factory = LControlFactory::Create(L"Creation test");
        // Both names lead to the same C++ class, so the panel and its children record their steps
        // alike. The strings must match those given to Definition and used in Sub, because the
        // factory finds the create function by class name.
        m_factory->RegisterControlCreateFunction(L"Test.Panel", &LControl::CreateFromDescriptor<StepControl>);
        m_factory->RegisterControlCreateFunction(L"Test.Step", &LControl::CreateFromDescriptor<StepControl>);
        m_app.SetControlFactory(m_factory);
    }
    void TearDown() override {
        // The application lets go of the factory before the fixture drops its own reference and
        // the base fixture is torn down, the reverse of SetUp.
        m_app.SetControlFactory(nullptr);
        m_factory = nullptr;
        SkinModelFixture::TearDown();
    }

    // A definition of className under the skin "Default", able to hold sub-controls.
    static RCPtr<LControlDescriptor> Definition(const wchar_t* className) {
        RCPtr<LControlDescriptor> definition = LControlDescriptor::Create(className, L"", nullptr);
        definition->SetSkinDescriptor(LSkinDescriptor::Create(L"Default", className, L"", L"", L""));
        return definition;
    }
    // A sub-control name of parent's definition, made as a StepControl.
    static RCPtr<LControlDescriptor> Sub(const RCPtr<LControlDescriptor>& parent, const wchar_t* name,
                                         const wchar_t* deferred = nullptr) {
        RCPtr<LControlDescriptor> sub = LControlDescriptor::Create(L"Test.Step", name, parent.Get());
        // Without a value the sub-control gets no create parameters at all. Any other text is
        // stored as it stands, even one that does not mean true, so that a test can try "yes" as
        // well as "  TRUE ".
        if (deferred) {
            RCPtr<LCreateParamTable> params = LCreateParamTable::Create();
            params->SetParam(L"DEFER_CREATE", deferred, LCreateParamTable::BooleanType);
            sub->SetCreateParams(params);
        }
        // EXPECT_GE rather than ASSERT_GE, because the fatal assertions of GoogleTest return from
        // the function without a value and cannot be used where one is returned. A negative result
        // means that the sub-control was not added.
        EXPECT_GE(parent->AddSubControl(sub), 0);
        return sub;
    }
    RCPtr<StepControl> Make(const RCPtr<LControlDescriptor>& descriptor, LControl* parent = nullptr) {
        const RCPtr<LControl> control = m_factory->CreateControl(descriptor, parent);
        // The cast gives null when the control is of another class, so a test that asserts the
        // result also checks the type. The local reference holds the object until the returned one
        // has been built.
        return RCPtr<StepControl>(dynamic_cast<StepControl*>(control.Get()));
    }

    TQTest::FakeClock m_clock;
    // The application is constructed from the clock, and members are initialised in the order they
    // are declared, so m_clock has to stay above it.
    TQTest::FakeFrameworkApp m_app{m_clock};
    RCPtr<LControlFactory> m_factory;
};

TEST_F(ControlCreationTest, TheProtocolRunsItsStepsInOrder) {
    RCPtr<LControlDescriptor> definition = Definition(L"Test.Panel");
    StringTableEntryMap entries;
    entries[L"TOOLTIP"].texts[kLanguageEnglish] = L"A panel";
    definition->SetStringTable(RCPtr<LStringTable>(new LStringTable(entries)));
    Sub(definition, L"knob");

    RCPtr<StepControl> panel = Make(definition);
    ASSERT_TRUE(panel);
    // "apply+table" shows that the string table was in place before ApplyDescriptor was entered,
    // and "on-created" that the created flag was still unset in OnCreated. The next check shows
    // the flag set once the factory has returned.
    EXPECT_EQ(panel->steps,
              (std::vector<std::string>{"apply+table", "children", "initialize", "on-created"}));
    EXPECT_TRUE(panel->IsCreated());
    EXPECT_EQ(panel->GetDescriptor().Get(), definition.Get());
    EXPECT_NE(panel->GetStringTable().Get(), definition->GetStringTable().Get()) << "a copy";
    EXPECT_EQ(panel->GetToolTipText(), WString(L"A panel"));
    ASSERT_EQ(panel->GetChildren().GetCount(), 1u);
    const RCPtr<LControl>& knob = panel->GetChildren().GetAt(0);
    EXPECT_EQ(knob->GetName(), WString(L"knob"));
    EXPECT_TRUE(knob->IsCreated()) << "a child is created before its parent's Initialize";
}

TEST_F(ControlCreationTest, DeferredSubControlsWaitUntilAskedForByName) {
    RCPtr<LControlDescriptor> definition = Definition(L"Test.Panel");
    Sub(definition, L"now");
    // Blanks around the word and its case do not matter, so this one is deferred. The "yes" below
    // is read as false, and that child is made together with the panel.
    Sub(definition, L"later", L"  TRUE ");
    Sub(definition, L"notDeferred", L"yes");

    RCPtr<StepControl> panel = Make(definition);
    EXPECT_TRUE(panel->FindChildByName(L"now"));
    EXPECT_FALSE(panel->FindChildByName(L"later"));
    EXPECT_TRUE(panel->FindChildByName(L"notDeferred")) << "only \"true\" defers";

    // The first request makes the child under the panel and the second returns the same object. A
    // name that no sub-control has gives null and does not raise.
    const RCPtr<LControl>& later = panel->GetOrCreateChild(L"later");
    ASSERT_TRUE(later);
    EXPECT_EQ(later->GetParent().Get(), panel.Get());
    EXPECT_EQ(panel->GetOrCreateChild(L"later").Get(), later.Get()) << "made once";
    EXPECT_FALSE(panel->GetOrCreateChild(L"nobody"));
}

TEST_F(ControlCreationTest, CreateSubControlsStartsFromAnEmptyList) {
    RCPtr<LControlDescriptor> definition = Definition(L"Test.Panel");
    Sub(definition, L"a");
    RCPtr<StepControl> panel = Make(definition);
    // This reference keeps the old child alive after the panel drops it. Its parent can then still
    // be asked for, and the new child cannot happen to get the same address, which would spoil the
    // comparison.
    RCPtr<LControl> first = panel->FindChildByName(L"a");
    EXPECT_EQ(panel->CreateSubControls(definition), S_OK);
    ASSERT_EQ(panel->GetChildren().GetCount(), 1u);
    EXPECT_NE(panel->FindChildByName(L"a").Get(), first.Get());
    EXPECT_FALSE(first->GetParent());
}

TEST_F(ControlCreationTest, ASubControlWithASiblingsNameIsReportedAndLeftOut) {
    RCPtr<LControlDescriptor> definition = Definition(L"Test.Panel");
    Sub(definition, L"twin");
    // The descriptor accepts the second sub-control of the same name, as the check inside Sub
    // confirms. The clash is dealt with when the panel is made: one child is left, and the log
    // names it in quotes.
    Sub(definition, L"twin");
    ::testing::internal::CaptureStderr();
    RCPtr<StepControl> panel = Make(definition);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(panel->GetChildren().GetCount(), 1u);
    EXPECT_NE(log.find("\"twin\""), std::string::npos) << log;
}

TEST_F(ControlCreationTest, AClassWithoutCreateFunctionRaises) {
    RCPtr<LControlDescriptor> definition = Definition(L"Test.Panel");
    RCPtr<LControlDescriptor> orphan = Sub(definition, L"orphan");
    // Sub gives its descriptors a registered class, so the name is changed afterwards. The panel's
    // own class stays registered: the failure arises while its child is made and passes out
    // through the creation of the panel.
    orphan->SetClassName(L"Test.Unregistered");
    const std::string message = TQ::Testing::MessageOf<std::runtime_error>([&] { Make(definition); });
    EXPECT_TRUE(
        TQ::Testing::StartsWith(message, "Runtime Error : TQ::LControlFactory::GetControlCreateFunction"))
        << message;
}

TEST_F(ControlCreationTest, CreateParamFlagsAreTrueOnlyForTheWordTrue) {
    RCPtr<LControlDescriptor> d = Definition(L"Test.Panel");
    RCPtr<LCreateParamTable> params = LCreateParamTable::Create();
    params->SetParam(L"A", L" True", LCreateParamTable::BooleanType);
    params->SetParam(L"B", L"1", LCreateParamTable::BooleanType);
    d->SetCreateParams(params);
    // The variable is set to the opposite of what is expected before the answers that matter: "A"
    // turns false into true, "B" turns it back, and it is true again before the absent parameter,
    // which must leave it alone.
    bool value = false;
    EXPECT_TRUE(LControl::GetCreateParamFlag(d.Get(), L"A", value));
    EXPECT_TRUE(value);
    // The return value says whether the parameter exists, the last argument what it says. "1" is
    // therefore found, yet reads as false.
    EXPECT_TRUE(LControl::GetCreateParamFlag(d.Get(), L"B", value));
    EXPECT_FALSE(value);
    value = true;
    EXPECT_FALSE(LControl::GetCreateParamFlag(d.Get(), L"a", value)) << "ids compare with case";
    EXPECT_TRUE(value) << "untouched when absent";
    EXPECT_FALSE(LControl::GetCreateParamFlag(nullptr, L"A", value));
}

TEST_F(ControlCreationTest, AttachSubControlCreatesAttachesOrRefuses) {
    RCPtr<LControlDescriptor> definition = Definition(L"Test.Panel");
    RCPtr<LControlDescriptor> sub = Sub(definition, L"item");
    RCPtr<StepControl> panel = Make(definition);
    // Removes the "item" that was made with the panel, so that finding the name again below proves
    // that AttachSubControl made a new one.
    panel->GetChildren().RemoveAll();

    EXPECT_EQ(panel->AttachSubControl(nullptr, nullptr), E_FAIL);
    EXPECT_EQ(panel->AttachSubControl(nullptr, sub), S_OK);
    EXPECT_TRUE(panel->FindChildByName(L"item"));

    RCPtr<RecordingControl> loose = TQTest::MakeRecordingControl(nullptr, L"loose");
    // A control without a descriptor is refused with S_FALSE and stays without a parent, while
    // having neither of the two is E_FAIL. Given both, the existing control is attached and takes
    // the descriptor.
    EXPECT_EQ(panel->AttachSubControl(loose.Get(), nullptr), S_FALSE);
    EXPECT_FALSE(loose->GetParent());
    EXPECT_EQ(panel->AttachSubControl(loose.Get(), sub), S_OK);
    EXPECT_EQ(loose->GetParent().Get(), panel.Get());
    EXPECT_EQ(loose->GetDescriptor().Get(), sub.Get());
}

TEST_F(ControlCreationTest, ApplyDescriptorSharesTheLayout) {
    RCPtr<LControlDescriptor> definition = Definition(L"Test.Panel");
    RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor());
    // The values are chosen for the checks at the end: the missing clip makes the panel count one
    // non-clipping child, and a position and size that do not refer to the parent leave
    // DependsOnParent false.
    layout->clip = false;
    layout->xPosition.reference = PositionReference::Named;
    layout->yPosition.reference = PositionReference::Named;
    layout->xSize.reference = SizeReference::Self;
    layout->ySize.reference = SizeReference::Self;
    layout->yMaxSize.toControl = true;
    RCPtr<LControlDescriptor> sub = Sub(definition, L"floating");
    sub->SetLayout(layout);

    RCPtr<StepControl> panel = Make(definition);
    const RCPtr<LControl>& floating = panel->FindChildByName(L"floating");
    ASSERT_TRUE(floating);
    // Shared until the control changes it.
    EXPECT_EQ(floating->GetLayout().Get(), layout.Get());
    EXPECT_FALSE(floating->GetLayout()->clip);
    EXPECT_FALSE(floating->DependsOnParent());
    EXPECT_TRUE(floating->DependsOnChildren());
    EXPECT_EQ(panel->GetNonClippingCount(), 1);
    EXPECT_TRUE(panel->DependsOnParent()) << "the default layout follows the client";
}

TEST_F(ControlCreationTest, ControlsWithoutALayoutShareOneUntilEachChangesItsOwn) {
    RCPtr<LControlDescriptor> definition = Definition(L"Test.Panel");
    Sub(definition, L"a");
    Sub(definition, L"b");
    RCPtr<StepControl> panel = Make(definition);
    ASSERT_TRUE(panel);
    const RCPtr<LControl> a = panel->FindChildByName(L"a");
    const RCPtr<LControl> b = panel->FindChildByName(L"b");
    ASSERT_TRUE(a && b);
    ASSERT_FALSE(definition->FindSubControl(L"a")->GetLayout()) << "the case under test: no layout given";
    const LLayoutDescriptor fresh;

    // Each change a control makes to its own layout stays its own: the other
    // controls, those made later and those made without a descriptor keep
    // the default.
    PositionSpec position;
    position.absOffset = 12.0f;
    SizeSpec size;
    size.absOffset = 30.0f;
    // Index 0 is the x axis: the position is read back from xPosition below.
    EXPECT_EQ(a->SetPlacement(0, position, size), S_OK);
    a->SetZOrder(7);
    a->SetVisible(false);
    EXPECT_EQ(a->GetLayout()->xPosition, position);
    EXPECT_EQ(a->GetLayout()->zOrder, 7);
    EXPECT_FALSE(a->GetLayout()->visible);
    // The two controls change different fields, so a change that reached the other one would show
    // in either direction: "a" must still be enabled and "b" still visible.
    b->SetEnabled(false);
    EXPECT_FALSE(b->GetLayout()->enabled);

    const RCPtr<StepControl> later = Make(definition);
    ASSERT_TRUE(later);
    const RCPtr<RecordingControl> loose = TQTest::MakeRecordingControl(nullptr, L"loose");
    // Plain pointers are enough here, because "later" holds the panel with its children and
    // "loose" holds itself until the test ends.
    const LControl* const fromDefault[] = {later->FindChildByName(L"a").Get(),
                                           later->FindChildByName(L"b").Get(), loose.Get()};
    for (const LControl* control : fromDefault) {
        ASSERT_TRUE(control);
        EXPECT_TRUE(control->GetLayout()->IsEqual(fresh)) << control->GetName().ToStdString();
    }
    EXPECT_TRUE(a->GetLayout()->enabled) << "b's change is b's alone";
    EXPECT_TRUE(b->GetLayout()->visible) << "a's change is a's alone";
    EXPECT_EQ(b->GetLayout()->zOrder, fresh.zOrder);
    EXPECT_EQ(b->GetLayout()->xPosition, fresh.xPosition);
}

TEST_F(ControlCreationTest, ARootControlWithAParentCannotBeInstalled) {
    RCPtr<LControlDescriptor> definition = Definition(L"Test.Panel");
    Sub(definition, L"child");
    RCPtr<StepControl> panel = Make(definition);
    EXPECT_EQ(panel->FindChildByName(L"child")->SetRootWindow(nullptr), E_FAIL);
}

} // namespace
} // namespace TQ
