/*
 * Feeds small XML documents, and the resources embedded in the test program, to the skin storage
 * and checks what comes out: skin roots, string tables, application name, last error and the
 * registries of colorizers, parts, looks and controls. The registries are shared by the whole
 * process, so the fixture notes their sizes before it makes a storage and compares them once the
 * storage is gone. Documents loaded one after another into one storage add up and see each other's
 * names, while a document that fails must leave no trace. Several tests rely on this by loading a
 * second document that uses or breaks what the first one set up.
 */
#include "TQFramework/ControlBase/SkinStorage/XMLSkinStorageBackend.h"

#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/Utilities/Storage/FileOrResource.h"
#include "testing/TempFolder.h"
#include "testing/ui/SkinModelFixture.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace TQ {
namespace {

// A colorizer and a part every look of the documents below can use.
constexpr char kSharedItems[] = R"(
  <Colorizers>
    <Colorizer Name="XT.Red" ColorType="Solid" Color="FFFF0000"/>
  </Colorizers>
  <Parts>
    <Part Name="XT.Face" Width="10" Height="12" ResizeType="Stretch" ColorizerName="XT.Red"/>
  </Parts>)";

// Gives each test one storage whose source path is a temporary folder. Handles that a test holds
// in local variables are released when its body returns, before TearDown counts the registries. A
// handle kept in a fixture member would still hold its item then and make the count fail.
class XmlSkinStorageTest : public TQTest::SkinModelFixture {
protected:
    void SetUp() override {
        SkinModelFixture::SetUp();
        // Taken after the base fixture is set up and before the storage exists, so that the base's
        // own items belong to the baseline and the storage's do not.
        m_registries = RegistrySizes();
        m_storage = std::make_unique<XmlSkinStorageBackend>(L"Corda One", m_noWorkspace);
        m_storage->SetSourcePath(WString(m_folder.Path().c_str()));
    }
    void TearDown() override {
        // The storage has to go first: while it lives, the items it loaded are still registered
        // and the sizes below would differ.
        m_storage.reset();
        // The slot for a look under definition is shared too. A look left open here would carry
        // over into the next test.
        EXPECT_FALSE(LLookDescriptor::PendingLook());
        // Whatever the storage made went with it.
        EXPECT_EQ(RegistrySizes(), m_registries);
        SkinModelFixture::TearDown();
    }

    // The control registry must stay last in this list, since the test that reads one document
    // twice drops the last entry to compare the other five.
    static std::vector<uint32_t> RegistrySizes() {
        return {LColorizer::Registry().GetCount(),          LVisualPartDescriptor::Registry().GetCount(),
                LDockedPart::Registry().GetCount(),         LNonClientList::Registry().GetCount(),
                LLookDescriptorBase::Registry().GetCount(), LControlDescriptor::Registry().GetCount()};
    }

    // Binary mode passes the bytes on unchanged, which the malformed documents need. The stream is
    // a temporary and closes at the end of its statement, so the file is complete before a load
    // opens it. A file of the same name is overwritten.
    WString Write(const std::string& name, const std::string& text) {
        const std::string path = m_folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return WString(path.c_str());
    }
    // The wrapping element is needed, because the document element is skipped whatever it is.
    // Without it the first element of the body would be lost.
    HRESULT LoadSkins(const std::string& body) {
        return m_storage->LoadSkins(
            Write("Skins.xml", "<?xml version=\"1.0\"?>\n<Skins>" + body + "</Skins>"));
    }
    HRESULT LoadStrings(const std::string& body) {
        return m_storage->LoadStringTable(
            Write("StringTables.xml", "<?xml version=\"1.0\"?>\n<StringTables>" + body + "</StringTables>"));
    }
    // A skins document with the shared items and one skin holding controls.
    HRESULT LoadControls(const std::string& controls) {
        return LoadSkins(std::string(kSharedItems) + "<Skin Name=\"Main\">" + controls + "</Skin>");
    }
    // Sub-control index of the last skin root.
    RCPtr<LControlDescriptor> Control(uint32_t index) const {
        const auto& roots = m_storage->GetAppSkins();
        if (roots.GetCount() == 0)
            return nullptr;
        // Loads append their roots, so after a second document this looks at the later one's last
        // skin. An index past the end gives null, which lets a test stop at an assertion instead
        // of reading beyond the list.
        const auto& list = *(*roots.GetAt(roots.GetCount() - 1))->GetSkinDescriptor()->GetSubControls();
        return index < list.GetCount() ? *list.GetAt(index) : nullptr;
    }
    // The result points into the storage's own map, or is null for an unknown key. Look it up
    // again after another load instead of keeping it.
    const RCPtr<LStringTable>* Table(const wchar_t* owner, const wchar_t* name) const {
        const auto found = m_storage->GetStringTables().find(OwnerNameKey(owner, name));
        return found != m_storage->GetStringTables().end() ? &found->second : nullptr;
    }
    static std::wstring Text(const RCPtr<LStringTable>& table, const wchar_t* id, uint32_t lcid) {
        StringTableEntry entry;
        if (!table || !table->GetEntry(id, entry))
            return L"<none>";
        const auto text = entry.texts.find(lcid);
        return text != entry.texts.end() ? text->second.ToStdWString() : L"<no text>";
    }

    Testing::TempFolder m_folder{"tq-xml-skins"};
    // An empty path means no workspace, and images are then looked for beside the source path.
    SkinWorkspace m_noWorkspace{WString()};
    std::unique_ptr<XmlSkinStorageBackend> m_storage;
    std::vector<uint32_t> m_registries;
};

// ---- Storage -----------------------------------------------------------------

TEST(XmlSkinStoragePathTest, TheSourcePathEndsInOneSeparatorUnlessItNamesTheResources) {
    const SkinWorkspace none{WString()};
    // A missing separator is added as a forward slash, even after a path with backslashes, and one
    // already there is not doubled. "::" stands for the program's resources and the empty path for
    // none, so both stay as given.
    struct Case {
        const wchar_t* given;
        const wchar_t* stored;
    } const cases[] = {
        {L"/skins", L"/skins/"},       {L"/skins/", L"/skins/"}, {L"::", L"::"}, {L"", L""},
        {L"C:\\skins", L"C:\\skins/"},
    };
    for (const Case& c : cases) {
        XmlSkinStorageBackend storage(L"App", none);
        storage.SetSourcePath(c.given);
        EXPECT_EQ(storage.GetSourcePath().ToStdWString(), c.stored) << c.given;
    }
}

TEST(XmlSkinStoragePathTest, ImagesAreFoundBesideTheSourceInTheirOwnCase) {
    const SkinWorkspace none{WString()};
    XmlSkinStorageBackend storage(L"App", none);
    // None of these files is created, so the path comes from joining source and name alone. The
    // name keeps its spelling. An empty name, or one with a separator in it, gives an empty path,
    // so a document cannot reach outside the source folder by naming "../secret.png".
    struct Case {
        const wchar_t* source;
        const wchar_t* name;
        const wchar_t* path;
    } const cases[] = {
        {L"::", L"knob.png", L"::knob.png"},
        {L"::", L"Knob.PNG", L"::Knob.PNG"},
        {L"/skins", L"Knob.PNG", L"/skins/Knob.PNG"},
        {L"", L"knob.png", L"knob.png"},
        {L"/skins", L"../secret.png", L""},
        {L"/skins", L"a/b.png", L""},
        {L"/skins", L"", L""},
    };
    for (const Case& c : cases) {
        storage.SetSourcePath(c.source);
        EXPECT_EQ(storage.FindImageFile(c.name).ToStdWString(), c.path) << c.source << L" " << c.name;
    }
}

TEST(XmlSkinStoragePathTest, WithAWorkspaceImagesComeFromItsImageFolders) {
    Testing::TempFolder root("tq-xml-workspace");
    std::filesystem::create_directories(root / "Images");
    std::filesystem::create_directories(root / "SharedComponents/Images");
    std::ofstream(root / "Images/Knob.PNG") << "x";
    std::ofstream(root / "SharedComponents/Images/shared.png") << "x";
    const SkinWorkspace workspace{WString(root.Path().c_str())};
    XmlSkinStorageBackend storage(L"App", workspace);
    // The source path points to the resources, yet the workspace decides: the results below are
    // files in its folders, not "::Knob.PNG".
    storage.SetSourcePath(L"::");
    EXPECT_EQ(storage.FindImageFile(L"Knob.PNG"), workspace.FindImageFile(L"Knob.PNG"));
    EXPECT_EQ(storage.FindImageFile(L"Knob.PNG").ToStdString(), root / "Images/Knob.PNG");
    EXPECT_EQ(storage.FindImageFile(L"shared.png").ToStdString(),
              root / "SharedComponents/Images/shared.png");
    // Unlike the plain joining without a workspace, this search needs an existing file whose name
    // matches in upper and lower case too, so "knob.png" does not find "Knob.PNG".
    EXPECT_TRUE(storage.FindImageFile(L"knob.png").IsEmpty());
    EXPECT_TRUE(storage.FindImageFile(L"missing.png").IsEmpty());
}

TEST_F(XmlSkinStorageTest, ImageNamesKeepTheirCaseAndSortWithoutRegardToIt) {
    // The parts come in unsorted order, two image names differ in case alone, and one name occurs
    // as a mask. XT.Up also names a known colorizer, so the refused file name is what drops it,
    // not the lack of a colour.
    ASSERT_EQ(LoadSkins(R"(
      <Colorizer Name="XT.Red" ColorType="Solid" Color="FFFF0000"/>
      <Part Name="XT.B" Width="4" Height="4" ResizeType="Tile" ImageFile="b.png" ImageLocX="0" ImageLocY="0"/>
      <Part Name="XT.K" Width="4" Height="4" ResizeType="Tile" ImageFile="Knob.PNG" ImageLocX="1" ImageLocY="2"/>
      <Part Name="XT.A" Width="4" Height="4" ResizeType="Tile" ImageFile="a.png" ImageLocX="0" ImageLocY="0"
            ColorizerMaskFile="_mask.png" MaskLocX="0" MaskLocY="0"/>
      <Part Name="XT.k" Width="4" Height="4" ResizeType="Tile" ImageFile="knob.png" ImageLocX="0" ImageLocY="0"/>
      <Part Name="XT.Up" Width="4" Height="4" ResizeType="Tile" ImageFile="../up.png" ImageLocX="0" ImageLocY="0"
            ColorizerName="XT.Red"/>)"),
              S_OK);
    const StringArray names = m_storage->ListImageNames();
    std::vector<std::wstring> listed;
    for (const WString& name : names)
        listed.push_back(name.ToStdWString());
    // Both spellings of knob.png stay in the list as separate names, and the mask is listed like
    // an image. The underscore (95) comes before "a" (97) but after "A" (65), which fits a
    // comparison in lower case. "../up.png" is absent.
    EXPECT_EQ(listed,
              (std::vector<std::wstring>{L"_mask.png", L"a.png", L"b.png", L"Knob.PNG", L"knob.png"}));

    const RCPtr<LVisualPartDescriptor> knob = LVisualPartDescriptor::FindByName(L"XT.K", false);
    ASSERT_TRUE(knob);
    // No such image lies in the folder: the part is made from the attributes without the file
    // being there.
    EXPECT_EQ(knob->GetImage().file.ToStdString(), m_folder / "Knob.PNG");
    EXPECT_EQ(knob->GetImage().x, 1);
    EXPECT_EQ(knob->GetImage().y, 2);
    // The document gives the image a position but no size of its own, and the width of 4 is that
    // of the part.
    EXPECT_EQ(knob->GetImage().width, 4);
    EXPECT_EQ(LVisualPartDescriptor::FindByName(L"XT.A", false)->GetMask().file.ToStdString(),
              m_folder / "_mask.png");
    // A name that may not be joined into a path gives no image.
    EXPECT_FALSE(LVisualPartDescriptor::FindByName(L"XT.Up", false));

    // The next skins document has images of its own.
    ASSERT_EQ(LoadSkins(""), S_OK);
    EXPECT_EQ(m_storage->ListImageNames().GetCount(), 0u);
}

TEST_F(XmlSkinStorageTest, TheDocumentElementIsSkippedWhateverItsName) {
    // The outer element has the same attributes as the inner one, which is registered, so its
    // place as the document element is the one thing that keeps it out.
    ASSERT_EQ(
        m_storage->LoadSkins(Write("Skins.xml", R"(<Colorizer Name="XT.Root" ColorType="Solid" Color="FF"
      ><Colorizer Name="XT.Inner" ColorType="Solid" Color="FF"/></Colorizer>)")),
        S_OK);
    EXPECT_FALSE(LColorizer::Registry().FindByName(L"XT.Root"));
    EXPECT_TRUE(LColorizer::Registry().FindByName(L"XT.Inner"));
}

TEST_F(XmlSkinStorageTest, AnApplicationElementNamesTheApplicationInEitherDocument) {
    EXPECT_EQ(m_storage->GetApplicationName(), WString(L"Corda One"));
    // The name given to the constructor holds until a document brings another one, and a string
    // table document can do so as well as a skins document.
    ASSERT_EQ(LoadStrings(R"(<Application Name="Strings App"/>)"), S_OK);
    EXPECT_EQ(m_storage->GetApplicationName(), WString(L"Strings App"));
    // An Application element without a Name sets the empty name. It does not leave "Strings App"
    // in place.
    ASSERT_EQ(LoadSkins(R"(<Application/>)"), S_OK);
    EXPECT_EQ(m_storage->GetApplicationName(), WString());
}

TEST_F(XmlSkinStorageTest, ASecondSkinsDocumentAppendsAndFindsTheNamesOfTheFirst) {
    ASSERT_EQ(LoadSkins(std::string(kSharedItems) + R"(
      <Looks><Look Name="XT.Look"><ClientPart Name="XT.Face" OffsetLeft="0" OffsetTop="0" OffsetRight="0"
        OffsetBottom="0"/></Look></Looks>
      <LookLists><LookList Name="XT.List" NumLooks="1"><Look Name="XT.Look" Index="0"/></LookList></LookLists>
      <Skin Name="First"/>)"),
              S_OK);
    // This document defines neither XT.Red nor XT.List. Both have to be found among the items of
    // the first one, or the part would be dropped and the control would have no looks.
    ASSERT_EQ(LoadSkins(R"(
      <Part Name="XT.Second" Width="3" Height="3" ResizeType="Center" ColorizerName="XT.Red"/>
      <Skin Name="Second"><SubControl Class="Button" Name="OK"><Skin Name="Plain" LookList="XT.List"/>
      </SubControl></Skin>)"),
              S_OK);
    const auto& roots = m_storage->GetAppSkins();
    ASSERT_EQ(roots.GetCount(), 2u);
    EXPECT_EQ((*roots.GetAt(0))->GetSkinName(), WString(L"First"));
    EXPECT_EQ((*roots.GetAt(1))->GetSkinName(), WString(L"Second"));
    const RCPtr<LVisualPartDescriptor> second = LVisualPartDescriptor::FindByName(L"XT.Second", false);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->GetColorizer(), LColorizer::Registry().FindByName(L"XT.Red"));
    // Control looks at the last root, which is now "Second".
    const RCPtr<LControlDescriptor> ok = Control(0);
    ASSERT_TRUE(ok);
    const auto& looks = ok->GetSkinDescriptor()->GetLookList();
    ASSERT_TRUE(looks);
    ASSERT_EQ(looks->GetCount(), 1u);
    // An entry of a look list refers to a shared look definition. Comparing the pointers shows
    // that it is the registered one and not an equal copy.
    EXPECT_EQ((*looks->GetAt(0))->GetBase(), LLookDescriptorBase::Find(L"XT.Look", false));
}

// Reading the same document again adds its skins a second time, as any
// second document's are added, and registers nothing new: the second reading
// finds the first's items under their names, and every look is in place.
TEST_F(XmlSkinStorageTest, TheSameDocumentReadTwiceRegistersNothingNewAndKeepsItsLooks) {
    const std::string document = std::string(kSharedItems) + R"(
      <Looks><Look Name="XT.Look"><ClientPart Name="XT.Face" OffsetLeft="0" OffsetTop="0" OffsetRight="0"
        OffsetBottom="0"/></Look></Looks>
      <LookLists><LookList Name="XT.List" NumLooks="1"><Look Name="XT.Look" Index="0"/></LookList></LookLists>
      <Skin Name="One"><SubControl Class="Knob" Name="K"><Skin Name="P" LookList="XT.List"/></SubControl></Skin>
      <Skin Name="Two"/>)";
    // The items, not the controls: the second reading's controls are new.
    const auto items = [] {
        std::vector<uint32_t> sizes = RegistrySizes();
        // Drops the control registry, the last one that RegistrySizes lists.
        sizes.pop_back();
        return sizes;
    };
    ASSERT_EQ(LoadSkins(document), S_OK);
    const std::vector<uint32_t> registered = items();
    ASSERT_EQ(LoadSkins(document), S_OK) << m_storage->GetLastError();
    EXPECT_EQ(items(), registered);
    const auto& roots = m_storage->GetAppSkins();
    // Two skins per reading make four roots. The second reading's are at 2 and 3, behind those of
    // the first.
    ASSERT_EQ(roots.GetCount(), 4u);
    EXPECT_EQ((*roots.GetAt(2))->GetSkinName(), WString(L"One"));
    EXPECT_EQ((*roots.GetAt(3))->GetSkinName(), WString(L"Two"));
    // Goes from the third root, the second reading's "One", through its first control to the looks
    // of that control.
    const auto& looks = (*(*roots.GetAt(2))->GetSkinDescriptor()->GetSubControls()->GetAt(0))
                            ->GetSkinDescriptor()
                            ->GetLookList();
    ASSERT_TRUE(looks);
    ASSERT_EQ(looks->GetCount(), 1u);
    // An entry could be null in a list of the right length, so the list's count alone would not
    // show that the look was found again.
    ASSERT_TRUE(*looks->GetAt(0));
    EXPECT_EQ((*looks->GetAt(0))->GetBase(), LLookDescriptorBase::Find(L"XT.Look", false));

    // A document that fails adds nothing.
    EXPECT_EQ(LoadSkins(R"(<Skin Name="Broken"><SubControl Name="NoClass"/></Skin>)"), E_FAIL);
    // The reference taken earlier is to the storage's live list, so this reads the count after the
    // failed load.
    EXPECT_EQ(roots.GetCount(), 4u);
}

// Names that a skin loaded before holds (another storage here, the JSON
// descriptor in the program): an item of equal values is shared, one of other
// values stays the document's own under its name, outside the registries,
// and every look list entry naming it is filled.
TEST_F(XmlSkinStorageTest, ItemsWhoseNamesAnEarlierSkinHoldsAreKeptOrShared) {
    // The later document repeats these names. XT.Same has the same values there and can be shared.
    // XT.Tint is blue here and green there, XT.Edge is 1 by 1 here and 2 by 2 there, and XT.Other
    // and XT.Frame are built on XT.Edge, so they differ as well.
    const std::string earlierItems = std::string(kSharedItems) + R"(
      <Colorizer Name="XT.Tint" ColorType="Solid" Color="FF0000FF"/>
      <Part Name="XT.Edge" Width="1" Height="1" ResizeType="Stretch" ColorizerName="XT.Tint"/>
      <Looks>
        <Look Name="XT.Same"><ClientPart Name="XT.Face" OffsetLeft="0" OffsetTop="0" OffsetRight="0"
          OffsetBottom="0"/></Look>
        <Look Name="XT.Other"><ClientPart Name="XT.Edge" OffsetLeft="0" OffsetTop="0" OffsetRight="0"
          OffsetBottom="0"/>
          <NonClientParts Name="XT.Frame"><NonClientPart Name="XT.Edge" OffsetLeft="0" Width="1"/></NonClientParts>
        </Look>
      </Looks>)";
    // This storage has to outlive the checks below, because its items are what holds the names
    // while the second storage loads.
    XmlSkinStorageBackend earlier(L"Earlier", m_noWorkspace);
    earlier.SetSourcePath(WString(m_folder.Path().c_str()));
    ASSERT_EQ(earlier.LoadSkins(Write("Earlier.xml", "<Skins>" + earlierItems + "</Skins>")), S_OK);
    const RCPtr<LLookDescriptorBase> same = LLookDescriptorBase::Find(L"XT.Same", false);
    const RCPtr<LLookDescriptorBase> other = LLookDescriptorBase::Find(L"XT.Other", false);
    const RCPtr<LVisualPartDescriptor> edge = LVisualPartDescriptor::FindByName(L"XT.Edge", false);
    const RCPtr<LColorizer> tint = LColorizer::Registry().FindByName(L"XT.Tint");
    const RCPtr<LNonClientList> frame = LNonClientList::Find(L"XT.Frame", false);
    // These handles are kept to tell the earlier items from the later ones by pointer, since both
    // go by the same names.
    ASSERT_TRUE(same && other && edge && tint && frame);

    ASSERT_EQ(LoadSkins(std::string(kSharedItems) + R"(
      <Colorizer Name="XT.Tint" ColorType="Solid" Color="FF00FF00"/>
      <Part Name="XT.Edge" Width="2" Height="2" ResizeType="Tile" ColorizerName="XT.Tint"/>
      <Looks>
        <Look Name="XT.Same"><ClientPart Name="XT.Face" OffsetLeft="0" OffsetTop="0" OffsetRight="0"
          OffsetBottom="0"/></Look>
        <Look Name="XT.Other"><ClientPart Name="XT.Edge" OffsetLeft="3" OffsetTop="3" OffsetRight="3"
          OffsetBottom="3"/>
          <TextProperties TextLeftRel="0" TextLeftAbs="0" TextRightRel="1" TextRightAbs="0" TextHAlign="0.5"
            TextTopRel="0" TextTopAbs="0" TextBottomRel="1" TextBottomAbs="0" TextVAlign="0.5"
            TextForegroundPart="XT.Edge"/>
          <NonClientParts Name="XT.Frame"><NonClientPart Name="XT.Edge" OffsetLeft="0" Width="2"/></NonClientParts>
        </Look>
      </Looks>
      <LookLists><LookList Name="XT.List" NumLooks="2"><Look Name="XT.Same" Index="0"/>
        <Look Name="XT.Other" Index="1"/></LookList></LookLists>
      <Skin Name="Main"><SubControl Class="Knob" Name="K"><Skin Name="P" LookList="XT.List"/></SubControl></Skin>)"),
              S_OK)
        << m_storage->GetLastError();
    const auto& list = Control(0)->GetSkinDescriptor()->GetLookList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->GetCount(), 2u);
    ASSERT_TRUE(*list->GetAt(0));
    ASSERT_TRUE(*list->GetAt(1));
    // Equal values: the entry refers to the earlier skin's look itself.
    EXPECT_EQ((*list->GetAt(0))->GetBase(), same);

    // The document's own look, with its own parts under the taken names.
    const RCPtr<LLookDescriptorBase>& own = (*list->GetAt(1))->GetBase();
    ASSERT_TRUE(own);
    EXPECT_NE(own, other);
    EXPECT_EQ(own->GetName(), WString(L"XT.Other"));
    ASSERT_TRUE(own->GetClientPart());
    EXPECT_EQ(own->GetClientPart()->GetGeometry().offsetLeft, 3);
    // A look of its own is not enough if it still refers to the earlier skin's parts. The checks
    // therefore follow the chain down, from the look to its part and on to the part's colorizer.
    const RCPtr<LVisualPartDescriptor>& ownEdge = own->GetClientPart()->GetPart();
    ASSERT_TRUE(ownEdge);
    EXPECT_NE(ownEdge, edge);
    EXPECT_EQ(ownEdge->GetName(), WString(L"XT.Edge"));
    EXPECT_EQ(ownEdge->GetSize(), PointT<int32_t>(2, 2));
    EXPECT_EQ(ownEdge->GetResize(), ResizeType::Tile);
    ASSERT_TRUE(ownEdge->GetColorizer());
    EXPECT_NE(ownEdge->GetColorizer(), tint);
    EXPECT_EQ(ownEdge->GetColorizer()->GetName(), WString(L"XT.Tint"));
    // The name is equal and the colour is not, which is why the colorizer could not be shared.
    EXPECT_FALSE(ownEdge->GetColorizer()->HasEqualValues(tint.Get()));
    ASSERT_TRUE(own->GetText());
    // The text, the client part and the frame all name XT.Edge and must reach the same object.
    // Within a document, a name means the document's own item before the registered one.
    EXPECT_EQ(own->GetText()->GetPart(), ownEdge);
    const RCPtr<LNonClientList>& ownFrame = own->GetNonClientList();
    ASSERT_TRUE(ownFrame);
    EXPECT_NE(ownFrame, frame);
    EXPECT_EQ(ownFrame->GetName(), WString(L"XT.Frame"));
    ASSERT_EQ(ownFrame->GetParts().GetCount(), 1u);
    EXPECT_EQ((*ownFrame->GetParts().GetAt(0))->GetPart(), ownEdge);

    // The earlier skin's items keep their names and values.
    EXPECT_EQ(LLookDescriptorBase::Find(L"XT.Other", false), other);
    // Offset 0 and size 1 by 1 are the earlier values. Had the second document changed the
    // registered items in place, 3 and 2 by 2 would show here.
    EXPECT_EQ(other->GetClientPart()->GetGeometry().offsetLeft, 0);
    EXPECT_EQ(LVisualPartDescriptor::FindByName(L"XT.Edge", false), edge);
    EXPECT_EQ(edge->GetSize(), PointT<int32_t>(1, 1));
    EXPECT_EQ(LColorizer::Registry().FindByName(L"XT.Tint"), tint);
    EXPECT_EQ(LNonClientList::Find(L"XT.Frame", false), frame);
}

// The three resources of a program without JSON skins, embedded into the tests.
TEST_F(XmlSkinStorageTest, TheResourceSourcesLoadFromTheProgram) {
    // Replaces the folder set by the fixture, so that image names are resolved to resources, as
    // the "::knob.png" below shows.
    m_storage->SetSourcePath(L"::");
    ASSERT_EQ(m_storage->LoadStringTables(L"::APP_STRINGS", L"::FRAMEWORK_STRINGS", 1033), S_OK);
    ASSERT_EQ(m_storage->LoadSkins(L"::APP_SKINS"), S_OK) << m_storage->GetLastError();
    // The name the storage was made with, "Corda One", has been replaced by the one in the
    // resources.
    EXPECT_EQ(m_storage->GetApplicationName(), WString(L"Corda One Test"));
    // The application's table is stored under an empty owner and the application's name, the
    // framework's under the owner "Framework" and an empty name.
    const RCPtr<LStringTable>* app = Table(L"", L"Corda One Test");
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Text(*app, L"IDS_TITLE", 1033), L"Corda One");
    EXPECT_EQ(Text(*app, L"IDS_TITLE", 7), L"Corda Eins");
    const RCPtr<LStringTable>* framework = Table(L"Framework", L"");
    ASSERT_NE(framework, nullptr);
    EXPECT_EQ(Text(*framework, L"IDS_CUT", 9), L"Cut");

    const auto& roots = m_storage->GetAppSkins();
    ASSERT_EQ(roots.GetCount(), 1u);
    // GetAt returns a pointer to the stored RCPtr, so it takes two dereferences to reach the
    // descriptor.
    const LControlDescriptor& root = **roots.GetAt(0);
    EXPECT_EQ(root.GetSkinName(), WString(L"Default"));
    EXPECT_EQ(root.GetFont()->family, WString(L"DejaVu Sans"));
    ASSERT_EQ(root.GetSkinDescriptor()->GetSubControls()->GetCount(), 1u);
    const RCPtr<LVisualPartDescriptor> knob = LVisualPartDescriptor::FindByName(L"Test.Knob", false);
    ASSERT_TRUE(knob);
    EXPECT_EQ(knob->GetImage().file, WString(L"::knob.png"));
    ASSERT_EQ(m_storage->ListImageNames().GetCount(), 1u);
}

TEST_F(XmlSkinStorageTest, AMissingSourceFailsWithItsName) {
    // Failing HRESULT values are negative. The test asks for a failure of some kind and does not
    // fix the code.
    EXPECT_LT(m_storage->LoadSkins(WString((m_folder / "absent.xml").c_str())), 0);
    EXPECT_NE(m_storage->GetLastError().find("absent.xml"), std::string::npos);
    // The framework strings are the ones that load in the test above, but with the application's
    // strings missing no table is kept at all.
    EXPECT_LT(m_storage->LoadStringTables(L"::NO_SUCH_STRINGS", L"::FRAMEWORK_STRINGS", 9), 0);
    EXPECT_TRUE(m_storage->GetStringTables().empty());
}

// ---- String tables -------------------------------------------------------------

TEST_F(XmlSkinStorageTest, AStringTableIdSplitsIntoOwnerAndName) {
    // The first bar separates owner and name, and a second bar ends the name, so the C of "A|B|C"
    // is dropped. An ID without a bar is an owner with an empty name. A missing ID leaves both
    // empty and still makes a table.
    struct Case {
        const char* id;
        const wchar_t* owner;
        const wchar_t* name;
    } const cases[] = {
        {R"(ID="|Main")", L"", L"Main"},
        {R"(ID="Panel|")", L"Panel", L""},
        {R"(ID="A|B|C")", L"A", L"B"},
        {R"(ID="Solo")", L"Solo", L""},
        {"", L"", L""},
    };
    for (const Case& c : cases) {
        std::string body = std::string("<StringTable ") + c.id +
                           R"(><String ID="S"><Locale LCID="9">t</Locale></String></StringTable>)";
        ASSERT_EQ(LoadStrings(body), S_OK) << c.id;
        EXPECT_NE(Table(c.owner, c.name), nullptr) << c.id;
    }
    // The tables of the five loads add up in one storage. The count also shows that the five keys
    // are different and that none replaced another.
    EXPECT_EQ(m_storage->GetStringTables().size(), std::size(cases));
}

TEST_F(XmlSkinStorageTest, LocalesReadTheirIdFormsAndAppendTextsOfOneLanguage) {
    // 0x409 is 4 * 256 + 9 = 1033, so the first two locales of A are one language and their texts
    // are joined in document order. The String element without an ID goes on with the id before
    // it, B.
    ASSERT_EQ(LoadStrings(R"(<StringTable ID="|App">
      <String ID="A"><Locale LCID="0x409">Hex</Locale><Locale LCID="1033">+Dec</Locale></String>
      <String ID="B"><Locale LCID="x409">Zero</Locale><Locale LCID="0X7">Ger</Locale><Locale>None</Locale></String>
      <String><Locale LCID="9">Still B</Locale></String>
      <String ID="C"><Locale LCID="9">One &amp; two</Locale></String>
    </StringTable>)"),
              S_OK);
    const RCPtr<LStringTable>* table = Table(L"", L"App");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Text(*table, L"A", 1033), L"Hex+Dec");
    // "x409" is no number and counts as 0, and so does a missing LCID. Both texts therefore meet
    // under language 0.
    EXPECT_EQ(Text(*table, L"B", 0), L"ZeroNone");
    // The capital X of "0X7" is accepted here, unlike in LayoutOrder.
    EXPECT_EQ(Text(*table, L"B", 7), L"Ger");
    EXPECT_EQ(Text(*table, L"B", 9), L"Still B");
    // The text around an entity stays whole here, whereas a create parameter keeps its last run
    // alone.
    EXPECT_EQ(Text(*table, L"C", 9), L"One & two");

    // A second document extends the table, texts of one language appended.
    ASSERT_EQ(LoadStrings(R"(<StringTable ID="|App"><String ID="A"><Locale LCID="1033">!</Locale></String>
      <String ID="D"><Locale LCID="9">New</Locale></String></StringTable>)"),
              S_OK);
    table = Table(L"", L"App");
    EXPECT_EQ(Text(*table, L"A", 1033), L"Hex+Dec!");
    EXPECT_EQ(Text(*table, L"D", 9), L"New");
    // An id the second document does not mention keeps its text.
    EXPECT_EQ(Text(*table, L"C", 9), L"One & two");
}

TEST_F(XmlSkinStorageTest, AStringTableDocumentThatFailsAddsNothing) {
    ASSERT_EQ(LoadStrings(R"(<StringTable ID="|App"><String ID="A"><Locale LCID="9">Kept</Locale></String>
      </StringTable>)"),
              S_OK);
    // Holds the table itself, so that the checks below can tell whether the storage still has the
    // same object and whether that object was changed.
    const RCPtr<LStringTable> before = *Table(L"", L"App");
    // The new name, the additions to "|App" and the unfinished "|New" table come before the error
    // is met. Applying them as they are read would leave them behind, so they have to wait for the
    // document's end.
    EXPECT_EQ(LoadStrings(R"(<Application Name="Broken"/><StringTable ID="|App"><String ID="A">
      <Locale LCID="9">Lost</Locale></String><String ID="B"><Locale LCID="9">Lost</Locale></String>
      </StringTable><StringTable ID="|New"><Unclosed></StringTable>)"),
              E_FAIL);
    EXPECT_NE(m_storage->GetLastError().find("mismatched tag"), std::string::npos)
        << m_storage->GetLastError();
    EXPECT_EQ(m_storage->GetStringTables().size(), 1u);
    // The same object is still in the map, and the two lookups after this show that it was not
    // extended in place either.
    EXPECT_EQ(*Table(L"", L"App"), before);
    EXPECT_EQ(Text(before, L"A", 9), L"Kept");
    EXPECT_EQ(Text(before, L"B", 9), L"<none>");
    EXPECT_EQ(m_storage->GetApplicationName(), WString(L"Corda One"));
}

// ---- Skins document grammar ------------------------------------------------------

TEST_F(XmlSkinStorageTest, ResizeWordsFallBackToStretch) {
    // The words are matched in exact case, so "tile" is as unknown as "Fit". An unknown word does
    // not drop the part.
    struct Case {
        const char* word;
        ResizeType resize;
    } const cases[] = {
        {"Stretch", ResizeType::Stretch}, {"Tile", ResizeType::Tile},   {"Center", ResizeType::Center},
        {"tile", ResizeType::Stretch},    {"Fit", ResizeType::Stretch}, {"", ResizeType::Stretch},
    };
    std::string body = R"(<Colorizer Name="XT.Red" ColorType="Solid" Color="FFFF0000"/>)";
    // The number in the name ties each part to its case. The colorizer is needed because a part
    // without an image is dropped unless it names a known one.
    for (size_t i = 0; i < std::size(cases); ++i)
        body += "<Part Name=\"XT.P" + std::to_string(i) + "\" Width=\"2\" Height=\"3\" ResizeType=\"" +
                cases[i].word + "\" ColorizerName=\"XT.Red\"/>";
    ASSERT_EQ(LoadSkins(body), S_OK);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const RCPtr<LVisualPartDescriptor> part =
            LVisualPartDescriptor::FindByName(WString(("XT.P" + std::to_string(i)).c_str()), false);
        ASSERT_TRUE(part) << cases[i].word;
        EXPECT_EQ(part->GetResize(), cases[i].resize) << cases[i].word;
        EXPECT_EQ(part->GetSize(), PointT<int32_t>(2, 3));
    }
}

TEST_F(XmlSkinStorageTest, FillWordsAndPartialGradientsGiveSolidColorizers) {
    // A gradient needs its end colour and all four coordinates. With one of them missing, or with
    // a type word in the wrong case, the colorizer becomes solid and the gradient values that were
    // given are discarded: start X is 1 in the document and 0 in the result.
    struct Case {
        const char* attributes;
        LColorizer::FillType type;
        float startX;
        float endY;
    } const cases[] = {
        {R"(ColorType="LinearGradient" GradientEndColor="FF0000FF" GradientStartX="1" GradientStartY="2"
            GradientEndX="3" GradientEndY="4")",
         LColorizer::LinearGradient, 1.0f, 4.0f},
        {R"(ColorType="RadialGradient" GradientEndColor="FF0000FF" GradientStartX="1" GradientStartY="2"
            GradientEndX="3" GradientEndY="4")",
         LColorizer::RadialGradient, 1.0f, 4.0f},
        // Without GradientEndY: solid (a solid colorizer holds no gradient values).
        {R"(ColorType="LinearGradient" GradientEndColor="FF0000FF" GradientStartX="1" GradientStartY="2"
            GradientEndX="3")",
         LColorizer::Solid, 0.0f, 0.0f},
        {R"(ColorType="LinearGradient" GradientStartX="1" GradientStartY="2" GradientEndX="3" GradientEndY="4")",
         LColorizer::Solid, 0.0f, 0.0f},
        {R"(ColorType="Solid" GradientStartX="1")", LColorizer::Solid, 0.0f, 0.0f},
        {R"(ColorType="solid")", LColorizer::Solid, 0.0f, 0.0f},
        {R"(ColorType="linearGradient" GradientEndColor="FF0000FF" GradientStartX="1" GradientStartY="2"
            GradientEndX="3" GradientEndY="4")",
         LColorizer::Solid, 0.0f, 0.0f},
    };
    std::string body;
    // The three checks on the colour hold for each case, since a fallback to solid keeps the main
    // colour.
    for (size_t i = 0; i < std::size(cases); ++i)
        body += "<Colorizer Name=\"XT.C" + std::to_string(i) + "\" Color=\"80FF0000\" " +
                cases[i].attributes + "/>";
    ASSERT_EQ(LoadSkins(body), S_OK);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const RCPtr<LColorizer> colorizer =
            LColorizer::Registry().FindByName(WString(("XT.C" + std::to_string(i)).c_str()));
        ASSERT_TRUE(colorizer) << i;
        EXPECT_EQ(colorizer->GetType(), cases[i].type) << i;
        EXPECT_EQ(colorizer->GetGradientStartX(), cases[i].startX) << i;
        EXPECT_EQ(colorizer->GetGradientEndY(), cases[i].endY) << i;
        EXPECT_FLOAT_EQ(colorizer->GetColor().red, 1.0f);
        // Alpha comes first in the colour text: 80 is 128, and 128 / 255 is about 0.502. The FF
        // after it is the full red.
        EXPECT_NEAR(colorizer->GetColor().alpha, 0.502f, 0.001f);
        // FF0000FF is an opaque blue. A solid colorizer reports a fully transparent black instead,
        // even where the document gave an end colour.
        const RGBAColor end = colorizer->GetGradientEndColor();
        if (cases[i].type == LColorizer::Solid)
            EXPECT_EQ(end, RGBAColor(0.0f, 0.0f, 0.0f, 0.0f)) << i;
        else
            EXPECT_EQ(end, RGBAColor(0.0f, 0.0f, 1.0f, 1.0f)) << i;
    }
}

TEST_F(XmlSkinStorageTest, APartNeedsAWholeImageOrAKnownColorizer) {
    // An image counts when its file and both coordinates are given. XT.NoLocY lacks one and falls
    // back to its colorizer. The next two have no known colorizer to fall back on and are dropped,
    // and XT.NoHeight is dropped for want of a size. None of this fails the document.
    ASSERT_EQ(LoadSkins(R"(
      <Colorizer Name="XT.Red" ColorType="Solid" Color="FFFF0000"/>
      <Part Name="XT.NoLocY" Width="5" Height="6" ResizeType="Stretch" ImageFile="knob.png" ImageLocX="0"
            ColorizerName="XT.Red"/>
      <Part Name="XT.NoLocYNoColour" Width="5" Height="6" ResizeType="Stretch" ImageFile="knob.png" ImageLocX="0"/>
      <Part Name="XT.UnknownColour" Width="5" Height="6" ResizeType="Stretch" ColorizerName="XT.Blue"/>
      <Part Name="XT.NoHeight" Width="5" ResizeType="Stretch" ColorizerName="XT.Red"/>
      <Part Name="XT.Alpha" Width="5" Height="6" ResizeType="Stretch" ColorizerName="XT.Red"
            ColorizerAlphaMod="0.25"/>)"),
              S_OK);
    const RCPtr<LVisualPartDescriptor> coloured = LVisualPartDescriptor::FindByName(L"XT.NoLocY", false);
    ASSERT_TRUE(coloured);
    EXPECT_TRUE(coloured->GetImage().IsEmpty());
    EXPECT_EQ(coloured->GetSize(), PointT<int32_t>(5, 6));
    // Without ColorizerAlphaMod the factor is 1.
    EXPECT_FLOAT_EQ(coloured->GetColorizerAlphaMod(), 1.0f);
    EXPECT_FLOAT_EQ(LVisualPartDescriptor::FindByName(L"XT.Alpha", false)->GetColorizerAlphaMod(), 0.25f);
    for (const wchar_t* ignored : {L"XT.NoLocYNoColour", L"XT.UnknownColour", L"XT.NoHeight"})
        EXPECT_FALSE(LVisualPartDescriptor::FindByName(ignored, false)) << ignored;
    // The file name of an image given in part is not listed either.
    EXPECT_EQ(m_storage->ListImageNames().GetCount(), 0u);
}

TEST_F(XmlSkinStorageTest, LayoutAttributesTakeTheirForms) {
    // The panel's own Skin element has to come before the nested controls, as children met earlier
    // are left out. The attributes mix accepted forms with near misses, such as "true" beside
    // "True" and 0X10 beside 0x10.
    ASSERT_EQ(LoadControls(R"(<SubControl Class="Panel" Name="Panel"><Skin Name="Plain"/>
      <SubControl Class="Knob" Name="A" LayoutOrder="0x10" Z_Order="0x10" TabStop="3" ClipToParent="true"
        IsVisible="False" XPlacementAnchor="0.5" YIsDocked="True" XPositionToControl="Screen" XPositionRel="0.25"
        XPositionAbs="12.7" YPositionToControl="Title" XSizeToControl="Active Window" XSizeAbs="-4"
        YSizeToControl="Self" XMinSizeToControl="Self" XMinSizeAbs="5" YMinSizeToControl="Children"
        YMaxSizeToControl="Title" YMaxSizeRel="2" YMaxSizeAbs="0x10"
        TextDecoration="Underline" TextOverflowXType="Wrap" TextOverflowYType="Wrap"/>
      <SubControl Class="Knob" Name="B" LayoutOrder="0X10" XSizeToControl="Parent" YSizeToControl="Other"
        TextOverflowXType="wrap" TextOverflowYType="Expand"/>
      <SubControl Class="Knob" Name="" LayoutOrder="0x12345" TabStop="3" IsVisible="False"/></SubControl>)"),
              S_OK);
    // The panel's end sorts its children by layout order: B (0), A (16), the
    // unnamed one (4660).
    const RCPtr<LControlDescriptor> panel = Control(0);
    ASSERT_TRUE(panel);
    const auto& children = *panel->GetSkinDescriptor()->GetSubControls();
    ASSERT_EQ(children.GetCount(), 3u);
    const RCPtr<LControlDescriptor> b = *children.GetAt(0);
    const RCPtr<LControlDescriptor> a = *children.GetAt(1);
    const RCPtr<LControlDescriptor> unnamed = *children.GetAt(2);
    ASSERT_TRUE(a && b && unnamed);
    EXPECT_EQ(a->GetName(), WString(L"A"));
    const LLayoutDescriptor& la = *a->GetLayout();
    // 0x10 is read as hexadecimal, 16.
    EXPECT_EQ(la.lOrder, 16);
    EXPECT_EQ(la.zOrder, 0); // decimal only
    EXPECT_EQ(la.tabStop, 3);
    EXPECT_FALSE(la.clip); // only "True" is true
    EXPECT_FALSE(la.visible);
    EXPECT_FLOAT_EQ(la.xPosition.anchor, 0.5f);
    EXPECT_TRUE(la.yPosition.docked);
    EXPECT_FALSE(la.xPosition.docked);
    // "Screen" gives the parent as reference, while "Title" below is no known word and is taken as
    // the name of a control.
    EXPECT_EQ(la.xPosition.reference, PositionReference::Parent);
    EXPECT_FLOAT_EQ(la.xPosition.relOffset, 0.25f);
    // The fraction is cut off, not rounded: 12.7 gives 12.
    EXPECT_EQ(la.xPosition.absOffset, 12.0);
    EXPECT_EQ(la.yPosition.reference, PositionReference::Named);
    EXPECT_EQ(la.yPosition.referenceName, WString(L"Title"));
    // "Active Window" is a known word for sizes and stands for the client reference.
    EXPECT_EQ(la.xSize.reference, SizeReference::Client);
    EXPECT_EQ(la.xSize.absOffset, -4.0);
    EXPECT_EQ(la.ySize.reference, SizeReference::Self);
    // For a minimum size "Self" means no reference to a control, but the absolute value of 5 still
    // counts.
    EXPECT_FALSE(la.xMinSize.toControl);
    EXPECT_EQ(la.xMinSize.absOffset, 5.0);
    // "Children" has no special meaning here and is kept as a control name.
    EXPECT_TRUE(la.yMinSize.toControl);
    EXPECT_EQ(la.yMinSize.referenceName, WString(L"Children"));
    EXPECT_TRUE(la.yMaxSize.toControl);
    EXPECT_FLOAT_EQ(la.yMaxSize.relOffset, 2.0f);
    EXPECT_EQ(la.yMaxSize.absOffset, 0.0); // decimal only
    EXPECT_EQ(a->GetFont()->decoration, WString(L"Underline"));
    EXPECT_EQ(a->GetFont()->xOverflow, LFontDescriptor::kOverflowWrap);
    // A new descriptor clips; "Wrap" is no y overflow word.
    EXPECT_EQ(a->GetFont()->yOverflow, LFontDescriptor::kOverflowClip);

    const LLayoutDescriptor& lb = *b->GetLayout();
    // The capital X is not accepted in a layout order, so 0X10 is read as 0. That puts B before A,
    // although A comes first in the document.
    EXPECT_EQ(lb.lOrder, 0);
    EXPECT_EQ(lb.xSize.reference, SizeReference::Parent);
    EXPECT_EQ(lb.ySize.reference, SizeReference::Named);
    EXPECT_EQ(lb.ySize.referenceName, WString(L"Other"));
    // The overflow word is matched in exact case as well: "wrap" leaves the default.
    EXPECT_EQ(b->GetFont()->xOverflow, LFontDescriptor::kOverflowClip);
    EXPECT_EQ(b->GetFont()->yOverflow, LFontDescriptor::kOverflowExpand);

    const LLayoutDescriptor& lu = *unnamed->GetLayout();
    // Four hexadecimal digits are read: 0x12345 gives 0x1234, which is 4660, and the last digit is
    // ignored.
    EXPECT_EQ(lu.lOrder, 4660);
    // For a control with an empty name, the tab stop of 3 and the False visibility in the document
    // have no effect. The layout order above is still read.
    EXPECT_EQ(lu.tabStop, LLayoutDescriptor().tabStop);
    EXPECT_TRUE(lu.visible);
}

TEST_F(XmlSkinStorageTest, FontsComeFromTheSubControlThroughItsSkinWithTranslations) {
    // Gives the storage a string table whose one language is 7. The font translations under
    // FontLocale 7 are the ones that take hold below.
    ASSERT_EQ(
        LoadStrings(
            R"(<StringTable ID="|A"><String ID="S"><Locale LCID="7">x</Locale></String></StringTable>)"),
        S_OK);
    ASSERT_EQ(LoadSkins(R"(
      <Skin Name="Main" FontName="Arial" FontSize="9.5" FontStyle="0x2">
        <FontLocale LCID="9"/><FontXLat Name="Arial" XLat="Ignored"/>
        <FontLocale LCID="7"/><FontXLat Name="Tahoma" XLat="DejaVu Sans"/><FontXLat Name="Tahoma" XLat="Second"/>
        <SubControl Class="Label" Name="Relative" FontName="Tahoma" FontSize="1.5" FontSizeIsRelative="True"
          FontInheritsFromParent="True" FontStyle="1"><Skin Name="Plain"/></SubControl>
        <SubControl Class="Label" Name="NoSize" FontSizeIsRelative="True"><Skin Name="Plain"/></SubControl>
        <SubControl Class="Label" Name="NoSkin" FontName="Tahoma"/>
      </Skin>)"),
              S_OK);
    const LControlDescriptor& root = **m_storage->GetAppSkins().GetAt(0);
    EXPECT_EQ(root.GetFont()->family, WString(L"Arial"));
    EXPECT_FLOAT_EQ(root.GetFont()->size, 9.5f);
    // FontStyle takes hexadecimal too, as 0x2 gives 2.
    EXPECT_EQ(root.GetFont()->style, 2);

    // A skin root's controls stay in document order.
    const RCPtr<LControlDescriptor> relative = Control(0);
    const RCPtr<LControlDescriptor> noSize = Control(1);
    const RCPtr<LControlDescriptor> noSkin = Control(2);
    ASSERT_TRUE(relative && noSize && noSkin);
    EXPECT_EQ(relative->GetName(), WString(L"Relative"));
    // Tahoma is translated twice for this language, and the first translation wins over "Second".
    EXPECT_EQ(relative->GetFont()->family, WString(L"DejaVu Sans"));
    EXPECT_FLOAT_EQ(relative->GetFont()->size, 1.5f);
    EXPECT_TRUE(relative->GetFont()->sizeIsRelative);
    EXPECT_EQ(relative->GetFont()->style, 1);
    EXPECT_TRUE(relative->InheritsFromParent());
    EXPECT_EQ(relative->GetSkinDescriptor()->GetClassName(), WString(L"Label"));
    EXPECT_EQ(relative->GetSkinName(), WString(L"Plain"));
    // An absent size clears the relative flag.
    EXPECT_FALSE(noSize->GetFont()->sizeIsRelative);
    // A style of -1 means that the document gave none, which keeps it apart from a style of 0.
    EXPECT_EQ(noSize->GetFont()->style, -1);
    EXPECT_FALSE(noSize->InheritsFromParent());
    // Without a Skin element the pending font never arrives.
    EXPECT_TRUE(noSkin->GetFont()->family.IsEmpty());
}

TEST_F(XmlSkinStorageTest, CreateParametersKeepTheLastRunOfTheirText) {
    ASSERT_EQ(LoadControls(R"(
      <SubControl Class="Button" Name="OK"><Skin Name="Plain"/>
        <CreateParamList>
          <CreateParam ID="AUTO_VALUE_SET" Type="Boolean">True</CreateParam>
          <CreateParam ID="SPLIT" Type="String">left&amp;right</CreateParam>
          <CreateParam ID="ODD" Type="Colour">7</CreateParam>
          <CreateParam Type="Integer">5</CreateParam>
        </CreateParamList>
      </SubControl>)"),
              S_OK);
    const RCPtr<LControlDescriptor> ok = Control(0);
    ASSERT_TRUE(ok && ok->GetCreateParams());
    const CreateParamMap& params = ok->GetCreateParams()->GetParams();
    // Four parameters are given and three kept. The one without an ID has no key to be stored
    // under.
    ASSERT_EQ(params.size(), 3u);
    EXPECT_EQ(params.at(L"AUTO_VALUE_SET"), (CreateParamValue{L"True", L"Boolean"}));
    // The parser hands over "left&amp;right" in pieces around the entity. Each piece replaces the
    // one before, so "right" is what remains.
    EXPECT_EQ(params.at(L"SPLIT"), (CreateParamValue{L"right", L"String"}));
    // "Colour" is not a known type. The value is kept and the type left empty.
    EXPECT_EQ(params.at(L"ODD"), (CreateParamValue{L"7", L""}));
}

TEST_F(XmlSkinStorageTest, LooksAreDefinedOnceAndPlacedByIndex) {
    // A look of this name and other parts exists already: the document's
    // definition of it stays the document's own.
    const RCPtr<LVisualPartDescriptor> face = LVisualPartDescriptor::CreateNamed(
        L"XT.Existing.Face",
        LColorizer::FindOrCreate(RGBAColor(0, 0, 1, 1), LColorizer::Solid, RGBAColor(), 0, 0, 0, 0),
        PointT<int32_t>(1, 1), ResizeType::Stretch, 1.0f, ImageFileRef());
    LDockedPart::Geometry all;
    // The value 15 sets all four edge bits, as the client part with four offsets gets below. The
    // offsets keep their defaults, which sets this look apart from the document's with its offsets
    // of 9.
    all.edges = 15;
    const RCPtr<LLookDescriptorBase> existing =
        LLookDescriptorBase::CreateNamed(L"XT.Taken", LDockedPart::Create(face, all), nullptr, nullptr);
    ASSERT_TRUE(existing);

    // XT.Full is complete, XT.NoText lacks needed attributes, and XT.Taken collides with the look
    // made above. The ClientPart after the Looks element stands outside a look, and XT.Full still
    // has its own offsets afterwards. Bad entries in the look list do not fail the document.
    ASSERT_EQ(LoadSkins(std::string(kSharedItems) + R"(
      <Part Name="XT.Edge" Width="2" Height="2" ResizeType="Tile" ColorizerName="XT.Red"/>
      <Looks>
        <Look Name="XT.Taken"><ClientPart Name="XT.Face" OffsetLeft="9" OffsetTop="9" OffsetRight="9"
          OffsetBottom="9"/></Look>
        <Look Name="XT.Full">
          <ClientPart Name="XT.Face" OffsetLeft="1" OffsetTop="0x2" OffsetRight="3" OffsetBottom="4"/>
          <TextProperties TextLeftRel="0" TextLeftAbs="2" TextRightRel="1" TextRightAbs="-2" TextHAlign="0.5"
            TextTopRel="0" TextTopAbs="1" TextBottomRel="1" TextBottomAbs="-1" TextVAlign="0.5"
            TextForegroundPart="XT.Face"/>
          <NonClientParts Name="XT.Frame">
            <NonClientPart Name="XT.Edge" OffsetLeft="0" OffsetTop="0" OffsetBottom="0" Width="2" Height="0"/>
            <NonClientPart Name="XT.Unknown" OffsetLeft="0"/>
          </NonClientParts>
        </Look>
        <Look Name="XT.NoText"><ClientPart Name="XT.Face" OffsetLeft="0" OffsetTop="0" OffsetRight="0"/>
          <TextProperties TextLeftRel="0" TextForegroundPart="XT.Face"/></Look>
      </Looks>
      <ClientPart Name="XT.Edge" OffsetLeft="5" OffsetTop="5" OffsetRight="5" OffsetBottom="5"/>
      <LookLists>
        <LookList Name="XT.List" NumLooks="3">
          <Look Name="XT.Full" Index="0"/><Look Name="XT.Taken" Index="1"/><Look Name="XT.Full" Index="3"/>
          <Look Name="XT.Full" Index="-1"/><Look Name="XT.Missing" Index="2"/>
        </LookList>
      </LookLists>)"),
              S_OK);
    EXPECT_EQ(LLookDescriptorBase::Find(L"XT.Taken", false), existing);
    // The registered look was not overwritten with the document's offsets of 9.
    EXPECT_FALSE(existing->GetClientPart()->GetGeometry().offsetLeft == 9);

    const RCPtr<LLookDescriptorBase> full = LLookDescriptorBase::Find(L"XT.Full", false);
    ASSERT_TRUE(full);
    ASSERT_TRUE(full->GetClientPart());
    const LDockedPart::Geometry& client = full->GetClientPart()->GetGeometry();
    EXPECT_EQ(client.edges, 15);
    // Offsets accept hexadecimal: "0x2" gives 2.
    EXPECT_EQ(client.offsetTop, 2);
    EXPECT_EQ(client.offsetBottom, 4);
    EXPECT_FALSE(client.hasWidth);
    ASSERT_TRUE(full->GetText());
    EXPECT_EQ(full->GetText()->GetPlacement().rightAbsolute, -2);
    EXPECT_FLOAT_EQ(full->GetText()->GetPlacement().yAlignment, 0.5f);
    EXPECT_EQ(full->GetText()->GetPart()->GetName(), WString(L"XT.Face"));
    ASSERT_TRUE(full->GetNonClientList());
    EXPECT_EQ(full->GetNonClientList()->GetName(), WString(L"XT.Frame"));
    // Two parts are listed, but XT.Unknown is not defined and is dropped, while the frame stays.
    ASSERT_EQ(full->GetNonClientList()->GetParts().GetCount(), 1u);
    const LDockedPart::Geometry& edge = (*full->GetNonClientList()->GetParts().GetAt(0))->GetGeometry();
    // OffsetRight is missing from the element, so the right edge is not docked. An offset of 0
    // does dock its edge, as the left one shows.
    EXPECT_EQ(edge.edges, LDockedPart::EdgeLeft | LDockedPart::EdgeTop | LDockedPart::EdgeBottom);
    EXPECT_TRUE(edge.hasWidth);
    // Height="0" counts as no height, while Width="2" above sets a width.
    EXPECT_FALSE(edge.hasHeight);
    // The registry keeps its order with the new definitions in it.
    const auto& registry = LLookDescriptorBase::Registry();
    // Compares each look with the one before it, which is enough to show that the registry is in
    // ascending order.
    for (uint32_t i = 1; i < registry.GetCount(); ++i)
        EXPECT_FALSE(registry.GetAt(i)->IsLess(registry.GetAt(i - 1).Get())) << i;

    // Incomplete client part and text: a definition without them.
    const RCPtr<LLookDescriptorBase> noText = LLookDescriptorBase::Find(L"XT.NoText", false);
    ASSERT_TRUE(noText);
    EXPECT_FALSE(noText->GetClientPart());
    EXPECT_FALSE(noText->GetText());

    // Entries: the defined look at 0, the document's own look of the taken
    // name at 1; out-of-range indexes and an unknown name leave nulls.
    ASSERT_EQ(
        LoadSkins(R"(<Skin Name="S"><SubControl Class="Knob" Name="K"><Skin Name="P" LookList="XT.List"/>
      </SubControl></Skin>)"),
        S_OK);
    // The list comes from the document before. Giving a control that list's name is what makes its
    // entries reachable here.
    const auto& list = Control(0)->GetSkinDescriptor()->GetLookList();
    ASSERT_TRUE(list);
    // NumLooks fixes the length at 3, whatever entries follow. XT.Full at index 3 is one past the
    // end and at -1 before the start, so neither changes the list.
    ASSERT_EQ(list->GetCount(), 3u);
    ASSERT_TRUE(*list->GetAt(0));
    EXPECT_EQ((*list->GetAt(0))->GetBase(), full);
    ASSERT_TRUE(*list->GetAt(1));
    const RCPtr<LLookDescriptorBase>& taken = (*list->GetAt(1))->GetBase();
    EXPECT_NE(taken, existing);
    EXPECT_EQ(taken->GetName(), WString(L"XT.Taken"));
    ASSERT_TRUE(taken->GetClientPart());
    EXPECT_EQ(taken->GetClientPart()->GetGeometry().offsetLeft, 9);
    EXPECT_FALSE(*list->GetAt(2));
}

TEST_F(XmlSkinStorageTest, SubControlsWithoutAParentSkinAreLeftOutWithTheirChildren) {
    // Neither misplaced control is an error: each has a Class and is just skipped. The stray one
    // stands outside a skin, and "Early" comes before the Skin element of the panel that should
    // hold it.
    ASSERT_EQ(LoadSkins(std::string(kSharedItems) + R"(
      <SubControl Class="Stray" Name="Top"><Colorizer Name="XT.Inside" ColorType="Solid" Color="FF"/></SubControl>
      <Skin Name="Main"><SubControl Class="Panel" Name="P"><SubControl Class="Knob" Name="Early"/>
        <Skin Name="Plain"/><SubControl Class="Knob" Name="Late"/></SubControl></Skin>)"),
              S_OK);
    // Skipping covers the whole element, so the colorizer inside the stray control is not
    // registered either.
    EXPECT_FALSE(LColorizer::Registry().FindByName(L"XT.Inside"));
    const RCPtr<LControlDescriptor> panel = Control(0);
    ASSERT_TRUE(panel);
    const auto& children = *panel->GetSkinDescriptor()->GetSubControls();
    // "Late" follows the panel's Skin element and is kept.
    ASSERT_EQ(children.GetCount(), 1u);
    EXPECT_EQ((*children.GetAt(0))->GetName(), WString(L"Late"));
}

// ---- Malformed documents ------------------------------------------------------------

TEST_F(XmlSkinStorageTest, ABadSubControlStopsTheDocumentAndKeepsNothingOfIt) {
    ASSERT_EQ(LoadSkins(std::string(kSharedItems) + R"(<Skin Name="Kept"/>)"), S_OK);
    // Includes the items of the first document, which have to survive the failure of the second.
    const std::vector<uint32_t> before = RegistrySizes();
    // The bad element comes while a look definition is open.
    EXPECT_EQ(LoadSkins(R"(
      <Application Name="Broken"/>
      <Colorizer Name="XT.Blue" ColorType="Solid" Color="FF0000FF"/>
      <Part Name="XT.BlueFace" Width="1" Height="1" ResizeType="Tile" ColorizerName="XT.Blue"/>
      <Looks><Look Name="XT.Open"><ClientPart Name="XT.BlueFace" OffsetLeft="0" OffsetTop="0" OffsetRight="0"
        OffsetBottom="0"/>
      <Skin Name="Lost"><SubControl Class="Knob" Name="Fine"><Skin Name="P"/></SubControl>
        <SubControl Name="NoClass"/></Skin></Look></Looks>)"),
              E_FAIL);
    // The message carries the reason, the function and, as checked next, the source file name.
    EXPECT_NE(m_storage->GetLastError().find("Runtime Error : Bad Subcontrol Element : "
                                             "TQ::XmlSkinStorageBackend::XMLStartElement"),
              std::string::npos)
        << m_storage->GetLastError();
    EXPECT_NE(m_storage->GetLastError().find("XMLSkinStorageBackend.cpp"), std::string::npos);
    // The root that remains is "Kept". "Lost" was already open with a finished control in it when
    // the error came.
    EXPECT_EQ(m_storage->GetAppSkins().GetCount(), 1u);
    EXPECT_EQ(m_storage->GetApplicationName(), WString(L"Corda One"));
    // The colorizer, the part and the controls read before the error are registered no longer, and
    // nothing of the first document went with them.
    EXPECT_EQ(RegistrySizes(), before);
    EXPECT_FALSE(LLookDescriptorBase::Find(L"XT.Open", false));
    // The pending-look slot is clear: look entries can be made again.
    EXPECT_FALSE(LLookDescriptor::PendingLook());
    // XT.Face of the first document is still there to build on. No handle to the new look is kept,
    // so it is gone after this statement and does not disturb the count in TearDown.
    EXPECT_TRUE(LLookDescriptor::Create(LLookDescriptorBase::CreateNamed(
        L"XT.After", LDockedPart::Create(LVisualPartDescriptor::FindByName(L"XT.Face", false), {}), nullptr,
        nullptr)));

    // The storage goes on: the next document reads and finds the first's names.
    ASSERT_EQ(LoadSkins(R"(<Skin Name="Next"><SubControl Class="Knob" Name="K"/></Skin>)"), S_OK);
    EXPECT_EQ(m_storage->GetAppSkins().GetCount(), 2u);
}

TEST_F(XmlSkinStorageTest, MalformedDocumentsFailWithTheirReason) {
    // The documents fail at different points: before an element is read, at the end of the input,
    // within an element, and at limits of the storage itself. The list of two billion looks is
    // refused by its stated size.
    struct Case {
        std::string document;
        const char* reason;
    } const cases[] = {
        {"", "no element found"},
        {"<Skins><Skin Name=\"A\"></Skins>", "mismatched tag"},
        {"<Skins><Colorizer Name=\"XT.A\" ColorType=\"Solid\" Color=\"FF\"/>", "no element found"},
        {"<Skins>" + std::string(300, ' ') + "<a x=\"1\" x=\"2\"/></Skins>", "duplicate attribute"},
        {"<Skins><LookList Name=\"XT.Huge\" NumLooks=\"2000000000\"/></Skins>", "Bad LookList Element"},
        {[] {
             // Leaves 300 elements open. The document would fail at its end as well, but the limit
             // of 256 levels is met first and has to be the reason given.
             std::string deep;
             for (int i = 0; i < 300; ++i)
                 deep += "<n>";
             return "<Skins>" + deep;
         }(),
         "nested deeper than 256 levels"},
    };
    const std::vector<uint32_t> before = RegistrySizes();
    // One storage takes all the documents in turn, so each failure must also leave it fit for the
    // next load.
    for (const Case& c : cases) {
        EXPECT_EQ(m_storage->LoadSkins(Write("Bad.xml", c.document)), E_FAIL) << c.reason;
        EXPECT_NE(m_storage->GetLastError().find(c.reason), std::string::npos) << m_storage->GetLastError();
        EXPECT_EQ(m_storage->GetAppSkins().GetCount(), 0u);
        // In the third document a colorizer is read before the input ends, and it must not stay
        // registered.
        EXPECT_EQ(RegistrySizes(), before) << c.reason;
    }
}

// Loads mutated copies of a complete skins document: each load finishes or
// fails, a failed one keeps nothing, and once the storage is gone every
// registry is as it was and no look definition is open.
TEST_F(XmlSkinStorageTest, MutatedDocumentsLoadOrFailCleanly) {
    const void* data = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(LoadResourceData(L"APP_SKINS", L"TQXML", data, size), S_OK);
    // Copied into a string, since the mutations need text they can change and each round starts
    // again from the whole document.
    const std::string original(static_cast<const char*>(data), size);
    // Pieces likely to upset the reader: markup characters, a control without a Class, a look
    // opened or closed out of place, an entity, and the byte C3, which starts a two-byte UTF-8
    // character and is invalid without its second byte.
    const std::string pieces[] = {
        "<",       ">",     "\"",  "/", "=", "<SubControl Name=\"x\"/>", "<Look Name=\"Test.Knob.Normal\">",
        "</Look>", "&amp;", "\xC3"};
    // A fixed seed gives the same numbers on each run, so a round that fails can be repeated.
    std::mt19937 random(20261214);
    int failed = 0;
    for (int round = 0; round < 200; ++round) {
        std::string document = original;
        // One to three changes a round, which leaves some documents readable.
        for (int changes = 1 + static_cast<int>(random() % 3); changes > 0; --changes) {
            const size_t at = random() % document.size();
            switch (random() % 3) {
            case 0:
                // Removes 1 to 40 bytes, or fewer near the end, where erase stops at the last
                // character.
                document.erase(at, 1 + random() % 40);
                break;
            case 1:
                document.insert(at, pieces[random() % std::size(pieces)]);
                break;
            default:
                // Repeats up to 80 bytes of the document at another place. The substr call makes a
                // copy first, so the insertion does not read from the text it is moving.
                document.insert(at, document.substr(random() % document.size(), 1 + random() % 80));
                break;
            }
            // The next change takes a remainder by the length, which must not be zero. A lone "<"
            // is also a malformed document of its own.
            if (document.empty())
                document = "<";
        }
        // Taken before this round's storage is made and compared after the inner block has
        // destroyed it. The fixture's own storage loads nothing in this test.
        const std::vector<uint32_t> before = RegistrySizes();
        {
            XmlSkinStorageBackend storage(L"Mutant", m_noWorkspace);
            storage.SetSourcePath(L"::");
            const WString path = Write("Mutant.xml", document);
            const HRESULT result = storage.LoadSkins(path);
            if (FAILED(result)) {
                ++failed;
                EXPECT_EQ(storage.GetAppSkins().GetCount(), 0u);
                EXPECT_FALSE(storage.GetLastError().empty());
            }
            // A second document that fails keeps what the first read.
            const uint32_t roots = storage.GetAppSkins().GetCount();
            // This document lacks its closing tag, so it fails in each round, whether the mutated
            // one before it was read or not.
            EXPECT_EQ(storage.LoadSkins(Write("Broken.xml", "<Skins><Skin Name=\"B\"/>")), E_FAIL);
            EXPECT_EQ(storage.GetAppSkins().GetCount(), roots);
            // Checked while the storage is still alive: a failed load has to clear the open look
            // itself and not leave that to the destructor. The assertion stops the test and prints
            // the document.
            ASSERT_FALSE(LLookDescriptor::PendingLook()) << document;
        }
        ASSERT_EQ(RegistrySizes(), before) << "round " << round << ": " << document;
    }
    // At least one round has to fail and one to succeed. Otherwise the mutations would be too weak
    // or too harsh to exercise both ways out.
    EXPECT_GT(failed, 0);
    EXPECT_LT(failed, 200);
}

} // namespace
} // namespace TQ
