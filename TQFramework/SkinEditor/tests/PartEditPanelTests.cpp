// The visual part editor made from the real editor skin over a skin
// workspace of two images (and over the program's own resources without
// one): what each user action builds, the name it shows and the notices it
// sends, and what it never changes.
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/Controls/Basic/Button.h"
#include "TQFramework/Controls/Text/NumericUpDown.h"
#include "TQFramework/SkinEditor/ColorizerEditPanel.h"
#include "TQFramework/SkinEditor/NumberFieldValue.h"
#include "TQFramework/SkinEditor/PartEditPanel.h"
#include "TQFramework/SkinEditor/tests/LookEditorTestItems.h"
#include "testing/ui/GraphicsEnvironment.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using namespace LookEditorTestItems;
using TQ::LPartEditPanel;
using TQ::LVisualPartDescriptor;
using TQ::RCPtr;
using TQ::WString;

// The call runs while the file's statics are initialised, before gtest's main loop starts a test,
// and nothing reads the result. The attribute keeps the otherwise unused constant from raising a
// warning.
[[maybe_unused]] const bool kPartEditorGraphics = TQTest::InstallGraphicsEnvironment();

// These paths name child controls from the panel downwards, one name per slash. They are looked up
// at run time, so a misspelling compiles and only shows when a test runs. Odd spellings such as
// "paneImageSettingsHeader" are part of the key and must stay as they are.
constexpr const wchar_t* kImageCombo = L"panelPartEditor/panelImageSettingsEditor/comboBoxImageFile";
constexpr const wchar_t* kXField =
    L"panelPartEditor/panelImageSettingsEditor/xyValuesPanelOffset/numericUpDownX";
constexpr const wchar_t* kYField =
    L"panelPartEditor/panelImageSettingsEditor/xyValuesPanelOffset/numericUpDownY";
constexpr const wchar_t* kWidthField = L"panelPartEditor/panelPartSize/numericUpDownWidth";
constexpr const wchar_t* kHeightField = L"panelPartEditor/panelPartSize/numericUpDownHeight";
constexpr const wchar_t* kUsesImage = L"panelPartEditor/paneImageSettingsHeader/buttonUsesImageFile";
constexpr const wchar_t* kNameCombo = L"panelNameCollapseButton/comboTextBoxPartName";
constexpr const wchar_t* kExpand = L"panelNameCollapseButton/buttonExpandCollapse";
constexpr const wchar_t* kColorizerToggle = L"panelPartEditor/colorizorPanel/panelHeader/buttonEnabled";

double FieldValue(const TQ::LNumericUpDown& field) {
    return TQ::ReadFieldValue(field);
}

// The members are public because the table of user actions reaches them through a plain
// PartEditPanelTest reference. A test body belongs to a class derived from this one, and C++ does
// not let it use protected members through a reference to the base.
class PartEditPanelTest : public testing::Test {
public:
    // The file name is only joined to the workspace's image folder. It need not exist there: the
    // test of an image that does not load passes "missing.png".
    RCPtr<LVisualPartDescriptor> ImagePart(const std::string& image, int32_t x, int32_t y, int32_t width,
                                           int32_t height,
                                           const TQ::ImageFileRef& mask = TQ::ImageFileRef()) {
        return LVisualPartDescriptor::FindOrCreateFromImage(
            TQ::ImageFileRef(WString(workspace.ImagePath(image).c_str()), x, y, width, height),
            TQ::ResizeType::Stretch, nullptr, 1.0f, mask);
    }
    RCPtr<TQ::LNumericUpDown> Field(const wchar_t* path) const { return in.Child<TQ::LNumericUpDown>(path); }
    RCPtr<TQ::LButton> Button(const wchar_t* path) const { return in.Child<TQ::LButton>(path); }
    // A failed build is only recorded, not fatal, and the pointer may then come back null. Callers
    // that go on to read several values therefore assert it first.
    RCPtr<LVisualPartDescriptor> Built() {
        RCPtr<LVisualPartDescriptor> built;
        EXPECT_EQ(in.panel->BuildPartDescriptor(built), S_OK);
        return built;
    }
    WString ShownName() const { return in.Child<TQ::LComboBox>(kNameCombo)->GetText(); }

    // Declaration order matters from here down: the kit takes its root from the workspace, loading
    // needs the kit, and the panel is made in the kit. Destruction runs the other way, so the
    // workspace outlives everything that uses it.
    FixtureWorkspace workspace{"PartTestTall", "PartTestSquare"};
    TQTest::EditorKit kit{KitOptions(workspace.Root())};
    // The workspace's descriptor, before the panel lists the images.
    const bool loaded = kit.Harness().Factory().LoadSkins(L"::", 9) == S_OK;
    PanelInWindow<LPartEditPanel> in{kit, L"partEditPanel"};
};

// The list holds bare file names in alphabetical order, although the fixture names its tall part
// first. Other tests rely on this order when they select index 0 to get square.png.
// ResolveImageName turns a listed name back into the full path that a part stores.
TEST_F(PartEditPanelTest, TheImageListIsTheWorkspacesImages) {
    ASSERT_TRUE(loaded);
    const TQ::StringArray choices = in.panel->ListImageChoices();
    ASSERT_EQ(choices.GetCount(), 2u);
    EXPECT_EQ(*choices.GetAt(0), WString(L"square.png"));
    EXPECT_EQ(*choices.GetAt(1), WString(L"tall.png"));
    EXPECT_EQ(in.panel->ResolveImageName(L"tall.png"), WString(workspace.ImagePath("tall.png").c_str()));
}

// One user action on a part shown, and what it must give.
struct PartAction {
    const char* name;
    // Called only when the loop reaches the entry, so the part is made with the fixture alive and
    // its skins loaded.
    std::function<RCPtr<LVisualPartDescriptor>(PartEditPanelTest&)> shown;
    std::function<void(PartEditPanelTest&)> act;
    // Receives the part built after the action, and the fixture as well, so that it can also look
    // at the ranges and buttons the action left behind.
    std::function<void(PartEditPanelTest&, const LVisualPartDescriptor& built)> check;
};

// All entries run on one panel, one after the other, so each also starts from the state the
// previous one left. SetPart has to clear that away, which makes the order of entries part of what
// is tested.
TEST_F(PartEditPanelTest, EachUserActionBuildsTheRegisteredPartOfTheValuesShownWithOneNotice) {
    const PartAction actions[] = {
        {"choosing an image takes all of it",
         [](PartEditPanelTest& t) { return t.ImagePart("tall.png", 3, 4, 10, 20); },
         [](PartEditPanelTest& t) { t.in.Child<TQ::LComboBox>(kImageCombo)->SetSelectedIndex(0); },
         [](PartEditPanelTest& t, const LVisualPartDescriptor& built) {
             // Index 0 is square.png. The part shown began at 3,4 with a size of 10 by 20;
             // choosing the image drops both and takes the whole square from 0,0, so the size
             // limits equal the square's side.
             EXPECT_EQ(built.GetImage().file, WString(t.workspace.ImagePath("square.png").c_str()));
             EXPECT_EQ(built.GetImage().x, 0);
             EXPECT_EQ(built.GetImage().y, 0);
             EXPECT_EQ(built.GetSize(), TQ::PointT<int32_t>(kSquareSide, kSquareSide));
             EXPECT_EQ(t.Field(kWidthField)->GetRangeMax(), kSquareSide);
             EXPECT_EQ(t.Field(kHeightField)->GetRangeMax(), kSquareSide);
             EXPECT_EQ(t.Field(kWidthField)->GetRangeMin(), 1.0);
         }},
        {"an offset of 10 limits the width to what the image holds beyond it",
         [](PartEditPanelTest& t) { return t.ImagePart("tall.png", 0, 0, 26, 100); },
         [](PartEditPanelTest& t) { t.Field(kXField)->SetScaledValue(10); },
         [](PartEditPanelTest& t, const LVisualPartDescriptor& built) {
             EXPECT_EQ(t.Field(kWidthField)->GetRangeMin(), 1.0);
             // The limit is the image width less the offset. The range test further down gets a
             // limit of 8 at offset 18, which makes tall.png 26 wide, so here 26 - 10 leaves 16.
             // The shown width of 26 no longer fits and is cut to 16, while the height of 100 is
             // untouched.
             EXPECT_EQ(t.Field(kWidthField)->GetRangeMax(), kTallWidth - 10);
             EXPECT_EQ(built.GetImage().x, 10);
             EXPECT_EQ(built.GetWidth(), kTallWidth - 10) << "the larger width is cut";
             EXPECT_EQ(built.GetHeight(), 100);
         }},
        {"switching the image off keeps the size and forces the colorizer on",
         [](PartEditPanelTest& t) { return t.ImagePart("tall.png", 0, 0, 20, 30); },
         [](PartEditPanelTest& t) { t.Button(kUsesImage)->SetChecked(false); },
         [](PartEditPanelTest& t, const LVisualPartDescriptor& built) {
             EXPECT_TRUE(built.GetImage().IsEmpty());
             EXPECT_EQ(built.GetSize(), TQ::PointT<int32_t>(20, 30));
             // A part without an image gets its look from the colorizer, so the toggle is not just
             // on but disabled too: the user cannot switch off both.
             EXPECT_TRUE(built.GetColorizer());
             EXPECT_GE(t.Button(kColorizerToggle)->GetValue(), 0.5);
             EXPECT_FALSE(t.Button(kColorizerToggle)->IsEnabled(false));
         }},
        {"switching the image on switches the colorizer off",
         [](PartEditPanelTest&) { return ColourPart(0xFF102030u, 12, 14); },
         [](PartEditPanelTest& t) { t.Button(kUsesImage)->SetChecked(true); },
         [](PartEditPanelTest& t, const LVisualPartDescriptor& built) {
             // The start part names no image and the action does not choose one, so the panel has
             // to supply it. Only its presence is checked, not which one it is.
             EXPECT_FALSE(built.GetImage().IsEmpty());
             EXPECT_FALSE(built.GetColorizer());
             EXPECT_LT(t.Button(kColorizerToggle)->GetValue(), 0.5);
             EXPECT_TRUE(t.Button(kColorizerToggle)->IsEnabled(false));
         }},
        {"a part with a mask keeps it through an edit",
         [](PartEditPanelTest& t) {
             return t.ImagePart(
                 "tall.png", 0, 0, 26, 40,
                 TQ::ImageFileRef(WString(t.workspace.ImagePath("square.png").c_str()), 1, 2, 26, 40));
         },
         [](PartEditPanelTest& t) { t.Field(kHeightField)->SetScaledValue(50); },
         [](PartEditPanelTest& t, const LVisualPartDescriptor& built) {
             // The mask's file and offset must survive the height going from 40 to 50. The mask's
             // own size is not compared here.
             EXPECT_EQ(built.GetHeight(), 50);
             EXPECT_EQ(built.GetMask().file, WString(t.workspace.ImagePath("square.png").c_str()));
             EXPECT_EQ(built.GetMask().x, 1);
             EXPECT_EQ(built.GetMask().y, 2);
         }},
    };
    for (const PartAction& action : actions) {
        SCOPED_TRACE(action.name);
        const RCPtr<LVisualPartDescriptor> shown = action.shown(*this);
        // The text is taken before the panel sees the part, so an edit that wrote into the shown
        // descriptor instead of building another would show up in the comparison at the end.
        const WString shownText = shown->ToString();
        // Drops the notice of the previous entry. It has to come before SetPart, or the zero
        // expected after showing the part would count that old notice.
        in.notices->Clear();
        ASSERT_EQ(in.panel->SetPart(shown), S_OK);
        EXPECT_EQ(in.notices->Count(), 0u) << "showing a part sends nothing";
        action.act(*this);
        // Exactly one, even where an action changes several fields: the offset entry also moves
        // the width's range and cuts its value, and neither may send a notice of its own.
        EXPECT_EQ(in.notices->Count(), 1u);
        const RCPtr<LVisualPartDescriptor> built = Built();
        ASSERT_TRUE(built);
        action.check(*this, *built);
        EXPECT_EQ(ShownName(), built->GetName()) << "the name shown is the built part's";
        EXPECT_EQ(shown->ToString(), shownText) << "the part shown never changes";
    }
}

// Covers the way from a named part to a generated one and back. Descriptors are compared by
// pointer where identity matters, since an equal copy would pass a comparison of values.
TEST_F(PartEditPanelTest, EditingANamedPartShowsAGeneratedPartAndLeavesTheNamedOneAlone) {
    const RCPtr<LVisualPartDescriptor> named = LVisualPartDescriptor::CreateNamedFromImage(
        L"PartTestFrame", TQ::ImageFileRef(WString(workspace.ImagePath("tall.png").c_str()), 0, 0, 26, 60),
        TQ::ResizeType::Tile, nullptr, 1.0f, TQ::ImageFileRef());
    ASSERT_TRUE(named);
    in.panel->SetPart(named);
    EXPECT_EQ(ShownName(), WString(L"PartTestFrame"));
    // A selected index of 0 or more means the name is an entry of the list, not merely text in the
    // box.
    EXPECT_EQ(in.Child<TQ::LComboBox>(kNameCombo)->GetSelectedIndex() >= 0, true);
    Field(kWidthField)->SetScaledValue(20);
    const RCPtr<LVisualPartDescriptor> built = Built();
    ASSERT_TRUE(built);
    // Generated names start with an asterisk, which sets them apart from names given by a user.
    // The rename test below has a typed name of that form refused.
    EXPECT_EQ(built->GetName().GetString()[0], L'*');
    EXPECT_EQ(ShownName(), built->GetName());
    EXPECT_EQ(built->GetResize(), TQ::ResizeType::Tile);
    EXPECT_EQ(LVisualPartDescriptor::FindByName(L"PartTestFrame", false).Get(), named.Get());
    // The edit to 20 went into the generated part; the registered one keeps its 26.
    EXPECT_EQ(named->GetWidth(), 26);

    // Choosing the named part by name shows it again.
    in.notices->Clear();
    const RCPtr<TQ::LComboBox> names = in.Child<TQ::LComboBox>(kNameCombo);
    names->SetSelectedIndex(TQ::LComboBox::FindFirstExactText(*names->GetListBox(), L"PartTestFrame"));
    EXPECT_EQ(in.notices->Count(), 1u);
    EXPECT_EQ(FieldValue(*Field(kWidthField)), 26.0);
    // With no value changed since the choice, building gives back the registered part itself, not
    // a generated part with the same values.
    EXPECT_EQ(Built().Get(), named.Get());
}

TEST_F(PartEditPanelTest, AnImageThatDoesNotLoadKeepsTheValuesAndOpenRanges) {
    // The load failure is expected to be logged, so stderr is captured to check that the message
    // names the file. gtest allows one capture at a time, so this one must be closed before the
    // next begins.
    testing::internal::CaptureStderr();
    in.panel->SetPart(ImagePart("missing.png", 3, 4, 20, 30));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("missing.png"), std::string::npos) << log;
    EXPECT_EQ(FieldValue(*Field(kXField)), 3.0);
    EXPECT_EQ(FieldValue(*Field(kYField)), 4.0);
    EXPECT_EQ(FieldValue(*Field(kWidthField)), 20.0);
    EXPECT_EQ(FieldValue(*Field(kHeightField)), 30.0);
    // Without a loaded image there is no size to limit the fields by, so they get the open limit.
    // A tighter range would cut the part's values although nothing is known about the image.
    EXPECT_EQ(Field(kWidthField)->GetRangeMax(), LPartEditPanel::kOpenLimit);
    EXPECT_EQ(Field(kXField)->GetRangeMax(), LPartEditPanel::kOpenLimit);
    // Building may log the missing image again. This text is discarded, as only the built part
    // matters here.
    testing::internal::CaptureStderr();
    const RCPtr<LVisualPartDescriptor> built = Built();
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(built);
    EXPECT_EQ(built->GetImage().file, WString(workspace.ImagePath("missing.png").c_str()));
    EXPECT_EQ(built->GetImage().x, 3);
}

TEST_F(PartEditPanelTest, TheRangesFitTheNewPartBeforeItsValuesAreShown) {
    // The previous part's ranges (an 8-pixel-wide offset room) cut nothing of the next one.
    in.panel->SetPart(ImagePart("tall.png", 18, 0, 8, 10));
    // Offset 18 in the 26-wide image leaves 8. If the next part's values were set while this limit
    // still held, its width of 300 would be cut to 8.
    EXPECT_EQ(Field(kWidthField)->GetRangeMax(), 8.0);
    in.panel->SetPart(ColourPart(0xFF000000u, 300, 200));
    EXPECT_EQ(FieldValue(*Field(kWidthField)), 300.0);
    EXPECT_EQ(FieldValue(*Field(kHeightField)), 200.0);
    EXPECT_EQ(Built()->GetSize(), TQ::PointT<int32_t>(300, 200));
}

TEST_F(PartEditPanelTest, NoPartShowsTheSixteenPixelTiledOpaqueBlackPart) {
    // A part with other values comes first, so the defaults checked below cannot be the panel's
    // initial state or pass by leaving the fields alone.
    in.panel->SetPart(ColourPart(0xFF00FF00u, 30, 30));
    in.panel->SetPart(nullptr);
    const RCPtr<LVisualPartDescriptor> built = Built();
    ASSERT_TRUE(built);
    EXPECT_TRUE(built->GetImage().IsEmpty());
    EXPECT_EQ(built->GetSize(), TQ::PointT<int32_t>(16, 16));
    EXPECT_EQ(built->GetResize(), TQ::ResizeType::Tile);
    ASSERT_TRUE(built->GetColorizer());
    EXPECT_EQ(built->GetColorizer()->GetColor().ToARGB(), 0xFF000000u);
    // The notices are not cleared in this test, so the count covers both SetPart calls and the
    // build.
    EXPECT_EQ(in.notices->Count(), 0u);
}

TEST_F(PartEditPanelTest, ExpandingSendsNothingAndTheSectionsFollowTheToggle) {
    in.panel->SetPart(ImagePart("tall.png", 0, 0, 26, 40));
    // Heights are read after Settle throughout this test, so that they reflect the change just
    // made. A collapsed section is recognised by a height of 0.
    in.Settle();
    EXPECT_EQ(in.Height(L"panelPartEditor/panelPartSize"), 0.0) << "a part shown leaves the panel collapsed";
    in.notices->Clear();
    Button(kExpand)->SetChecked(true);
    in.Settle();
    EXPECT_EQ(in.notices->Count(), 0u);
    EXPECT_GT(in.Height(L"panelPartEditor/panelPartSize"), 0.0);
    EXPECT_GT(in.Height(L"panelPartEditor/panelImageSettingsEditor"), 0.0);
    // Expanding opens the size and image sections only; the mask section stays closed for this
    // part, which was made without a mask.
    EXPECT_EQ(in.Height(L"panelPartEditor/panelAlphaMaskSetingsEditor"), 0.0);
    // Showing another part collapses the panel again, even though the user had expanded it.
    in.panel->SetPart(ColourPart(0xFF000000u, 5, 5));
    in.Settle();
    EXPECT_LT(Button(kExpand)->GetValue(), 0.5);
    EXPECT_EQ(in.Height(L"panelPartEditor/panelPartSize"), 0.0);
}

// Three renames are tried: a name starting with an asterisk, an empty one and a usable one. The
// notices are cleared once before them, so the zero at the end covers all three.
TEST_F(PartEditPanelTest, RenamingTakesOnlyAUsableNameAndSendsNothing) {
    const RCPtr<LVisualPartDescriptor> named = LVisualPartDescriptor::CreateNamedFromImage(
        L"PartTestRenamed", TQ::ImageFileRef(WString(workspace.ImagePath("square.png").c_str()), 0, 0, 8, 8),
        TQ::ResizeType::Stretch, nullptr, 1.0f, TQ::ImageFileRef());
    in.panel->SetPart(named);
    in.notices->Clear();
    const RCPtr<TQ::LComboBox> names = in.Child<TQ::LComboBox>(kNameCombo);

    // The answers to the dialog are set up before ChooseRename brings it up, and each attempt
    // needs its own.
    kit.WhenShown(L"dialogRenameSkin").SetText(L"textBoxNewSkinName", L"*x").Click(L"buttonOK");
    ChooseRename(names);
    EXPECT_EQ(named->GetName(), WString(L"PartTestRenamed"));
    kit.WhenShown(L"dialogRenameSkin").SetText(L"textBoxNewSkinName", L"").Click(L"buttonOK");
    ChooseRename(names);
    EXPECT_TRUE(kit.WasLeftOpen(L"dialogRenameSkin")) << "OK takes no empty name";
    EXPECT_EQ(named->GetName(), WString(L"PartTestRenamed"));

    kit.WhenShown(L"dialogRenameSkin")
        .Run([](TQ::LControl& dialog) {
            // Runs before the new name is typed and checks that the dialog shows the name being
            // replaced.
            const RCPtr<TQ::LControl> current = TQ::FindControlAtPath(dialog, L"textBoxCurrentSkinName");
            EXPECT_EQ(current->GetText(), WString(L"PartTestRenamed"));
        })
        .SetText(L"textBoxNewSkinName", L"PartTestTower")
        .Click(L"buttonOK");
    ChooseRename(names);
    EXPECT_EQ(named->GetName(), WString(L"PartTestTower"));
    // The same descriptor is found under the new name: renaming changes the registered part and
    // does not make a copy.
    EXPECT_EQ(LVisualPartDescriptor::FindByName(L"PartTestTower", false).Get(), named.Get());
    EXPECT_EQ(ShownName(), WString(L"PartTestTower"));
    EXPECT_GE(names->GetSelectedIndex(), 0);
    EXPECT_EQ(in.notices->Count(), 0u);
}

// Without a workspace, as the program ships: the images are the ones the
// loaded descriptor uses, the program's own resources.
class PartEditPanelWithoutWorkspaceTest : public testing::Test {
protected:
    // Declared before the kit so that the images are there when the descriptor using them is
    // loaded, and remain until the kit is gone.
    EmbeddedImages images;
    TQTest::EditorKit kit{KitOptions(L"")};
    // The part names differ from those of the workspace fixture. Parts are found by name through a
    // static function, without a kit, so shared names could mix up the two sets.
    const bool loaded = kit.LoadDescriptor(DescriptorJson("PartBuiltInTall", "PartBuiltInSquare")) == S_OK;
    PanelInWindow<LPartEditPanel> in{kit, L"partEditPanel"};
};

TEST_F(PartEditPanelWithoutWorkspaceTest, EditingAnEmbeddedImagesPartKeepsItsImage) {
    ASSERT_TRUE(loaded);
    const TQ::StringArray choices = in.panel->ListImageChoices();
    ASSERT_EQ(choices.GetCount(), 2u);
    EXPECT_EQ(*choices.GetAt(0), WString(L"square.png"));
    // The "::" prefix marks an image of the program's own resources, where the workspace fixture
    // gets a full file path.
    EXPECT_EQ(in.panel->ResolveImageName(L"square.png"), WString(L"::square.png"));

    const RCPtr<LVisualPartDescriptor> tall = LVisualPartDescriptor::FindByName(L"PartBuiltInTall", false);
    ASSERT_TRUE(tall);
    EXPECT_EQ(tall->GetImage().file, WString(L"::tall.png"));
    in.panel->SetPart(tall);
    // A limit equal to the image's width shows that the embedded image was really loaded, since a
    // failed load would leave the open limit, and that the part starts at x 0.
    EXPECT_EQ(in.Child<TQ::LNumericUpDown>(kWidthField)->GetRangeMax(), kTallWidth);
    in.Child<TQ::LNumericUpDown>(kHeightField)->SetScaledValue(100);
    RCPtr<LVisualPartDescriptor> built;
    in.panel->BuildPartDescriptor(built);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->GetImage().file, WString(L"::tall.png"));
    EXPECT_EQ(built->GetSize(), TQ::PointT<int32_t>(kTallWidth, 100));

    // Another image of the list is the built-in one of that name.
    in.Child<TQ::LComboBox>(kImageCombo)->SetSelectedIndex(0);
    // The same pointer is reused and already holds the first part, so being non-null proves little
    // here. The file and size below show that the second build replaced it.
    in.panel->BuildPartDescriptor(built);
    ASSERT_TRUE(built);
    EXPECT_EQ(built->GetImage().file, WString(L"::square.png"));
    // The height of 100 set earlier is gone, as choosing an image takes all of it here too.
    EXPECT_EQ(built->GetSize(), TQ::PointT<int32_t>(kSquareSide, kSquareSide));
}

} // namespace
