/*
 * Checks how a skin model built in code is turned into JSON, first in memory and then as files on
 * disk. One fixture builds colorizers, parts, a frame, looks and skin definitions that refer to
 * each other, and the tests write single records or whole documents from it and compare exact text
 * or name lists. A derived fixture adds a temporary folder and saves whole applications into it.
 * Controls using the same skin definition share its looks and sub-controls, so a test that changes
 * panelSkin changes each application built from it. Registry counts taken before and after each
 * test show whether the model was released completely.
 */
#include "TQFramework/ControlBase/SkinStorage/JsonSkinWriter.h"

#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/ControlBase/Skin/tests/LookTestItems.h"
#include "testing/StringLists.h"
#include "testing/TempFolder.h"
#include "testing/ui/SkinModelFixture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace TQ {
namespace {

using Json = JsonSkinWriter::Json;
using Testing::TempFolder;

using LookTestItems::Docked;
using LookTestItems::kAllEdges;

// The bytes run alpha, red, green, blue, while the writer puts alpha last: 0x80FFFFFF is expected
// in a record as "#FFFFFF80".
RGBAColor Argb(uint32_t argb) {
    return RGBAColor().FromARGB(argb);
}

// A null base becomes a null entry, not a skipped one, so the position of each look in the list is
// kept. Looks({buttonLook, nullptr}) has two entries and is expected as ["Button_Normal",null].
RCPtr<LSkinDescriptor::LookList> Looks(std::initializer_list<RCPtr<LLookDescriptorBase>> bases) {
    RCPtr<LSkinDescriptor::LookList> list = LSkinDescriptor::LookList::Create();
    for (const RCPtr<LLookDescriptorBase>& base : bases)
        list->Add(base ? LLookDescriptor::Create(base) : nullptr);
    return list;
}

// The names of a shared array of a document, in order.
std::vector<std::string> NamesIn(const Json& document, const char* key, const char* nameKey = "name") {
    // With "class" as the name key the skin's name is appended, because a control definition is
    // told apart by both: class "Framework.Button" with skin "Button" gives "Framework.Button @
    // Button". A record lacking the key makes at() throw, which fails the test.
    std::vector<std::string> names;
    // An absent key gives an empty list just as an empty array does, so comparing the result with
    // an empty list does not tell the two apart.
    if (document.contains(key))
        for (const Json& record : document.at(key))
            names.push_back(
                record.at(nameKey).get<std::string>() +
                (std::string(nameKey) == "class" ? " @ " + record.at("skin").get<std::string>() : ""));
    return names;
}

bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

// The skin model of a small application, made in code: a button definition
// with two looks (one framed with a label), a panel definition holding two
// buttons, and a skin "Default" whose root control is a panel.
class JsonSkinWriterTest : public TQTest::SkinModelFixture {
protected:
    void SetUp() override {
        SkinModelFixture::SetUp();
        // Counted after the base fixture is ready and before the first item below is created, so
        // the numbers cover nothing that this fixture or a test body adds.
        m_registries = RegistrySizes();
        // Items are created from the bottom up, since each takes the ones it refers to as
        // arguments. Creation order differs from the sorted order expected in documents: Text is
        // made before Glow, and Fill before Edge and Face, so a writer that kept creation order
        // would fail the name lists.
        text =
            LColorizer::CreateNamed(L"Text", Argb(0xFFE0E0E0u), LColorizer::Solid, RGBAColor(), 0, 0, 0, 0);
        glow = LColorizer::CreateNamed(L"Glow", Argb(0x80FFFFFFu), LColorizer::RadialGradient,
                                       Argb(0x00FFFFFFu), 0.5f, 0.5f, 1.0f, 1.0f);
        fill = LVisualPartDescriptor::CreateNamed(L"Fill", text, {0, 0}, ResizeType::Stretch, 1.0f, {});
        edge = LVisualPartDescriptor::CreateNamed(L"Edge", glow, {1, 1}, ResizeType::Tile, 0.85f, {});
        // The four numbers are the location and size inside the image: x 0, y 10, width 26, height
        // 10. The mask has the same size at its own location 3, 4. The part has no colorizer, so
        // its record is expected without colorizer keys.
        face = LVisualPartDescriptor::CreateNamedFromImage(
            L"Face", ImageFileRef(L"/skins/Images/Face.png", 0, 10, 26, 10), ResizeType::Center, nullptr,
            1.0f, ImageFileRef(L"::MASK_PNG", 3, 4, 26, 10));
        RCPtrArray<LDockedPart, 1, 0> frameParts;
        // Docked to two edges only, which makes the record hold offsetLeft 1 and offsetBottom 2
        // and leave out the top and right offsets, although a 0 is passed for each.
        frameParts.Add(Docked(edge, LDockedPart::EdgeLeft | LDockedPart::EdgeBottom, 1, 0, 0, 2));
        frame = LNonClientList::CreateNamed(L"Frame", frameParts);
        // The fields left alone keep their defaults. Left and right become the pairs xRelOffset
        // [0.0,1.0] and xAbsOffset [2,-2]; top and bottom become yRelOffset [0.0,1.0] and
        // yAbsOffset [0,0].
        LLookTextDescriptor::Placement placement;
        placement.leftAbsolute = 2;
        placement.rightRelative = 1.0f;
        placement.rightAbsolute = -2;
        placement.xAlignment = 0.5f;
        placement.bottomRelative = 1.0f;
        // 0.15 has no exact float form. Widened to double it is written as 0.15000000596046448,
        // which is the number the expected text contains.
        placement.yAlignment = 0.15f;
        label = LLookTextDescriptor::Create(placement, fill);
        // Has neither frame nor text, so its record shows that both keys are left out when there
        // is nothing to write.
        panelLook = LLookDescriptorBase::CreateNamed(L"Panel", Docked(fill, kAllEdges), nullptr, nullptr);
        buttonLook = LLookDescriptorBase::CreateNamed(L"Button_Normal", Docked(face, kAllEdges, 1, 1, 1, 1),
                                                      frame, label);

        buttonSkin = LSkinDescriptor::Create(L"Button", L"Framework.Button", L"", L"", L"");
        buttonSkin->SetLookList(Looks({buttonLook, nullptr}));
        panelSkin = LSkinDescriptor::Create(L"Main", L"Framework.Panel", L"", L"", L"");
        panelSkin->SetLookList(Looks({panelLook}));
        panel = LControlDescriptor::Create(L"Framework.Panel", L"", nullptr);
        panel->SetSkinDescriptor(panelSkin);
        // The layout orders run against the order of insertion: "ok" goes in first with 2 and
        // "cancel" second with 1, so documents are expected to list "cancel" before "ok".
        AddChild(panel, L"Framework.Button", L"ok", buttonSkin, 2);
        AddChild(panel, L"Framework.Button", L"cancel", buttonSkin, 1);
    }
    // The members would otherwise live until the fixture object is destroyed, which is after
    // TearDown, and the count below would still include them. References held by locals of a test
    // body are already gone at this point. An item type added to the fixture has to be released
    // here too.
    void TearDown() override {
        panel = nullptr;
        panelSkin = buttonSkin = nullptr;
        panelLook = buttonLook = nullptr;
        label = nullptr;
        frame = nullptr;
        fill = edge = face = nullptr;
        text = glow = nullptr;
        // Fails when something still holds an item, for example a skin definition left in a
        // reference cycle by a test. The position of the differing number tells the kind, in the
        // order RegistrySizes lists them: a difference in the second one means a visual part.
        EXPECT_EQ(RegistrySizes(), m_registries);
        SkinModelFixture::TearDown();
    }

    // Covers the kinds of item that have a registry used here. Skin and control descriptors are
    // not counted themselves; a leaked one shows up through the looks and parts it keeps alive.
    static std::vector<uint32_t> RegistrySizes() {
        return {LColorizer::Registry().GetCount(), LVisualPartDescriptor::Registry().GetCount(),
                LDockedPart::Registry().GetCount(), LNonClientList::Registry().GetCount(),
                LLookDescriptorBase::Registry().GetCount()};
    }

    // A sub-control of parent using the definition skin, at layout order lOrder.
    static RCPtr<LControlDescriptor> AddChild(const RCPtr<LControlDescriptor>& parent,
                                              const wchar_t* className, const wchar_t* name,
                                              const RCPtr<LSkinDescriptor>& skin, int32_t lOrder = 0,
                                              bool external = false) {
        // The skin descriptor goes in before the storage flag, because the flag is set on what the
        // child returns as its skin descriptor. The sub-control ends up in the parent's skin
        // definition, so other controls using that definition have it as well.
        RCPtr<LControlDescriptor> child = LControlDescriptor::Create(className, name, parent.Get());
        child->SetSkinDescriptor(skin);
        RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor);
        layout->lOrder = lOrder;
        child->SetLayout(layout);
        child->GetSkinDescriptor()->SetStoredSeparately(external);
        parent->AddSubControl(child);
        return child;
    }

    // An application with one skin per name, each with the panel as its root
    // control "mainControl".
    RCPtr<LApplicationDescriptor> Application(std::initializer_list<const wchar_t*> skinNames) {
        // The roots all use panelSkin itself, so whatever a test did to it before this call, such
        // as adding sub-controls or replacing its looks, is part of each skin. Calling this with
        // two names gives two skins with the same content.
        LApplicationDescriptor::SkinList skins;
        for (const wchar_t* name : skinNames) {
            LAppSkin::ControlList controls;
            RCPtr<LControlDescriptor> root = LControlDescriptor::Create(L"Framework.Panel", L"", nullptr);
            root->SetOwner(L"mainControl", nullptr);
            root->SetSkinDescriptor(panelSkin);
            root->SetLayout(RCPtr<LLayoutDescriptor>(new LLayoutDescriptor));
            controls.Add(root);
            skins.Add(LAppSkin::Create(AppSkinName(name), nullptr, nullptr, controls));
        }
        return LApplicationDescriptor::Create(L"Writer test", skins);
    }

    RCPtr<LColorizer> text, glow;
    RCPtr<LVisualPartDescriptor> fill, edge, face;
    RCPtr<LNonClientList> frame;
    RCPtr<LLookTextDescriptor> label;
    RCPtr<LLookDescriptorBase> panelLook, buttonLook;
    RCPtr<LSkinDescriptor> buttonSkin, panelSkin;
    RCPtr<LControlDescriptor> panel;
    std::vector<uint32_t> m_registries;
};

// Comparing dumped text instead of values also pins the order of the keys and the spelling of
// numbers: 1.0 for a floating-point field, 1 for an integer one. Reordering keys in the writer
// breaks these cases even though the JSON would mean the same.
TEST_F(JsonSkinWriterTest, RecordsHaveTheirKeysInOrderAndLeaveDefaultsOut) {
    struct Case {
        Json record;
        const char* expected;
    };
    // Differs from a default font only in its overflow, so the expected record holds just the two
    // overflow keys.
    LFontDescriptor clipFont;
    clipFont.xOverflow = clipFont.yOverflow = LFontDescriptor::kOverflowClip;
    LFontDescriptor relative;
    relative.sizeIsRelative = true;
    relative.size = 1.5f;
    relative.family = L"Arial";
    relative.style = 1;
    relative.xOverflow = LFontDescriptor::kOverflowWrap;
    // The decoration is set to show that it does not reach the record: {"size":9.0} is all that is
    // expected.
    LFontDescriptor skinFont;
    skinFont.size = 9.0f;
    skinFont.decoration = L"never written";
    // Three variants of a limit that refers to a control by name. "Children" and "children" both
    // become the reference "children", while "Other" is written as given. A default limit, which
    // names no control, becomes "self".
    SizeLimitSpec children;
    children.toControl = true;
    children.referenceName = L"Children";
    SizeLimitSpec lowerChildren = children;
    lowerChildren.referenceName = L"children";
    SizeLimitSpec named = children;
    named.referenceName = L"Other";
    named.absOffset = 2.5;
    PositionSpec position;
    position.reference = PositionReference::Named;
    position.referenceName = L"title";
    position.anchor = 0.5f;
    position.docked = true;
    // For a control's font, inheriting from the parent is the default and is left out, so a
    // default font gives {} with true and {"inheritsFromParent":false} with false. A null font, by
    // contrast, is written as null, while null parameter and string tables become empty arrays.
    const Case cases[] = {
        {JsonSkinWriter::WriteColorizer(*text), R"({"name":"Text","color":"#E0E0E0FF","type":"solid"})"},
        {JsonSkinWriter::WriteColorizer(*glow),
         R"({"name":"Glow","color":"#FFFFFF80","type":"radialGradient","gradientEndColor":"#FFFFFF00",)"
         R"("gradientStartX":0.5,"gradientStartY":0.5,"gradientEndX":1.0,"gradientEndY":1.0})"},
        {JsonSkinWriter::WritePart(*fill),
         R"({"name":"Fill","width":0,"height":0,"resize":"stretch","colorizer":"Text","colorizerAlphaMod":1.0})"},
        {JsonSkinWriter::WritePart(*face),
         R"({"name":"Face","width":26,"height":10,"resize":"center","imageFile":"Face.png","imageLocX":0,)"
         R"("imageLocY":10,"maskFile":"MASK_PNG","maskLocX":3,"maskLocY":4})"},
        {JsonSkinWriter::WriteNonClientList(*frame),
         R"({"name":"Frame","parts":[{"name":"Edge","offsetLeft":1,"offsetBottom":2}]})"},
        {JsonSkinWriter::WriteDockedPart(*Docked(edge, kAllEdges, 1, 2, 3, 4)),
         R"({"name":"Edge","offsetLeft":1,"offsetTop":2,"offsetRight":3,"offsetBottom":4})"},
        {JsonSkinWriter::WriteLook(*LLookDescriptor::Create(panelLook)),
         R"({"name":"Panel","clientPart":{"name":"Fill","offsetLeft":0,"offsetTop":0,"offsetRight":0,)"
         R"("offsetBottom":0}})"},
        {JsonSkinWriter::WriteLook(*LLookDescriptor::Create(buttonLook)),
         R"({"name":"Button_Normal","clientPart":{"name":"Face","offsetLeft":1,"offsetTop":1,"offsetRight":1,)"
         R"("offsetBottom":1},"nonClientList":"Frame","text":{"xAlignment":0.5,"xRelOffset":[0.0,1.0],)"
         R"("xAbsOffset":[2,-2],"yAlignment":0.15000000596046448,"yRelOffset":[0.0,1.0],"yAbsOffset":[0,0],)"
         R"("part":"Fill"}})"},
        {JsonSkinWriter::WriteLookList(Looks({buttonLook, nullptr}).Get()), R"(["Button_Normal",null])"},
        {JsonSkinWriter::WriteSkinFont(nullptr), "null"},
        {JsonSkinWriter::WriteSkinFont(LFontDescriptor::Create().Get()), "{}"},
        {JsonSkinWriter::WriteSkinFont(&skinFont), R"({"size":9.0})"},
        {JsonSkinWriter::WriteControlFont(LFontDescriptor(), true), "{}"},
        {JsonSkinWriter::WriteControlFont(LFontDescriptor(), false), R"({"inheritsFromParent":false})"},
        {JsonSkinWriter::WriteControlFont(clipFont, true), R"({"xOverflow":"clip","yOverflow":"clip"})"},
        {JsonSkinWriter::WriteControlFont(relative, true),
         R"({"sizeIsRelative":true,"family":"Arial","size":1.5,"style":1,"xOverflow":"wrap"})"},
        {JsonSkinWriter::WriteSizeLimit(SizeLimitSpec()),
         R"({"reference":"self","relOffset":0.0,"absOffset":0.0})"},
        {JsonSkinWriter::WriteSizeLimit(children),
         R"({"reference":"children","relOffset":0.0,"absOffset":0.0})"},
        {JsonSkinWriter::WriteSizeLimit(lowerChildren),
         R"({"reference":"children","relOffset":0.0,"absOffset":0.0})"},
        {JsonSkinWriter::WriteSizeLimit(named), R"({"reference":"Other","relOffset":0.0,"absOffset":2.5})"},
        {JsonSkinWriter::WritePosition(position),
         R"({"anchor":0.5,"docked":true,"reference":"title","relOffset":0.0,"absOffset":0.0})"},
        {JsonSkinWriter::WriteSize(SizeSpec()), R"({"reference":"self","relOffset":0.0,"absOffset":0.0})"},
        {JsonSkinWriter::WriteCreateParams(nullptr), "[]"},
        {JsonSkinWriter::WriteStringTable(nullptr), "[]"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.record.dump(), c.expected);
}

TEST_F(JsonSkinWriterTest, TablesKeepEveryEntryHelpAndLanguage) {
    // Both the ids and the languages are given out of order, B.TITLE before A_HELP and 9 before 7,
    // while the expected text has them ascending. An entry without help keeps the key with an
    // empty text instead of dropping it.
    StringTableEntryMap entries;
    entries[L"B.TITLE"].texts = {{9, L"Title"}, {7, L"Titel"}};
    entries[L"A_HELP"].help = L"Shown as help";
    entries[L"A_HELP"].texts = {{9, L"Ä"}};
    const RCPtr<LStringTable> table(new LStringTable(entries));
    EXPECT_EQ(
        JsonSkinWriter::WriteStringTable(table.Get()).dump(),
        R"([{"id":"A_HELP","help":"Shown as help","strings":[{"lcid":9,"text":"Ä"}]},)"
        R"({"id":"B.TITLE","help":"","strings":[{"lcid":7,"text":"Titel"},{"lcid":9,"text":"Title"}]}])");

    // The type names are translated: Boolean becomes "bool", Integer "integer", Real "real" and
    // String "string". The value stays the text it was, so 3 is written as "3" and True keeps its
    // capital letter.
    CreateParamMap params;
    params[L"NOT_FOCUSABLE"] = {L"True", L"Boolean"};
    params[L"COUNT"] = {L"3", L"Integer"};
    params[L"GAIN"] = {L"0.5", L"Real"};
    params[L"TITLE"] = {L"x", L"String"};
    EXPECT_EQ(
        JsonSkinWriter::WriteCreateParams(LCreateParamTable::Create(params).Get()).dump(),
        R"([{"id":"COUNT","type":"integer","value":"3"},{"id":"GAIN","type":"real","value":"0.5"},)"
        R"({"id":"NOT_FOCUSABLE","type":"bool","value":"True"},{"id":"TITLE","type":"string","value":"x"}])");
}

TEST_F(JsonSkinWriterTest, TheTextIsTabIndentedUnescapedUtf8WithoutAFinalLineBreak) {
    // Each member covers one formatting rule: letters outside ASCII stay as they are, an empty
    // array stays on one line, and a filled one gets a line per element. The integer 1 has no
    // fraction, while 306.0 keeps its ".0".
    Json document = Json::object();
    document["name"] = "Grüße";
    document["empty"] = Json::array();
    document["list"] = Json::array({1, 0.15f, 306.0});
    EXPECT_EQ(JsonSkinWriter::ToText(document),
              "{\n\t\"name\": \"Grüße\",\n\t\"empty\": [],\n\t\"list\": [\n\t\t1,\n"
              "\t\t0.15000000596046448,\n\t\t306.0\n\t]\n}");
    // The bytes 0xFF and 0xFE never occur in UTF-8. The library refuses them while dumping, and
    // ToText has to pass that exception on to its caller instead of returning a damaged text.
    Json broken = Json::object();
    broken["name"] = std::string("\xFF\xFE");
    EXPECT_THROW(JsonSkinWriter::ToText(broken), nlohmann::json::type_error);
}

TEST(JsonSkinWriterTexts, ImageReferencesAreBareFileNames) {
    // Everything up to the last separator goes, where slash, backslash and the colon of a drive
    // all count, and so does the leading "::" of a resource name. A path that ends in a separator
    // leaves an empty name.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {
        {L"::LOGO_PNG", L"LOGO_PNG"},
        {L"D:\\work\\Images\\a.png", L"a.png"},
        {L"a.png", L"a.png"},
        {L"C:a.png", L"a.png"},
        {L"/skins/Images/b.png", L"b.png"},
        {L"folder/", L""},
        {L"\\\\server\\share\\c.png", L"c.png"},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(JsonSkinWriter::ImageFileReference(name), WString(expected)) << WString(name);
}

TEST(JsonSkinWriterTexts, SafeFileNamesReplaceTheNineCharacters) {
    EXPECT_EQ(JsonSkinWriter::MakeSafeFileName(L"Button:normal"), WString(L"Button#normal"));
    // Each of the nine characters is replaced one for one: nine of them followed by x give nine #
    // and the x. The length is kept, but the original name cannot be recovered from the result.
    EXPECT_EQ(JsonSkinWriter::MakeSafeFileName(L"<>:\"/\\|?*x"), WString(L"#########x"));
    // Dots are not among the replaced characters, so class names, which are used as folder names,
    // come through unchanged.
    EXPECT_EQ(JsonSkinWriter::MakeSafeFileName(L"Framework.Button"), WString(L"Framework.Button"));
}

TEST_F(JsonSkinWriterTest, AnApplicationDocumentHoldsExactlyWhatItsControlsReach) {
    // Items nobody reaches stay out.
    const RCPtr<LColorizer> unused =
        LColorizer::CreateNamed(L"Unused", Argb(0xFF010203u), LColorizer::Solid, RGBAColor(), 0, 0, 0, 0);
    TempFolder folder;
    // The unused colorizer is still held by its pointer while the document is written. It is
    // therefore in the registry, and only a writer that follows references from the controls
    // leaves it out.
    const RCPtr<LApplicationDescriptor> application = Application({L"Default"});
    JsonSkinWriter writer(folder.Path().c_str(), JsonSkinWriter::kCollectExternal, nullptr);
    const Json document = writer.WriteApplication(application.Get());

    // Iterating collects the keys in document order, so the comparison checks their sequence as
    // well as their presence. The shared arrays come before the controls and skins that name their
    // entries.
    std::vector<std::string> keys;
    for (const auto& [key, value] : document.items())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "name", "locales", "colorizers", "parts",
                                              "nonClientLists", "looks", "controls", "skins"}));
    EXPECT_EQ(document.at("version"), 1);
    EXPECT_EQ(document.at("locales").dump(), "[9]");
    EXPECT_EQ(NamesIn(document, "colorizers"), (std::vector<std::string>{"Glow", "Text"}));
    EXPECT_EQ(NamesIn(document, "parts"), (std::vector<std::string>{"Edge", "Face", "Fill"}));
    EXPECT_EQ(NamesIn(document, "nonClientLists"), (std::vector<std::string>{"Frame"}));
    EXPECT_EQ(NamesIn(document, "looks"), (std::vector<std::string>{"Button_Normal", "Panel"}));
    // The button definition is used by two sub-controls but listed once. The entries are in order
    // of class and skin, which is what makes index 1 the panel and index 0 the button below.
    EXPECT_EQ(NamesIn(document, "controls", "class"),
              (std::vector<std::string>{"Framework.Button @ Button", "Framework.Panel @ Main"}));
    // The panel's entry lists its sub-controls in their order (lOrder, name).
    const Json& panelEntry = document.at("controls").at(1);
    EXPECT_EQ(NamesIn(panelEntry, "subControls"), (std::vector<std::string>{"cancel", "ok"}));
    EXPECT_EQ(panelEntry.at("lookList").dump(), R"(["Panel"])");
    // A definition without sub-controls leaves the key out of its record; it does not write an
    // empty array.
    EXPECT_EQ(document.at("controls").at(0).count("subControls"), 0u);
    // A skin with a root control, no suffixes, font or string table.
    EXPECT_EQ(document.at("skins").size(), 1u);
    const Json& skin = document.at("skins").at(0);
    // Only "name" and "subControls" may be there. The count makes an additional key fail even
    // though the lines below do not look for one.
    EXPECT_EQ(skin.size(), 2u);
    EXPECT_EQ(skin.at("name"), "Default");
    EXPECT_EQ(NamesIn(skin, "subControls"), (std::vector<std::string>{"mainControl"}));
    const Json& root = skin.at("subControls").at(0);
    std::vector<std::string> rootKeys;
    for (const auto& [key, value] : root.items())
        rootKeys.push_back(key);
    // A new descriptor's font clips on both axes and is its own.
    EXPECT_EQ(rootKeys, (std::vector<std::string>{"name", "class", "skin", "layout", "font"}));
    EXPECT_EQ(root.at("font").dump(),
              R"({"inheritsFromParent":false,"xOverflow":"clip","yOverflow":"clip"})");
    // Unlike a font, a layout is written in full, defaults included. The text therefore also pins
    // the values of a new LLayoutDescriptor, such as the size offsets 16 for x and 40 for y, and
    // changing one of those means changing this text.
    EXPECT_EQ(
        root.at("layout").dump(),
        R"({"clip":true,"zOrder":0,"lOrder":0,"tabStop":0,"visible":true,"xPlacement":{"position":)"
        R"({"anchor":0.0,"docked":false,"reference":"client","relOffset":0.0,"absOffset":0.0},"size":)"
        R"({"reference":"self","relOffset":0.0,"absOffset":16.0},"minSize":{"reference":"self",)"
        R"("relOffset":0.0,"absOffset":0.0},"maxSize":{"reference":"self","relOffset":0.0,"absOffset":0.0}},)"
        R"("yPlacement":{"position":{"anchor":0.0,"docked":false,"reference":"client","relOffset":0.0,)"
        R"("absOffset":0.0},"size":{"reference":"self","relOffset":0.0,"absOffset":40.0},"minSize":)"
        R"({"reference":"self","relOffset":0.0,"absOffset":0.0},"maxSize":{"reference":"self",)"
        R"("relOffset":0.0,"absOffset":0.0}}})");
    // Writing created no file: no skin of its own, nothing stored externally.
    EXPECT_TRUE(Testing::FolderEntries(folder.Path()).empty());
}

TEST_F(JsonSkinWriterTest, SharedArraysFollowCodeUnitOrder) {
    // Identity names ("*...") before letters, upper case before lower case.
    const RCPtr<LColorizer> automatic =
        LColorizer::FindOrCreate(Argb(0x01000000u), LColorizer::Solid, RGBAColor(), 0, 0, 0, 0);
    const RCPtr<LColorizer> lower =
        LColorizer::CreateNamed(L"dim", Argb(0xFF101010u), LColorizer::Solid, RGBAColor(), 0, 0, 0, 0);
    const RCPtr<LColorizer> upper =
        LColorizer::CreateNamed(L"Zed", Argb(0xFF202020u), LColorizer::Solid, RGBAColor(), 0, 0, 0, 0);
    RCPtrArray<LDockedPart, 1, 0> parts;
    // The three are added in an order that is neither the expected one nor its reverse, so the
    // result cannot come from the order in which the parts are visited.
    for (const RCPtr<LColorizer>& colorizer : {lower, automatic, upper})
        parts.Add(
            Docked(LVisualPartDescriptor::FindOrCreate(colorizer, {1, 1}, ResizeType::Stretch, 1.0f, {}),
                   LDockedPart::EdgeLeft));
    const RCPtr<LNonClientList> list = LNonClientList::FindOrCreate(parts);
    // The look brings in Text through fill and the three colorizers of the list. Glow comes from
    // the frame of the button look, which makes five in all.
    const RCPtr<LLookDescriptorBase> look =
        LLookDescriptorBase::FindOrCreate(Docked(fill, kAllEdges), list, nullptr);
    const RCPtr<LSkinDescriptor> skin = LSkinDescriptor::Create(L"Odd", L"Framework.Label", L"", L"", L"");
    skin->SetLookList(Looks({look}));
    AddChild(panel, L"Framework.Label", L"label", skin);

    JsonSkinWriter writer(L"", 0, nullptr);
    const Json document = writer.WriteControlSkinDocument(panel->GetSkinDescriptor().Get());
    const std::vector<std::string> colorizers = NamesIn(document, "colorizers");
    // An assertion that ends the test, because the next lines read element 0 and step past
    // begin().
    ASSERT_EQ(colorizers.size(), 5u);
    // Only the leading star of the automatic name is checked, not the text after it. Its code unit
    // 0x2A lies below the letters, and "Z" (0x5A) lies below "d" (0x64), which puts Zed before
    // dim.
    EXPECT_EQ(colorizers[0].substr(0, 1), "*");
    EXPECT_EQ(std::vector<std::string>(colorizers.begin() + 1, colorizers.end()),
              (std::vector<std::string>{"Glow", "Text", "Zed", "dim"}));
    // Framework.Panel @ Main is absent because the document is itself that definition. It appears
    // among the controls only when a sub-control uses it again, as in the test of a definition
    // that holds itself.
    EXPECT_EQ(NamesIn(document, "controls", "class"),
              (std::vector<std::string>{"Framework.Button @ Button", "Framework.Label @ Odd"}));
    // A control skin document: its own look list and sub-controls, always.
    EXPECT_EQ(document.at("lookList").dump(), R"(["Panel"])");
    // The label was added last but has layout order 0, ahead of cancel with 1 and ok with 2.
    EXPECT_EQ(NamesIn(document, "subControls"), (std::vector<std::string>{"label", "cancel", "ok"}));
}

TEST_F(JsonSkinWriterTest, ExternalControlSkinsAreGatheredOnlyWhenAsked) {
    const RCPtr<LSkinDescriptor> dialSkin =
        LSkinDescriptor::Create(L"Dial", L"Framework.Dial", L"", L"", L"");
    dialSkin->SetLookList(Looks({panelLook}));
    // Layout order 0 places the dial before the two buttons, so it is the entry at index 0 in the
    // check of "storage".
    AddChild(panel, L"Framework.Dial", L"dial", dialSkin, 0, true);
    // Run once without and once with the flag on the same model. The flag decides whether the
    // definition of the external skin joins the shared array: no entry for 0, exactly one for
    // kCollectExternal.
    for (const uint32_t flags : {0u, JsonSkinWriter::kCollectExternal}) {
        JsonSkinWriter writer(L"", flags, nullptr);
        const Json document = writer.WriteControlSkinDocument(panel->GetSkinDescriptor().Get());
        const std::vector<std::string> controls = NamesIn(document, "controls", "class");
        EXPECT_EQ(std::count(controls.begin(), controls.end(), "Framework.Dial @ Dial"), flags ? 1 : 0);
        // The entry says where the skin is either way.
        EXPECT_EQ(document.at("subControls").at(0).at("storage"), "external");
    }
}

TEST_F(JsonSkinWriterTest, AControlWithoutASkinDescriptorHasNoLooksOrChildren) {
    const RCPtr<LControlDescriptor> bare =
        LControlDescriptor::Create(L"Framework.Bare", L"bare", panel.Get());
    // Added directly and not through AddChild, which sets a skin descriptor on the child and then
    // uses it.
    panel->AddSubControl(bare);
    JsonSkinWriter writer(L"", 0, nullptr);
    const Json document = writer.WriteControlSkinDocument(panel->GetSkinDescriptor().Get());
    // Framework.Bare sorts before Framework.Button, since "a" comes before "u", so it is the first
    // entry.
    const Json& entry = document.at("controls").at(0);
    EXPECT_EQ(entry.dump(), R"({"class":"Framework.Bare","skin":"","lookList":[]})");
}

TEST_F(JsonSkinWriterTest, ADefinitionThatHoldsItselfIsWrittenOnce) {
    // The nested control uses the definition it is placed in, so following sub-controls leads back
    // to the start. The writer has to recognise a definition it has already visited, or collecting
    // would not end.
    AddChild(panel, L"Framework.Panel", L"nested", panelSkin);
    JsonSkinWriter writer(L"", 0, nullptr);
    const Json document = writer.WriteControlSkinDocument(panel->GetSkinDescriptor().Get());
    EXPECT_EQ(NamesIn(document, "controls", "class"),
              (std::vector<std::string>{"Framework.Button @ Button", "Framework.Panel @ Main"}));
    // The list holds the control that holds the list: taken out again.
    RCPtr<LControlDescriptor> removed;
    // As long as the cycle stands, releasing the fixture's members does not free the definition.
    // Its looks and parts would stay registered and the count in TearDown would differ.
    panel->RemoveSubControl(static_cast<uint32_t>(panelSkin->IndexOfSubControl(L"nested")), removed);
}

TEST_F(JsonSkinWriterTest, ALookIsWrittenAsItsDefinitionWhateverAControlOverrides) {
    LLookTextDescriptor::Placement moved;
    moved.xAlignment = 1.0f;
    // Used by nothing but the override text, so finding its name later can only mean that an
    // override was followed.
    const RCPtr<LVisualPartDescriptor> overridePart =
        LVisualPartDescriptor::CreateNamed(L"OverrideOnly", text, {2, 2}, ResizeType::Stretch, 1.0f, {});
    const RCPtr<LLookTextDescriptor> overrideText = LLookTextDescriptor::Create(moved, overridePart);
    const RCPtr<LLookDescriptor> look = LLookDescriptor::Create(buttonLook);
    // Taken before any override is set; the later results are compared with this record.
    const Json definition = JsonSkinWriter::WriteLook(*look);
    ASSERT_EQ(definition.at("text").at("part"), "Fill");
    // A text override, "no text" as an override, and the other two: the
    // look other controls name is written as it is defined.
    const RCPtr<LDockedPart> inset = LDockedPart::Create(edge, LDockedPart::Geometry());
    // The default text stands for "no text". It is tried as well because a writer that looked at
    // the override would drop the "text" key in this case, while the first one would change the
    // alignment and the part.
    for (const RCPtr<LLookTextDescriptor>& overriding : {overrideText, LLookTextDescriptor::Default()}) {
        look->SetComponents(inset, LNonClientList::Default(), overriding);
        EXPECT_EQ(JsonSkinWriter::WriteLook(*look), definition);
    }
    // A look without text writes none, whatever the override.
    const RCPtr<LLookDescriptor> plain = LLookDescriptor::Create(panelLook);
    // The opposite direction: the definition has no text, and an override that has one must not
    // add it.
    plain->SetComponents(nullptr, nullptr, overrideText);
    EXPECT_EQ(JsonSkinWriter::WriteLook(*plain).count("text"), 0u);
    // Nothing only an override reaches joins the document.
    look->SetComponents(nullptr, nullptr, overrideText);
    RCPtr<LSkinDescriptor::LookList> list = LSkinDescriptor::LookList::Create();
    list->Add(look);
    SkinNameIndex index;
    // The index is filled in two steps: the looks are added first, then the items they refer to
    // are collected. The lookups by name below rely on both having run.
    index.AddLooks(list.Get());
    index.CollectReferencedItems();
    // Here Fill is reached only through the label of the button look, whose client part is Face
    // and whose frame uses Edge. Finding it shows that the text's part is followed in the
    // definition.
    EXPECT_NE(index.FindPart(L"Fill"), nullptr);
    EXPECT_EQ(index.FindPart(L"OverrideOnly"), nullptr);
}

// ---- Saving ----------------------------------------------------------------

class JsonSkinSaveTest : public JsonSkinWriterTest {
protected:
    std::string AppSkins() const { return m_folder / "AppSkins"; }
    // Saves into the folder of the current test, with the descriptor expected as
    // AppSkins/Application.dsc below it. External skins are collected, and failAt lets a test make
    // the write fail at a chosen point.
    HRESULT Save(const RCPtr<LApplicationDescriptor>& application,
                 Platform::WriteFailPoint failAt = Platform::WriteFailPoint::None) {
        return JsonSkinWriter::SaveApplicationFiles(application, m_folder.Path().c_str(), L"Application.dsc",
                                                    JsonSkinWriter::kCollectExternal, failAt);
    }
    // Parsing throws on text that is not valid JSON, so a damaged or incomplete file fails the
    // test here.
    Json ReadDocument(const std::string& path) const { return Json::parse(Testing::ReadText(path)); }

    TempFolder m_folder;
};

TEST_F(JsonSkinSaveTest, TheEditorsSkinGoesToAFileOfItsOwn) {
    // The third name differs from the second only in case. It is expected to stay in the main
    // document, so the name of the editor's skin is matched exactly.
    const RCPtr<LApplicationDescriptor> application =
        Application({L"Default", L"Framework.Skinning", L"framework.skinning"});
    ASSERT_EQ(Save(application), S_OK);
    const Json document = ReadDocument(AppSkins() + "/Application.dsc");
    EXPECT_EQ(NamesIn(document, "skins"), (std::vector<std::string>{"Default", "framework.skinning"}));
    const std::string skinFile = m_folder / "SharedComponents/Skins/Framework.Skinning.appskin";
    ASSERT_TRUE(Exists(skinFile));
    const Json skin = ReadDocument(skinFile);
    std::vector<std::string> keys;
    for (const auto& [key, value] : skin.items())
        keys.push_back(key);
    // The file has its own shared arrays, so the names used in its sub-controls can be looked up
    // without the main document. Neither the application's locales nor a "name" key is expected in
    // it.
    EXPECT_EQ(keys, (std::vector<std::string>{"version", "colorizers", "parts", "nonClientLists", "looks",
                                              "controls", "subControls"}));
}

TEST_F(JsonSkinSaveTest, ExternalControlSkinsGetOneFileEachUnderASafeName) {
    const RCPtr<LSkinDescriptor> knobSkin =
        LSkinDescriptor::Create(L"Button:normal", L"Framework.Button", L"", L"", L"");
    knobSkin->SetLookList(Looks({buttonLook}));
    // Two instances of one external skin, and one reached only through it.
    const RCPtr<LSkinDescriptor> innerSkin =
        LSkinDescriptor::Create(L"Inner", L"Framework.Dial", L"", L"", L"");
    innerSkin->SetLookList(Looks({panelLook}));
    // Serves only to put the "inner" sub-control into knobSkin. It is not part of the application;
    // both knobs get the child through the definition they share with it.
    const RCPtr<LControlDescriptor> knobDefinition =
        LControlDescriptor::Create(L"Framework.Button", L"", nullptr);
    knobDefinition->SetSkinDescriptor(knobSkin);
    AddChild(knobDefinition, L"Framework.Dial", L"inner", innerSkin, 0, true);
    AddChild(panel, L"Framework.Button", L"knob1", knobSkin, 3, true);
    AddChild(panel, L"Framework.Button", L"knob2", knobSkin, 4, true);
    const RCPtr<LApplicationDescriptor> application = Application({L"Default"});
    ASSERT_EQ(Save(application), S_OK);

    // One folder per class that has an external skin. Framework.Panel has none because its skin is
    // stored in the document, and Framework.Dial is there although the dial is reached only
    // through the knob.
    EXPECT_EQ(Testing::FolderEntries(AppSkins()),
              (std::vector<std::string>{"Application.dsc", "Framework.Button", "Framework.Dial"}));
    // knob1 and knob2 use the same skin and lead to a single file. The colon of "Button:normal" is
    // replaced in the file name.
    EXPECT_EQ(Testing::FolderEntries(AppSkins() + "/Framework.Button"),
              (std::vector<std::string>{"Button#normal.skn"}));
    EXPECT_EQ(Testing::FolderEntries(AppSkins() + "/Framework.Dial"),
              (std::vector<std::string>{"Inner.skn"}));
    const Json document = ReadDocument(AppSkins() + "/Application.dsc");
    // The skin name keeps its colon inside the document; only the file name is changed. Both
    // external definitions are listed because Save passes kCollectExternal.
    EXPECT_EQ(NamesIn(document, "controls", "class"),
              (std::vector<std::string>{"Framework.Button @ Button", "Framework.Button @ Button:normal",
                                        "Framework.Dial @ Inner", "Framework.Panel @ Main"}));
    // The control skin file leaves out what is stored on its own.
    const Json knob = ReadDocument(AppSkins() + "/Framework.Button/Button#normal.skn");
    EXPECT_EQ(NamesIn(knob, "controls", "class"), std::vector<std::string>{});
    EXPECT_EQ(knob.at("lookList").dump(), R"(["Button_Normal"])");
    // The external child is still named as a sub-control, so a reader of this file learns that it
    // exists even though its definition is not included.
    EXPECT_EQ(NamesIn(knob, "subControls"), (std::vector<std::string>{"inner"}));
}

TEST_F(JsonSkinSaveTest, SavingTwiceWritesTheSameBytes) {
    const RCPtr<LApplicationDescriptor> application = Application({L"Default", L"Framework.Skinning"});
    ASSERT_EQ(Save(application), S_OK);
    const std::string first = Testing::ReadText(AppSkins() + "/Application.dsc");
    const std::string firstSkin =
        Testing::ReadText(m_folder / "SharedComponents/Skins/Framework.Skinning.appskin");
    // The model is not touched between the saves, and the second one meets files that already
    // exist. A difference would come from something the first save left behind or changed.
    ASSERT_EQ(Save(application), S_OK);
    EXPECT_EQ(Testing::ReadText(AppSkins() + "/Application.dsc"), first);
    EXPECT_EQ(Testing::ReadText(m_folder / "SharedComponents/Skins/Framework.Skinning.appskin"), firstSkin);
    // The closing brace is the last byte, so the saved file has no final line break, just like the
    // text from ToText.
    EXPECT_EQ(first.back(), '}');
}

TEST_F(JsonSkinSaveTest, AWriteThatFailsHalfwayKeepsTheOldDescriptor) {
    const RCPtr<LApplicationDescriptor> application = Application({L"Default"});
    ASSERT_EQ(Save(application), S_OK);
    const std::string before = Testing::ReadText(AppSkins() + "/Application.dsc");
    // Without a new name the second save would produce the same bytes as the first, and the
    // comparison below could not tell an untouched file from a rewritten one.
    application->SetName(L"Renamed");
    EXPECT_EQ(Save(application, Platform::WriteFailPoint::Write), E_FAIL);
    EXPECT_EQ(Testing::ReadText(AppSkins() + "/Application.dsc"), before);
    // The descriptor is the only entry, so the failed write has not left a partial or temporary
    // file beside it.
    EXPECT_EQ(Testing::FolderEntries(AppSkins()), std::vector<std::string>{"Application.dsc"});
}

TEST_F(JsonSkinSaveTest, ValuesWithoutATextFormFailTheSaveAndWriteNothing) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        // Run inside the loop, not while the table is built. The functions refer to the locals of
        // this test, which outlive the loop.
        std::function<void()> spoil;
        // What the debug line says, naming the item (when given).
        const char* expected = nullptr;
    };
    // The panel's look drawn by part.
    const auto lookOver = [&](const RCPtr<LVisualPartDescriptor>& part) {
        panelSkin->SetLookList(Looks({LLookDescriptorBase::FindOrCreate(Docked(part), nullptr, nullptr)}));
    };
    // A button whose layout is changed by spoil.
    RCPtr<LControlDescriptor> child;
    // AddChild gives the child a plain layout first; the changed one then replaces it. The control
    // is kept in child so that a case can alter it further and the loop can take it out again.
    const auto oddChild = [&](const std::function<void(LLayoutDescriptor&)>& spoil) {
        RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor);
        spoil(*layout);
        child = AddChild(panel, L"Framework.Button", L"odd", buttonSkin);
        child->SetLayout(layout);
    };
    const Case cases[] = {
        {"fit",
         [&] {
             // Fit is a regular resize type that the format has no word for, unlike stretch, tile
             // and center. The casts in the next cases make kinds with a number for which the
             // writer has no word either.
             lookOver(LVisualPartDescriptor::FindOrCreate(text, {3, 3}, ResizeType::Fit, 1.0f, {}));
         }},
        {"fill type 5",
         [&] {
             lookOver(LVisualPartDescriptor::FindOrCreate(
                 LColorizer::FindOrCreate(Argb(0xFF000001u), static_cast<LColorizer::FillType>(5),
                                          RGBAColor(), 0, 0, 0, 0),
                 {3, 3}, ResizeType::Stretch, 1.0f, {}));
         }},
        {"position reference kind 3",
         [&] {
             oddChild([](LLayoutDescriptor& layout) {
                 layout.yPosition.reference = static_cast<PositionReference>(3);
             });
         }},
        {"size reference kind 4",
         [&] {
             oddChild(
                 [](LLayoutDescriptor& layout) { layout.xSize.reference = static_cast<SizeReference>(4); });
         }},
        // JSON has no infinity or NaN: the library would write null.
        {"infinite relative size",
         [&] { oddChild([](LLayoutDescriptor& layout) { layout.xSize.relOffset = kInfinity; }); },
         "control \"odd\" of class \"Framework.Button\": the size's relative offset is not a finite number"},
        {"NaN position offset",
         [&] { oddChild([](LLayoutDescriptor& layout) { layout.yPosition.absOffset = std::nan(""); }); },
         "control \"odd\" of class \"Framework.Button\": the position's offset is not a finite number"},
        {"infinite control font size",
         [&] {
             // The layout stays as it is. The call is needed because it creates the child that
             // receives the font below.
             oddChild([](LLayoutDescriptor&) {});
             const RCPtr<LFontDescriptor> font = LFontDescriptor::Create();
             // Negative, so that a check for positive infinity alone would not be enough.
             font->size = -kInfinity;
             child->SetFont(font.Get(), true);
         },
         "control \"odd\" of class \"Framework.Button\": the font size is not a finite number"},
        {"infinite gradient end",
         [&] {
             // FindOrCreate gives the colorizer an automatic name. The expected text therefore
             // starts at the colon after the item and leaves the name open.
             lookOver(LVisualPartDescriptor::FindOrCreate(
                 LColorizer::FindOrCreate(Argb(0xFF000001u), LColorizer::LinearGradient, RGBAColor(), 0, 0,
                                          kInfinity, 0),
                 {3, 3}, ResizeType::Stretch, 1.0f, {}));
         },
         ": the gradient end x is not a finite number"},
        {"infinite colorizer alpha",
         [&] {
             lookOver(LVisualPartDescriptor::CreateNamed(L"Glaring", text, {3, 3}, ResizeType::Stretch,
                                                         kInfinity, {}));
         },
         "part \"Glaring\": the colorizer alpha is not a finite number"},
        {"NaN text alignment",
         [&] {
             LLookTextDescriptor::Placement placement;
             placement.yAlignment = std::nanf("");
             panelSkin->SetLookList(
                 Looks({LLookDescriptorBase::CreateNamed(L"Unaligned", Docked(fill, kAllEdges), nullptr,
                                                         LLookTextDescriptor::Create(placement, fill))}));
         },
         "look \"Unaligned\": the text's y alignment is not a finite number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so a file written by one case could not be mistaken for the
        // result of another.
        TempFolder folder;
        c.spoil();
        // Built after the model was spoiled. Both skins contain the bad value, one in the main
        // document and one in a file of its own.
        const RCPtr<LApplicationDescriptor> application = Application({L"Default", L"Framework.Skinning"});
        // Capturing ends at GetCapturedStderr below. The check in between is an EXPECT, which
        // continues after a failure, so the capture is closed in either case.
        testing::internal::CaptureStderr();
        EXPECT_EQ(JsonSkinWriter::SaveApplicationFiles(application, folder.Path().c_str(), L"Application.dsc",
                                                       JsonSkinWriter::kCollectExternal),
                  E_FAIL);
        const std::string log = testing::internal::GetCapturedStderr();
        if (c.expected != nullptr) {
            EXPECT_NE(log.find(c.expected), std::string::npos) << log;
        }
        // Not even a folder may be left, so the texts have to be complete before the first folder
        // is created.
        EXPECT_TRUE(Testing::FolderEntries(folder.Path()).empty());
        // Undoes the case before the next one. A bad look or control that stayed would make later
        // saves fail for the wrong reason.
        panelSkin->SetLookList(Looks({panelLook}));
        // Set only by the cases that go through oddChild. It is cleared afterwards, because a
        // following case that changes only the look has no "odd" control to remove.
        if (child) {
            RCPtr<LControlDescriptor> removed;
            panel->RemoveSubControl(
                static_cast<uint32_t>(panel->GetSkinDescriptor()->IndexOfSubControl(L"odd")), removed);
            child = nullptr;
        }
    }
}

TEST_F(JsonSkinSaveTest, UnusableNamesAndFoldersFailTheSave) {
    // A class name that is no file name as it stands.
    const RCPtr<LSkinDescriptor> escaping = LSkinDescriptor::Create(L"Skin", L"../x", L"", L"", L"");
    escaping->SetLookList(Looks({panelLook}));
    EXPECT_EQ(JsonSkinWriter::SaveControlSkinFile(escaping, L"../x", m_folder.Path().c_str(), nullptr),
              E_FAIL);
    // None of these contains one of the nine replaced characters, so replacing leaves them as they
    // are and they have to be refused separately. "." and ".." name folders, not files.
    for (const wchar_t* skinName : {L"", L".", L".."}) {
        const RCPtr<LSkinDescriptor> skin =
            LSkinDescriptor::Create(skinName, L"Framework.Button", L"", L"", L"");
        EXPECT_EQ(
            JsonSkinWriter::SaveControlSkinFile(skin, L"Framework.Button", m_folder.Path().c_str(), nullptr),
            E_FAIL);
    }
    // Checked before the regular file "AppSkins" is put into the folder for the next step.
    EXPECT_TRUE(Testing::FolderEntries(m_folder.Path()).empty());
    // The folder path runs through a regular file.
    Testing::WriteText(m_folder / "AppSkins", "a file");
    EXPECT_EQ(Save(Application({L"Default"})), E_FAIL);
    // No root: nothing is written below the file system's root, nor into a
    // folder named after the program's resources.
    for (const wchar_t* root : {L"", L"::"})
        EXPECT_EQ(
            JsonSkinWriter::SaveApplicationFiles(Application({L"Default"}), root, L"Application.dsc", 1),
            E_FAIL);
    EXPECT_EQ(JsonSkinWriter::SaveApplicationFiles(nullptr, m_folder.Path().c_str(), L"Application.dsc", 1),
              E_FAIL);
}

} // namespace
} // namespace TQ
