// Converting old XML skins: the factory reads them into the model, the JSON
// writer stores that model and the reader builds a model from the text again.
// What the XML says must survive, apart from the losses the JSON format has.
// The other way, the XML form of a JSON descriptor (the skins the load
// benchmarks read from XML) must load into the same controls and looks.
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/FontDescriptor.h"
#include "TQFramework/ControlBase/Skin/LayoutDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinWriter.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "TQFramework/ControlBase/SkinStorage/XMLSkinStorageBackend.h"
#include "TQFramework/ControlBase/SkinStorage/tests/JsonSkinReaderTestSupport.h"
#include "testing/StringLists.h"
#include "testing/TempFolder.h"
#include "testing/ui/GeneratedSkinDescriptor.h"
#include "testing/ui/XmlSkinsFromJson.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQ {
namespace {

using namespace JsonSkinTest;

const char kConversionStrings[] = R"(<?xml version="1.0"?>
<StringTables><Application Name="Conversion"/>
  <StringTable ID="|Conversion"><String ID="IDS_APP"><Locale LCID="9">Converted</Locale></String></StringTable>
  <StringTable ID="Conv.Panel|knob"><String ID="LABEL"><Locale LCID="9">Turn</Locale>
    <Locale LCID="7">Drehen</Locale></String></StringTable>
</StringTables>)";

const char kConversionSkins[] = R"(<?xml version="1.0"?>
<Skins>
  <Colorizers>
    <Colorizer Name="Conv.Red" ColorType="Solid" Color="80FF0000"/>
    <Colorizer Name="Conv.Partial" ColorType="LinearGradient" Color="FF00FF00" GradientEndColor="FF0000FF"
               GradientStartX="0"/>
  </Colorizers>
  <Parts>
    <Part Name="Conv.Face" Width="8" Height="6" ResizeType="Tile" ColorizerName="Conv.Red"/>
    <Part Name="Conv.Back" Width="4" Height="4" ResizeType="Center" ColorizerName="Conv.Partial"/>
  </Parts>
  <Looks>
    <Look Name="Conv.Normal"><ClientPart Name="Conv.Face" OffsetLeft="1" OffsetTop="1" OffsetRight="1"
                                          OffsetBottom="1"/></Look>
    <Look Name="Conv.Back"><ClientPart Name="Conv.Back" OffsetLeft="0" OffsetTop="0" OffsetRight="0"
                                        OffsetBottom="0"/></Look>
  </Looks>
  <LookLists>
    <LookList Name="Conv.Knob.Looks" NumLooks="2"><Look Name="Conv.Normal" Index="0"/>
      <Look Name="Conv.Back" Index="1"/></LookList>
    <LookList Name="Conv.Panel.Looks" NumLooks="1"><Look Name="Conv.Back" Index="0"/></LookList>
  </LookLists>
  <Skin Name="Converted" FontName="DejaVu Sans" FontSize="9">
    <SubControl Class="Conv.Panel" Name="main" LayoutOrder="0" XPositionToControl="Screen" XPositionRel="0.5"
                XPositionAbs="3" YSizeToControl="Active Window" YSizeRel="1" YSizeAbs="-4">
      <Skin Name="Plain" LookList="Conv.Panel.Looks"/>
      <SubControl Class="Conv.Knob" Name="knob" LayoutOrder="2" TabStop="1" XSizeAbs="32" YSizeAbs="32"
                  TextDecoration="underline">
        <Skin Name="Plain" LookList="Conv.Knob.Looks"/>
      </SubControl>
    </SubControl>
  </Skin>
</Skins>)";

class XmlToJsonSkinConversionTest : public ReaderTest {
protected:
    void SetUp() override {
        ReaderTest::SetUp();
        Testing::WriteText(m_folder / "StringTables.xml", kConversionStrings);
        Testing::WriteText(m_folder / "FrameworkStrings.xml", "<StringTables/>");
        Testing::WriteText(m_folder / "Skins.xml", kConversionSkins);
    }
    void TearDown() override {
        m_factory = nullptr;
        ReaderTest::TearDown();
    }

    static const LControlDescriptor& Root(const LApplicationDescriptor& app) {
        return **(*app.GetSkins().GetAt(0))->GetControls().GetAt(0);
    }
    static const LLookDescriptorBase& LookAt(const LControlDescriptor& control, uint32_t index) {
        return *(*control.GetSkinDescriptor()->GetLookList()->GetAt(index))->GetBase();
    }

    Testing::TempFolder m_folder;
    SkinWorkspace m_noWorkspace{WString()};
    RCPtr<LControlFactory> m_factory = LControlFactory::Create(L"Conversion test", m_noWorkspace);
};

TEST_F(XmlToJsonSkinConversionTest, TheModelOfXmlSkinsSurvivesJsonButForItsKnownLosses) {
    ASSERT_EQ(m_factory->LoadXmlSkins(Testing::Wide(m_folder.Path()), 9), S_OK);
    const RCPtr<LApplicationDescriptor> fromXml = m_factory->GetApplicationDescriptor();
    ASSERT_TRUE(fromXml);
    JsonSkinWriter writer(L"", JsonSkinWriter::kCollectExternal, nullptr);
    const std::string text = JsonSkinWriter::ToText(writer.WriteApplication(fromXml.Get()));
    const Json document = Json::parse(text);
    JsonSkinReader reader = MakeReader();
    const RCPtr<LApplicationDescriptor> fromJson = reader.ReadApplication(document);
    ASSERT_TRUE(fromJson) << text;
    ASSERT_EQ(fromJson->GetSkins().GetCount(), 1u);
    EXPECT_EQ((*fromJson->GetSkins().GetAt(0))->GetFullName(), WString(L"Converted"));

    // Layouts: "Screen" stands for the parent, "Active Window" for its client.
    const LControlDescriptor& mainXml = Root(*fromXml);
    const LControlDescriptor& mainJson = Root(*fromJson);
    EXPECT_EQ(mainXml.GetLayout()->xPosition.reference, PositionReference::Parent);
    EXPECT_EQ(mainXml.GetLayout()->ySize.reference, SizeReference::Client);
    EXPECT_TRUE(mainXml.GetLayout()->IsEqual(*mainJson.GetLayout()));
    const RCPtr<LControlDescriptor> knobXml = mainXml.FindSubControl(L"knob");
    const RCPtr<LControlDescriptor> knobJson = mainJson.FindSubControl(L"knob");
    ASSERT_TRUE(knobXml && knobJson);
    EXPECT_TRUE(knobXml->GetLayout()->IsEqual(*knobJson->GetLayout()));
    EXPECT_EQ(knobJson->GetLayout()->tabStop, 1);

    // Colours are written red, green, blue, then alpha; resize words by name.
    const Json& colorizers = document.at("colorizers");
    const auto colorizer = [&](const char* name) {
        for (const Json& record : colorizers)
            if (record.at("name") == name)
                return record;
        return Json();
    };
    EXPECT_EQ(colorizer("Conv.Red").at("color"), "#FF000080");
    const Json& parts = document.at("parts");
    std::vector<std::string> resizes;
    for (const Json& part : parts)
        resizes.push_back(part.at("name").get<std::string>() + "=" + part.at("resize").get<std::string>());
    EXPECT_NE(std::find(resizes.begin(), resizes.end(), "Conv.Face=tile"), resizes.end()) << text;
    EXPECT_NE(std::find(resizes.begin(), resizes.end(), "Conv.Back=center"), resizes.end()) << text;
    const LColorizer& red = *LookAt(*knobJson, 0).GetClientPart()->GetPart()->GetColorizer();
    EXPECT_EQ(red.GetColor(), LookAt(*knobXml, 0).GetClientPart()->GetPart()->GetColorizer()->GetColor());
    EXPECT_EQ(LookAt(*knobJson, 1).GetClientPart()->GetPart()->GetResize(), ResizeType::Center);

    // Look lists in their order.
    ASSERT_EQ(knobJson->GetSkinDescriptor()->GetLookList()->GetCount(), 2u);
    EXPECT_EQ(LookAt(*knobJson, 0).GetName(), WString(L"Conv.Normal"));
    EXPECT_EQ(LookAt(*knobJson, 1).GetName(), WString(L"Conv.Back"));
    EXPECT_EQ(LookAt(mainJson, 0).GetName(), WString(L"Conv.Back"));

    // String tables: the skin's and the knob's, every language.
    const LAppSkin& skinJson = **fromJson->GetSkins().GetAt(0);
    ASSERT_TRUE(skinJson.GetStringTable());
    EXPECT_EQ(skinJson.GetStringTable()->GetEntries(),
              (*fromXml->GetSkins().GetAt(0))->GetStringTable()->GetEntries());
    ASSERT_TRUE(knobXml->GetStringTable() && knobJson->GetStringTable());
    EXPECT_EQ(knobJson->GetStringTable()->GetEntries(), knobXml->GetStringTable()->GetEntries());
    StringTableEntry label;
    ASSERT_TRUE(knobJson->GetStringTable()->GetEntry(L"LABEL", label));
    EXPECT_EQ(label.texts[7], WString(L"Drehen"));

    // The known losses: a font decoration has no JSON key, and a gradient
    // missing some of its values was solid already in the XML model.
    EXPECT_EQ(knobXml->GetFont()->decoration, WString(L"underline"));
    EXPECT_TRUE(knobJson->GetFont()->decoration.IsEmpty());
    EXPECT_EQ(colorizer("Conv.Partial").at("type"), "solid");
    EXPECT_EQ(LookAt(mainJson, 0).GetClientPart()->GetPart()->GetColorizer()->GetType(), LColorizer::Solid);
}

// The look list of a control as its looks' names and values ("" for an empty slot).
std::vector<std::wstring> XmlLookTexts(const LControlDescriptor& control) {
    std::vector<std::wstring> texts;
    if (const RCPtr<LSkinDescriptor::LookList>& list = control.GetSkinDescriptor()->GetLookList())
        for (const RCPtr<LLookDescriptor>& look : *list) {
            const LLookDescriptorBase* base = look ? look->GetBase().Get() : nullptr;
            texts.push_back(base ? base->GetName().ToStdWString() + L"=" + base->ToString().ToStdWString()
                                 : L"");
        }
    return texts;
}

// The same font but for the text overflows, which XML cannot leave unset: a
// descriptor without them clips.
void ExpectSameXmlFont(const LFontDescriptor& xml, const LFontDescriptor& json) {
    EXPECT_EQ(xml.xOverflow, LFontDescriptor::kOverflowClip);
    EXPECT_EQ(xml.yOverflow, LFontDescriptor::kOverflowClip);
    const RCPtr<LFontDescriptor> font = xml.Copy();
    font->xOverflow = json.xOverflow;
    font->yOverflow = json.yOverflow;
    EXPECT_TRUE(font->IsEqual(&json))
        << xml.ToString().ToStdString() << " / " << json.ToString().ToStdString();
}

// Two control trees hold the same names, classes, skins, layouts, fonts and
// looks, in the same order; returns the controls compared.
int64_t ExpectSameXmlControls(const LSkinDescriptor::SubControlList& xml, const LAppSkin::ControlList& json);

int64_t ExpectSameXmlControl(const LControlDescriptor& xml, const LControlDescriptor& json) {
    SCOPED_TRACE(json.GetName().ToStdString() + " " + json.GetSkinName().ToStdString());
    EXPECT_EQ(xml.GetName(), json.GetName());
    EXPECT_EQ(xml.GetClassName(), json.GetClassName());
    EXPECT_EQ(xml.GetSkinName(), json.GetSkinName());
    EXPECT_TRUE(xml.GetLayout()->IsEqual(*json.GetLayout()));
    ExpectSameXmlFont(*xml.GetFont(), *json.GetFont());
    EXPECT_EQ(xml.InheritsFromParent(), json.InheritsFromParent());
    EXPECT_EQ(XmlLookTexts(xml), XmlLookTexts(json));
    LAppSkin::ControlList children;
    for (const RCPtr<LControlDescriptor>& child : *json.GetSkinDescriptor()->GetSubControls())
        children.Add(child);
    return 1 + ExpectSameXmlControls(*xml.GetSkinDescriptor()->GetSubControls(), children);
}

int64_t ExpectSameXmlControls(const LSkinDescriptor::SubControlList& xml, const LAppSkin::ControlList& json) {
    EXPECT_EQ(xml.GetCount(), json.GetCount());
    int64_t compared = 0;
    for (uint32_t i = 0; i < std::min(xml.GetCount(), json.GetCount()); ++i)
        compared += ExpectSameXmlControl(**xml.GetAt(i), **json.GetAt(i));
    return compared;
}

// Every skin of the XML storage holds the same controls as the JSON skin at
// its index; controls is how many there are in all.
void ExpectSameSkins(const XmlSkinStorageBackend& xml, const LApplicationDescriptor& json, int64_t controls) {
    ASSERT_EQ(xml.GetAppSkins().GetCount(), json.GetSkins().GetCount());
    int64_t compared = 0;
    for (uint32_t i = 0; i < json.GetSkins().GetCount(); ++i) {
        const LControlDescriptor& root = **xml.GetAppSkins().GetAt(i);
        const LAppSkin& skin = **json.GetSkins().GetAt(i);
        EXPECT_EQ(root.GetSkinDescriptor()->GetSkinName(), skin.GetSkinName().name);
        ExpectSameXmlFont(*root.GetFont(), *skin.GetFont());
        compared += ExpectSameXmlControls(*root.GetSkinDescriptor()->GetSubControls(), skin.GetControls());
    }
    EXPECT_EQ(compared, controls);
}

// Whichever of the two is read first registers the names; the other finds
// them taken and still gives every look.
TEST_F(XmlToJsonSkinConversionTest, TheXmlFormOfAJsonDescriptorLoadsTheSameControlsAndLooks) {
    namespace Generated = TQTest::GeneratedSkinDescriptor;
    const Json document = Generated::Document(40);
    Testing::WriteText(m_folder / "Generated.xml", TQTest::XmlSkinsFromJson(document));
    for (const bool jsonFirst : {false, true}) {
        SCOPED_TRACE(jsonFirst ? "JSON first" : "XML first");
        JsonSkinReader reader = MakeReader();
        RCPtr<LApplicationDescriptor> json;
        if (jsonFirst)
            json = reader.ReadApplication(document);
        XmlSkinStorageBackend xml(L"Generated", m_noWorkspace);
        // Images as the JSON test loader finds them.
        xml.SetSourcePath(L"::");
        ASSERT_EQ(xml.LoadSkins(WString((m_folder / "Generated.xml").c_str())), S_OK) << xml.GetLastError();
        if (!jsonFirst)
            json = reader.ReadApplication(document);
        ASSERT_TRUE(json);
        ExpectSameSkins(xml, *json, Generated::ControlCount(document));
    }
}

} // namespace
} // namespace TQ
