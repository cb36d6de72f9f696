/*
 * Feeds JSON skin documents to the reader and compares what it indexes, builds or throws with
 * fixed expectations. The fixture tests make a reader, mostly run ReadSharedItems on one document
 * and look the results up by name in the reader's index. The JsonSkinRecordsTest cases call static
 * record readers directly on pieces of the test descriptor or on small hand-made records. Failures
 * are compared by exception id and mostly by text too, as caught by ErrorOf. Descriptors also live
 * in registries outside the reader, so some tests hold a descriptor of their own or count registry
 * entries before a reader exists and after it is destroyed; in those tests the scopes matter.
 */
#include "TQFramework/ControlBase/SkinStorage/JsonSkinReader.h"

#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/tests/JsonSkinReaderTestSupport.h"

#include <gtest/gtest.h>
#include <iterator>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace TQ {
namespace {

using namespace JsonSkinTest;

// Adds lookups by name and an error probe to ReaderTest. The lookups give null both for a name
// that is not indexed and for a name indexed with a null entry, so a test that must tell the two
// apart has to ask the index itself, as the index test below does.
class JsonSkinReaderTest : public ReaderTest {
protected:
    // The colorizer indexed under name, or null.
    static RCPtr<LColorizer> Colorizer(const JsonSkinReader& reader, const wchar_t* name) {
        // The index hands out the address of its own entry, so a null address means that the name
        // is unknown, while a valid address may still hold a null colorizer.
        const RCPtr<LColorizer>* found = reader.GetIndex().FindColorizer(name);
        return found != nullptr ? *found : RCPtr<LColorizer>();
    }
    // Works as Colorizer does. Tests compare Get() of the result with Get() of a reference
    // elsewhere to prove that both share one descriptor, which is stricter than equal values.
    static RCPtr<LVisualPartDescriptor> Part(const JsonSkinReader& reader, const wchar_t* name) {
        const RCPtr<LVisualPartDescriptor>* found = reader.GetIndex().FindPart(name);
        return found != nullptr ? *found : RCPtr<LVisualPartDescriptor>();
    }
    // The id and text of what reading document throws.
    std::pair<int, std::string> ReadError(const char* document) {
        // Parsing stays outside ErrorOf, so a typing mistake in a test's JSON escapes as a parse
        // exception and is not taken for an error of the reader.
        const Json parsed = Json::parse(document);
        JsonSkinReader reader = MakeReader();
        return ErrorOf([&] { reader.ReadSharedItems(parsed); });
    }
};

// The pending control skins are found under keys of this form, and a test below spells such keys
// out by hand, so a change of the separator has to be made there as well.
TEST(SkinNameIndexTest, AControlKeyJoinsClassAndSkin) {
    EXPECT_EQ(SkinNameIndex::MakeControlKey(L"Framework.PopupMenu", L"CE.MainMenu").ToStdWString(),
              L"Framework.PopupMenu @ CE.MainMenu");
}

TEST(SkinNameIndexTest, TheFirstEntryUnderANameStays) {
    SkinNameIndex index;
    // The two colors must differ. FindOrCreate finds colorizers by value, so equal colors would
    // give one object twice and the pointer comparison below could not tell which entry stayed.
    const RCPtr<LColorizer> first =
        LColorizer::FindOrCreate(RGBAColor(1, 0, 0, 1), LColorizer::Solid, RGBAColor(), 0, 0, 0, 0);
    const RCPtr<LColorizer> second =
        LColorizer::FindOrCreate(RGBAColor(0, 1, 0, 1), LColorizer::Solid, RGBAColor(), 0, 0, 0, 0);
    // The result tells whether the name was new, not whether the colorizer is usable: a null under
    // a fresh name counts as added, a valid colorizer under a taken name does not.
    EXPECT_TRUE(index.AddColorizer(L"Red", first));
    EXPECT_FALSE(index.AddColorizer(L"Red", second));
    EXPECT_TRUE(index.AddColorizer(L"Empty", nullptr));
    // An ASSERT, because the next line dereferences the result; an EXPECT would go on and read
    // through null.
    ASSERT_NE(index.FindColorizer(L"Red"), nullptr);
    EXPECT_EQ(index.FindColorizer(L"Red")->Get(), first.Get());
    ASSERT_NE(index.FindColorizer(L"Empty"), nullptr); // present, null
    EXPECT_FALSE(*index.FindColorizer(L"Empty"));
    EXPECT_EQ(index.FindColorizer(L"red"), nullptr); // letter case counts
    index.Clear();
    EXPECT_EQ(index.FindColorizer(L"Red"), nullptr);
}

TEST_F(JsonSkinReaderTest, TheTestDescriptorsColorizersAndControlSkinsAreIndexed) {
    // Declared before the reader and therefore destroyed after it, so anything the reader keeps
    // that points into the JSON stays valid for the reader's whole life.
    const Json document = TestDescriptor();
    JsonSkinReader reader = MakeReader();
    reader.ReadSharedItems(document);

    const auto& colorizers = reader.GetIndex().GetColorizers();
    ASSERT_EQ(colorizers.size(), 5u); // "Text" twice, indexed once
    const RCPtr<LColorizer> highlight = Colorizer(reader, L"Highlight");
    ASSERT_TRUE(highlight);
    EXPECT_EQ(highlight->GetName().ToStdWString(), L"Highlight");
    EXPECT_EQ(highlight->GetType(), LColorizer::LinearGradient);
    // ToARGB puts alpha in the top byte: 0xFFFFC000 is alpha FF, red FF, green C0, blue 00.
    EXPECT_EQ(highlight->GetGradientEndColor().ToARGB(), 0xFFFFC000u);
    EXPECT_EQ(highlight->GetGradientEndY(), 1.0f);
    // A solid colorizer does not look at its gradient keys, even malformed ones.
    EXPECT_EQ(Colorizer(reader, L"Background")->GetColor().ToARGB(), 0xFF202020u);
    // Two colorizers of one name: the name finds the first.
    EXPECT_EQ(Colorizer(reader, L"Text")->GetColor().ToARGB(), 0xFFE0E0E0u);
    // An identity name is found or created by value and stays unnamed.
    const RCPtr<LColorizer> identity = Colorizer(reader, L"*0:0x01000000");
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->GetColor().ToARGB(), 0x01000000u);
    // Just the leading star is checked, the mark of an identity name; the rest of the text is left
    // open.
    EXPECT_EQ(identity->GetName().GetString()[0], L'*');

    // Control skins wait by key; the first record of a key stays.
    const auto& pending = reader.GetPendingControls();
    // ReadSharedItems leaves control skins unbuilt. They are counted here whether or not a skin
    // uses them, and Test.Unused below is one that must be kept as well.
    EXPECT_EQ(pending.size(), 4u);
    const auto button = pending.find(WString(L"Framework.Button @ Test.Button"));
    ASSERT_NE(button, pending.end());
    // The pending value leads to the raw JSON record, so its keys can be read here. The length of
    // lookList shows which of the records with this key was kept.
    EXPECT_EQ(button->second->at("lookList").size(), 3u);
    EXPECT_NE(pending.find(WString(L"Framework.Panel @ Test.Unused")), pending.end());
}

TEST_F(JsonSkinReaderTest, TheTestDescriptorsPartsAreIndexed) {
    const Json document = TestDescriptor();
    JsonSkinReader reader = MakeReader();
    reader.ReadSharedItems(document);
    EXPECT_EQ(reader.GetIndex().GetParts().size(), 6u);

    const RCPtr<LVisualPartDescriptor> face = Part(reader, L"Button_Face");
    ASSERT_TRUE(face);
    EXPECT_EQ(face->GetName().ToStdWString(), L"Button_Face");
    // With the source "::" an image is a resource name, not checked here.
    EXPECT_EQ(face->GetImage().file.ToStdWString(), L"::Button_Face.png");
    EXPECT_EQ(face->GetWidth(), 26);
    // Compares addresses: the part must refer to the very colorizer indexed as "Highlight", not to
    // a copy with the same values.
    EXPECT_EQ(face->GetColorizer().Get(), Colorizer(reader, L"Highlight").Get());
    EXPECT_EQ(face->GetColorizerAlphaMod(), 0.75f);
    EXPECT_TRUE(face->GetMask().IsEmpty());

    const RCPtr<LVisualPartDescriptor> masked = Part(reader, L"Button_Masked");
    ASSERT_TRUE(masked);
    EXPECT_EQ(masked->GetResize(), ResizeType::Tile);
    EXPECT_EQ(masked->GetImage().x, 26);
    EXPECT_EQ(masked->GetMask().file.ToStdWString(), L"::Button_Mask.png");
    EXPECT_EQ(masked->GetMask().y, 10);
    EXPECT_EQ(masked->GetMask().width, 26);
    // Without a colorizer the part reports null, and its alpha factor is 1 rather than 0.
    EXPECT_FALSE(masked->GetColorizer());
    EXPECT_EQ(masked->GetColorizerAlphaMod(), 1.0f);

    const RCPtr<LVisualPartDescriptor> fill = Part(reader, L"Fill_Background");
    ASSERT_TRUE(fill);
    EXPECT_TRUE(fill->GetImage().IsEmpty());
    EXPECT_EQ(fill->GetResize(), ResizeType::Stretch);
    // An identity name is found or created by value, never created by name.
    const RCPtr<LVisualPartDescriptor> identity = Part(reader, L"*Arp_Off.png:0:0:26:10:10:26:2::1::0:0:0:0");
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->GetName().GetString()[0], L'*');
    EXPECT_EQ(identity->GetResize(), ResizeType::Center);
}

TEST_F(JsonSkinReaderTest, TheTestDescriptorsListsAndLooksAreIndexed) {
    const Json document = TestDescriptor();
    JsonSkinReader reader = MakeReader();
    reader.ReadSharedItems(document);
    const SkinNameIndex& index = reader.GetIndex();
    ASSERT_EQ(index.GetNonClientLists().size(), 2u);
    ASSERT_EQ(index.GetLooks().size(), 4u);

    const RCPtr<LNonClientList> frame = *index.FindNonClientList(L"Frame");
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->GetName().ToStdWString(), L"Frame");
    ASSERT_EQ(frame->GetParts().GetCount(), 3u);
    // Counts the docked parts that have a width. The Button_Face branch below does not check
    // hasWidth itself, and a list lacking the part of width 2 would never enter the last branch;
    // the final sum of 1 catches both cases.
    int widths = 0;
    // The three docked parts are told apart by what they hold, not by their position, so the test
    // does not depend on the order within the list.
    for (const auto& docked : frame->GetParts()) {
        const LDockedPart::Geometry& geometry = docked->GetGeometry();
        if (docked->GetPart().Get() == Part(reader, L"Button_Face").Get()) {
            // The edges form a bit set, so the whole combination is compared; a surplus edge fails
            // just as a missing one does.
            EXPECT_EQ(geometry.edges, LDockedPart::EdgeLeft | LDockedPart::EdgeTop);
            EXPECT_EQ(geometry.offsetLeft, 4);
        } else if (geometry.height == 3) {
            // "width": 0 gives no width; the height is set.
            EXPECT_FALSE(geometry.hasWidth);
            EXPECT_TRUE(geometry.hasHeight);
            EXPECT_EQ(geometry.edges,
                      LDockedPart::EdgeRight | LDockedPart::EdgeTop | LDockedPart::EdgeBottom);
        } else {
            EXPECT_TRUE(geometry.hasWidth);
            EXPECT_EQ(geometry.width, 2);
            EXPECT_FALSE(geometry.hasHeight);
        }
        widths += geometry.hasWidth ? 1 : 0;
    }
    EXPECT_EQ(widths, 1);

    const RCPtr<LLookDescriptor> button = *index.FindLook(L"Button_Normal");
    ASSERT_TRUE(button);
    // A look wraps a base descriptor that carries the name, client part, non-client list and text.
    // The override is a separate slot on the look itself, and it stays null for a look read from
    // the shared collection.
    const RCPtr<LLookDescriptorBase>& base = button->GetBase();
    EXPECT_EQ(base->GetName().ToStdWString(), L"Button_Normal");
    EXPECT_FALSE(button->GetClientPartOverride());
    const LDockedPart::Geometry& client = base->GetClientPart()->GetGeometry();
    // 15 is binary 1111: four bits set, one for each of the four sides. The client part is thus
    // held on all sides and needs no width of its own, which the hasWidth check below confirms.
    EXPECT_EQ(client.edges, 15);
    EXPECT_EQ(client.offsetRight, 1);
    EXPECT_FALSE(client.hasWidth);
    EXPECT_EQ(base->GetClientPart()->GetPart().Get(), Part(reader, L"Button_Face").Get());
    // The look must refer to the same list object the index holds, so looks that name "Frame"
    // share one list.
    EXPECT_EQ(base->GetNonClientList().Get(), frame.Get());
    ASSERT_TRUE(base->GetText());
    const LLookTextDescriptor::Placement& placement = base->GetText()->GetPlacement();
    EXPECT_EQ(placement.xAlignment, 0.5f);
    EXPECT_EQ(placement.rightRelative, 1.0f);
    EXPECT_EQ(placement.leftAbsolute, 2);
    EXPECT_EQ(placement.bottomAbsolute, -2);
    EXPECT_EQ(base->GetText()->GetPart().Get(), Part(reader, L"Fill_Text").Get());
    // A look without list or text has neither.
    const RCPtr<LLookDescriptor> panel = *index.FindLook(L"Panel");
    EXPECT_FALSE(panel->GetBase()->GetNonClientList());
    EXPECT_FALSE(panel->GetBase()->GetText());
}

TEST_F(JsonSkinReaderTest, APartFindsColorizersOfItsDocumentWhereverTheyStand) {
    // The colorizers are read before the parts, whatever the key order.
    const Json document = Json::parse(R"({
        "parts": [{"name": "P", "width": 1, "height": 1, "resize": "stretch", "colorizer": "Late"}],
        "colorizers": [{"name": "Early", "type": "solid", "color": "#FF"},
                       {"name": "Late", "type": "solid", "color": "#102030FF"}]})");
    // "Early" stands before the wanted "Late", so a lookup that ignored the name and took the
    // first colorizer would fail the color check.
    JsonSkinReader reader = MakeReader();
    reader.ReadSharedItems(document);
    // The document writes red, green, blue, alpha, while ToARGB starts with alpha: "#102030FF"
    // becomes 0xFF102030.
    EXPECT_EQ(Part(reader, L"P")->GetColorizer()->GetColor().ToARGB(), 0xFF102030u);
    // A name of a later collection is no colorizer.
    EXPECT_EQ(ReadError(R"({
        "parts": [{"name": "P", "width": 1, "height": 1, "resize": "stretch", "colorizer": "L"}],
        "looks": [{"name": "L", "clientPart": {"name": "P", "offsetLeft": 0, "offsetTop": 0,
                   "offsetRight": 0, "offsetBottom": 0}}]})"),
              std::make_pair(1000, TypeError(1000, "colorizer not found")));
}

TEST_F(JsonSkinReaderTest, AnIdentityNameReusesTheColorizerOfItsValues) {
    // Held in a local for the whole test so that the reader has an existing colorizer to find. Its
    // value 0x80112233 and the document's "#11223380" are the same color, with the alpha 80 first
    // in one and last in the other.
    const RCPtr<LColorizer> existing = LColorizer::FindOrCreate(RGBAColor().FromARGB(0x80112233u),
                                                                LColorizer::Solid, RGBAColor(), 0, 0, 0, 0);
    const Json document =
        Json::parse(R"({"colorizers": [{"name": "*any text", "type": "solid", "color": "#11223380"}]})");
    JsonSkinReader reader = MakeReader();
    reader.ReadSharedItems(document);
    // The same address proves reuse. The text after the star, "any text", says nothing about the
    // color, so the match must come from the record's values.
    EXPECT_EQ(Colorizer(reader, L"*any text").Get(), existing.Get());
}

// Each row: a document whose read fails, the error's id and text.
TEST_F(JsonSkinReaderTest, ColorizerAndCollectionErrorsCarryTheirTextAndId) {
    const struct {
        const char* document;
        int id;
        std::string text;
    } rows[] = {
        {R"({"colorizers": {}})", 1000, "array expected"},
        {R"({"controls": "x"})", 1000, "array expected"},
        {R"({"colorizers": [{"name": "a", "type": "Solid", "color": "#FF"}]})", 1000,
         "unexpected color type: Solid"},
        {R"({"colorizers": [{"name": "a", "type": "solid"}]})", 403, "key 'color' not found"},
        {R"({"colorizers": [{"name": "a", "type": "linearGradient", "color": "#FF", "gradientEndX": null}]})",
         302, "type must be number, but is null"},
        {R"({"controls": [{"class": "A"}]})", 403, "key 'skin' not found"},
        {R"({"parts": [{"name": "P", "width": 1, "height": 1, "resize": "Stretch", "colorizer": "C"}]})",
         1000, "unexpected resize type: Stretch"},
        {R"({"parts": [{"name": "P", "width": 1, "height": 1, "resize": "tile", "colorizer": "C"}]})", 1000,
         "colorizer not found"},
        {R"({"parts": [{"name": "P", "width": 1, "height": 1, "resize": "tile"}]})", 1000,
         "neither 'colorizer' nor 'imageFile' is defined"},
        {R"({"parts": [{"name": "P", "width": 1, "height": 1, "resize": "tile", "imageFile": ""}]})", 1000,
         "'imageFile' is defined but empty"},
        {R"({"parts": [{"name": "P", "width": 1, "height": 1, "resize": "tile", "imageFile": "missing.png",
            "imageLocX": 0, "imageLocY": 0}]})",
         1000, "image file could not be found"},
        {R"({"parts": [{"name": "P", "width": 1, "height": 1, "resize": "tile", "imageFile": "a.png",
            "imageLocX": 0, "imageLocY": 0, "maskFile": ""}]})",
         1000, "'maskFile' is defined but empty"},
        {R"({"parts": [{"name": "P", "width": 1, "height": 1, "resize": "tile", "imageFile": "a.png",
            "imageLocX": 0, "imageLocY": 0, "maskFile": "missing.png", "maskLocX": 0, "maskLocY": 0}]})",
         1000, "mask file could not be found"},
        {R"({"parts": [{"name": "P", "width": 1, "height": 1, "resize": "tile", "imageFile": "a.png"}]})",
         403, "key 'imageLocX' not found"},
        // Names and references holding control characters.
        {R"({"colorizers": [{"name": "a\u0000b", "type": "solid", "color": "#FF"}]})", 1000,
         "a name may not hold a control character: \"a\\u0000b\""},
        {R"({"parts": [{"name": "P\u001F", "width": 1, "height": 1, "resize": "tile", "imageFile": "a.png",
            "imageLocX": 0, "imageLocY": 0}]})",
         1000, "a name may not hold a control character: \"P\\u001F\""},
        {R"({"parts": [{"name": "P", "width": 1, "height": 1, "resize": "tile", "imageFile": "a.png\u0000x",
            "imageLocX": 0, "imageLocY": 0}]})",
         1000, "a name may not hold a control character: \"a.png\\u0000x\""},
        {R"({"colorizers": [{"name": "C", "type": "solid", "color": "#FF"}],
            "parts": [{"name": "P", "width": 1, "height": 1, "resize": "tile", "colorizer": "C\u0000"}]})",
         1000, "a name may not hold a control character: \"C\\u0000\""},
        {R"({"nonClientLists": [{"name": "N\r", "parts": []}]})", 1000,
         "a name may not hold a control character: \"N\\u000D\""},
        {R"({"controls": [{"class": "A", "skin": "B\u0000"}]})", 1000,
         "a name may not hold a control character: \"B\\u0000\""},
    };
    // Must be set before the rows run. "a.png" is not in the set and counts as found, which lets
    // the rows using it get past the image check to the later ones, such as the missing mask.
    m_loader.missingImages.insert(L"missing.png");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.document);
        const Json document = Json::parse(row.document);
        // A new reader for each row, so that a name indexed by one row cannot satisfy a reference
        // in the next or hide a later entry of the same name.
        JsonSkinReader reader = MakeReader();
        ExpectError(ErrorOf([&] { reader.ReadSharedItems(document); }), row.id, row.text);
    }
}

TEST_F(JsonSkinReaderTest, EveryErrorHasItsText) {
    // Two texts are fixed literally here; the loop below asks merely that each text is not empty
    // and that Throw passes it on.
    EXPECT_EQ(JsonSkinReader::ErrorText(JsonSkinReader::Error::ArrayExpected), "array expected");
    EXPECT_EQ(JsonSkinReader::ErrorText(JsonSkinReader::Error::AppSkinFileNotLoaded),
              "application skin file could not be loaded: ");
    // Throw takes a JSON value as context; the expected text below shows that its content does not
    // appear in the message.
    const Json context = "x";
    // Relies on the enumerators running from 0 without gaps and on ControlCharacterInName being
    // the last one. An error added behind it is not covered until this bound is moved.
    for (uint8_t e = 0; e <= static_cast<uint8_t>(JsonSkinReader::Error::ControlCharacterInName); ++e) {
        const auto error = static_cast<JsonSkinReader::Error>(e);
        SCOPED_TRACE(e);
        EXPECT_FALSE(JsonSkinReader::ErrorText(error).empty());
        const auto [id, text] = ErrorOf([&] { JsonSkinReader::Throw(error, context); });
        EXPECT_EQ(id, JsonSkinReader::kErrorId);
        EXPECT_EQ(text, TypeError(1000, JsonSkinReader::ErrorText(error)));
    }
}

TEST_F(JsonSkinReaderTest, AFailedReadLeavesTheRegistriesAsTheyWere) {
    // Taken before any reader exists; this is the state the registries must return to. Element 0
    // counts colorizers and element 1 counts parts.
    const std::vector<uint32_t> before = RegistrySizes();
    {
        // The failure has to come last: "Fresh" and "Fresh part" are complete and get made, then
        // "Broken" fails because it has neither a colorizer nor an image file.
        const Json document = Json::parse(R"({"colorizers": [
            {"name": "Fresh", "type": "solid", "color": "#123456FF"}],
            "parts": [{"name": "Fresh part", "width": 1, "height": 1, "resize": "tile", "colorizer": "Fresh"},
                      {"name": "Broken", "width": 1, "height": 1, "resize": "tile"}]})");
        JsonSkinReader reader = MakeReader();
        EXPECT_EQ(ErrorOf([&] { reader.ReadSharedItems(document); }).first, 1000);
        // A failed read does not undo what it already made: one colorizer and one part are still
        // registered while the reader lives. The part count grows by 1 and not 2, so "Broken" left
        // no entry.
        EXPECT_EQ(RegistrySizes()[0], before[0] + 1);
        EXPECT_EQ(RegistrySizes()[1], before[1] + 1);
    }
    // The inner scope has destroyed the reader, and with it the last references to the items made;
    // checked inside the braces, this would fail.
    EXPECT_EQ(RegistrySizes(), before);
}

// A layout record with the given x position and lOrder; the rest defaults.
Json LayoutRecord(const Json& xPosition, int lOrder = 0) {
    // The limits, the sizes and the whole y axis are fixed and complete, so when a caller passes a
    // damaged x position, an error can be put down to that position.
    const Json limit = {{"reference", "self"}, {"relOffset", 0.0}, {"absOffset", 0}};
    const Json size = {{"reference", "self"}, {"relOffset", 0.0}, {"absOffset", 10}};
    const Json yPosition = {
        {"anchor", 0}, {"docked", false}, {"reference", "parent"}, {"relOffset", 0}, {"absOffset", 0}};
    // nlohmann turns a brace list into an object when each element is a pair that starts with a
    // string; otherwise it becomes an array. Entries added here must keep that form.
    return {
        {"clip", true},
        {"zOrder", 2},
        {"lOrder", lOrder},
        {"tabStop", 3},
        {"visible", false},
        {"xPlacement", {{"position", xPosition}, {"size", size}, {"minSize", limit}, {"maxSize", limit}}},
        {"yPlacement", {{"position", yPosition}, {"size", size}, {"minSize", limit}, {"maxSize", limit}}}};
}

TEST(JsonSkinRecordsTest, ALayoutFillsBothAxes) {
    // Copied out of the descriptor by value, since a reference into a temporary document would
    // dangle after this statement.
    const Json toolbar = TestDescriptor()["skins"][0]["subControls"][0];
    const RCPtr<LLayoutDescriptor> layout = JsonSkinReader::ReadLayout(toolbar["layout"]);
    EXPECT_EQ(layout->lOrder, 2);
    EXPECT_EQ(layout->zOrder, 1);
    EXPECT_EQ(layout->tabStop, -1);
    EXPECT_TRUE(layout->clip);
    EXPECT_TRUE(layout->visible);
    EXPECT_EQ(layout->xPosition.reference, PositionReference::Client);
    EXPECT_EQ(layout->xPosition.anchor, 0.5f);
    // The cut goes toward zero; rounding down would give -3.
    EXPECT_EQ(layout->xPosition.absOffset, -2.0); // -2.7 read as a whole number
    EXPECT_FALSE(layout->xPosition.docked);
    EXPECT_EQ(layout->xSize.reference, SizeReference::Parent);
    EXPECT_EQ(layout->xSize.relOffset, 1.0f);
    // A reference spelled with a capital is a control's name, not the parent.
    EXPECT_EQ(layout->yPosition.reference, PositionReference::Named);
    EXPECT_EQ(layout->yPosition.referenceName.ToStdWString(), L"Parent");
    EXPECT_TRUE(layout->yPosition.docked);
    EXPECT_EQ(layout->ySize.reference, SizeReference::Client);
    EXPECT_FALSE(layout->xMinSize.toControl);
    // A limit that refers to another control has toControl set and carries the control's name,
    // here "Children".
    EXPECT_TRUE(layout->xMaxSize.toControl);
    EXPECT_EQ(layout->xMaxSize.referenceName.ToStdWString(), L"Children");
    EXPECT_EQ(layout->yMaxSize.relOffset, 1.0f);
}

TEST(JsonSkinRecordsTest, LayoutKeysAreAllRequired) {
    const Json position = {
        {"anchor", 0}, {"docked", false}, {"reference", "x"}, {"relOffset", 0}, {"absOffset", 0}};
    // The complete record must read first. Otherwise the loop below could get its 403 from some
    // other missing key and prove nothing. The reference "x" is acceptable because a word that is
    // no keyword is taken as a control's name.
    EXPECT_NO_THROW(JsonSkinReader::ReadLayout(LayoutRecord(position)));
    for (const char* key : {"anchor", "docked", "reference", "relOffset", "absOffset"}) {
        // Starts from a fresh copy each time, so exactly one key is missing per pass.
        Json incomplete = position;
        incomplete.erase(key);
        EXPECT_EQ(ErrorOf([&] { JsonSkinReader::ReadLayout(LayoutRecord(incomplete)); }).first, 403) << key;
    }
    Json numberFlag = position;
    numberFlag["docked"] = 1; // a flag must be a JSON boolean
    EXPECT_EQ(ErrorOf([&] { JsonSkinReader::ReadLayout(LayoutRecord(numberFlag)); }).first, 302);
}

TEST(JsonSkinRecordsTest, StringTablesKeepTheFirstEntryAndTheFirstTextOfALanguage) {
    const Json skin = TestDescriptor()["skins"][0];
    const RCPtr<LStringTable> table = JsonSkinReader::ReadStringTable(skin["stringTable"]);
    ASSERT_EQ(table->GetEntries().size(), 2u);
    StringTableEntry version;
    ASSERT_TRUE(table->GetEntry(L"APP_VERSION", version));
    EXPECT_EQ(version.help.ToStdWString(), L"Version text");
    // Fixes the count before the lookups, since at() throws for a language that is not in the map.
    ASSERT_EQ(version.texts.size(), 2u);
    EXPECT_EQ(version.texts.at(9).ToStdWString(), L"Version 1.0");
    EXPECT_EQ(version.texts.at(7).ToStdWString(), L"Fassung 1.0");
    StringTableEntry title;
    ASSERT_TRUE(table->GetEntry(L"APP_TITLE", title));
    EXPECT_TRUE(title.help.IsEmpty());
    // "strings": null is an entry without texts.
    const RCPtr<LStringTable> empty =
        JsonSkinReader::ReadStringTable(Json::parse(R"([{"id": "A", "strings": null}])"));
    StringTableEntry a;
    ASSERT_TRUE(empty->GetEntry(L"A", a));
    EXPECT_TRUE(a.texts.empty());
}

TEST(JsonSkinRecordsTest, CreateParametersReplaceByIdAndSkipAnEmptyId) {
    const Json toolbar = TestDescriptor()["skins"][0]["subControls"][0];
    const RCPtr<LCreateParamTable> params = JsonSkinReader::ReadCreateParams(toolbar["createParams"]);
    const CreateParamMap& map = params->GetParams();
    // Unlike the index and the string tables, which keep the first entry, a later parameter takes
    // the place of an earlier one with the same id.
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at(L"NOT_FOCUSABLE").value.ToStdWString(), L"False");
    EXPECT_EQ(map.at(L"MARGIN").value.ToStdWString(), L"4");
}

TEST(JsonSkinRecordsTest, ControlFontsSetOnlyWhatTheyName) {
    // An empty record is valid. It gives a usable font equal to the default by content, together
    // with the flag that says to inherit, so callers get a font object in either case.
    const JsonSkinReader::ControlFont none = JsonSkinReader::ReadControlFont(Json::object());
    EXPECT_TRUE(none.inheritsFromParent);
    EXPECT_TRUE(none.font->IsEqual(LFontDescriptor::Default().Get()));
    const Json toolbar = TestDescriptor()["skins"][0]["subControls"][0];
    const JsonSkinReader::ControlFont font = JsonSkinReader::ReadControlFont(toolbar["font"]);
    EXPECT_FALSE(font.inheritsFromParent);
    EXPECT_TRUE(font.font->sizeIsRelative);
    EXPECT_EQ(font.font->family.ToStdWString(), L"Arial");
    EXPECT_EQ(font.font->size, 1.5f);
    EXPECT_EQ(font.font->style, 1);
    EXPECT_EQ(font.font->xOverflow, LFontDescriptor::kOverflowWrap);
    EXPECT_EQ(font.font->yOverflow, LFontDescriptor::kOverflowClip);
    // The words are matched with their letter case, as with "Solid" and "Stretch" above: a capital
    // makes the value unknown instead of falling back to a default.
    EXPECT_EQ(ErrorOf([] { JsonSkinReader::ReadControlFont(Json::parse(R"({"xOverflow": "Wrap"})")); }),
              std::make_pair(1000, TypeError(1000, "unexpected text overflow type value")));
    // A skin's font comes back as the bare descriptor, without the inheritance flag that
    // ReadControlFont returns beside it.
    const RCPtr<LFontDescriptor> skinFont =
        JsonSkinReader::ReadSkinFont(TestDescriptor()["skins"][1]["font"]);
    EXPECT_EQ(skinFont->size, 9.0f);
    EXPECT_EQ(skinFont->style, 0);
}

TEST(JsonSkinRecordsTest, SuffixesComeAsAListAStringOrNull) {
    EXPECT_EQ(JsonSkinReader::ReadSuffixes(Json::parse(R"(["A", "B"])")).GetCount(), 2u);
    // Json("StandardDPI") builds a JSON string from the characters and does not parse them, so
    // this is the form with a single suffix. Json() below is null and gives an empty list.
    const StringArray one = JsonSkinReader::ReadSuffixes(Json("StandardDPI"));
    ASSERT_EQ(one.GetCount(), 1u);
    EXPECT_EQ(one.GetAt(0)->ToStdWString(), L"StandardDPI");
    EXPECT_EQ(JsonSkinReader::ReadSuffixes(Json()).GetCount(), 0u);
    // 303 is the library's id for asking for a reference to the wrong type; a failed conversion by
    // value would report 302.
    EXPECT_EQ(ErrorOf([] { JsonSkinReader::ReadSuffixes(Json::parse("[1]")); }).first,
              303); // a suffix must be a string
}

// Reads mutated copies of the test descriptor as applications: each read
// finishes or fails with the JSON library's exception, and what a read made
// is gone with its reader and its result.
TEST_F(JsonSkinReaderTest, MutatedDescriptorsReadOrFailCleanly) {
    const Json original = TestDescriptor();
    // A fixed seed repeats the same sequence of mutations, so a round that fails can be run again.
    std::mt19937 random(20261214);
    // External control skins are found, as plain definitions.
    FindEveryControlSkinFile(m_loader);
    int failed = 0;
    for (int round = 0; round < 400; ++round) {
        // Each round mutates the untouched original, so damage does not pile up over the 400
        // rounds, while the generator moves on and varies it.
        const Json document = Mutated(original, random);
        // Sampled anew each round, before the reader is made, so a leftover entry is charged to
        // the document that caused it.
        const std::vector<uint32_t> before = RegistrySizes();
        {
            JsonSkinReader reader = MakeReader();
            // Just the library's exceptions are caught. Anything else leaves the test body and
            // fails the test, which is how a read that breaks in some other way shows up.
            try {
                // Declared inside the try block, so the result is gone before the reader, and both
                // are gone before the sizes are compared.
                const RCPtr<LApplicationDescriptor> application = reader.ReadApplication(document);
                EXPECT_TRUE(application);
                // The control skins no skin uses are read too (the test
                // descriptor's unused one fails).
                reader.ReadPendingControlSkins();
            } catch (const nlohmann::json::exception&) {
                ++failed;
            }
        }
        // Stops at the first difference and prints the round and the whole document, which is
        // enough to repeat the case by itself.
        ASSERT_EQ(RegistrySizes(), before) << "round " << round << ": " << document.dump();
    }
    EXPECT_GT(failed, 0); // the mutations reach the reader's checks
}

} // namespace
} // namespace TQ
