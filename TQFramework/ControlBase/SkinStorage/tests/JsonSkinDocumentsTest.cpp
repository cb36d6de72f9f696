/*
 * Checks what the JSON skin reader makes of whole documents: an application, an application skin
 * file and a control skin file, down to names, order, fonts, identifiers and the text of each
 * error. Most tests build a small document from the helpers below, where Layout goes into
 * SubControl, and SubControl and ControlSkin go into Document, then change or break one place in
 * it. What lies outside the document comes from the fixture's m_loader, whose callbacks a test
 * sets before the read that needs them and whose calls it can look at afterwards. A reader is made
 * for each read, so that one document's control skins do not answer for another's.
 */
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinReader.h"
#include "TQFramework/ControlBase/SkinStorage/tests/JsonSkinReaderTestSupport.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace TQ {
namespace {

using namespace JsonSkinTest;

// The names of list's controls, in order.
std::vector<std::wstring> NamesOf(const IIterable<RCPtr<LControlDescriptor>>& list) {
    std::vector<std::wstring> names;
    // A null entry becomes "(null)", so that a hole in the list shows up as a difference in the
    // comparison and is not dereferenced.
    for (const RCPtr<LControlDescriptor>& control : list)
        names.push_back(control ? control->GetName().ToStdWString() : L"(null)");
    return names;
}

// A layout record whose only distinction is its lOrder.
Json Layout(int lOrder) {
    // A braced list in which every element is a pair starting with a string becomes a JSON object,
    // so these nested braces make records and not arrays.
    const Json limit = {{"reference", "self"}, {"relOffset", 0}, {"absOffset", 0}};
    const Json position = {
        {"anchor", 0}, {"docked", false}, {"reference", "parent"}, {"relOffset", 0}, {"absOffset", 0}};
    // Both axes take this one record and all else is constant, so two layouts made here can differ
    // in lOrder alone, and a test of the order cannot pass because of some other field.
    const Json axis = {{"position", position},
                       {"size", {{"reference", "self"}, {"relOffset", 0}, {"absOffset", 10}}},
                       {"minSize", limit},
                       {"maxSize", limit}};
    return {{"clip", true},    {"zOrder", 0},        {"lOrder", lOrder},  {"tabStop", 0},
            {"visible", true}, {"xPlacement", axis}, {"yPlacement", axis}};
}

// A sub-control record of class "C" and the given skin.
Json SubControl(const char* name, const char* skin, int lOrder = 0) {
    // The class is the one ControlSkin writes, so the skin name alone decides which control skin
    // is found. Sub-controls made without an lOrder all have 0 and are then told apart by name.
    return {{"name", name}, {"class", "C"}, {"skin", skin}, {"layout", Layout(lOrder)}};
}

// A document with one look "L", control skins of class "C" under the given
// skins (each with the look and the given sub-controls), and one skin "S"
// of the given top-level controls.
Json Document(const Json& controls, const std::vector<Json>& topLevel) {
    // The three records form a chain of names: look "L" needs part "P", which needs colorizer "K".
    // A test breaks a single link by changing one name, for example the client part to "Q".
    Json document = Json::parse(R"({
        "colorizers": [{"name": "K", "type": "solid", "color": "#FF"}],
        "parts": [{"name": "P", "width": 1, "height": 1, "resize": "stretch", "colorizer": "K"}],
        "looks": [{"name": "L", "clientPart": {"name": "P", "offsetLeft": 0, "offsetTop": 0,
                                               "offsetRight": 0, "offsetBottom": 0}}]})");
    document["controls"] = controls;
    // With no top-level controls this still writes "subControls": [], because an empty vector
    // becomes an empty array. The record thus holds more than a name; a skin given by its name
    // alone would be asked for from a file.
    document["skins"] = Json::array({{{"name", "S"}, {"subControls", Json(topLevel)}}});
    return document;
}

// The look list names "L", which Document supplies, so a control skin made here resolves only
// inside a document that has that look.
Json ControlSkin(const char* skin, const std::vector<Json>& subControls = {}) {
    return {
        {"class", "C"}, {"skin", skin}, {"lookList", Json::array({"L"})}, {"subControls", Json(subControls)}};
}

class JsonSkinDocumentsTest : public ReaderTest {
protected:
    // What reading document as an application throws.
    std::pair<int, std::string> ApplicationError(const Json& document) {
        // Each call has a reader of its own, so a test can read the same document twice with
        // different loader callbacks and get two independent results.
        JsonSkinReader reader = MakeReader();
        // The first of the pair is the JSON library's error id, or 0 when nothing was thrown,
        // which lets a test also state that a document reads without error.
        return ErrorOf([&] { reader.ReadApplication(document); });
    }
};

// The broad test of a successful read: one document goes through once, and the checks then follow
// the result from the application to its skins, their controls, the control skins behind them and
// the looks. The ASSERT lines guard the pointers and indexes that the lines after them use.
TEST_F(JsonSkinDocumentsTest, TheTestDescriptorReadsCompletely) {
    const Json document = TestDescriptor();
    JsonSkinReader reader = MakeReader();
    const RCPtr<LApplicationDescriptor> application = reader.ReadApplication(document);
    ASSERT_TRUE(application);
    EXPECT_EQ(application->GetName().ToStdWString(), L"Reader test application");
    ASSERT_EQ(application->GetLocales().GetCount(), 1u); // the document's locales are not kept
    EXPECT_EQ(*application->GetLocales().GetAt(0), 9u);
    // No framework skin file: asked for, not added.
    EXPECT_EQ(m_loader.calls, (std::vector<std::wstring>{L"control:Framework.Button/Test.Button",
                                                         L"appskin:Framework.Skinning.appskin"}));

    const LApplicationDescriptor::SkinList& skins = application->GetSkins();
    ASSERT_EQ(skins.GetCount(), 2u);
    // GetAt gives a pointer to the RCPtr in the list: the first star reaches the RCPtr, the second
    // the skin itself. An index past the end must not get this far, hence the count asserted
    // above.
    const LAppSkin& high = **skins.GetAt(0);
    const LAppSkin& standard = **skins.GetAt(1);
    EXPECT_EQ(high.GetFullName().ToStdWString(), L"Test_HighDPI--HighDPI");
    // "suffixes" as one string is a list of one.
    EXPECT_EQ(standard.GetFullName().ToStdWString(), L"Test_StandardDPI--StandardDPI");
    EXPECT_EQ(high.GetFont()->size, 18.0f);
    EXPECT_EQ(high.GetFont()->family.ToStdWString(), L"Arial");
    ASSERT_TRUE(high.GetStringTable());
    EXPECT_EQ(high.GetStringTable()->GetEntries().size(), 2u);
    EXPECT_FALSE(standard.GetStringTable());

    // Top-level controls keep the document's order, whatever their lOrder.
    EXPECT_EQ(NamesOf(high.GetControls()), (std::vector<std::wstring>{L"toolbar", L"status", L"ok"}));
    EXPECT_EQ(NamesOf(standard.GetControls()), (std::vector<std::wstring>{L"toolbar", L"ok"}));
    const LControlDescriptor& toolbar = **high.GetControls().GetAt(0);
    EXPECT_EQ(toolbar.GetClassName().ToStdWString(), L"Framework.Panel");
    EXPECT_EQ(toolbar.GetSkinName().ToStdWString(), L"Test.Toolbar");
    // An identifier has three parts joined by colons: class, skin and control name. A top-level
    // control has no owning class, so the first part is empty and the second is the full name of
    // the application skin, suffix included.
    EXPECT_EQ(toolbar.GetIdentifier()->ToString().ToStdWString(), L":Test_HighDPI--HighDPI:toolbar");
    EXPECT_EQ(toolbar.GetLayout()->lOrder, 2);
    EXPECT_FALSE(toolbar.InheritsFromParent());
    EXPECT_EQ(toolbar.GetFont()->family.ToStdWString(), L"Arial");
    ASSERT_TRUE(toolbar.GetCreateParams());
    EXPECT_EQ(toolbar.GetCreateParams()->GetParams().size(), 2u);
    ASSERT_TRUE(toolbar.GetStringTable());

    // A control skin's children sort by lOrder, then name.
    const LSkinDescriptor& toolbarSkin = *toolbar.GetSkinDescriptor();
    // By name alone "alpha" would lead. That "caption" does shows that lOrder is compared before
    // the name.
    EXPECT_EQ(NamesOf(*toolbarSkin.GetSubControls()),
              (std::vector<std::wstring>{L"caption", L"alpha", L"zeta"}));
    const LControlDescriptor& zeta = **toolbarSkin.GetSubControls()->GetAt(2);
    EXPECT_EQ(zeta.GetIdentifier()->ToString().ToStdWString(), L"Framework.Panel:Test.Toolbar:zeta");
    EXPECT_EQ(zeta.GetLayout()->tabStop, -1);
    ASSERT_EQ(toolbarSkin.GetLookList()->GetCount(), 1u);
    EXPECT_EQ((*toolbarSkin.GetLookList()->GetAt(0))->GetBase()->GetName().ToStdWString(), L"Panel");

    // The first record of a control key counts; its null look slot keeps the
    // slot after it at index 2.
    const LSkinDescriptor::LookList& buttonLooks = *zeta.GetSkinDescriptor()->GetLookList();
    // Looks are found by their index in this list, so the null entry has to be kept. Were it
    // dropped, "Button_Pressed" would move from index 2 to 1.
    ASSERT_EQ(buttonLooks.GetCount(), 3u);
    EXPECT_EQ((*buttonLooks.GetAt(0))->GetBase()->GetName().ToStdWString(), L"Button_Normal");
    EXPECT_FALSE(*buttonLooks.GetAt(1));
    EXPECT_EQ((*buttonLooks.GetAt(2))->GetBase()->GetName().ToStdWString(), L"Button_Pressed");

    // A control skin used twice: each use is a copy of its own, with its own
    // settings, over the one parsed definition's children.
    const LControlDescriptor& otherToolbar = **standard.GetControls().GetAt(0);
    EXPECT_NE(&otherToolbar, &toolbar);
    EXPECT_NE(otherToolbar.GetSkinDescriptor().Get(), toolbar.GetSkinDescriptor().Get());
    // The addresses are compared: the two skin descriptors differ but hold the very same list of
    // children. A change made to a child through one use would therefore show in the other.
    EXPECT_EQ(otherToolbar.GetSkinDescriptor()->GetSubControls().Get(), toolbarSkin.GetSubControls().Get());
    EXPECT_NE(otherToolbar.GetLayout().Get(), toolbar.GetLayout().Get());
    EXPECT_FALSE(otherToolbar.GetStringTable());
    EXPECT_FALSE(otherToolbar.GetCreateParams());

    // No "font" and "font": {} are the same: nothing set, the parent's font.
    const LControlDescriptor& status = **high.GetControls().GetAt(1);
    EXPECT_TRUE(status.InheritsFromParent());
    EXPECT_TRUE(status.GetFont()->IsEqual(LFontDescriptor::Default().Get()));
    EXPECT_TRUE(zeta.InheritsFromParent());
    EXPECT_TRUE(zeta.GetFont()->IsEqual(LFontDescriptor::Default().Get()));
    EXPECT_FALSE(status.GetStringTable()); // no "stringTable": none

    // "ok" asks for its external file, which is missing: the internal skin.
    const LControlDescriptor& ok = **high.GetControls().GetAt(2);
    EXPECT_EQ(ok.GetSkinDescriptor()->GetLookList()->GetCount(), 3u);
    EXPECT_FALSE(ok.GetSkinDescriptor()->IsStoredSeparately());

    // Three control skins were used; the unused one waits, unparsed.
    EXPECT_EQ(reader.GetControlSkins().size(), 3u);
    EXPECT_EQ(reader.GetControlSkins().count(WString(L"Framework.Panel @ Test.Unused")), 0u);
    // The unused control skin names a look that does not exist, yet ReadApplication passed. The
    // error comes out only here, when the skins still waiting are parsed.
    EXPECT_EQ(ErrorOf([&] { reader.ReadPendingControlSkins(); }),
              std::make_pair(1000, TypeError(1000, "look not found")));

    // The images of the looks in use; "Arp_Off.png" is only in a part no
    // look uses.
    std::vector<std::wstring> images;
    for (const WString& file : JsonSkinReader::ListImageFiles(*application))
        images.push_back(file.ToStdWString());
    EXPECT_EQ(images, (std::vector<std::wstring>{L"::Button_Face.png", L"::Button_Mask.png"}));
}

TEST_F(JsonSkinDocumentsTest, ChildrenWithEqualLayoutOrderSortByName) {
    // The children of "Box" come as b(1), B(1), a(2), c(0). Sorted by lOrder that is c, then the
    // tie of b and B, then a; in the tie "B" (0x42) goes before "b" (0x62), which gives c, B, b,
    // a.
    const Json controls = Json::array(
        {ControlSkin("Leaf"), ControlSkin("Box", {SubControl("b", "Leaf", 1), SubControl("B", "Leaf", 1),
                                                  SubControl("a", "Leaf", 2), SubControl("c", "Leaf", 0)})});
    // "z" has lOrder 5 and "y" has 1, so sorting would swap them. They stay as written because
    // top-level controls are not sorted.
    const Json document = Document(controls, {SubControl("z", "Leaf", 5), SubControl("y", "Box", 1)});
    JsonSkinReader reader = MakeReader();
    const RCPtr<LApplicationDescriptor> application = reader.ReadApplication(document);
    const LAppSkin& skin = **application->GetSkins().GetAt(0);
    EXPECT_EQ(NamesOf(skin.GetControls()), (std::vector<std::wstring>{L"z", L"y"}));
    const LControlDescriptor& box = **skin.GetControls().GetAt(1);
    // Code-unit order puts "B" before "b".
    EXPECT_EQ(NamesOf(*box.GetSkinDescriptor()->GetSubControls()),
              (std::vector<std::wstring>{L"c", L"B", L"b", L"a"}));
}

TEST_F(JsonSkinDocumentsTest, AnEmptyObjectIsAnApplicationWithoutSkins) {
    JsonSkinReader reader = MakeReader();
    // Nothing in an application record is required: a missing "name" becomes "Application" and
    // missing lists count as empty.
    const RCPtr<LApplicationDescriptor> application = reader.ReadApplication(Json::object());
    EXPECT_EQ(application->GetName().ToStdWString(), L"Application");
    EXPECT_EQ(application->GetSkins().GetCount(), 0u);
    // A document that is no object fails as the library's value() does.
    EXPECT_EQ(ApplicationError(Json::array()),
              std::make_pair(306, TypeError(306, "cannot use value() with array")));
    // Locales are dropped, but must be numbers; one alone is a list of one.
    EXPECT_EQ(ApplicationError(Json::parse(R"({"locales": 9})")).first, 0);
    // The second locale is a string, and 302 is the library's id for a value of the wrong type.
    // Locales are thus converted one by one even though the result does not keep them.
    EXPECT_EQ(ApplicationError(Json::parse(R"({"locales": [9, "en"]})")).first, 302);
}

TEST_F(JsonSkinDocumentsTest, TheFrameworkSkinComesFromItsFileWhenTheDocumentLacksIt) {
    // This callback answers for any file and names the skin after the file name it was given,
    // extension included. That is how the check below can tell that the second skin came from here
    // and not from the document.
    m_loader.appSkin = [](RCPtr<LAppSkin>& out, const WString& fileName) {
        out = LAppSkin::Create(AppSkinName(fileName), nullptr, nullptr, LAppSkin::ControlList());
        return S_OK;
    };
    {
        // The inner block ends this reader and its application before the second document is read,
        // so that nothing made from the first is still held then.
        JsonSkinReader reader = MakeReader();
        const RCPtr<LApplicationDescriptor> application =
            reader.ReadApplication(Json::parse(R"({"skins": [{"name": "Mine", "suffixes": []}]})"));
        // The framework skin is added after the document's own, so "Mine" keeps index 0. Its empty
        // "suffixes" matters: with the name alone, "Mine" would be asked for from a file as well.
        ASSERT_EQ(application->GetSkins().GetCount(), 2u);
        EXPECT_EQ((*application->GetSkins().GetAt(1))->GetSkinName().name.ToStdWString(),
                  L"Framework.Skinning.appskin");
    }
    // A skin of that name in the document: the file is not asked for.
    m_loader.calls.clear();
    // The calls were cleared just before, so the empty list checked below speaks of this read
    // alone. The empty "font" makes the record more than a name, which keeps it from being taken
    // as a reference to a file.
    JsonSkinReader reader = MakeReader();
    const RCPtr<LApplicationDescriptor> application =
        reader.ReadApplication(Json::parse(R"({"skins": [{"name": "Framework.Skinning", "font": {}}]})"));
    EXPECT_EQ(application->GetSkins().GetCount(), 1u);
    EXPECT_TRUE(m_loader.calls.empty());
}

TEST_F(JsonSkinDocumentsTest, ASkinGivenByNameAloneComesFromItsFile) {
    // Skins are read in document order and the first failure ends the read. With no callback set,
    // the error therefore names "Kept.appskin"; once that file can be had, the same document gets
    // as far as "Missing.appskin".
    const Json document = Json::parse(R"({"skins": [{"name": "Kept"}, {"name": "Missing"}]})");
    EXPECT_EQ(
        ApplicationError(document),
        std::make_pair(1000, TypeError(1000, "application skin file could not be loaded: Kept.appskin")));
    m_loader.appSkin = [](RCPtr<LAppSkin>& out, const WString& fileName) {
        // The loader is asked with the skin's name followed by ".appskin", so the comparison needs
        // the extension.
        if (!(fileName == WString(L"Kept.appskin")))
            return E_FAIL;
        out = LAppSkin::Create(AppSkinName(L"Kept"), nullptr, nullptr, LAppSkin::ControlList());
        return S_OK;
    };
    // The missing one fails the read, naming its file.
    EXPECT_EQ(
        ApplicationError(document),
        std::make_pair(1000, TypeError(1000, "application skin file could not be loaded: Missing.appskin")));
    JsonSkinReader reader = MakeReader();
    const RCPtr<LApplicationDescriptor> application = reader.ReadApplication(
        Json::parse(R"({"skins": [{"name": "Kept"}, {"name": "Empty", "suffixes": []}]})"));
    ASSERT_EQ(application->GetSkins().GetCount(), 2u);
    EXPECT_EQ((*application->GetSkins().GetAt(0))->GetSkinName().name.ToStdWString(), L"Kept");
    // An empty "suffixes" makes a complete, empty skin.
    EXPECT_EQ((*application->GetSkins().GetAt(1))->GetControls().GetCount(), 0u);
}

TEST_F(JsonSkinDocumentsTest, AnExternalControlSkinIsMarkedStoredSeparately) {
    // One descriptor serves every request for "Ext", at the top level and inside "Box". The
    // callback below holds this variable by reference, so it may be called only while this test is
    // running.
    RCPtr<LSkinDescriptor> external(new LSkinDescriptor(L"Ext", L"C", nullptr));
    m_loader.controlSkin = [&](RCPtr<LSkinDescriptor>& out, const WString&, const WString& skinName) {
        if (!(skinName == WString(L"Ext")))
            return E_FAIL;
        out = external;
        return S_OK;
    };
    // The document has no control skin "Ext", so only the loader can supply this one; a read that
    // ignored "storage" would fail with "failed to load control skin".
    Json external1 = SubControl("e", "Ext");
    external1["storage"] = "external";
    // "Leaf" is asked for externally too, but the callback returns E_FAIL for it. The document
    // does hold a "Leaf", and that one is used in its place.
    Json fallback = SubControl("f", "Leaf");
    fallback["storage"] = "external";
    const Json document = Document(Json::array({ControlSkin("Leaf"), ControlSkin("Box", {external1})}),
                                   {external1, fallback, SubControl("box", "Box")});
    {
        JsonSkinReader reader = MakeReader();
        const RCPtr<LApplicationDescriptor> application = reader.ReadApplication(document);
        const LAppSkin& skin = **application->GetSkins().GetAt(0);
        const LControlDescriptor& e = **skin.GetControls().GetAt(0);
        EXPECT_EQ(e.GetSkinName().ToStdWString(), L"Ext");
        EXPECT_TRUE(e.GetSkinDescriptor()->IsStoredSeparately());
        // Skin "S" has no suffixes, so its full name is just "S", with no "--" after it.
        EXPECT_EQ(e.GetIdentifier()->ToString().ToStdWString(), L":S:e");
        // Not found externally: the document's own, not stored separately.
        const LControlDescriptor& f = **skin.GetControls().GetAt(1);
        EXPECT_EQ(f.GetSkinName().ToStdWString(), L"Leaf");
        EXPECT_FALSE(f.GetSkinDescriptor()->IsStoredSeparately());
        // Inside a control skin the external one is owned by that skin.
        const LControlDescriptor& box = **skin.GetControls().GetAt(2);
        const LControlDescriptor& inner = **box.GetSkinDescriptor()->GetSubControls()->GetAt(0);
        EXPECT_EQ(inner.GetIdentifier()->ToString().ToStdWString(), L"C:Box:e");
        EXPECT_TRUE(inner.GetSkinDescriptor()->IsStoredSeparately());
    }
}

TEST_F(JsonSkinDocumentsTest, AControlSkinThatHoldsItselfFails) {
    // To build "x" the reader needs "A", whose child "a" needs "A" again. The read has to stop
    // there, or it would go on without end; the error is the one an unknown control skin gives.
    const Json direct =
        Document(Json::array({ControlSkin("A", {SubControl("a", "A")})}), {SubControl("x", "A")});
    EXPECT_EQ(ApplicationError(direct), std::make_pair(1000, TypeError(1000, "failed to load control skin")));
    // The circle goes through a second skin here, A to B and back to A, so comparing a skin with
    // its direct parent would not be enough to find it.
    const Json indirect = Document(
        Json::array({ControlSkin("A", {SubControl("b", "B")}), ControlSkin("B", {SubControl("a", "A")})}),
        {SubControl("x", "A")});
    EXPECT_EQ(ApplicationError(indirect),
              std::make_pair(1000, TypeError(1000, "failed to load control skin")));
}

// Each row: a document read as an application, the error's id and text.
TEST_F(JsonSkinDocumentsTest, ReadErrorsCarryTheirTextAndId) {
    // The looks and lists broken here fail even though no control uses them. Control skins are
    // parsed only when used, so each broken control skin below comes with a top-level control "x"
    // that uses it; without "x" it would wait unparsed and the read would pass.
    Json badClient = Document(Json::array(), {});
    badClient["looks"][0]["clientPart"]["name"] = "Q";
    Json badText = Document(Json::array(), {});
    badText["looks"][0]["text"] = Json::parse(R"({"xAlignment": 0, "yAlignment": 0, "xRelOffset": [0, 1],
        "yRelOffset": [0, 1], "xAbsOffset": [0, 0], "yAbsOffset": [0, 0], "part": "Q"})");
    Json badList = Document(Json::array(), {});
    badList["looks"][0]["nonClientList"] = "Q";
    Json badDocked = Document(Json::array(), {});
    badDocked["nonClientLists"] = Json::parse(R"([{"name": "N", "parts": [{"name": "Q"}]}])");
    Json storage = SubControl("x", "A");
    storage["storage"] = "elsewhere";
    Json params = SubControl("x", "A");
    // The type says boolean but the value is the string "1": the value is not converted, its JSON
    // type has to match.
    params["createParams"] = Json::parse(R"([{"id": "X", "type": "boolean", "value": "1"}])");
    Json lookListNumber = ControlSkin("A");
    lookListNumber["lookList"] = Json::array({1});
    Json lookListObject = ControlSkin("A");
    lookListObject["lookList"] = Json::object();
    Json subControlsObject = ControlSkin("A");
    subControlsObject["subControls"] = Json::object();
    Json noLayout = SubControl("x", "A");
    noLayout.erase("layout");
    // Names holding control characters, in each place a name is read.
    const std::string evil = std::string("Test.Button") + '\0' + "evil";
    Json nulControlName = SubControl("x", "A");
    nulControlName["name"] = evil;
    Json nulClass = ControlSkin("A");
    nulClass["class"] = evil;
    Json tabSkin = SubControl("x", "A");
    tabSkin["skin"] = "A\tB";
    // Control skin "A" still lists "L", which no look is called any more. The row expects the
    // control character error and not "look not found", so a look's name is checked when the look
    // itself is read, before any list refers to it.
    Json nulLook = Document(Json::array({ControlSkin("A")}), {SubControl("x", "A")});
    nulLook["looks"][0]["name"] = evil;
    Json nulLookEntry = ControlSkin("A");
    // The NUL is added as a std::string because a plain literal would end at it. Cut off at the
    // NUL, this entry would be "L" and match the real look, so the error shows that the whole name
    // is checked. The part reference below does the same with "P".
    nulLookEntry["lookList"] = Json::array({"L" + std::string(1, '\0')});
    Json nulPartReference = Document(Json::array(), {});
    nulPartReference["looks"][0]["clientPart"]["name"] = "P" + std::string(1, '\0');
    Json nulStringId = SubControl("x", "A");
    nulStringId["stringTable"] = Json::array({{{"id", evil}, {"strings", nullptr}}});
    Json newlineReference = SubControl("x", "A");
    newlineReference["layout"]["xPlacement"]["position"]["reference"] = "other\n";
    const std::string evilText = "a name may not hold a control character: \"Test.Button\\u0000evil\"";

    const struct {
        const char* what;
        Json document;
        int id;
        std::string text;
    } rows[] = {
        {"client part", badClient, 1000, "part not found"},
        {"text part", badText, 1000, "text foreground client part not found"},
        {"list", badList, 1000, "non-client list not found"},
        {"docked part", badDocked, 1000, "part not found"},
        {"unknown control skin", Document(Json::array({ControlSkin("A")}), {SubControl("x", "B")}), 1000,
         "failed to load control skin"},
        {"look list number", Document(Json::array({lookListNumber}), {SubControl("x", "A")}), 303, ""},
        {"look name",
         Document(Json::parse(R"([{"class": "C", "skin": "A", "lookList": ["M"]}])"), {SubControl("x", "A")}),
         1000, "look not found"},
        {"look list form", Document(Json::array({lookListObject}), {SubControl("x", "A")}), 1000,
         "array expected"},
        {"sub-control list form", Document(Json::array({subControlsObject}), {SubControl("x", "A")}), 1000,
         "array expected"},
        {"skin sub-controls form", Json::parse(R"({"skins": [{"name": "S", "subControls": {}}]})"), 1000,
         "array expected"},
        {"skins form", Json::parse(R"({"skins": {}})"), 1000, "array expected"},
        {"storage", Document(Json::array({ControlSkin("A")}), {storage}), 1000,
         "unexpected component storage type: elsewhere"},
        {"create parameter", Document(Json::array({ControlSkin("A")}), {params}), 1000,
         "unexpected create param type value"},
        {"layout", Document(Json::array({ControlSkin("A")}), {noLayout}), 403, "key 'layout' not found"},
        {"skin name", Json::parse(R"({"skins": [{"font": {}}]})"), 403, "key 'name' not found"},
        {"NUL in a control's name", Document(Json::array({ControlSkin("A")}), {nulControlName}), 1000,
         evilText},
        {"NUL in a control skin's class", Document(Json::array({nulClass}), {SubControl("x", "A")}), 1000,
         evilText},
        {"tab in a skin name", Document(Json::array({ControlSkin("A")}), {tabSkin}), 1000,
         "a name may not hold a control character: \"A\\u0009B\""},
        {"NUL in a look's name", nulLook, 1000, evilText},
        {"NUL in a look list entry", Document(Json::array({nulLookEntry}), {SubControl("x", "A")}), 1000,
         "a name may not hold a control character: \"L\\u0000\""},
        {"NUL in a part reference", nulPartReference, 1000,
         "a name may not hold a control character: \"P\\u0000\""},
        {"NUL in a string id", Document(Json::array({ControlSkin("A")}), {nulStringId}), 1000, evilText},
        {"line feed in a layout reference", Document(Json::array({ControlSkin("A")}), {newlineReference}),
         1000, "a name may not hold a control character: \"other\\u000A\""},
        {"NUL in a suffix", Json::parse(R"({"skins": [{"name": "S", "suffixes": ["Hi\u0000DPI"]}]})"), 1000,
         "a name may not hold a control character: \"Hi\\u0000DPI\""},
        {"NUL in a skin's name", Json::parse(R"({"skins": [{"name": "S\u0000", "subControls": []}]})"), 1000,
         "a name may not hold a control character: \"S\\u0000\""},
    };
    for (const auto& row : rows) {
        // All rows fail at the same line, so the trace is what tells which of them it was.
        SCOPED_TRACE(row.what);
        ExpectError(ApplicationError(row.document), row.id, row.text);
    }
}

TEST_F(JsonSkinDocumentsTest, AnApplicationSkinFileBindsItsControlsToTheSkin) {
    // In an application skin file the fields of the skin, "suffixes", "font" and "subControls",
    // stand at the root beside the looks and control skins it uses. The name is not in the file
    // but is passed by the caller.
    const Json document = Json::parse(R"({
        "colorizers": [{"name": "K", "type": "solid", "color": "#FF"}],
        "parts": [{"name": "P", "width": 1, "height": 1, "resize": "stretch", "colorizer": "K"}],
        "looks": [{"name": "L", "clientPart": {"name": "P", "offsetLeft": 0, "offsetTop": 0,
                                               "offsetRight": 0, "offsetBottom": 0}}],
        "controls": [{"class": "C", "skin": "A", "lookList": ["L"]}],
        "suffixes": ["HighDPI"], "font": {"size": 9.0}})");
    Json withControls = document;
    // The two elements are objects and not pairs starting with a string, so this braced list
    // becomes an array. The lOrder values run against the document order on purpose: sorted, "a"
    // would come first.
    withControls["subControls"] = {SubControl("b", "A", 1), SubControl("a", "A", 0)};
    JsonSkinReader reader = MakeReader();
    const RCPtr<LAppSkin> skin = reader.ReadAppSkinFile(withControls, L"Extra");
    // The full name is the caller's name and the suffix joined by "--": "Extra" and "HighDPI" give
    // "Extra--HighDPI". The same full name goes into the identifiers of the skin's controls.
    EXPECT_EQ(skin->GetFullName().ToStdWString(), L"Extra--HighDPI");
    EXPECT_EQ(skin->GetFont()->size, 9.0f);
    EXPECT_FALSE(skin->GetStringTable());
    EXPECT_EQ(NamesOf(skin->GetControls()), (std::vector<std::wstring>{L"b", L"a"}));
    EXPECT_EQ((*skin->GetControls().GetAt(0))->GetIdentifier()->ToString().ToStdWString(),
              L":Extra--HighDPI:b");
}

TEST_F(JsonSkinDocumentsTest, AControlSkinFileKeepsItsChildrenInDocumentOrder) {
    const Json controls = Json::array({ControlSkin("Leaf")});
    Json document = Document(controls, {});
    // A control skin file describes a single control skin at its root, so the list of application
    // skins goes and "lookList" and "subControls" take its place. Class and skin name are passed
    // by the caller.
    document.erase("skins");
    document["lookList"] = Json::parse(R"([null, "L"])");
    // With these lOrder values the same children would come out as a, b if the control skin stood
    // in a document's "controls". Read as a file they stay b, a.
    document["subControls"] = {SubControl("b", "Leaf", 1), SubControl("a", "Leaf", 0)};
    JsonSkinReader reader = MakeReader();
    const RCPtr<LSkinDescriptor> skin = reader.ReadControlSkinFile(document, L"Framework.Panel", L"Stored");
    EXPECT_EQ(skin->GetClassName().ToStdWString(), L"Framework.Panel");
    EXPECT_EQ(skin->GetSkinName().ToStdWString(), L"Stored");
    ASSERT_EQ(skin->GetLookList()->GetCount(), 2u);
    EXPECT_FALSE(*skin->GetLookList()->GetAt(0));
    EXPECT_TRUE(*skin->GetLookList()->GetAt(1));
    EXPECT_EQ(NamesOf(*skin->GetSubControls()), (std::vector<std::wstring>{L"b", L"a"}));
    // The children belong to the file's class and skin.
    const LControlDescriptor& b = **skin->GetSubControls()->GetAt(0);
    EXPECT_EQ(b.GetIdentifier()->ToString().ToStdWString(), L"Framework.Panel:Stored:b");
    // The control and its skin descriptor share one identifier object, not two equal ones.
    EXPECT_EQ(b.GetSkinDescriptor()->GetControlIdentifier().Get(), b.GetIdentifier().Get());
    // "lookList" is required.
    document.erase("lookList");
    JsonSkinReader other = MakeReader();
    EXPECT_EQ(ErrorOf([&] { other.ReadControlSkinFile(document, L"Framework.Panel", L"Stored"); }).first,
              403);
}

TEST_F(JsonSkinDocumentsTest, AFailedReadLeavesEveryRegistryAsItWas) {
    // Everything but the last top-level control reads; the fixture checks the
    // registries once the reader has gone.
    Json document = TestDescriptor();
    // The control is appended to the last skin, so the reader has already built the rest of the
    // application when it fails and there is plenty to clean up.
    document["skins"][1]["subControls"].push_back(SubControl("broken", "No such skin"));
    // The reader is declared here, not inside the lambda, so that it outlives the failed read.
    // What it made stays registered until the end of the test, which the last check relies on.
    JsonSkinReader reader = MakeReader();
    EXPECT_EQ(ErrorOf([&] { reader.ReadApplication(document); }),
              std::make_pair(1000, TypeError(1000, "failed to load control skin")));
    // The reader still holds what it made.
    EXPECT_GT(LControlDescriptor::Registry().GetCount(), m_registries[5]);
}

} // namespace
} // namespace TQ
