/*
 * Checks how an LControlDescriptor forms its identifier from owner class, owner skin and name,
 * written as "class:skin:name", and how later calls change it. A descriptor gets its owner from a
 * parent definition, from an application skin or from two strings; without a usable owner or name,
 * construction leaves it with no identifier. An attached skin descriptor carries the same control
 * identifier, so the renaming and cloning tests check both sides. Identifiers are shared objects,
 * which is why many expectations compare addresses instead of text. Some tests also expect exact
 * registry counts and so depend on no other live descriptor or identifier being left when they
 * start.
 */
#include "TQFramework/ControlBase/Skin/AppSkin.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "testing/ui/SkinModelFixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TQ {
namespace {

using ControlDescriptorTest = TQTest::SkinModelFixture;

TEST_F(ControlDescriptorTest, OwnerRules) {
    RCPtr<LControlDescriptor> definition = Definition(L"PresetEditor.Panel", L"HighDPI");
    // The skin name has no suffixes, so it reads as plain "CO1" in the expected texts below.
    RCPtr<LAppSkin> skin =
        LAppSkin::Create(AppSkinName(L"CO1", StringArray()), nullptr, nullptr, LAppSkin::ControlList());
    struct Case {
        const char* what;
        RCPtr<LControlDescriptor> descriptor;
        const wchar_t* ownerClass;
        const wchar_t* ownerSkin;
        const wchar_t* text; // null: no identifier
    };
    // The first three rows have a usable owner, the other four do not. With a definition as
    // parent, the owner class and skin come from the parent's skin identifier, here
    // PresetEditor.Panel and HighDPI. An application skin gives an owner skin but an empty owner
    // class, hence the leading colon in ":CO1:main". In the "empty owner skin" row the class
    // "Owner" was passed, yet it reads back empty: one missing part costs the whole identifier.
    const std::vector<Case> cases = {
        {"sub-control of a definition",
         LControlDescriptor::Create(L"Framework.Label", L"label", definition.Get()), L"PresetEditor.Panel",
         L"HighDPI", L"PresetEditor.Panel:HighDPI:label"},
        {"named owner strings",
         RCPtr<LControlDescriptor>(
             new LControlDescriptor(L"Framework.Knob", L"knob1", L"Framework.Group", L"Default")),
         L"Framework.Group", L"Default", L"Framework.Group:Default:knob1"},
        {"top-level control", RCPtr<LControlDescriptor>(new LControlDescriptor(L"Main", L"main", skin.Get())),
         L"", L"CO1", L":CO1:main"},
        {"no parent", LControlDescriptor::Create(L"Framework.Label", L"label", nullptr), L"", L"", nullptr},
        {"empty owner skin", RCPtr<LControlDescriptor>(new LControlDescriptor(L"A", L"a", L"Owner", L"")),
         L"", L"", nullptr},
        {"parent without a skin descriptor",
         LControlDescriptor::Create(L"A", L"a", LControlDescriptor::Create(L"P", L"p", nullptr).Get()), L"",
         L"", nullptr},
        {"no application skin", RCPtr<LControlDescriptor>(new LControlDescriptor(L"Main", L"main", nullptr)),
         L"", L"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.descriptor->GetOwnerClass(), WString(c.ownerClass));
        EXPECT_EQ(c.descriptor->GetOwnerSkin(), WString(c.ownerSkin));
        // A name passed to the constructor is lost when no identifier could be made: the "no
        // parent" row passed "label", but GetName answers an empty string.
        if (c.text == nullptr) {
            EXPECT_FALSE(c.descriptor->GetIdentifier());
            EXPECT_TRUE(c.descriptor->GetName().IsEmpty());
        } else {
            // The next line dereferences the identifier, so a missing one must stop here. ASSERT
            // leaves the whole test, which means the rows after a failing one are not run.
            ASSERT_TRUE(c.descriptor->GetIdentifier());
            EXPECT_EQ(c.descriptor->GetIdentifier()->ToString(), WString(c.text));
        }
    }
}

TEST_F(ControlDescriptorTest, ANewDescriptorClipsItsFontAndSetsNothingElse) {
    RCPtr<LControlDescriptor> d = LControlDescriptor::Create(L"Framework.Label", L"label", nullptr);
    EXPECT_EQ(d->GetClassName(), WString(L"Framework.Label"));
    // The font exists from the start, and its overflows differ from those of a plain
    // LFontDescriptor::Create(), which leaves both unset.
    ASSERT_TRUE(d->GetFont());
    EXPECT_EQ(d->GetFont()->xOverflow, LFontDescriptor::kOverflowClip);
    EXPECT_EQ(d->GetFont()->yOverflow, LFontDescriptor::kOverflowClip);
    EXPECT_TRUE(d->GetFont()->family.IsEmpty());
    // An unset style is kNotSet while an unset size is 0, because style 0 is a real value that an
    // override can set.
    EXPECT_EQ(d->GetFont()->style, LFontDescriptor::kNotSet);
    EXPECT_EQ(d->GetFont()->size, 0.0f);
    EXPECT_FALSE(d->InheritsFromParent());
    EXPECT_FALSE(d->GetSkinDescriptor());
    EXPECT_FALSE(d->GetLayout());
    EXPECT_FALSE(d->GetCreateParams());
    EXPECT_FALSE(d->GetStringTable());
    EXPECT_EQ(d->GetCreateFunction(), nullptr);
}

TEST_F(ControlDescriptorTest, RegistryHoldsLiveDescriptorsInOrderOfConstruction) {
    // The three have no name and no parent, so they have no identifiers. The registry still keeps
    // them as three entries, since it goes by object here and not by value.
    RCPtr<LControlDescriptor> a = LControlDescriptor::Create(L"A", L"", nullptr);
    RCPtr<LControlDescriptor> b = LControlDescriptor::Create(L"B", L"", nullptr);
    RCPtr<LControlDescriptor> c = LControlDescriptor::Create(L"C", L"", nullptr);
    const InternRegistry<LControlDescriptor>& registry = LControlDescriptor::Registry();
    // An exact count holds only if the registry was empty before a, b and c were made. ASSERT
    // guards the indexed reads that follow.
    ASSERT_EQ(registry.GetCount(), 3u);
    EXPECT_EQ(registry.GetAt(0).Get(), a.Get());
    EXPECT_EQ(registry.GetAt(2).Get(), c.Get());
    // One reference is the local pointer and the other is the one counted as self-held, so a live
    // descriptor with a single outside holder shows 2.
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_EQ(a->GetSelfHeldCount(), 1);
    // Dropping the last outside reference takes the descriptor out of the registry despite the
    // self-held one. The later entries close up, so c moves from index 2 to index 1.
    b = nullptr;
    ASSERT_EQ(registry.GetCount(), 2u);
    EXPECT_EQ(registry.GetAt(1).Get(), c.Get());
}

TEST_F(ControlDescriptorTest, CloneSharesTheRecordsAndGetsItsOwnSkinDescriptor) {
    RCPtr<LControlDescriptor> definition = Definition(L"PresetEditor.Panel", L"Default");
    RCPtr<LControlDescriptor> source =
        LControlDescriptor::Create(L"Framework.Group", L"group", definition.Get());
    // From here on each record is given a value, so that a field Clone forgot would show up as a
    // null or default in the copy.
    source->SetSkinDescriptor(LSkinDescriptor::Create(L"Default", L"Framework.Group", L"", L"", L""));
    source->SetLayout(RCPtr<LLayoutDescriptor>(new LLayoutDescriptor()));
    source->SetCreateParams(LCreateParamTable::Create());
    source->SetStringTable(RCPtr<LStringTable>(new LStringTable(StringTableEntryMap())));
    // The second argument is the flag that InheritsFromParent reports. It is false on a new
    // descriptor, so passing true lets the copy's flag be told from a default.
    source->SetFont(nullptr, true);
    // The lambda captures nothing and so converts to a plain function pointer, which can be
    // compared below. It is not called in this test.
    ControlCreateFunction function = [](RCPtr<LControl>& out, LControl*,
                                        const RCPtr<LControlDescriptor>&) -> RCPtr<LControl>& { return out; };
    source->SetCreateFunction(function);

    // An empty name asks Clone to keep the source's name, and a non-empty one replaces it. The
    // owner class and skin stay the same in both passes.
    for (const wchar_t* name : {L"", L"group2"}) {
        SCOPED_TRACE(testing::Message() << "new name \"" << WString(name).ToStdString() << "\"");
        RCPtr<LControlDescriptor> copy = source->Clone(name);
        EXPECT_NE(copy.Get(), source.Get());
        EXPECT_EQ(copy->GetName(), WString(*name ? name : L"group"));
        EXPECT_EQ(copy->GetOwnerClass(), WString(L"PresetEditor.Panel"));
        EXPECT_EQ(copy->GetOwnerSkin(), WString(L"Default"));
        EXPECT_EQ(copy->GetClassName(), source->GetClassName());
        // Layout, parameters, string table and font are compared by address: the copy refers to
        // the same objects, so a change made through one descriptor is seen through the other.
        EXPECT_EQ(copy->GetLayout().Get(), source->GetLayout().Get());
        EXPECT_EQ(copy->GetCreateParams().Get(), source->GetCreateParams().Get());
        EXPECT_EQ(copy->GetStringTable().Get(), source->GetStringTable().Get());
        EXPECT_EQ(copy->GetFont().Get(), source->GetFont().Get());
        EXPECT_TRUE(copy->InheritsFromParent());
        EXPECT_EQ(copy->GetCreateFunction(), function);
        // The reference stays valid because the copy holds its skin descriptor until the end of
        // the pass.
        const LSkinDescriptor& skin = *copy->GetSkinDescriptor();
        // The skin descriptor cannot be shared like the other records, since it stores the
        // identifier of its control and "group2" needs a different one than "group". What does not
        // depend on the control, the skin identifier and the sub-controls, is still shared.
        EXPECT_NE(&skin, source->GetSkinDescriptor().Get());
        EXPECT_EQ(skin.GetSkinIdentifier().Get(), source->GetSkinDescriptor()->GetSkinIdentifier().Get());
        EXPECT_EQ(skin.GetSubControls().Get(), source->GetSkinDescriptor()->GetSubControls().Get());
        EXPECT_EQ(skin.GetControlIdentifier().Get(), copy->GetIdentifier().Get());
    }
}

TEST_F(ControlDescriptorTest, CloneOfATopLevelControlKeepsItsApplicationSkinOwner) {
    RCPtr<LAppSkin> skin =
        LAppSkin::Create(AppSkinName(L"CO1", StringArray()), nullptr, nullptr, LAppSkin::ControlList());
    RCPtr<LControlDescriptor> main(new LControlDescriptor(L"Main", L"main", skin.Get()));
    RCPtr<LControlDescriptor> copy = main->Clone(L"dialog");
    EXPECT_EQ(copy->GetIdentifier()->ToString(), WString(L":CO1:dialog"));
    // Even when the skin is gone.
    skin = nullptr;
    // An empty name keeps "main", and the same owner and name lead to the same identifier object,
    // so addresses can be compared. The clone gets its owner without the test still holding the
    // skin.
    EXPECT_EQ(main->Clone(L"")->GetIdentifier().Get(), main->GetIdentifier().Get());
}

TEST_F(ControlDescriptorTest, SetIdentifierRefusesNullAndKeepsTheSkinDescriptorInStep) {
    // Definition gives a descriptor that has a skin descriptor but no identifier, so the refusal
    // can be tried both before and after one is set.
    RCPtr<LControlDescriptor> d = Definition(L"Framework.Knob", L"Default");
    RCPtr<LControlIdentifier> id = LControlIdentifier::FindOrCreate(L"Panel", L"S", L"knob1");
    EXPECT_EQ(d->SetIdentifier(nullptr), E_INVALIDARG);
    EXPECT_FALSE(d->GetIdentifier());
    EXPECT_EQ(d->SetIdentifier(id), S_OK);
    EXPECT_EQ(d->GetIdentifier().Get(), id.Get());
    EXPECT_EQ(d->GetSkinDescriptor()->GetControlIdentifier().Get(), id.Get());
    // A refused null must leave the earlier identifier in place and not clear it.
    EXPECT_EQ(d->SetIdentifier(nullptr), E_INVALIDARG);
    EXPECT_EQ(d->GetIdentifier().Get(), id.Get());
}

TEST_F(ControlDescriptorTest, SetOwnerAndBindToAppSkin) {
    RCPtr<LControlDescriptor> parent = Definition(L"PresetEditor.Panel", L"HighDPI");
    RCPtr<LControlDescriptor> d = LControlDescriptor::Create(L"Framework.Label", L"", nullptr);
    // Without a name no identifier is made, even though the parent could supply an owner.
    d->SetOwner(L"", parent.Get());
    EXPECT_FALSE(d->GetIdentifier());
    d->SetOwner(L"label", parent.Get());
    EXPECT_EQ(d->GetIdentifier()->ToString(), WString(L"PresetEditor.Panel:HighDPI:label"));
    // A null parent here yields an identifier with an empty owner, "::label". This differs from
    // Create with a null parent, which makes no identifier at all.
    d->SetOwner(L"label", nullptr);
    EXPECT_EQ(d->GetIdentifier()->ToString(), WString(L"::label"));

    StringArray suffixes;
    suffixes.Add(L"HighDPI");
    RCPtr<LAppSkin> skin =
        LAppSkin::Create(AppSkinName(L"CO1", suffixes), nullptr, nullptr, LAppSkin::ControlList());
    // Binding keeps the name "label" and swaps the owner for the skin, whose suffix is joined to
    // its name with two hyphens. Binding to null afterwards changes nothing.
    d->BindToAppSkin(skin.Get());
    EXPECT_EQ(d->GetIdentifier()->ToString(), WString(L":CO1--HighDPI:label"));
    d->BindToAppSkin(nullptr);
    EXPECT_EQ(d->GetIdentifier()->ToString(), WString(L":CO1--HighDPI:label"));
    RCPtr<LControlDescriptor> unnamed = LControlDescriptor::Create(L"Framework.Label", L"", nullptr);
    // There is no name to carry over, so binding does not create an identifier.
    unnamed->BindToAppSkin(skin.Get());
    EXPECT_FALSE(unnamed->GetIdentifier());
}

TEST_F(ControlDescriptorTest, SetNameAnswersOneForTheCurrentNameAndRenamesWithinTheOwner) {
    RCPtr<LControlDescriptor> parent = Definition(L"PresetEditor.Panel", L"Default");
    RCPtr<LControlDescriptor> d = LControlDescriptor::Create(L"Framework.Knob", L"knob1", parent.Get());
    d->SetSkinDescriptor(LSkinDescriptor::Create(L"Default", L"Framework.Knob", L"", L"", L""));
    // A bare pointer is enough for the comparisons: the descriptor keeps this identifier alive
    // until the rename to "knob2", and it is not used after that.
    const LControlIdentifier* before = d->GetIdentifier().Get();
    // S_FALSE reports that nothing had to change, which callers can tell from S_OK for a real
    // rename and from E_INVALIDARG for an empty name.
    EXPECT_EQ(d->SetName(L"knob1"), S_FALSE);
    EXPECT_EQ(d->GetIdentifier().Get(), before);
    EXPECT_EQ(d->SetName(L""), E_INVALIDARG);
    EXPECT_EQ(d->GetIdentifier().Get(), before);
    EXPECT_EQ(d->SetName(L"knob2"), S_OK);
    EXPECT_EQ(d->GetIdentifier()->ToString(), WString(L"PresetEditor.Panel:Default:knob2"));
    // The rename must reach the attached skin descriptor too, otherwise the two would name
    // different controls.
    EXPECT_EQ(d->GetSkinDescriptor()->GetControlIdentifier().Get(), d->GetIdentifier().Get());
    // Without an identifier the owner is empty.
    RCPtr<LControlDescriptor> loose = LControlDescriptor::Create(L"Framework.Knob", L"", nullptr);
    EXPECT_EQ(loose->SetName(L"knob3"), S_OK);
    EXPECT_EQ(loose->GetIdentifier()->ToString(), WString(L"::knob3"));
}

TEST_F(ControlDescriptorTest, SetClassNameMovesTheSkinDescriptorToTheNewSkinIdentifier) {
    RCPtr<LControlDescriptor> d = Definition(L"Framework.Knob", L"HighDPI");
    // Holding the skin descriptor here lets the test show that the same object is moved to the new
    // class and not replaced by another.
    const RCPtr<LSkinDescriptor> skin = d->GetSkinDescriptor();
    EXPECT_EQ(d->SetClassName(L"Framework.Knob"), S_FALSE);
    EXPECT_EQ(d->SetClassName(L""), E_INVALIDARG);
    EXPECT_EQ(d->SetClassName(L"Framework.Slider"), S_OK);
    EXPECT_EQ(d->GetClassName(), WString(L"Framework.Slider"));
    EXPECT_EQ(d->GetSkinDescriptor().Get(), skin.Get());
    // Only the class part changes. The skin part "HighDPI" is carried over to the new identifier.
    EXPECT_EQ(skin->GetSkinIdentifier().Get(),
              LSkinIdentifier::FindOrCreate(L"Framework.Slider", L"HighDPI").Get());
    // The old identifier went with its last holder.
    EXPECT_EQ(LSkinIdentifier::Registry().GetCount(), 1u);
    // Lookup by the new identifier must find the descriptor, so its place in the registry has to
    // follow the change of identifier.
    EXPECT_EQ(LSkinDescriptor::Find(skin->GetSkinIdentifier().Get()).Get(), skin.Get());
}

} // namespace
} // namespace TQ
