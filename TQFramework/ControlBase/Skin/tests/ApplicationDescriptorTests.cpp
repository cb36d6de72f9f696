/*
 * Checks how skin names, application skins and the application descriptor that holds the skins
 * work together. A name joins its base and suffixes into a full name, which a skin passes to its
 * named root controls as part of their identifiers. The application descriptor finds skins by name
 * and suffixes, and hands a chosen language down to the string tables of the skins and their upper
 * controls. The tests of names alone need no fixture; those that build descriptors run on
 * SkinModelFixture.
 */
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ApplicationDescriptor.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "testing/StringLists.h"
#include "testing/ui/SkinModelFixture.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

namespace TQ {
namespace {

using Testing::Strings;

// A table without entries, since the tests look only at which table it is and at its language,
// which is 9 until SetLocales hands down another.
RCPtr<LStringTable> Table() {
    return RCPtr<LStringTable>(new LStringTable(StringTableEntryMap()));
}

class ApplicationDescriptorTest : public TQTest::SkinModelFixture {
protected:
    // A skin with no font, no string table and no controls, for tests in which its name is what
    // counts.
    static RCPtr<LAppSkin> Skin(const wchar_t* name, std::initializer_list<const wchar_t*> suffixes) {
        return LAppSkin::Create(AppSkinName(name, Strings(suffixes)), nullptr, nullptr,
                                LAppSkin::ControlList());
    }
};

// Two hyphens set off the first suffix and an underscore separates the next, so CO1 with B and C
// gives CO1--B_C. Without suffixes no separator is added.
TEST(AppSkinNameTest, FullNames) {
    struct Case {
        std::initializer_list<const wchar_t*> suffixes;
        const wchar_t* full;
    };
    for (const Case& c :
         {Case{{}, L"CO1"}, Case{{L"HighDPI"}, L"CO1--HighDPI"}, Case{{L"B", L"C"}, L"CO1--B_C"}}) {
        const AppSkinName name(L"CO1", Strings(c.suffixes));
        EXPECT_EQ(name.GetFullName(), WString(c.full));
        // A copy has its own suffix list with every suffix.
        AppSkinName copy = name;
        // With a shared suffix list, this would turn the first case's original from CO1 into
        // CO1--X.
        copy.suffixes.Add(L"X");
        EXPECT_EQ(name.GetFullName(), WString(c.full));
    }
}

// Suffixes are compared by position, so x, y does not equal y, x even though both names hold the
// same two.
TEST(AppSkinNameTest, EqualityIgnoresCaseButNotTheSuffixCount) {
    const AppSkinName plain(L"AppSkin", Strings({}));
    EXPECT_TRUE(AppSkinName(L"appskin", Strings({})).IsEqualNoCase(plain));
    EXPECT_FALSE(
        AppSkinName(L"appskin", Strings({})).IsEqualNoCase(AppSkinName(L"AppSkin", Strings({L"a"}))));
    EXPECT_TRUE(AppSkinName(L"A", Strings({L"x", L"HIGHdpi"}))
                    .IsEqualNoCase(AppSkinName(L"a", Strings({L"X", L"highDPI"}))));
    EXPECT_FALSE(
        AppSkinName(L"A", Strings({L"x", L"y"})).IsEqualNoCase(AppSkinName(L"A", Strings({L"y", L"x"}))));
}

TEST(AppSkinNameTest, AnArrayOfSkinNamesCopiesNamesAndSuffixes) {
    Array<AppSkinName> names;
    names.Add(AppSkinName(L"CO1", Strings({L"HighDPI"})));
    names.Add(AppSkinName(L"CO2", Strings({})));
    // Swapping an item with itself succeeds and must leave its name and suffixes intact.
    EXPECT_EQ(names.Swap(1, 1), S_OK);
    EXPECT_EQ(names.GetAt(1)->GetFullName(), WString(L"CO2"));
    EXPECT_EQ(names.Swap(0, 1), S_OK);
    EXPECT_EQ(names.GetAt(0)->GetFullName(), WString(L"CO2"));
    EXPECT_EQ(names.GetAt(1)->GetFullName(), WString(L"CO1--HighDPI"));
    // The array holds two items, so index 2 is out of range. Swap and InsertAt report that as a
    // result code, while GetAt throws.
    EXPECT_EQ(names.Swap(0, 2), E_INVALIDARG);
    EXPECT_EQ(names.InsertAt(3, AppSkinName(L"X")), E_INVALIDARG);
    EXPECT_THROW(names.GetAt(2), std::out_of_range);
    // Growing fills the new place with a default name: empty text and no suffixes.
    EXPECT_EQ(names.SetCount(3), 3);
    EXPECT_TRUE(names.GetAt(2)->name.IsEmpty());
    EXPECT_EQ(names.GetAt(2)->suffixes.GetCount(), 0u);
    AppSkinName removed;
    // Takes out CO1--HighDPI, which the earlier swap moved to index 1, and leaves two of the three
    // items.
    EXPECT_EQ(names.RemoveItem(1, removed), 2);
    EXPECT_EQ(removed.GetFullName(), WString(L"CO1--HighDPI"));
    // The copy taken out is its own.
    removed.suffixes.Add(L"Dark");
    // Copying the array copies the suffix lists of its items too, so the X added to the copy does
    // not reach names.
    Array<AppSkinName> copy = names;
    copy.GetAt(0)->suffixes.Add(L"X");
    EXPECT_EQ(names.GetAt(0)->GetFullName(), WString(L"CO2"));
}

// The control starts with "Skin" as its owner skin, and creating the skin binds it anew, giving
// the identifier ":CO1--HighDPI_Dark:main". A control without a name gets no identifier but stays
// in the list, where an empty name finds it.
TEST_F(ApplicationDescriptorTest, ASkinNamesItselfWithoutSuffixesAndBindsItsRootControls) {
    RCPtr<LControlDescriptor> main(
        new LControlDescriptor(L"PresetEditor.MainControl", L"main", L"Old", L"Skin"));
    RCPtr<LControlDescriptor> unnamed = LControlDescriptor::Create(L"Framework.Menu", L"", nullptr);
    LAppSkin::ControlList controls;
    controls.Add(main);
    controls.Add(unnamed);
    RCPtr<LFontDescriptor> font = LFontDescriptor::Create();
    RCPtr<LStringTable> table = Table();
    RCPtr<LAppSkin> skin =
        LAppSkin::Create(AppSkinName(L"CO1", Strings({L"HighDPI", L"Dark"})), font, table, controls);
    EXPECT_EQ(skin->ToString(), WString(L"CO1"));
    EXPECT_EQ(skin->GetFullName(), WString(L"CO1--HighDPI_Dark"));
    EXPECT_EQ(skin->GetFont().Get(), font.Get());
    EXPECT_EQ(skin->GetStringTable().Get(), table.Get());
    EXPECT_FALSE(skin->GetTag());
    // A copy of the list holding the same descriptors.
    ASSERT_EQ(skin->GetControls().GetCount(), 2u);
    EXPECT_NE(&skin->GetControls(), &controls);
    EXPECT_EQ(skin->GetControls().GetAt(0)->Get(), main.Get());
    EXPECT_EQ(main->GetIdentifier()->ToString(), WString(L":CO1--HighDPI_Dark:main"));
    EXPECT_FALSE(unnamed->GetIdentifier());
    EXPECT_EQ(skin->FindChildIndex(L"main"), 0);
    EXPECT_EQ(skin->FindChildIndex(L""), 1);
    // Unlike the look-up of skins, the look-up of controls is case-sensitive.
    EXPECT_EQ(skin->FindChildIndex(L"Main"), -1);
}

// The name dialog stands at 0 and 2, and the result is 2. A name that is not there gives -1.
TEST_F(ApplicationDescriptorTest, FindChildIndexFindsTheLastOfTheName) {
    LAppSkin::ControlList controls;
    for (const wchar_t* name : {L"dialog", L"main", L"dialog", L"menu"}) {
        // Named as the reader names them before the skin binds them.
        RCPtr<LControlDescriptor> control = LControlDescriptor::Create(L"Framework.Dialog", L"", nullptr);
        control->SetOwner(name, nullptr);
        controls.Add(control);
    }
    RCPtr<LAppSkin> skin = LAppSkin::Create(AppSkinName(L"CO1"), nullptr, nullptr, controls);
    EXPECT_EQ(skin->FindChildIndex(L"dialog"), 2);
    EXPECT_EQ(skin->FindChildIndex(L"none"), -1);
}

TEST_F(ApplicationDescriptorTest, ANewDescriptorHasTheEnglishLocaleOnly) {
    LApplicationDescriptor::SkinList skins;
    skins.Add(Skin(L"CO1", {}));
    RCPtr<LApplicationDescriptor> app =
        LApplicationDescriptor::Create(LApplicationDescriptor::kDefaultName, skins);
    EXPECT_EQ(app->GetName(), WString(L"PresetEditor"));
    ASSERT_EQ(app->GetLocales().GetCount(), 1u);
    EXPECT_EQ(*app->GetLocales().GetAt(0), 9u);
    EXPECT_EQ(app->GetLocale(), 9u);
    // The descriptor refers to the same skin object that was passed in, not to a copy.
    EXPECT_EQ(app->GetSkins().GetAt(0)->Get(), skins.GetAt(0)->Get());
}

TEST_F(ApplicationDescriptorTest, FindSkinMatchesNameAndSuffixesIgnoringCaseFromTheLast) {
    LApplicationDescriptor::SkinList skins;
    skins.Add(Skin(L"AppSkin", {L"HighDPI"}));
    skins.Add(Skin(L"AppSkin", {}));
    skins.Add(Skin(L"APPSKIN", {}));
    RCPtr<LApplicationDescriptor> app = LApplicationDescriptor::Create(L"App", skins);
    // The skins at 1 and 2 both match when case is ignored, and the later one wins.
    EXPECT_EQ(app->FindSkin(AppSkinName(L"appskin")).Get(), skins.GetAt(2)->Get());
    EXPECT_EQ(app->FindSkin(AppSkinName(L"appskin", Strings({L"highdpi"}))).Get(), skins.GetAt(0)->Get());
    // Suffixes must match in full: neither a different suffix nor an additional one falls back to
    // the nearest skin.
    EXPECT_FALSE(app->FindSkin(AppSkinName(L"appskin", Strings({L"Dark"}))));
    EXPECT_FALSE(app->FindSkin(AppSkinName(L"appskin", Strings({L"HighDPI", L"Dark"}))));

    LApplicationDescriptor::SkinList suffixed;
    suffixed.Add(Skin(L"AppSkin", {L"HighDPI"}));
    // A plain name does not find a skin that has a suffix, even when it is the only skin there is.
    EXPECT_FALSE(LApplicationDescriptor::Create(L"App", suffixed)->FindSkin(AppSkinName(L"appskin")));
}

TEST_F(ApplicationDescriptorTest, SetLocalesWithoutTheCurrentLanguageChangesNothing) {
    LApplicationDescriptor::SkinList skins;
    skins.Add(LAppSkin::Create(AppSkinName(L"CO1"), nullptr, Table(), LAppSkin::ControlList()));
    RCPtr<LApplicationDescriptor> app = LApplicationDescriptor::Create(L"App", skins);
    Array<uint32_t> locales;
    locales.Add(9);
    locales.Add(7);
    // The language 12 is not among 9 and 7, so the call fails as a whole: the locale list, the
    // current locale and the language of the skin's table keep their old values.
    EXPECT_EQ(app->SetLocales(locales, 12), E_FAIL);
    ASSERT_EQ(app->GetLocales().GetCount(), 1u);
    EXPECT_EQ(*app->GetLocales().GetAt(0), 9u);
    EXPECT_EQ(app->GetLocale(), 9u);
    EXPECT_EQ(app->GetSkins().GetAt(0)->Get()->GetStringTable()->GetLanguage(), 9u);
}

// Builds three levels, main, panel and label, with a string table at each, so that the depth at
// which the language stops can be seen.
TEST_F(ApplicationDescriptorTest, SetLocalesGivesTheLanguageToSkinsRootsAndTheirDirectChildren) {
    RCPtr<LControlDescriptor> main = LControlDescriptor::Create(L"Main", L"main", nullptr);
    // Main and panel get a skin descriptor before their sub-controls are added.
    main->SetSkinDescriptor(LSkinDescriptor::Create(L"Default", L"Main", L"", L"", L""));
    main->SetStringTable(Table());
    RCPtr<LControlDescriptor> child = LControlDescriptor::Create(L"Panel", L"panel", main.Get());
    child->SetSkinDescriptor(LSkinDescriptor::Create(L"Default", L"Panel", L"", L"", L""));
    child->SetStringTable(Table());
    main->AddSubControl(child);
    RCPtr<LControlDescriptor> grandchild = LControlDescriptor::Create(L"Label", L"label", child.Get());
    grandchild->SetStringTable(Table());
    child->AddSubControl(grandchild);
    LAppSkin::ControlList controls;
    controls.Add(main);
    LApplicationDescriptor::SkinList skins;
    skins.Add(LAppSkin::Create(AppSkinName(L"CO1"), nullptr, Table(), controls));
    RCPtr<LApplicationDescriptor> app = LApplicationDescriptor::Create(L"App", skins);

    Array<uint32_t> locales;
    locales.Add(9);
    locales.Add(7);
    // This time the language is in the list, so the new locales are stored and 7 goes to the
    // tables of the skin, main and panel.
    EXPECT_EQ(app->SetLocales(locales, 7), S_OK);
    ASSERT_EQ(app->GetLocales().GetCount(), 2u);
    EXPECT_EQ(*app->GetLocales().GetAt(1), 7u);
    EXPECT_EQ(app->GetLocale(), 7u);
    EXPECT_EQ(skins.GetAt(0)->Get()->GetStringTable()->GetLanguage(), 7u);
    EXPECT_EQ(main->GetStringTable()->GetLanguage(), 7u);
    EXPECT_EQ(child->GetStringTable()->GetLanguage(), 7u);
    // The language reaches direct children only.
    EXPECT_EQ(grandchild->GetStringTable()->GetLanguage(), 9u);
}

} // namespace
} // namespace TQ
