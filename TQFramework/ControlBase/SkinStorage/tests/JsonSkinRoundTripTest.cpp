/*
 * Checks that reading a skin document into a model and writing that model back as text undo each
 * other. Read and Write each use a new reader or writer, so no reader or writer state passes from
 * one step to the next. The tests compare the texts of two writes, two models walked in step by
 * ExpectSameApplication and ExpectSameControl, or the addresses of shared items. The base fixture
 * compares registry sizes after the test body, so models have to be locals that are gone by then.
 */
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/FontDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinReader.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinWriter.h"
#include "TQFramework/ControlBase/SkinStorage/tests/JsonSkinReaderTestSupport.h"
#include "testing/ui/GeneratedSkinDescriptor.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace TQ {
namespace {

using namespace JsonSkinTest;

// Writing what reading gives, and reading what writing gives.
class JsonSkinRoundTripTest : public ReaderTest {
protected:
    RCPtr<LApplicationDescriptor> Read(const Json& document) {
        JsonSkinReader reader = MakeReader();
        return reader.ReadApplication(document);
    }
    // Parsing throws on malformed text and takes a comment as an error, so written text that is
    // not plain JSON fails here.
    RCPtr<LApplicationDescriptor> Read(const std::string& text) {
        return Read(Json::parse(text, nullptr, true, false));
    }
    static std::string Write(const RCPtr<LApplicationDescriptor>& application) {
        JsonSkinWriter writer(L"", JsonSkinWriter::kCollectExternal, nullptr);
        return JsonSkinWriter::ToText(writer.WriteApplication(application.Get()));
    }
};

// The names of a look list's definitions ("" for an empty slot) and their
// identity texts.
std::vector<std::wstring> LookNames(const LSkinDescriptor& skin) {
    // A null list and a list without slots both give an empty result, so the two count as equal.
    // Empty slots do count: a list of L, null, L gives three entries with an empty one in the
    // middle, which catches a slot dropped or moved.
    std::vector<std::wstring> names;
    if (const RCPtr<LSkinDescriptor::LookList>& list = skin.GetLookList()) {
        for (const RCPtr<LLookDescriptor>& look : *list) {
            const LLookDescriptorBase* base = look ? look->GetBase().Get() : nullptr;
            names.push_back(base ? base->GetName().ToStdWString() + L"=" + base->ToString().ToStdWString()
                                 : L"");
        }
    }
    return names;
}

// A null table equals one without entries. With a null and b holding one entry, the second half of
// the test is false.
bool SameTables(const LStringTable* a, const LStringTable* b) {
    if (a == nullptr || b == nullptr)
        return (a == nullptr || a->GetEntries().empty()) && (b == nullptr || b->GetEntries().empty());
    return a->GetEntries() == b->GetEntries();
}

bool SameParams(const LCreateParamTable* a, const LCreateParamTable* b) {
    if (a == nullptr || b == nullptr)
        return (a == nullptr || a->GetParams().empty()) && (b == nullptr || b->GetParams().empty());
    return a->IsEqual(b);
}

// Two control trees hold the same names, classes, skins, layouts, fonts,
// tables, parameters, look lists and children in the same order. Each
// control skin is descended into once.
void ExpectSameControl(const LControlDescriptor& a, const LControlDescriptor& b,
                       std::set<std::wstring>& seen) {
    // The traces of the recursive calls stack up, so a failure deep in the tree prints the names
    // of the controls around it.
    SCOPED_TRACE(a.GetName().ToStdString());
    EXPECT_EQ(a.GetName(), b.GetName());
    EXPECT_EQ(a.GetClassName(), b.GetClassName());
    EXPECT_EQ(a.GetSkinName(), b.GetSkinName());
    ASSERT_TRUE(a.GetLayout() && b.GetLayout());
    EXPECT_TRUE(a.GetLayout()->IsEqual(*b.GetLayout()));
    // The font of a is used without a null test, so each control on that side needs one.
    EXPECT_TRUE(a.GetFont()->IsEqual(b.GetFont().Get()));
    EXPECT_EQ(a.InheritsFromParent(), b.InheritsFromParent());
    EXPECT_TRUE(SameTables(a.GetStringTable().Get(), b.GetStringTable().Get()));
    EXPECT_TRUE(SameParams(a.GetCreateParams().Get(), b.GetCreateParams().Get()));
    ASSERT_TRUE(a.GetSkinDescriptor() && b.GetSkinDescriptor());
    EXPECT_EQ(a.GetSkinDescriptor()->IsStoredSeparately(), b.GetSkinDescriptor()->IsStoredSeparately());
    EXPECT_EQ(LookNames(*a.GetSkinDescriptor()), LookNames(*b.GetSkinDescriptor()));
    // The key is class and skin name, such as "C @ S". It is entered after the control's own
    // values were compared, so every use has its layout and looks checked, while children are
    // compared at the first use. This also ends the descent when a control skin turns up inside
    // itself.
    if (!seen.insert((a.GetClassName() + WString(L" @ ") + a.GetSkinName()).ToStdWString()).second)
        return;
    const auto& childrenA = *a.GetSkinDescriptor()->GetSubControls();
    const auto& childrenB = *b.GetSkinDescriptor()->GetSubControls();
    ASSERT_EQ(childrenA.GetCount(), childrenB.GetCount());
    for (uint32_t i = 0; i < childrenA.GetCount(); ++i)
        ExpectSameControl(**childrenA.GetAt(i), **childrenB.GetAt(i), seen);
}

void ExpectSameApplication(const LApplicationDescriptor& a, const LApplicationDescriptor& b) {
    EXPECT_EQ(a.GetName(), b.GetName());
    ASSERT_EQ(a.GetSkins().GetCount(), b.GetSkins().GetCount());
    for (uint32_t i = 0; i < a.GetSkins().GetCount(); ++i) {
        const LAppSkin& skinA = **a.GetSkins().GetAt(i);
        const LAppSkin& skinB = **b.GetSkins().GetAt(i);
        EXPECT_EQ(skinA.GetFullName(), skinB.GetFullName());
        // Unlike string tables, fonts must exist on both sides: two skins without a font fail too.
        const bool fontsSet = skinA.GetFont() && skinB.GetFont();
        EXPECT_TRUE(fontsSet && skinA.GetFont()->IsEqual(skinB.GetFont().Get()));
        EXPECT_TRUE(SameTables(skinA.GetStringTable().Get(), skinB.GetStringTable().Get()));
        ASSERT_EQ(skinA.GetControls().GetCount(), skinB.GetControls().GetCount());
        // Starts empty for each application skin, so a control skin used by two of them has its
        // children compared under both.
        std::set<std::wstring> seen;
        for (uint32_t c = 0; c < skinA.GetControls().GetCount(); ++c)
            ExpectSameControl(**skinA.GetControls().GetAt(c), **skinB.GetControls().GetAt(c), seen);
    }
}

// Equal texts show that one pass through the writer reaches a form that stays. They cannot show a
// value the writer leaves out, since both would lack it, so the model read from the original
// document is compared as well.
TEST_F(JsonSkinRoundTripTest, AWrittenDocumentReadsBackToTheSameTextAndModel) {
    const Json descriptors[] = {
        TestDescriptor(),
        Json::parse(TQTest::GeneratedSkinDescriptor::DescriptorText(), nullptr, true, false),
    };
    for (const Json& descriptor : descriptors) {
        const RCPtr<LApplicationDescriptor> first = Read(descriptor);
        ASSERT_TRUE(first);
        const std::string text = Write(first);
        const RCPtr<LApplicationDescriptor> second = Read(text);
        ASSERT_TRUE(second);
        EXPECT_EQ(Write(second), text);
        ExpectSameApplication(*first, *second);
    }
}

TEST_F(JsonSkinRoundTripTest, ReadingAgainGivesTheSameInternedItems) {
    const RCPtr<LApplicationDescriptor> first = Read(TestDescriptor());
    // The first model stays alive to the end, because the items the later reads share are the ones
    // it holds. Only the first five counts are compared below, colorizers to look definitions; the
    // descriptors and identifiers after them may grow.
    const std::vector<uint32_t> sizes = RegistrySizes();
    const RCPtr<LApplicationDescriptor> again = Read(TestDescriptor());
    const RCPtr<LApplicationDescriptor> written = Read(Write(first));
    const std::vector<uint32_t> after = RegistrySizes();
    // The skin items are shared; only the descriptors are new.
    EXPECT_EQ(std::vector<uint32_t>(after.begin(), after.begin() + 5),
              std::vector<uint32_t>(sizes.begin(), sizes.begin() + 5));
    // Look definitions, named and "*" alike, are the same objects.
    const auto bases = [](const LApplicationDescriptor& application) {
        // Empty slots go in as null so that positions line up between the lists. The raw addresses
        // stay valid because all three applications live until the test ends.
        std::vector<const LLookDescriptorBase*> found;
        for (const RCPtr<LAppSkin>& skin : application.GetSkins())
            for (const RCPtr<LControlDescriptor>& control : skin->GetControls())
                for (const RCPtr<LLookDescriptor>& look : *control->GetSkinDescriptor()->GetLookList())
                    found.push_back(look ? look->GetBase().Get() : nullptr);
        return found;
    };
    // Two empty lists would compare equal and prove nothing.
    EXPECT_FALSE(bases(*first).empty());
    EXPECT_EQ(bases(*again), bases(*first));
    EXPECT_EQ(bases(*written), bases(*first));
}

TEST_F(JsonSkinRoundTripTest, ImageReferencesAreWrittenAsBareFileNames) {
    // The loader resolves every image to "::" and its name.
    const std::string text = Write(Read(TestDescriptor()));
    EXPECT_EQ(text.find("::"), std::string::npos);
    const Json document = Json::parse(text);
    std::set<std::string> files;
    for (const Json& part : document.at("parts"))
        for (const char* key : {"imageFile", "maskFile"})
            if (part.contains(key))
                files.insert(part.at(key).get<std::string>());
    EXPECT_EQ(files, (std::set<std::string>{"Button_Face.png", "Button_Mask.png"}));
}

// A document of one skin whose one control has a look over a part of the
// given colorizer, and the given position.
Json SmallDocument(const Json& colour, const Json& position) {
    // The names form a chain the reader has to resolve: the control of skin Main uses control skin
    // C with S, which uses look L, then part P, then colorizer K, added below with the caller's
    // colour.
    Json document = Json::parse(R"({
        "parts": [{"name": "P", "width": 1, "height": 1, "resize": "stretch", "colorizer": "K"}],
        "looks": [{"name": "L", "clientPart": {"name": "P", "offsetLeft": 0, "offsetTop": 0,
                                               "offsetRight": 0, "offsetBottom": 0}}],
        "controls": [{"class": "C", "skin": "S", "lookList": ["L"]}]})");
    // The JSON library makes a brace list an object when each entry is a pair led by a string,
    // otherwise an array. Json::array fixes the outer level as an array of one record.
    document["colorizers"] = Json::array({{{"name", "K"}, {"type", "solid"}, {"color", colour}}});
    const Json limit = {{"reference", "self"}, {"relOffset", 0.15}, {"absOffset", 0}};
    const Json axis = {{"position", position},
                       {"size", {{"reference", "self"}, {"relOffset", 0.85}, {"absOffset", 10}}},
                       {"minSize", limit},
                       {"maxSize", limit}};
    const Json layout = {{"clip", true},    {"zOrder", 0},        {"lOrder", 0},       {"tabStop", 0},
                         {"visible", true}, {"xPlacement", axis}, {"yPlacement", axis}};
    document["skins"] = Json::array(
        {{{"name", "Main"},
          {"subControls", {{{"name", "c"}, {"class", "C"}, {"skin", "S"}, {"layout", layout}}}}}});
    return document;
}

TEST_F(JsonSkinRoundTripTest, FloatsSurviveBitExactlyAndOffsetsBecomeWholeOnce) {
    const Json position = {
        {"anchor", 0.15}, {"docked", false}, {"reference", "parent"}, {"relOffset", 0.15}, {"absOffset", 2}};
    const RCPtr<LApplicationDescriptor> first = Read(SmallDocument("#10203040", position));
    const std::string text = Write(first);
    // 0.15 has no exact float; the nearest one, widened to double, prints as 0.15000000596046448.
    // Reading those digits gives the same float, which the comparisons below check bit by bit,
    // without tolerance.
    EXPECT_NE(text.find("\"relOffset\": 0.15000000596046448"), std::string::npos);
    const RCPtr<LApplicationDescriptor> second = Read(text);
    const LLayoutDescriptor& layout =
        *(*second->GetSkins().GetAt(0))->GetControls().GetAt(0)->Get()->GetLayout();
    EXPECT_EQ(std::bit_cast<uint32_t>(layout.xPosition.relOffset), std::bit_cast<uint32_t>(0.15f));
    EXPECT_EQ(std::bit_cast<uint32_t>(layout.ySize.relOffset), std::bit_cast<uint32_t>(0.85f));
    EXPECT_EQ(std::bit_cast<uint32_t>(layout.xMinSize.relOffset), std::bit_cast<uint32_t>(0.15f));
    // The colour on the 1/255 grid comes back exactly.
    EXPECT_NE(text.find("\"color\": \"#10203040\""), std::string::npos);

    // An offset of 2.5 set in the model is written as it is, read as 2.0,
    // and then stays.
    const RCPtr<LLayoutDescriptor> halves = layout.Copy();
    // The layout is const here, so a copy is changed and set in its place. The old reference is
    // not read after that, as the control then holds another object.
    halves->xPosition.absOffset = 2.5;
    (*(*second->GetSkins().GetAt(0))->GetControls().GetAt(0))->SetLayout(halves);
    const std::string withHalf = Write(second);
    EXPECT_NE(withHalf.find("\"absOffset\": 2.5"), std::string::npos);
    const RCPtr<LApplicationDescriptor> third = Read(withHalf);
    EXPECT_EQ((*(*third->GetSkins().GetAt(0))->GetControls().GetAt(0))->GetLayout()->xPosition.absOffset,
              2.0);
    EXPECT_EQ(Write(Read(Write(third))), Write(third));
}

TEST_F(JsonSkinRoundTripTest, NumbersPastTheFloatRangeAreReadLimitedAndWrittenReadably) {
    // 1e39 is finite as a double but past the largest float, about 3.4e38. The numbers out of
    // range sit in a layout, a colorizer, a part and a font, and each must be logged under its own
    // key.
    const Json position = {
        {"anchor", 0}, {"docked", false}, {"reference", "parent"}, {"relOffset", 1e39}, {"absOffset", 0}};
    Json document = SmallDocument("#FF", position);
    document["colorizers"][0]["type"] = "linearGradient";
    document["colorizers"][0]["gradientEndX"] = -1e39;
    document["parts"][0]["colorizerAlphaMod"] = 1e39;
    document["skins"][0]["font"] = {{"size", 1e300}};
    testing::internal::CaptureStderr();
    const RCPtr<LApplicationDescriptor> application = Read(document);
    const std::string log = testing::internal::GetCapturedStderr();
    for (const char* key : {"\"relOffset\"", "\"gradientEndX\"", "\"colorizerAlphaMod\"", "\"size\""})
        EXPECT_NE(log.find(std::string(key) + " is past the float range"), std::string::npos) << key << log;

    const LAppSkin& skin = **application->GetSkins().GetAt(0);
    // A font size is then cut to the largest a font is made at.
    EXPECT_EQ(skin.GetFont()->size, LFontDescriptor::kMaxSize);
    const LControlDescriptor& control = **skin.GetControls().GetAt(0);
    EXPECT_EQ(control.GetLayout()->xPosition.relOffset, std::numeric_limits<float>::max());
    // What is written reads back to the same text: no null stands for a number.
    const std::string text = Write(application);
    // The JSON library writes an infinity as null, which would not read back as a number. Limiting
    // values as they are read keeps infinities out of the model.
    EXPECT_EQ(text.find("null"), std::string::npos) << text;
    EXPECT_EQ(Write(Read(text)), text);
}

TEST_F(JsonSkinRoundTripTest, ColoursOffTheGridAreQuantisedOnceThenStable) {
    // Written from a model whose colour lies between two steps; the model
    // is gone before the text is read again.
    const std::string once = [this] {
        // The document is only a frame: its look is replaced below by one built in memory, because
        // the hex digits of a document cannot give a colour between two steps.
        const Json position = {
            {"anchor", 0}, {"docked", false}, {"reference", "client"}, {"relOffset", 0}, {"absOffset", 0}};
        const RCPtr<LApplicationDescriptor> application = Read(SmallDocument("#FF", position));
        const RCPtr<LControlDescriptor> control =
            *(*application->GetSkins().GetAt(0))->GetControls().GetAt(0);
        const RCPtr<LColorizer> colorizer = LColorizer::CreateNamed(
            L"OffGrid", RGBAColor(0.3337f, 0.0f, 0.0f, 1.0f), LColorizer::Solid, RGBAColor(), 0, 0, 0, 0);
        const RCPtr<LVisualPartDescriptor> part = LVisualPartDescriptor::CreateNamed(
            L"OffGridPart", colorizer, {1, 1}, ResizeType::Stretch, 1.0f, {});
        LDockedPart::Geometry all;
        all.edges = 15;
        RCPtr<LSkinDescriptor::LookList> list = LSkinDescriptor::LookList::Create();
        list->Add(LLookDescriptor::Create(LLookDescriptorBase::CreateNamed(
            L"OffGridLook", LDockedPart::Create(part, all), nullptr, nullptr)));
        control->GetSkinDescriptor()->SetLookList(list);
        return Write(application);
    }();
    // 0.3337 times 255 is about 85.1, which rounds to 85, hex 55. Read back it is 85/255, about
    // 0.3333, which gives 55 again, so the second text equals the first.
    EXPECT_NE(once.find("\"color\": \"#550000FF\""), std::string::npos) << once;
    EXPECT_EQ(Write(Read(once)), once);
}

} // namespace
} // namespace TQ
