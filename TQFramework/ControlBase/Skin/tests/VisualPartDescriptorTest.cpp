/*
 * Checks how visual part descriptors are interned: asking twice for equal values returns one
 * object, kept in a registry sorted by values and then by name. Parts made without a name get an
 * automatic one starting with '*', and a later named creation can adopt such a part. Named parts
 * can also be loaded on demand from an application's skin-item source. The tests hold the returned
 * references and compare pointers to see whether a part was reused, and ExpectSorted checks the
 * order that the searches rely on.
 */
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"

#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/VisualPart.h"
#include "TQFramework/Utilities/Graphics/Bitmap.h"
#include "testing/TempFolder.h"
#include "testing/ui/FakeSkinItemSource.h"
#include "testing/ui/GraphicsEnvironment.h"
#include "testing/ui/InternRegistryFixture.h"
#include "testing/ui/TestImages.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQ {
namespace {

// The initialiser runs before main, so graphics are in place before the first test. Nothing reads
// the constant, hence the attribute.
[[maybe_unused]] const bool kVisualPartDescriptorTestGraphics = TQTest::InstallGraphicsEnvironment();

RCPtr<LColorizer> SolidColorizer(uint32_t argb) {
    return LColorizer::FindOrCreate(RGBAColor().FromARGB(argb), LColorizer::Solid, RGBAColor(), 0, 0, 0, 0);
}

// A part without an image, identified by colorizer, size, resize type and alpha modulation. Equal
// arguments return the same part while it is held.
RCPtr<LVisualPartDescriptor> ColourPart(const RCPtr<LColorizer>& colorizer, PointT<int32_t> size = {10, 10},
                                        float alphaMod = 1.0f) {
    return LVisualPartDescriptor::FindOrCreate(colorizer, size, ResizeType::Stretch, alphaMod, {});
}

// The rectangle is 10 wide and 26 high at the origin, and there is no colorizer, so two calls
// differ only in file name and resize type.
RCPtr<LVisualPartDescriptor> ImagePart(const wchar_t* file, ResizeType resize = ResizeType::Stretch) {
    return LVisualPartDescriptor::FindOrCreateFromImage({file, 0, 0, 10, 26}, resize, nullptr, 1.0f, {});
}

class VisualPartDescriptorTest : public TQTest::InternRegistryFixture<LVisualPartDescriptor> {
protected:
    // Lists the registered parts in registry order, automatic names included. AllNames instead
    // goes through the public call, which can leave those out and add names from the source.
    static std::vector<std::wstring> Names() {
        return Texts([](const LVisualPartDescriptor& d) { return d.GetName(); });
    }
    static std::vector<std::wstring> AllNames(bool includeAutomatic) {
        StringArray names;
        const uint32_t count = LVisualPartDescriptor::GetAllNames(names, includeAutomatic);
        EXPECT_EQ(count, names.GetCount());
        std::vector<std::wstring> texts;
        for (const WString& name : names)
            texts.push_back(name.ToStdWString());
        return texts;
    }
};

// With a fake application whose skin-item source the test fills.
class WithSkinItemSource : public VisualPartDescriptorTest {
protected:
    TQTest::FakeSkinItemApp m_skin;
    // Refers into m_skin, so it has to be declared after it: members are initialised in order of
    // declaration.
    TQTest::FakeSkinItemSource& m_source = m_skin.source;
};

TEST_F(VisualPartDescriptorTest, IdentityTexts) {
    const RCPtr<LVisualPartDescriptor> image =
        ImagePart(L"Skins/Big/Arp_Off_Focused.png", ResizeType::Center);
    // After the bare file name come top, left, bottom and right (0:0:26:10), then width and height
    // (10:26), the resize type (2 for Center), an empty colorizer field and the alpha modulation.
    EXPECT_EQ(image->GetName(), WString(L"*Arp_Off_Focused.png:0:0:26:10:10:26:2::1::0:0:0:0"));
    const RCPtr<LVisualPartDescriptor> colour = ColourPart(SolidColorizer(0x01000000u));
    EXPECT_EQ(colour->GetName(), WString(L"*:0:0:0:0:10:10:0:*0:0x01000000:1::0:0:0:0"));
    // 0.3 has no exact float value; the nearest one, printed with twenty decimals, is
    // 0.30000001192092895508. ToString gives the text without the leading '*' of the automatic
    // name.
    const RCPtr<LVisualPartDescriptor> faint = ColourPart(SolidColorizer(0xFF000000u), {4, 2}, 0.3f);
    EXPECT_EQ(faint->ToString(), WString(L":0:0:0:0:4:2:0:*0:0xff000000:0.30000001192092895508::0:0:0:0"));
    // The text follows the colorizer's current name.
    const RCPtr<LColorizer> named =
        LColorizer::CreateNamed(L"Black", RGBAColor(0, 0, 0, 1), LColorizer::Solid, RGBAColor(), 0, 0, 0, 0);
    ASSERT_EQ(named.Get(), faint->GetColorizer().Get());
    EXPECT_EQ(faint->ToString(), WString(L":0:0:0:0:4:2:0:Black:0.30000001192092895508::0:0:0:0"));
    ExpectSorted();
}

TEST_F(VisualPartDescriptorTest, AnImagePartHasItsRectanglesSize) {
    // The last two numbers of the image reference are width and height, not a corner: 2, 3, 12, 14
    // gives a size of 12 by 14.
    const RCPtr<LVisualPartDescriptor> part = LVisualPartDescriptor::CreateNamedFromImage(
        L"Knob", {L"knob.png", 2, 3, 12, 14}, ResizeType::Tile, nullptr, 1.0f, {});
    ASSERT_TRUE(part);
    EXPECT_EQ(part->GetSize(), PointT<int32_t>(12, 14));
}

TEST_F(VisualPartDescriptorTest, FileNamesDifferingInCaseAreOnePart) {
    const RCPtr<LVisualPartDescriptor> first = ImagePart(L"Images/Knob.png");
    // Case is ignored in the folder as well as in the file name, and the existing part is returned
    // without a second registry entry.
    EXPECT_EQ(ImagePart(L"images/KNOB.PNG").Get(), first.Get());
    EXPECT_EQ(Registry().GetCount(), 1u);
}

TEST_F(VisualPartDescriptorTest, AlphaModulationsWithinTheToleranceAreEqual) {
    const RCPtr<LColorizer> red = SolidColorizer(0xFFFF0000u);
    const RCPtr<LVisualPartDescriptor> base = ColourPart(red, {10, 10}, 1.0f);
    // One step above 1 is 2^-23; the tolerance is ten steps.
    float nineSteps = 1.0f;
    // Stepping with nextafter gives exact distances from 1: nine steps are 9 * 2^-23 and count as
    // equal, ten are 10 * 2^-23 and do not. The limit itself is therefore already outside the
    // tolerance.
    for (int i = 0; i < 9; ++i)
        nineSteps = std::nextafter(nineSteps, 2.0f);
    const float tenSteps = std::nextafter(nineSteps, 2.0f);
    EXPECT_EQ(ColourPart(red, {10, 10}, nineSteps).Get(), base.Get());
    const RCPtr<LVisualPartDescriptor> other = ColourPart(red, {10, 10}, tenSteps);
    EXPECT_NE(other.Get(), base.Get());
    EXPECT_EQ(Registry().GetCount(), 2u);
    ExpectSorted();
}

TEST_F(VisualPartDescriptorTest, CreationRefusals) {
    const RCPtr<LColorizer> red = SolidColorizer(0xFFFF0000u);
    const RCPtr<LVisualPartDescriptor> held =
        LVisualPartDescriptor::CreateNamed(L"Red", red, {10, 10}, ResizeType::Stretch, 1.0f, {});
    ASSERT_TRUE(held);
    // An image part needs an image reference, and the colorizer given here does not make up for an
    // empty one. Likewise a colour part needs a colorizer, as the next check shows.
    EXPECT_FALSE(LVisualPartDescriptor::CreateNamedFromImage(L"Img", {}, ResizeType::Stretch, red, 1.0f, {}));
    EXPECT_FALSE(
        LVisualPartDescriptor::CreateNamed(L"Colour", nullptr, {10, 10}, ResizeType::Stretch, 1.0f, {}));
    EXPECT_FALSE(LVisualPartDescriptor::CreateNamed(L"", red, {10, 10}, ResizeType::Stretch, 1.0f, {}));
    // A leading '*' is reserved for automatic names, so it is refused for colour parts and image
    // parts alike.
    EXPECT_FALSE(LVisualPartDescriptor::CreateNamed(L"*Red", red, {10, 10}, ResizeType::Stretch, 1.0f, {}));
    EXPECT_FALSE(LVisualPartDescriptor::CreateNamedFromImage(L"*I", {L"a.png", 0, 0, 1, 1},
                                                             ResizeType::Stretch, nullptr, 1.0f, {}));
    // A name registered with other values.
    EXPECT_FALSE(LVisualPartDescriptor::CreateNamed(L"Red", red, {10, 11}, ResizeType::Stretch, 1.0f, {}));
    EXPECT_FALSE(LVisualPartDescriptor::FindOrCreateFromImage({}, ResizeType::Stretch, red, 1.0f, {}));
    EXPECT_FALSE(LVisualPartDescriptor::FindOrCreate(nullptr, {10, 10}, ResizeType::Stretch, 1.0f, {}));
    // None of the refused calls may leave a part behind or alter the one already registered.
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"Red"});
    EXPECT_EQ(held->GetSize(), PointT<int32_t>(10, 10));
    // The same name and values give the registered one.
    EXPECT_EQ(LVisualPartDescriptor::CreateNamed(L"Red", red, {10, 10}, ResizeType::Stretch, 1.0f, {}).Get(),
              held.Get());
}

TEST_F(VisualPartDescriptorTest, ANamedCreateAdoptsTheAutomaticallyNamedPart) {
    const RCPtr<LVisualPartDescriptor> automatic = ImagePart(L"a.png");
    // Same values with the file name in another case: the automatic part is renamed in place, so
    // existing holders see the new name and the registry keeps one entry.
    const RCPtr<LVisualPartDescriptor> named = LVisualPartDescriptor::CreateNamedFromImage(
        L"Arp", {L"A.PNG", 0, 0, 10, 26}, ResizeType::Stretch, nullptr, 1.0f, {});
    EXPECT_EQ(named.Get(), automatic.Get());
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"Arp"});
}

TEST_F(VisualPartDescriptorTest, RenameRefusals) {
    const RCPtr<LVisualPartDescriptor> a = LVisualPartDescriptor::CreateNamed(
        L"A", SolidColorizer(0xFF0000FFu), {1, 1}, ResizeType::Stretch, 1.0f, {});
    const RCPtr<LVisualPartDescriptor> b = LVisualPartDescriptor::CreateNamed(
        L"B", SolidColorizer(0xFF00FF00u), {1, 1}, ResizeType::Stretch, 1.0f, {});
    EXPECT_EQ(LVisualPartDescriptor::Rename(L"A", L""), E_INVALIDARG);
    EXPECT_EQ(LVisualPartDescriptor::Rename(L"A", L"*A"), E_INVALIDARG);
    // A name in use is refused, and the next check shows that a part's own current name counts as
    // in use. An unknown old name gives E_FAIL, which separates it from an unacceptable new name.
    EXPECT_EQ(LVisualPartDescriptor::Rename(L"A", L"B"), E_INVALIDARG);
    EXPECT_EQ(LVisualPartDescriptor::Rename(L"A", L"A"), E_INVALIDARG);
    EXPECT_EQ(LVisualPartDescriptor::Rename(L"Nobody", L"C"), E_FAIL);
    EXPECT_EQ(LVisualPartDescriptor::Rename(L"a", L"C"), E_FAIL) << "old names are exact";
    EXPECT_EQ(LVisualPartDescriptor::Rename(L"A", L"a"), S_OK) << "a case variant is another name";
    EXPECT_EQ(a->GetName(), WString(L"a"));
}

TEST_F(VisualPartDescriptorTest, RenameKeepsTheRegistrySortedAndFindable) {
    // Equal values are ordered by name: renaming the first past the second
    // must move it, or the order (and every search by it) breaks.
    const RCPtr<LColorizer> grey = SolidColorizer(0xFF808080u);
    std::vector<RCPtr<LVisualPartDescriptor>> held;
    // The two parts have equal values and differ only in name, yet both stay registered, because
    // named creation compares the name as well.
    for (const wchar_t* name : {L"M", L"N"})
        held.push_back(LVisualPartDescriptor::CreateNamed(name, grey, {5, 5}, ResizeType::Tile, 1.0f, {}));
    held.push_back(ColourPart(SolidColorizer(0xFF000001u), {1, 1}));
    held.push_back(ColourPart(SolidColorizer(0xFF000002u), {9, 9}));
    ASSERT_EQ(Registry().GetCount(), 4u);
    ExpectSorted();

    // Among the equal parts the order changes from M, N to N, Z, so the renamed part has to move
    // behind its neighbour.
    ASSERT_EQ(LVisualPartDescriptor::Rename(L"M", L"Z"), S_OK);
    ExpectSorted();
    EXPECT_EQ(LVisualPartDescriptor::FindByName(L"Z", false).Get(), held[0].Get());
    EXPECT_FALSE(LVisualPartDescriptor::FindByName(L"M", false));
    // Lookups by values still find the registered parts.
    EXPECT_EQ(LVisualPartDescriptor::FindOrCreate(grey, {5, 5}, ResizeType::Tile, 1.0f, {}).Get(),
              held[1].Get());
    // With a name given, Z is told apart from N despite the equal values, and no fifth part is
    // created.
    EXPECT_EQ(LVisualPartDescriptor::CreateNamed(L"Z", grey, {5, 5}, ResizeType::Tile, 1.0f, {}).Get(),
              held[0].Get());
    EXPECT_EQ(Registry().GetCount(), 4u);
}

TEST_F(WithSkinItemSource, GetAllNamesMergesTheSourcesNamesOnceSorted) {
    const RCPtr<LVisualPartDescriptor> automatic = ImagePart(L"a.png");
    const RCPtr<LVisualPartDescriptor> user = LVisualPartDescriptor::CreateNamed(
        L"User", SolidColorizer(0xFF00FF00u), {1, 1}, ResizeType::Stretch, 1.0f, {});
    EXPECT_EQ(AllNames(false), (std::vector<std::wstring>{L"User"}));
    // "User" is also registered in memory, so it must appear once in the merged list. The names
    // are added unsorted to show that the result is ordered by the call.
    for (const wchar_t* name : {L"zeta", L"User", L"Alpha", L"Beta"})
        m_source.AddPart(name);
    // Upper case before lower case: code-unit order.
    EXPECT_EQ(AllNames(false), (std::vector<std::wstring>{L"Alpha", L"Beta", L"User", L"zeta"}));
    // The automatic name comes first because '*' has a smaller code than any letter.
    EXPECT_EQ(AllNames(true), (std::vector<std::wstring>{automatic->GetName().ToStdWString(), L"Alpha",
                                                         L"Beta", L"User", L"zeta"}));
    // A name only the storage lists is in use.
    EXPECT_EQ(LVisualPartDescriptor::Rename(L"User", L"Alpha"), E_INVALIDARG);
}

TEST_F(VisualPartDescriptorTest, GetAllNamesWithOnlyAutomaticNamesAndNoSourceIsEmpty) {
    const RCPtr<LVisualPartDescriptor> automatic = ImagePart(L"a.png");
    StringArray names;
    // The old entry must be gone even when there is nothing to report, so the call clears the
    // array before filling it.
    names.Add(WString(L"left over"));
    EXPECT_EQ(LVisualPartDescriptor::GetAllNames(names, false), 0u);
    EXPECT_EQ(names.GetCount(), 0u);
}

TEST_F(WithSkinItemSource, APartNotInMemoryComesFromTheSource) {
    const RCPtr<LColorizer> blue = SolidColorizer(0xFF0000FFu);
    // Only registers a loader: the part does not exist until the source is asked for it. The
    // lambda captures by reference, so the colorizer has to outlive the loading below.
    m_source.AddPart(L"Stored", [&] {
        return LVisualPartDescriptor::CreateNamed(L"Stored", blue, {3, 4}, ResizeType::Stretch, 1.0f, {});
    });
    EXPECT_FALSE(LVisualPartDescriptor::FindByName(L"Stored", false));
    EXPECT_TRUE(m_source.Requests().empty()) << "without the flag the source is not asked";

    const RCPtr<LVisualPartDescriptor> loaded = LVisualPartDescriptor::FindByName(L"Stored", true);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetSize(), PointT<int32_t>(3, 4));
    EXPECT_EQ(m_source.Requests(), std::vector<std::wstring>{L"LoadPart:Stored"});
    // Now in memory: found without asking again.
    EXPECT_EQ(LVisualPartDescriptor::FindByName(L"Stored", true).Get(), loaded.Get());
    EXPECT_EQ(m_source.Requests().size(), 1u);
    // Names are exact, and a name the source does not hold gives null.
    EXPECT_FALSE(LVisualPartDescriptor::FindByName(L"stored", true));
    EXPECT_FALSE(LVisualPartDescriptor::FindByName(L"Missing", true));
}

TEST_F(VisualPartDescriptorTest, WithoutAnApplicationNothingIsAsked) {
    // The flag permits asking a source, but without an application there is none, and the result
    // is simply null.
    EXPECT_FALSE(LVisualPartDescriptor::FindByName(L"Stored", true));
}

TEST_F(VisualPartDescriptorTest, ControlsWithDifferentBitmapsGetDifferentParts) {
    // Both bitmaps are filled in memory and have equal size, so apart from the bitmap itself the
    // two parts are requested with the same values.
    const RCPtr<LBitmap> red = LBitmap::CreateFilledBitmap({8, 8}, RGBAColor(1, 0, 0, 1));
    const RCPtr<LBitmap> blue = LBitmap::CreateFilledBitmap({8, 8}, RGBAColor(0, 0, 1, 1));
    const RCPtr<LVisualPartDescriptor> forRed =
        LVisualPartDescriptor::CreateForControl(red, ResizeType::Stretch, 1.0f, {});
    const RCPtr<LVisualPartDescriptor> forBlue =
        LVisualPartDescriptor::CreateForControl(blue, ResizeType::Stretch, 1.0f, {});
    ASSERT_TRUE(forRed && forBlue);
    EXPECT_NE(forRed.Get(), forBlue.Get());
    // The same bitmap object leads back to the part made for it, so repeated calls for one control
    // do not pile up parts.
    EXPECT_EQ(LVisualPartDescriptor::CreateForControl(red, ResizeType::Stretch, 1.0f, {}).Get(),
              forRed.Get());
    EXPECT_EQ(forRed->GetSize(), PointT<int32_t>(8, 8));
    // The bitmap did not come from a file, so there is no image reference to name.
    EXPECT_TRUE(forRed->GetImage().IsEmpty());
    // Each shows its own bitmap, as handed (not tinted by the black stand-in
    // colorizer of an unnamed bitmap).
    EXPECT_EQ(LVisualPartDescriptor::GetVisualPart(forRed)->GetColorAtPoint(PointT<int32_t>(1, 1)),
              0xFFFF0000u);
    EXPECT_EQ(LVisualPartDescriptor::GetVisualPart(forBlue)->GetColorAtPoint(PointT<int32_t>(1, 1)),
              0xFF0000FFu);
    // Parts from the skin with equal values stay apart from a control's.
    const RCPtr<LVisualPartDescriptor> skinPart =
        LVisualPartDescriptor::FindOrCreate(forRed->GetColorizer(), {8, 8}, ResizeType::Stretch, 1.0f, {});
    EXPECT_NE(skinPart.Get(), forRed.Get());
    EXPECT_FALSE(LVisualPartDescriptor::CreateForControl(nullptr, ResizeType::Stretch, 1.0f, {}));
    ExpectSorted();
}

TEST_F(VisualPartDescriptorTest, AControlsLoadedImageIsAnImagePartOfItsRectangle) {
    TQ::Testing::TempFolder folder;
    const std::string path = folder.Path() + "/Sheet.png";
    // The sheet is 6 by 4 pixels, green in columns 0 to 2 and magenta in columns 3 to 5, so a
    // wrong horizontal offset shows up as a wrong colour.
    ASSERT_TRUE(TQTest::WriteTestPng(path, 6, 4,
                                     [](int32_t x, int32_t) { return x < 3 ? 0xFF00FF00u : 0xFFFF00FFu; }));
    const RCPtr<LBitmap> sheet = LBitmap::Load(WString(path.c_str()));
    ASSERT_TRUE(sheet);
    const RCPtr<LBitmap> right = sheet->GetSubBitmap(RectT<long>(3, 1, 3, 3));
    const RCPtr<LVisualPartDescriptor> part =
        LVisualPartDescriptor::CreateForControl(right, ResizeType::Center, 1.0f, {});
    ASSERT_TRUE(part);
    // A bitmap cut from a loaded file still knows its path and its place in the sheet, so the part
    // can be identified by file and rectangle.
    EXPECT_EQ(part->GetImage(), ImageFileRef(WString(path.c_str()), 3, 1, 3, 3));
    // Top is 1 and left is 3; bottom is 1 + 3 = 4 and right is 3 + 3 = 6, followed by the size 3:3
    // and 2 for Center.
    EXPECT_EQ(part->GetName(), WString(L"*Sheet.png:1:3:4:6:3:3:2::1::0:0:0:0"));
    // The part keeps the very bitmap it was given.
    EXPECT_EQ(part->GetCachedBitmap().Get(), right.Get());
    // Point (0, 0) of the part is pixel (3, 1) of the sheet, which is magenta. Reading from the
    // sheet's own origin would give green.
    EXPECT_EQ(LVisualPartDescriptor::GetVisualPart(part)->GetColorAtPoint(PointT<int32_t>(0, 0)),
              0xFFFF00FFu);
}

} // namespace
} // namespace TQ
