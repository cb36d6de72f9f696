// Applying control descriptors: create parameters, look lists, and applying
// a descriptor again to a living control (children kept, made or dropped by
// name, a root control filling its window, the focus leaving what is hidden).
#include "TQFramework/ControlBase/Control.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/CreateParamTable.h"
#include "TQFramework/ControlBase/Skin/FontDescriptor.h"
#include "TQFramework/ControlBase/Skin/FontText.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/ControlBase/Skin/tests/LookTestItems.h"
#include "TQFramework/ControlBase/Window/RootWindow.h"
#include "TQFramework/Renderer/Font.h"
#include "TQFramework/Renderer/Renderer.h"
#include "TQFramework/System/StringTable.h"
#include "testing/FakeClock.h"
#include "testing/ui/FakeFrameworkApp.h"
#include "testing/ui/FakeRootWindow.h"
#include "testing/ui/RecordingControl.h"
#include "testing/ui/SkinModelFixture.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

namespace TQ {
namespace {

using TQTest::RecordingControl;

// Fixture for the tests that apply descriptors. Panel gives a definition, SubOf hangs a child
// under it and Make turns the definition into a living control. Many tests then build a second
// definition and apply it to that same control. Nothing is registered by class name, so a
// descriptor without a create function cannot be made into a control.
class ApplyDescriptorTest : public TQTest::SkinModelFixture {
protected:
    // Children are made through the application's factory; the descriptors
    // bring their create functions.
    void SetUp() override {
        SkinModelFixture::SetUp();
        m_factory = LControlFactory::Create(L"Apply test");
        m_app.SetControlFactory(m_factory);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the application gives up the factory before the last steps of
        // the teardown.
        m_app.SetControlFactory(nullptr);
        m_factory = nullptr;
        SkinModelFixture::TearDown();
    }

    // The class name works as a label here. What gets made is decided by the create function, so
    // tests may use a different name for each definition without registering any.
    static RCPtr<LControlDescriptor> Panel(const wchar_t* className) {
        RCPtr<LControlDescriptor> definition = Definition(className, L"Default");
        definition->SetCreateFunction(&LControl::CreateFromDescriptor<RecordingControl>);
        return definition;
    }
    // Without a layout the descriptor is left with none. The layout is handed over as it is and
    // not copied, so a test can give one record to several sub-controls and see whether they stay
    // independent.
    static RCPtr<LControlDescriptor> SubOf(const RCPtr<LControlDescriptor>& parent, const wchar_t* name,
                                           const RCPtr<LLayoutDescriptor>& layout = nullptr) {
        RCPtr<LControlDescriptor> sub = LControlDescriptor::Create(L"Test.Item", name, parent.Get());
        sub->SetCreateFunction(&LControl::CreateFromDescriptor<RecordingControl>);
        if (layout)
            sub->SetLayout(layout);
        EXPECT_GE(parent->AddSubControl(sub), 0);
        return sub;
    }
    RCPtr<LControl> Make(const RCPtr<LControlDescriptor>& descriptor, LControl* parent = nullptr) {
        return m_factory->CreateControl(descriptor, parent);
    }
    // Makes a look of a single docked colour part. Tests compare looks by the address of their
    // descriptor, so they keep the list they built and look the expected descriptor up in it.
    static RCPtr<LLookDescriptor> ApplyLook(uint32_t argb) {
        using namespace LookTestItems;
        return LLookDescriptor::Create(
            LLookDescriptorBase::FindOrCreate(Docked(ColourPart(argb)), nullptr, nullptr));
    }

    TQTest::FakeClock m_clock;
    // Constructed from m_clock, which must therefore be declared before it.
    TQTest::FakeFrameworkApp m_app{m_clock};
    RCPtr<LControlFactory> m_factory;
};

TEST_F(ApplyDescriptorTest, CreateParameterFlagsAreTrueOnlyForTrue) {
    struct Case {
        const wchar_t* text;
        bool expected;
    };
    // Blanks and a tab around the word are ignored, and so is its case. "truely" shows that
    // beginning with the right word is not enough, and "yes" and "1" that other ways of saying it
    // count as false.
    const Case cases[] = {{L"true", true}, {L" TRUE ", true}, {L"True\t", true}, {L"yes", false},
                          {L"1", false},   {L"false", false}, {L"", false},      {L"truely", false}};
    for (const Case& c : cases) {
        RCPtr<LControlDescriptor> definition = Panel(L"Test.Flags");
        RCPtr<LCreateParamTable> params = LCreateParamTable::Create();
        // The same text goes into two parameters, so that both flags are shown to follow the one
        // rule.
        params->SetParam(L"WANTS_TAB", c.text, LCreateParamTable::BooleanType);
        params->SetParam(L"USE_PARENT_TOOLTIP", c.text, LCreateParamTable::BooleanType);
        definition->SetCreateParams(params);
        const RCPtr<LControl> control = Make(definition);
        EXPECT_EQ(control->WantsTab(), c.expected) << "\"" << WString(c.text).ToStdString() << "\"";
        EXPECT_EQ(control->UsesParentToolTip(), c.expected) << "\"" << WString(c.text).ToStdString() << "\"";
        control->Close();
    }
}

TEST_F(ApplyDescriptorTest, InitialValueIsReadAsADecimalNumber) {
    struct Case {
        const wchar_t* text;
        double expected;
    };
    // A leading blank, a plus sign and an exponent are accepted: " 5e-1" is 0.5. Text that is no
    // number gives 0.0, and 7 ends up as 1.0, the upper end of the value's range.
    const Case cases[] = {{L"0.25", 0.25}, {L" 5e-1", 0.5}, {L"+0.75", 0.75}, {L"abc", 0.0}, {L"7", 1.0}};
    for (const Case& c : cases) {
        RCPtr<LControlDescriptor> definition = Panel(L"Test.Value");
        RCPtr<LCreateParamTable> params = LCreateParamTable::Create();
        params->SetParam(L"INITIAL_VALUE", c.text, LCreateParamTable::RealType);
        definition->SetCreateParams(params);
        const RCPtr<LControl> control = Make(definition);
        // Comparing doubles exactly is sound here, since 0, 0.25, 0.5, 0.75 and 1 all have an
        // exact binary form.
        EXPECT_EQ(control->GetValue(), c.expected) << WString(c.text).ToStdString();
        control->Close();
    }
}

TEST_F(ApplyDescriptorTest, AnEmptyLookEntryKeepsTheNextLooksIndex) {
    RCPtr<LControlDescriptor> definition = Panel(L"Test.Looks");
    RCPtr<LSkinDescriptor::LookList> looks(new LSkinDescriptor::LookList());
    looks->Add(ApplyLook(0xFFFF0000u));
    // The null entry takes up index 1. If it were skipped, the count would be 2 and the last look
    // would move from index 2 to index 1, so that whoever selects looks by number would get the
    // wrong one.
    looks->Add(RCPtr<LLookDescriptor>());
    looks->Add(ApplyLook(0xFF0000FFu));
    definition->GetSkinDescriptor()->SetLookList(looks);
    const RCPtr<LControl> control = Make(definition);
    ASSERT_EQ(control->GetLookCount(), 3u);
    EXPECT_TRUE(control->GetLook(0));
    EXPECT_FALSE(control->GetLook(1));
    ASSERT_TRUE(control->GetLook(2));
    EXPECT_EQ(control->GetLook(2)->GetDescriptor().Get(), looks->GetAt(2)->Get());
    EXPECT_EQ(control->GetActiveLookIndex(), 0u);
    control->Close();
}

// Looks are made when first asked for or drawn; one made after the
// control's text, font and size were set must hold them as one made with
// the control does.
TEST_F(ApplyDescriptorTest, ALookMadeLateTakesTheTextFontAndSizeSetBefore) {
    using namespace LookTestItems;
    RCPtr<LControlDescriptor> definition = Panel(L"Test.LateLooks");
    RCPtr<LSkinDescriptor::LookList> looks(new LSkinDescriptor::LookList());
    // Both looks carry a text descriptor as well as a colour, since the checks below need a font
    // text in each of them.
    for (const uint32_t argb : {0xFFFF0000u, 0xFF0000FFu}) {
        looks->Add(LLookDescriptor::Create(LLookDescriptorBase::FindOrCreate(
            Docked(ColourPart(argb)), nullptr,
            LLookTextDescriptor::Create(LabelPlacement(), ColourPart(0xFF00FF00u)))));
    }
    definition->GetSkinDescriptor()->SetLookList(looks);
    const RCPtr<LControl> control = Make(definition);
    // Font, text and bounds are set before anything asks for the second look. Calling GetLook(1)
    // any earlier would make it too soon, and the test would no longer cover a look that is made
    // late.
    ASSERT_EQ(control->SetFont(L"DejaVu Sans", 12.0f, 0, false), S_OK);
    control->UpdateText(L"late", false);
    control->SetBounds(RectT<double>(0.0, 0.0, 80.0, 20.0));

    // The second look is there before it is made: it counts as active once
    // it is weighted.
    ASSERT_EQ(control->SelectLook(1), S_OK);
    EXPECT_EQ(control->GetActiveLookIndex(), 1u);
    // This request makes the look. It has to pick up the 80 by 20 box, the text "late" and the
    // very font object of the control, none of which is set again after this point.
    const RCPtr<LLook> late = control->GetLook(1);
    ASSERT_TRUE(late);
    EXPECT_EQ(late->GetDescriptor().Get(), looks->GetAt(1)->Get());
    EXPECT_EQ(late->GetBoxWidth(), 80);
    EXPECT_EQ(late->GetBoxHeight(), 20);
    ASSERT_TRUE(late->GetFontText());
    EXPECT_EQ(late->GetFontText()->GetText(), WString(L"late"));
    EXPECT_EQ(late->GetFontText()->GetFont().Get(), control->GetFont().Get());
    const RCPtr<LLook> early = control->GetLook(0);
    // The text position and the width of the text box are compared with those of the first look,
    // so the test needs no fixed numbers for them.
    EXPECT_EQ(late->GetTextPosition().x, early->GetTextPosition().x);
    EXPECT_EQ(late->GetFontText()->GetBoxWidth(), early->GetFontText()->GetBoxWidth());
    control->Close();
}

// A font size past what any screen shows (given by a skin editor, an old
// skin, or a relative size over one already at the bound) is made at the
// bound, and its text drawn at the largest size that fits a window.
TEST_F(ApplyDescriptorTest, AFontSizePastTheBoundIsMadeAtTheBound) {
    const RCPtr<LControl> control = Make(Panel(L"Test.HugeFont"));
    // The middle value is the largest 32-bit signed integer, which a float rounds up to
    // 2147483648, one past what that type holds. The last one is far outside any integer type, so
    // the size must be bounded before it is turned into an integer.
    for (const float size : {1.0e5f, 2147483647.0f, 1.0e30f}) {
        // Goes back to an ordinary size in each round. Otherwise the second and third huge sizes
        // would start from a font already at the bound, and a call that did nothing would pass.
        ASSERT_EQ(control->SetFont(L"DejaVu Sans", 12.0f, 0, false), S_OK);
        ASSERT_EQ(control->SetFont(L"DejaVu Sans", size, 0, false), S_OK) << size;
        // Two bounds apply one after the other: the size asked for stops at the descriptor's
        // limit, and the size drawn at the font's own limit.
        EXPECT_EQ(control->GetFont()->GetAskedSize(), LFontDescriptor::kMaxSize) << size;
        EXPECT_EQ(control->GetFont()->GetSize(), LFont::kMaxDrawnSize) << size;
    }
    control->Close();
}

// A new skin's looks are shown at once: a control re-applied with new looks
// is not left without a selected look (invisible and missed by hit tests).
TEST_F(ApplyDescriptorTest, AReappliedControlShowsALookOfTheNewSkin) {
    RCPtr<LControlDescriptor> first = Panel(L"Test.FirstLooks");
    RCPtr<LSkinDescriptor::LookList> firstLooks(new LSkinDescriptor::LookList());
    firstLooks->Add(ApplyLook(0xFFFF0000u));
    first->GetSkinDescriptor()->SetLookList(firstLooks);
    RCPtr<LControlDescriptor> second = Panel(L"Test.SecondLooks");
    RCPtr<LSkinDescriptor::LookList> secondLooks(new LSkinDescriptor::LookList());
    // The second skin has two looks where the first has one, so the count shows that the list was
    // replaced. The active index is 0 before and after, which is why the descriptor of look 0 is
    // compared too.
    secondLooks->Add(ApplyLook(0xFF0000FFu));
    secondLooks->Add(ApplyLook(0xFF00FF00u));
    second->GetSkinDescriptor()->SetLookList(secondLooks);

    const RCPtr<LControl> control = Make(first);
    ASSERT_EQ(control->GetActiveLookIndex(), 0u);
    // The active look is checked straight after this call, without a SelectLook in between:
    // applying the descriptor has to select one by itself.
    ASSERT_EQ(control->ApplyDescriptor(second), S_OK);
    ASSERT_EQ(control->GetLookCount(), 2u);
    EXPECT_EQ(control->GetActiveLookIndex(), 0u);
    EXPECT_EQ(control->GetLook(0)->GetDescriptor().Get(), secondLooks->GetAt(0)->Get());
    control->Close();
}

TEST_F(ApplyDescriptorTest, ReapplyingKeepsNamedChildrenDropsTheRestAndMakesNewOnes) {
    RCPtr<LControlDescriptor> first = Panel(L"Test.First");
    SubOf(first, L"keep");
    SubOf(first, L"drop");
    RCPtr<LControlDescriptor> second = Panel(L"Test.Second");
    RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor());
    layout->xPosition.absOffset = 7;
    // "new" is put before "keep", which came first in the old definition. Children must be matched
    // by name, since matching by position would give "keep" the wrong descriptor.
    SubOf(second, L"new");
    SubOf(second, L"keep", layout);

    const RCPtr<LControl> panel = Make(first);
    const RCPtr<LControl> kept = panel->FindChildByName(L"keep");
    // Holding the child keeps it alive once the panel has let it go, so that its missing parent
    // can be checked.
    RCPtr<LControl> dropped = panel->FindChildByName(L"drop");
    ASSERT_TRUE(kept && dropped);
    panel->UpdateText(L"Panel", false);

    EXPECT_EQ(panel->ApplyDescriptor(second), S_OK);
    ASSERT_EQ(panel->GetChildren().GetCount(), 2u);
    EXPECT_EQ(panel->FindChildByName(L"keep").Get(), kept.Get()) << "the same object";
    ASSERT_TRUE(panel->FindChildByName(L"new"));
    EXPECT_TRUE(panel->FindChildByName(L"new")->IsCreated());
    EXPECT_EQ(kept->GetLayout()->xPosition.absOffset, 7) << "with its new layout";
    // The bounds follow from the new offset of 7 without a separate layout call, so the re-apply
    // also places the children it keeps.
    EXPECT_EQ(kept->GetBounds().x, 7);
    EXPECT_FALSE(panel->FindChildByName(L"drop"));
    EXPECT_FALSE(dropped->GetParent());
    EXPECT_EQ(panel->GetText(), WString(L"Panel")) << "the text stays";
    EXPECT_EQ(panel->GetDescriptor().Get(), second.Get());
    dropped = nullptr;
    panel->Close();
}

// A re-apply that would make a child of a class without code changes
// nothing: the children stay, and the factory says which control and why.
TEST_F(ApplyDescriptorTest, AReapplyThatCannotMakeAChildKeepsTheChildrenAndSaysWhy) {
    RCPtr<LControlDescriptor> first = Panel(L"Test.First");
    SubOf(first, L"keep");
    RCPtr<LControlDescriptor> second = Panel(L"Test.Second");
    SubOf(second, L"keep");
    // This descriptor has neither a create function of its own nor a registered class. It comes
    // after "keep", so the first sub-control alone gives no sign that the re-apply must fail.
    ASSERT_GE(second->AddSubControl(LControlDescriptor::Create(L"Test.NoCode", L"added", second.Get())), 0);

    const RCPtr<LControl> panel = Make(first);
    const RCPtr<LControl> kept = panel->FindChildByName(L"keep");
    ASSERT_TRUE(kept);
    // The exception reaches the caller of ApplyDescriptor, and the checks that follow show that
    // the child, its parent link and the old descriptor are all still there.
    EXPECT_THROW(panel->ApplyDescriptor(second), std::runtime_error);
    ASSERT_EQ(panel->GetChildren().GetCount(), 1u);
    EXPECT_EQ(panel->FindChildByName(L"keep").Get(), kept.Get()) << "the same object";
    EXPECT_EQ(kept->GetParent().Get(), panel.Get());
    EXPECT_EQ(panel->GetDescriptor().Get(), first.Get()) << "nothing of the new descriptor taken";
    EXPECT_EQ(m_factory->GetCreateFailure(), "control added: class Test.NoCode has no code in this program");
    panel->Close();
}

// A child whose code fails once it is made (it finds no child it needs),
// and one that counts its closes.
class FailingChild : public RecordingControl {
public:
    using RecordingControl::RecordingControl;
    // Initialize runs after the descriptor has been applied and the sub-controls made, so the
    // object already exists when it throws. That differs from a class without code, where nothing
    // can be made in the first place.
    HRESULT Initialize() override { throw std::runtime_error("Child Control Not Found"); }
};
// Stands before the failing child in the descriptor, so it is fully made when the failure comes
// and has to be closed by the re-apply that made it.
class ClosingChild : public RecordingControl {
public:
    using RecordingControl::RecordingControl;
    // Counts each call, also a repeated one, so closing the child twice would show as 2.
    HRESULT Close() override {
        ++closes;
        return RecordingControl::Close();
    }
    // Static, because the test has no way to reach the child after the failed re-apply. It is
    // shared by all objects of the class, so a test must set it to 0 before it counts.
    static inline int closes = 0;
};

// A re-apply whose third child fails to be made, after the second was made
// and the first given a new layout, leaves the control as it was in every
// respect (descriptor, layout, looks, texts, children and their layouts)
// and closes what it made.
TEST_F(ApplyDescriptorTest, AReapplyThatFailsHalfWayLeavesTheControlAsItWasAndClosesWhatItMade) {
    // Builds two definitions that differ in everything the test compares: label, look colour, own
    // offset and the offset of "keep". With x = 3 the child lies at 4, with x = 9 at 10, so any
    // value taken over from the second definition can be told from the old one.
    const auto labelled = [](const wchar_t* className, const wchar_t* label, uint32_t argb, int32_t x) {
        RCPtr<LControlDescriptor> definition = Panel(className);
        StringTableEntryMap entries;
        entries[L"LABEL"].texts[kLanguageEnglish] = label;
        definition->SetStringTable(RCPtr<LStringTable>(new LStringTable(entries)));
        RCPtr<LSkinDescriptor::LookList> looks(new LSkinDescriptor::LookList());
        looks->Add(ApplyLook(argb));
        definition->GetSkinDescriptor()->SetLookList(looks);
        RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor());
        layout->xPosition.absOffset = static_cast<float>(x);
        definition->SetLayout(layout);
        RCPtr<LLayoutDescriptor> childLayout(new LLayoutDescriptor());
        childLayout->xPosition.absOffset = static_cast<float>(x + 1);
        SubOf(definition, L"keep", childLayout);
        return definition;
    };
    RCPtr<LControlDescriptor> first = labelled(L"Test.Whole", L"Old", 0xFFFF0000u, 3);
    RCPtr<LControlDescriptor> second = labelled(L"Test.HalfWay", L"New", 0xFF0000FFu, 9);
    RCPtr<LControlDescriptor> made = LControlDescriptor::Create(L"Test.Closing", L"made", second.Get());
    made->SetCreateFunction(&LControl::CreateFromDescriptor<ClosingChild>);
    ASSERT_GE(second->AddSubControl(made), 0);
    // Added last, which gives the order "keep", "made", "failing". By the time this one throws,
    // "keep" has been matched and "made" created, so there is something to undo.
    RCPtr<LControlDescriptor> failing = LControlDescriptor::Create(L"Test.Failing", L"failing", second.Get());
    failing->SetCreateFunction(&LControl::CreateFromDescriptor<FailingChild>);
    ASSERT_GE(second->AddSubControl(failing), 0);

    const RCPtr<LControl> panel = Make(first);
    const RCPtr<LControl> kept = panel->FindChildByName(L"keep");
    ASSERT_TRUE(kept);
    panel->UpdateText(L"Program text", false);
    // Asking for the look makes it, so the control has a living look before the re-apply and not
    // just an entry for one.
    const RCPtr<LLook> look = panel->GetLook(0);
    ASSERT_TRUE(look);
    // Reset right before the call under test, so that earlier closes do not count.
    ClosingChild::closes = 0;

    EXPECT_THROW(panel->ApplyDescriptor(second), std::runtime_error);
    EXPECT_EQ(panel->GetDescriptor().Get(), first.Get());
    // 3 is the offset of the first definition. A 9 would mean that the layout of the second was
    // left in place after the failure.
    EXPECT_EQ(panel->GetLayout()->xPosition.absOffset, 3);
    EXPECT_EQ(panel->GetStringTableText(L"LABEL"), WString(L"Old"));
    EXPECT_EQ(panel->GetText(), WString(L"Program text"));
    ASSERT_EQ(panel->GetLookCount(), 1u);
    ASSERT_TRUE(panel->GetLook(0));
    EXPECT_EQ(panel->GetLook(0)->GetDescriptor().Get(),
              first->GetSkinDescriptor()->GetLookList()->GetAt(0)->Get());
    ASSERT_EQ(panel->GetChildren().GetCount(), 1u);
    EXPECT_EQ(panel->GetChildren().GetAt(0).Get(), kept.Get());
    EXPECT_EQ(kept->GetLayout()->xPosition.absOffset, 4) << "the kept child's layout is its old one";
    // Exactly one: 0 would leave the new child open, and 2 would close it twice.
    EXPECT_EQ(ClosingChild::closes, 1) << "the child made on the way was not closed";
    panel->Close();
}

// What the program made of a control after its creation (a text of its
// own, a hidden editor, rows built from a template it retired) outlives a
// re-apply that does not change it; a label the descriptor changed wins.
TEST_F(ApplyDescriptorTest, AReapplyKeepsWhatTheProgramMadeAndTakesANewLabel) {
    // Both definitions list the same two children, without layouts. Whatever differs after the
    // re-apply then comes from the label or from what the test did to the controls.
    const auto labelled = [](const wchar_t* className, const wchar_t* label) {
        RCPtr<LControlDescriptor> definition = Panel(className);
        StringTableEntryMap entries;
        entries[L"LABEL"].texts[kLanguageEnglish] = label;
        definition->SetStringTable(RCPtr<LStringTable>(new LStringTable(entries)));
        SubOf(definition, L"editor");
        SubOf(definition, L"rowTemplate");
        return definition;
    };
    // With the label unchanged, the program's "Step 3" stays. When the label changes from "Step
    // %d" to "Pad %d", the new one replaces the text as it stands, with the "%d" still in it,
    // since filling in the number is the program's work.
    const struct {
        const char* what;
        const wchar_t* label;
        const char* text;
    } rows[] = {
        {"the same label", L"Step %d", "Step 3"},
        {"a new label", L"Pad %d", "Pad %d"},
    };
    for (const auto& row : rows) {
        const RCPtr<LControl> panel = Make(labelled(L"Test.Sequencer", L"Step %d"));
        // The program's own: its text formatted, its editor hidden, a row
        // built from its template, which it then retired.
        panel->UpdateText(L"Step 3", false);
        const RCPtr<LControl> editor = panel->FindChildByName(L"editor");
        ASSERT_TRUE(editor) << row.what;
        editor->SetVisible(false);
        RCPtr<LControlDescriptor> rowDescriptor = Panel(L"Test.Row");
        // The row's descriptor belongs to a definition of its own, while the control is made as a
        // child of the panel. None of the panel's descriptors names "row1".
        const RCPtr<LControl> built = Make(SubOf(rowDescriptor, L"row1"), panel.Get());
        ASSERT_TRUE(built) << row.what;
        // Without this mark the re-apply would drop the row, as it drops any child whose name the
        // new descriptor does not list.
        built->SetKeptOnReapply(true);
        // The new descriptor still lists "rowTemplate", so the panel has to remember the
        // retirement by itself. Otherwise the re-apply would find no child of that name and make
        // one.
        ASSERT_EQ(panel->FindChildByName(L"rowTemplate")->RetireTemplate(), S_OK);

        ASSERT_EQ(panel->ApplyDescriptor(labelled(L"Test.Sequencer2", row.label)), S_OK);
        EXPECT_EQ(panel->GetText().ToStdString(), row.text) << row.what;
        EXPECT_EQ(panel->GetStringTableText(L"LABEL"), WString(row.label)) << row.what;
        EXPECT_EQ(panel->FindChildByName(L"editor").Get(), editor.Get()) << row.what;
        // The new descriptor has no layout for the editor and thus says nothing about its
        // visibility, so what the program set must survive.
        EXPECT_FALSE(editor->GetLayout()->visible) << row.what << ": the editor stays hidden";
        EXPECT_EQ(panel->FindChildByName(L"row1").Get(), built.Get()) << row.what << ": the row stays";
        EXPECT_FALSE(panel->FindChildByName(L"rowTemplate")) << row.what << ": the template is not made again";
        panel->Close();
    }
}

TEST_F(ApplyDescriptorTest, AReappliedRootControlFillsItsWindow) {
    RCPtr<LControlDescriptor> first = Panel(L"Test.Root");
    RCPtr<LControlDescriptor> second = Panel(L"Test.Root2");
    const RCPtr<LControl> root = Make(first);
    const RCPtr<TQTest::FakeRootWindow> window = TQTest::FakeRootWindow::Create();
    ASSERT_EQ(root->SetRootWindow(window), S_OK);
    // Read from the window, so that the expected bounds do not depend on the size the fake window
    // happens to have.
    const PointT<int32_t> size = window->GetWindowSize();
    // The second definition brings no layout. The control must still fill the window, because it
    // is the root and not because a descriptor says so.
    EXPECT_EQ(root->ApplyDescriptor(second), S_OK);
    EXPECT_EQ(root->GetBounds(), RectT<double>(0, 0, size.x, size.y));
    EXPECT_TRUE(root->GetLayout()->visible);
    PositionSpec position;
    SizeSpec extent;
    // Index 0 is the x axis. A relative size of 1.0 on the parent means its whole width, so the
    // control is tied to the window and does not merely have the same size at the moment.
    root->GetPlacement(0, position, extent);
    EXPECT_EQ(position.reference, PositionReference::Parent);
    EXPECT_EQ(extent.reference, SizeReference::Parent);
    EXPECT_EQ(extent.relOffset, 1.0f);
    root->Close();
    window->ReleaseReferences();
}

TEST_F(ApplyDescriptorTest, HidingTheFocusedControlOnReapplyMovesTheFocusToItsParent) {
    RCPtr<LControlDescriptor> definition = Panel(L"Test.Form");
    RCPtr<LControlDescriptor> fieldDescriptor = SubOf(definition, L"field");
    RCPtr<LLayoutDescriptor> hidden(new LLayoutDescriptor());
    hidden->visible = false;
    // Has the name of the existing child but is not added to the definition. It is applied
    // directly to the field, and the form itself is not re-applied.
    RCPtr<LControlDescriptor> hiddenField =
        LControlDescriptor::Create(L"Test.Item", L"field", definition.Get());
    hiddenField->SetLayout(hidden);

    const RCPtr<LControl> form = Make(definition);
    const RCPtr<TQTest::FakeRootWindow> window = TQTest::FakeRootWindow::Create();
    ASSERT_EQ(form->SetRootWindow(window), S_OK);
    const RCPtr<LControl> field = form->FindChildByName(L"field");
    ASSERT_TRUE(field);
    // The field must have the focus before it is hidden, and for that the form has to be in a
    // window already.
    window->SetFocusControl(field);

    // Hiding comes from the descriptor here and not from SetVisible. The focus must move all the
    // same, since a hidden control would otherwise go on holding it.
    EXPECT_EQ(field->ApplyDescriptor(hiddenField), S_OK);
    EXPECT_FALSE(field->GetLayout()->visible);
    EXPECT_EQ(window->GetFocusControl().Get(), form.Get());
    form->Close();
    window->ReleaseReferences();
}

// Controls made from one descriptor share its layout until one of them
// changes its own: the change reaches neither the descriptor nor the other
// control, whatever the edit.
TEST_F(ApplyDescriptorTest, EditingOneControlsSharedLayoutLeavesTheDescriptorAndTheOtherControl) {
    struct Case {
        const char* edit;
        std::function<void(LControl&)> apply;
    };
    const SizeSpec wide{SizeReference::Self, {}, 0.0f, 90.0};
    const SizeLimitSpec limit{false, {}, 0.0f, 30.0};
    // Every edit has to change something compared with the original layout, otherwise the first
    // check after it fails: a z order of 4 differs from the default 0, for example. The lambdas
    // that capture by reference rely on "wide" and "limit", which live as long as this table.
    const Case cases[] = {
        {"placement", [](LControl& c) { c.SetPlacement(0, PositionSpec{0.0f, PositionReference::Parent, {}, 0.0f, 40.0, false}, SizeSpec{SizeReference::Self, {}, 0.0f, 12.0}); }},
        {"placements", [&](LControl& c) { c.SetPlacements(PositionSpec{}, wide, PositionSpec{}, wide); }},
        {"size limits", [&](LControl& c) { c.SetSizeLimits(1, limit, limit); }},
        {"hidden", [](LControl& c) { c.SetVisible(false); }},
        {"disabled", [](LControl& c) { c.SetEnabled(false); }},
        {"z order", [](LControl& c) { c.SetZOrder(4); }},
        {"not focusable", [](LControl& c) { c.SetNotFocusable(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        const RCPtr<LControlDescriptor> panel = Panel(L"Test.Shared");
        RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor());
        layout->xPosition.absOffset = 5;
        layout->tabStop = 2;
        const RCPtr<LControlDescriptor> cell = SubOf(panel, L"cell", layout);
        // The comparison needs a copy of its own. "layout" is the shared record itself, so an edit
        // that wrongly reached it would change both sides of the comparison and go unnoticed.
        const RCPtr<LLayoutDescriptor> original = layout->Copy();
        const RCPtr<LControl> first = Make(panel);
        // A second panel from the same definition gives three users of one record: the descriptor,
        // the cell to be edited and the cell that must not change.
        const RCPtr<LControl> second = Make(panel);
        const RCPtr<LControl> edited = first->FindChildByName(L"cell");
        const RCPtr<LControl> other = second->FindChildByName(L"cell");
        ASSERT_TRUE(edited && other);
        // Made without a copy each.
        EXPECT_EQ(edited->GetLayout().Get(), cell->GetLayout().Get());
        EXPECT_EQ(other->GetLayout().Get(), cell->GetLayout().Get());

        c.apply(*edited);
        // The first check proves that the edit took effect, without which the ones below would
        // pass for nothing. The last one compares addresses: the cell that was not edited must
        // still share the record and not own an equal copy.
        EXPECT_FALSE(edited->GetLayout()->IsEqual(*original));
        EXPECT_TRUE(cell->GetLayout()->IsEqual(*original));
        EXPECT_TRUE(other->GetLayout()->IsEqual(*original));
        EXPECT_EQ(other->GetLayout().Get(), cell->GetLayout().Get());
    }
}

// Sub-controls read from one control skin share its layout (so do the
// controls made from them): moving one changes its orders only, and the
// controls made from it keep their record until the descriptor is applied
// to them again.
TEST_F(ApplyDescriptorTest, MovingASubControlLeavesTheOnesThatShareItsLayout) {
    const RCPtr<LControlDescriptor> panel = Panel(L"Test.Moved");
    RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor());
    layout->lOrder = 1;
    const RCPtr<LControlDescriptor> moved = SubOf(panel, L"moved", layout);
    // Both sub-controls get the same layout object, with layout order 1 and z order 0, so a move
    // written straight into it would change the two of them.
    const RCPtr<LControlDescriptor> kept = SubOf(panel, L"kept", layout);
    const RCPtr<LControl> made = Make(panel);
    // The numbers are the layout order, the tab stop and the z order, in that order, as the checks
    // on "moved" show. They differ from one another, so a mix-up would be seen.
    ASSERT_EQ(panel->MoveSubControl(L"moved", 7, 3, 2), S_OK);

    const RCPtr<LControl> control = made->FindChildByName(L"moved");
    ASSERT_TRUE(control);
    EXPECT_EQ(moved->GetLayout()->lOrder, 7);
    EXPECT_EQ(moved->GetLayout()->tabStop, 3);
    EXPECT_EQ(moved->GetLayout()->zOrder, 2);
    EXPECT_EQ(kept->GetLayout()->lOrder, 1);
    EXPECT_EQ(kept->GetLayout()->zOrder, 0);
    // The control keeps its placement until the descriptor is applied again.
    EXPECT_EQ(control->GetLayout()->lOrder, 1);
    EXPECT_EQ(control->GetLayout()->tabStop, 0);
}

// A move reaches the running controls through the normal path, the
// descriptor applied again: the parent's tab order and the control's
// focusable flag follow the new tab stop.
TEST_F(ApplyDescriptorTest, TheControlsOfAMovedSubControlFollowWhenTheDescriptorIsAppliedAgain) {
    struct Move {
        const char* what;
        int32_t tabStop;
        int32_t tabIndex;
        bool notFocusable;
    };
    // "kept" has tab stop 1. Moved to 5, the control comes after it and gets tab index 1. Moved to
    // -3, it comes first with index 0, and the negative tab stop makes it not focusable.
    const Move moves[] = {{"to tab stop 5", 5, 1, false}, {"to tab stop -3", -3, 0, true}};
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        const RCPtr<LControlDescriptor> panel = Panel(L"Test.Moved");
        // Left at its defaults: with tab stop 0 the control starts ahead of "kept", which the
        // check on its tab index confirms before the move.
        RCPtr<LLayoutDescriptor> first(new LLayoutDescriptor());
        RCPtr<LLayoutDescriptor> second(new LLayoutDescriptor());
        second->lOrder = 1;
        second->tabStop = 1;
        SubOf(panel, L"moved", first);
        SubOf(panel, L"kept", second);
        const RCPtr<LControl> made = Make(panel);
        const RCPtr<LControl> control = made->FindChildByName(L"moved");
        ASSERT_TRUE(control);
        ASSERT_EQ(made->GetChildIndex(control.Get(), LControl::kTabOrder), 0);
        ASSERT_FALSE(control->IsNotFocusable());

        // Layout order and z order are passed as 0, the values the sub-control already has, so
        // that the tab stop is all that changes.
        ASSERT_EQ(panel->MoveSubControl(L"moved", 0, m.tabStop, 0), S_OK);
        EXPECT_EQ(control->GetLayout()->tabStop, 0) << "not before the descriptor is applied";
        // The panel is given the descriptor object it already has. The re-apply must go through it
        // all the same, since its content has changed although its address has not.
        ASSERT_EQ(made->ApplyDescriptor(panel), S_OK);
        // The child was matched by name and kept, so "control" is still the panel's child and the
        // checks below look at the right object.
        ASSERT_EQ(made->FindChildByName(L"moved").Get(), control.Get());
        EXPECT_EQ(control->GetLayout()->tabStop, m.tabStop);
        EXPECT_EQ(made->GetChildIndex(control.Get(), LControl::kTabOrder), m.tabIndex);
        EXPECT_EQ(control->IsNotFocusable(), m.notFocusable);
    }
}

} // namespace
} // namespace TQ
