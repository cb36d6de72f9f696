// The descriptor loaded ahead on a thread of its own gives what the same load
// gives in place: the same skins, the same failure, and the factory back on
// the caller's thread.
#include "TQFramework/Application/DescriptorPreload.h"
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/SkinStorage/JsonSkinWriter.h"
#include "TQFramework/ControlBase/SkinStorage/SkinWorkspace.h"
#include "testing/TempFolder.h"
#include "testing/ui/ControlHarness.h"
#include "testing/ui/SkinModelFixture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace TQ {
namespace {

// Two skins over one control skin, with fractions in a layout, a font size
// and a gradient's colourizer: what a number read in the wrong locale would
// change. The look's client part is lookPart.
std::string Descriptor(const std::string& lookPart = "Fill") {
    // The size and offset fractions (10.5, 120.25, 30.75) stand next to a whole offset of 4, so
    // both kinds of number go through the reader and the writer.
    TQTest::LayoutRecordJson layout;
    layout.x.offset = 10.5;
    layout.x.size = 120.25;
    layout.x.relOffset = 0.375f;
    layout.y.offset = 4;
    layout.y.size = 30.75;
    // The two skins differ only in their name. The separator goes in front of each entry but the
    // first, because JSON allows no comma after the last element.
    const std::string skin = [&] {
        std::string text;
        for (const char* name : {"Standard", "Dense"}) {
            if (!text.empty())
                text += ", ";
            text += std::string(R"({"name": ")") + name +
                    R"(", "font": {"family": "DejaVu Sans", "size": 10.5, "style": 0}, "subControls": [
                {"name": "main", "class": "Test.Box", "skin": "Plain", "layout": )" +
                    TQTest::LayoutJson(layout) + "}]}";
        }
        return text;
    }();
    // The only part is "Fill", and the look's client part has to name one of the listed parts.
    // With lookPart "None" the text is still valid JSON, but the load fails on the missing part.
    return R"({"name": "Preload test",
        "colorizers": [{"name": "Fade", "type": "linearGradient", "color": "#102030FF",
                        "gradientEndColor": "#405060FF", "gradientStartX": 0.125, "gradientEndX": 0.875}],
        "parts": [{"name": "Fill", "colorizer": "Fade", "width": 8, "height": 8, "resize": "stretch",
                   "colorizerAlphaMod": 0.5}],
        "nonClientLists": [],
        "looks": [{"name": "Plain.Look", "clientPart": {"name": ")" +
           lookPart + R"(", "offsetLeft": 0, "offsetTop": 0, "offsetRight": 0, "offsetBottom": 0}}],
        "controls": [{"class": "Test.Box", "skin": "Plain", "lookList": ["Plain.Look"]}],
        "skins": [)" +
           skin + "]}";
}

// The descriptor as the skin storage would write it.
std::string Written(const LApplicationDescriptor& application) {
    // Turning the whole descriptor back into text lets a single string comparison cover every
    // value the writer puts out, so a fraction that was read differently shows up as a difference.
    JsonSkinWriter writer(L"", JsonSkinWriter::kCollectExternal, nullptr);
    return JsonSkinWriter::ToText(writer.WriteApplication(&application));
}

class DescriptorPreloadTest : public TQTest::SkinModelFixture {
protected:
    void Write(const std::string& text) const {
        // The loads are given the folder and not a file, so this name is what they have to find
        // there. A second call in the same test puts a new descriptor in place of the earlier one.
        Testing::WriteText(std::filesystem::path(m_folder.Path()) / "Application.dsc", text);
    }
    WString Folder() const { return WString(m_folder.Path().c_str()); }
    RCPtr<LControlFactory> MakeFactory() const {
        // Each load gets a factory of its own, since the factory holds the load mode, the failure
        // text and the descriptor that the tests compare.
        return LControlFactory::Create(L"Preload test", m_noWorkspace);
    }

    Testing::TempFolder m_folder{"tq-descriptor-preload"};
    const SkinWorkspace m_noWorkspace{WString()};
};

// The in-place load supplies the expected text, and its factory stays alive while the second one
// is loaded through the preload. Both loads read the same file with the same language, 9.
TEST_F(DescriptorPreloadTest, TheSkinsLoadedAheadAreTheSkinsLoadedInPlace) {
    Write(Descriptor());
    const RCPtr<LControlFactory> inPlace = MakeFactory();
    ASSERT_EQ(inPlace->LoadSkins(Folder(), 9), S_OK);
    ASSERT_TRUE(inPlace->GetApplicationDescriptor());
    // Checking for two skins first keeps the later comparison from passing on two descriptors that
    // are equally empty.
    ASSERT_EQ(inPlace->GetApplicationDescriptor()->GetSkins().GetCount(), 2u);
    const std::string expected = Written(*inPlace->GetApplicationDescriptor());

    RCPtr<LControlFactory> ahead = MakeFactory();
    {
        // The block ends the preload before the factory is examined, so what is checked below
        // belongs to the factory alone and doesn't depend on the preload object.
        DescriptorPreload preload(ahead, Folder(), 9);
        // Finish hands back the result of the load, and a second call has to give the same answer
        // without a new load or an error.
        EXPECT_EQ(preload.Finish(), S_OK);
        EXPECT_EQ(preload.Finish(), S_OK) << "the result stays";
        EXPECT_EQ(preload.GetFactory().Get(), ahead.Get());
    }
    EXPECT_EQ(ahead->GetLoadMode(), LControlFactory::kLoadedFromJson);
    EXPECT_EQ(ahead->GetLanguage(), 9);
    ASSERT_TRUE(ahead->GetApplicationDescriptor());
    EXPECT_EQ(Written(*ahead->GetApplicationDescriptor()), expected);
    // The in-place factory still holds its own descriptor here, so this tells the two apart: the
    // load that ran last has set the current one, although it ran on another thread.
    EXPECT_EQ(LApplicationDescriptor::GetCurrent().Get(), ahead->GetApplicationDescriptor().Get())
        << "the last load's descriptor is current";
    ahead = nullptr;
}

// Each row is loaded in place first, which gives the expected result and reason, and then through
// a preload on a fresh factory. The first row is cut off in the middle of an object; the second
// parses but names a part that isn't in the list.
TEST_F(DescriptorPreloadTest, ADescriptorThatFailsAheadFailsAsInPlaceWithTheSameReason) {
    const struct {
        const char* what;
        std::string text;
    } rows[] = {
        {"not JSON", "{\"name\": "},
        {"a look of a part it lacks", Descriptor("None")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        Write(row.text);
        const RCPtr<LControlFactory> inPlace = MakeFactory();
        const HRESULT expected = inPlace->LoadSkins(Folder(), 9);
        // A failed HRESULT is negative. The reason must not be empty either, or the comparison of
        // the two reasons below would pass when neither load gave one.
        ASSERT_LT(expected, 0);
        ASSERT_FALSE(inPlace->GetLoadFailure().empty());

        const RCPtr<LControlFactory> ahead = MakeFactory();
        DescriptorPreload preload(ahead, Folder(), 9);
        EXPECT_EQ(preload.Finish(), expected);
        // The mode and the reason are kept in the factory and not in the preload, so they have to
        // be readable on this thread once Finish has returned.
        EXPECT_EQ(ahead->GetLoadMode(), LControlFactory::kNothingLoaded);
        EXPECT_EQ(ahead->GetLoadFailure(), inPlace->GetLoadFailure());
    }
}

// Finish is not called here, so the destructor alone has to wait for the loading thread. Without
// that wait, the load mode would be read while the thread might still be writing it.
TEST_F(DescriptorPreloadTest, ALoadNobodyTakesIsWaitedForAndDropped) {
    Write(Descriptor());
    RCPtr<LControlFactory> factory = MakeFactory();
    { const DescriptorPreload dropped(factory, Folder(), 9); }
    EXPECT_EQ(factory->GetLoadMode(), LControlFactory::kLoadedFromJson) << "the load ran to its end";
    // This drops the last reference to the factory. The current descriptor turning null shows that
    // neither the ended preload nor the current-descriptor pointer keeps it alive.
    factory = nullptr;
    EXPECT_FALSE(LApplicationDescriptor::GetCurrent()) << "the descriptor goes with its factory";
}

} // namespace
} // namespace TQ
