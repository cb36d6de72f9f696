/*
 * Checks what happens to a skin descriptor's look list when descriptors are cloned, copied,
 * updated from another one, made from a template or compared. A look entry pairs a shared
 * definition with up to three overrides of its own, and most tests ask which of the two travels.
 * The fixture supplies two definitions and one value per override; a test builds lists from them,
 * marks some entries as overridden and checks the outcome index by index. Entries may be null and
 * must stay null.
 */
#include "TQFramework/ControlBase/ControlFactory.h"
#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/LookDescriptor.h"
#include "TQFramework/ControlBase/Skin/LookDescriptorBase.h"
#include "TQFramework/ControlBase/Skin/LookTextDescriptor.h"
#include "TQFramework/ControlBase/Skin/NonClientList.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "testing/ui/SkinModelFixture.h"

#include <gtest/gtest.h>
#include <vector>

namespace TQ {
namespace {

// Look lists of skin descriptors over real look definitions: two
// definitions and one value of each of the three overrides.
class SkinDescriptorLookTest : public TQTest::SkinModelFixture {
protected:
    // The base is set up first, and then the items from the inside out: part, docked parts, list
    // and text, and at last the definitions that refer to them.
    void SetUp() override {
        SkinModelFixture::SetUp();
        const RCPtr<LColorizer> colorizer = LColorizer::FindOrCreate(
            RGBAColor().FromARGB(0xFFFF0000u), LColorizer::Solid, RGBAColor(), 0, 0, 0, 0);
        const RCPtr<LVisualPartDescriptor> part =
            LVisualPartDescriptor::FindOrCreate(colorizer, {10, 10}, ResizeType::Stretch, 1.0f, {});
        LDockedPart::Geometry all;
        all.edges =
            LDockedPart::EdgeLeft | LDockedPart::EdgeTop | LDockedPart::EdgeRight | LDockedPart::EdgeBottom;
        client = LDockedPart::Create(part, all);
        LDockedPart::Geometry inset = all;
        // The offset makes this differ from client, so that an override can be told from the
        // definition's own client part.
        inset.offsetLeft = 2;
        clientOverride = LDockedPart::Create(part, inset);
        RCPtrArray<LDockedPart, 1, 0> parts;
        parts.Add(clientOverride);
        listOverride = LNonClientList::FindOrCreate(parts);
        textOverride = LLookTextDescriptor::Create(LLookTextDescriptor::Placement(), part);
        // The two definitions share their client part and differ in the non-client list alone.
        plain = LLookDescriptorBase::FindOrCreate(client, nullptr, nullptr);
        framed = LLookDescriptorBase::FindOrCreate(client, listOverride, nullptr);
    }
    // The fixture's references are dropped before the base is torn down. A definition still
    // registered at the end means that something kept a reference to it.
    void TearDown() override {
        plain = framed = nullptr;
        client = clientOverride = nullptr;
        listOverride = nullptr;
        textOverride = nullptr;
        SkinModelFixture::TearDown();
        EXPECT_EQ(LLookDescriptorBase::Registry().GetCount(), 0u);
    }

    // A look list of entries over the definitions (null for a null one).
    static RCPtr<LSkinDescriptor::LookList>
    Looks(const std::vector<const RCPtr<LLookDescriptorBase>*>& bases) {
        // Callers pass addresses of the fixture's definitions, so a plain nullptr in the braces
        // can stand for a null entry. Definitions named twice still get separate entries, whose
        // overrides can be set independently.
        RCPtr<LSkinDescriptor::LookList> list = LSkinDescriptor::LookList::Create();
        for (const RCPtr<LLookDescriptorBase>* base : bases)
            list->Add(base != nullptr ? LLookDescriptor::Create(*base) : nullptr);
        return list;
    }
    void Override(LLookDescriptor& look) const {
        look.SetComponents(clientOverride, listOverride, textOverride);
    }
    // Compares pointers: overrides are expected to be passed on as the same objects, so an equal
    // copy would fail.
    void ExpectOverridden(const LLookDescriptor& look) const {
        EXPECT_EQ(look.GetClientPartOverride().Get(), clientOverride.Get());
        EXPECT_EQ(look.GetNonClientListOverride().Get(), listOverride.Get());
        EXPECT_EQ(look.GetTextOverride().Get(), textOverride.Get());
    }
    static void ExpectNoOverrides(const LLookDescriptor& look) {
        EXPECT_FALSE(look.GetClientPartOverride());
        EXPECT_FALSE(look.GetNonClientListOverride());
        EXPECT_FALSE(look.GetTextOverride());
    }

    RCPtr<LDockedPart> client, clientOverride;
    RCPtr<LNonClientList> listOverride;
    RCPtr<LLookTextDescriptor> textOverride;
    RCPtr<LLookDescriptorBase> plain, framed;
};

TEST_F(SkinDescriptorLookTest, CopyLookOverridesReachesEveryIndex) {
    RCPtr<LSkinDescriptor> skin = LSkinDescriptor::Create(L"Default", L"Framework.Button", L"", L"", L"");
    skin->SetLookList(Looks({&plain, &plain, nullptr, &framed, &plain}));
    // GetAt gives the address of the list's slot. The first star reaches the smart pointer and the
    // second the look, so this form must not be used on a null entry.
    for (uint32_t i : {0u, 4u})
        Override(**skin->GetLookList()->GetAt(i));
    const RCPtr<LSkinDescriptor::LookList> source = Looks({&framed, &framed, &plain, &plain});
    // Entry 2 gets none, and the source ends at index 3 while the skin's list runs to 4.
    for (uint32_t i : {0u, 1u, 3u})
        Override(**source->GetAt(i));

    // A null source is refused, and the override set at index 0 survives the call.
    EXPECT_EQ(skin->CopyLookOverrides(nullptr), E_INVALIDARG);
    ExpectOverridden(**skin->GetLookList()->GetAt(0));
    EXPECT_EQ(skin->CopyLookOverrides(source.Get()), S_OK);
    const LSkinDescriptor::LookList& looks = *skin->GetLookList();
    ExpectOverridden(**looks.GetAt(0));
    // This entry had no overrides and takes them from the source.
    ExpectOverridden(**looks.GetAt(1));
    // The source has an entry here, but a null look is not filled in.
    EXPECT_FALSE(*looks.GetAt(2));
    ExpectOverridden(**looks.GetAt(3));
    // Past the source's end: no overrides.
    ExpectNoOverrides(**looks.GetAt(4));
    // The definitions stay.
    EXPECT_EQ((*looks.GetAt(0))->GetBase().Get(), plain.Get());
    // The source has framed at index 0 and plain at index 3, the reverse of what the skin keeps
    // there.
    EXPECT_EQ((*looks.GetAt(3))->GetBase().Get(), framed.Get());
}

TEST_F(SkinDescriptorLookTest, CloneCopiesTheEntriesWithOrWithoutTheirOverrides) {
    RCPtr<LSkinDescriptor> skin = LSkinDescriptor::Create(L"Default", L"Framework.Button", L"", L"", L"");
    skin->SetLookList(Looks({&plain, nullptr, &framed}));
    Override(**skin->GetLookList()->GetAt(0));
    // The flag decides about the overrides alone: the entries are new objects over the same
    // definitions in both modes.
    for (bool shallow : {false, true}) {
        SCOPED_TRACE(shallow ? "shallow" : "with overrides");
        const RCPtr<LSkinDescriptor> copy = skin->Clone(L"", shallow);
        const LSkinDescriptor::LookList& looks = *copy->GetLookList();
        ASSERT_EQ(looks.GetCount(), 3u);
        // A shared entry would let a later override on the copy change the original too.
        EXPECT_NE(looks.GetAt(0)->Get(), skin->GetLookList()->GetAt(0)->Get());
        EXPECT_EQ((*looks.GetAt(0))->GetBase().Get(), plain.Get());
        if (shallow)
            ExpectNoOverrides(**looks.GetAt(0));
        else
            ExpectOverridden(**looks.GetAt(0));
        EXPECT_FALSE(*looks.GetAt(1));
        EXPECT_EQ((*looks.GetAt(2))->GetBase().Get(), framed.Get());
    }
}

TEST_F(SkinDescriptorLookTest, CopySkinDescriptorCopiesTheLookEntriesWithTheirOverrides) {
    RCPtr<LSkinDescriptor> registered =
        LSkinDescriptor::Create(L"Default", L"Framework.Button", L"", L"", L"");
    registered->SetLookList(Looks({&plain, &framed}));
    Override(**registered->GetLookList()->GetAt(1));
    // Finds the descriptor by its names, which come in the reverse order of Create: control first,
    // then skin. Creating it was enough to make it known.
    const RCPtr<LSkinDescriptor> copy = SkinUtils::CopySkinDescriptor(L"Framework.Button", L"Default");
    ASSERT_TRUE(copy);
    const LSkinDescriptor::LookList& looks = *copy->GetLookList();
    ASSERT_EQ(looks.GetCount(), 2u);
    // The copy has its own entries, but the overrides inside them are the same objects.
    EXPECT_NE(looks.GetAt(1)->Get(), registered->GetLookList()->GetAt(1)->Get());
    EXPECT_EQ((*looks.GetAt(1))->GetBase().Get(), framed.Get());
    ExpectOverridden(**looks.GetAt(1));
    ExpectNoOverrides(**looks.GetAt(0));
}

TEST_F(SkinDescriptorLookTest, ApplyToSkinIdentifierGivesEveryUserTheSourcesLooksAndKeepsItsOverrides) {
    RCPtr<LControlDescriptor> parent = Definition(L"PresetEditor.Panel", L"Default");
    RCPtr<LControlDescriptor> updated = LControlDescriptor::Create(L"Framework.Button", L"ok", parent.Get());
    RCPtr<LControlDescriptor> excluded =
        LControlDescriptor::Create(L"Framework.Button", L"cancel", parent.Get());
    RCPtr<LControlDescriptor> other = LControlDescriptor::Create(L"Framework.Button", L"help", parent.Get());
    // These two share skin and control class, so just the exclusion list separates them. The third
    // control has the skin Large and falls out by its identifier.
    for (const RCPtr<LControlDescriptor>& d : {updated, excluded})
        d->SetSkinDescriptor(LSkinDescriptor::Create(L"Default", L"Framework.Button", L"", L"", L""));
    other->SetSkinDescriptor(LSkinDescriptor::Create(L"Large", L"Framework.Button", L"", L"", L""));
    updated->GetSkinDescriptor()->SetLookList(Looks({&plain, &plain}));
    Override(**updated->GetSkinDescriptor()->GetLookList()->GetAt(0));
    // Kept in a local, so that the check at the end can show that the excluded control still has
    // this very list.
    const RCPtr<LSkinDescriptor::LookList> excludedLooks = Looks({&plain});
    excluded->GetSkinDescriptor()->SetLookList(excludedLooks);

    RCPtr<LSkinDescriptor> source = LSkinDescriptor::Create(L"Default", L"Framework.Button", L"", L"", L"");
    source->SetLookList(Looks({&framed, nullptr, &framed}));
    // Placed at index 2, where the updated control has no entry yet, to show that the source's own
    // overrides are not handed over.
    Override(**source->GetLookList()->GetAt(2));
    LSkinDescriptor::ControlDescriptorArray exclusions;
    exclusions.Add(excluded);

    // One descriptor is updated. The source has the same skin identifier but does not add to the
    // count.
    EXPECT_EQ(LSkinDescriptor::ApplyToSkinIdentifier(updated->GetSkinDescriptor()->GetSkinIdentifier().Get(),
                                                     *source, exclusions),
              1u);
    const LSkinDescriptor& skin = *updated->GetSkinDescriptor();
    const LSkinDescriptor::LookList& looks = *skin.GetLookList();
    // The list grows from two entries to the three of the source.
    ASSERT_EQ(looks.GetCount(), 3u);
    EXPECT_NE(&looks, source->GetLookList().Get());
    // New entries over the source's definitions, with the overrides the old
    // entry at the same index had (none from the source's own entries).
    EXPECT_EQ((*looks.GetAt(0))->GetBase().Get(), framed.Get());
    // The source's entry 0 has no overrides, so these can come only from the control's former
    // entry at that index.
    ExpectOverridden(**looks.GetAt(0));
    EXPECT_FALSE(*looks.GetAt(1));
    EXPECT_EQ((*looks.GetAt(2))->GetBase().Get(), framed.Get());
    ExpectNoOverrides(**looks.GetAt(2));
    // Sub-controls, unlike the looks, are taken over as the same object.
    EXPECT_EQ(skin.GetSubControls().Get(), source->GetSubControls().Get());
    // The excluded user and the other skin keep theirs.
    EXPECT_EQ(excluded->GetSkinDescriptor()->GetLookList().Get(), excludedLooks.Get());
    // No look list was ever set here; the descriptor has an empty one from the start.
    EXPECT_EQ(other->GetSkinDescriptor()->GetLookList()->GetCount(), 0u);
}

TEST_F(SkinDescriptorLookTest, TemplateCopiesShareTheLooksUntilOneChangesThem) {
    RCPtr<LControlDescriptor> parent = Definition(L"Framework.ListBox", L"Default");
    RCPtr<LControlDescriptor> row = LControlDescriptor::Create(L"Framework.Button", L"row", parent.Get());
    row->SetSkinDescriptor(LSkinDescriptor::Create(L"Default", L"Framework.Button", L"", L"", L""));
    row->GetSkinDescriptor()->SetLookList(Looks({&plain, &framed}));
    // The overrides sit at index 1 and the later source has them at index 0, so a change reaching
    // the wrong descriptor shows at both indexes.
    Override(**row->GetSkinDescriptor()->GetLookList()->GetAt(1));
    const RCPtr<LControlDescriptor> first =
        LControlFactory::CreateDescriptorFromTemplate(row, nullptr, L"row1");
    const RCPtr<LControlDescriptor> second =
        LControlFactory::CreateDescriptorFromTemplate(row, nullptr, L"row2");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetSkinDescriptor()->GetLookList().Get(), row->GetSkinDescriptor()->GetLookList().Get())
        << "the case under test: shared";
    // Just the look list is shared. The skin descriptor is the copy's own and carries the copy's
    // control identifier, while the skin identifier stays the template's.
    EXPECT_NE(first->GetSkinDescriptor().Get(), row->GetSkinDescriptor().Get());
    EXPECT_EQ(first->GetSkinDescriptor()->GetControlIdentifier().Get(), first->GetIdentifier().Get());
    EXPECT_EQ(first->GetSkinDescriptor()->GetSkinIdentifier().Get(),
              row->GetSkinDescriptor()->GetSkinIdentifier().Get());

    // One copy takes other overrides: only its looks change.
    const RCPtr<LSkinDescriptor::LookList> source = Looks({&plain, &plain});
    Override(**source->GetAt(0));
    // The shared list has to be replaced by a private one before it is written to; otherwise the
    // template and the second copy would change as well.
    EXPECT_EQ(first->GetSkinDescriptor()->CopyLookOverrides(source.Get()), S_OK);
    const LSkinDescriptor::LookList& changed = *first->GetSkinDescriptor()->GetLookList();
    ASSERT_EQ(changed.GetCount(), 2u);
    ExpectOverridden(**changed.GetAt(0));
    ExpectNoOverrides(**changed.GetAt(1));
    // The private list keeps the template's definitions, although the source has plain at this
    // index.
    EXPECT_EQ((*changed.GetAt(1))->GetBase().Get(), framed.Get());
    // Template and second copy still show the original pattern: nothing at index 0, overrides at
    // index 1.
    for (const RCPtr<LControlDescriptor>& kept : {row, second}) {
        SCOPED_TRACE(kept->GetName().ToStdString());
        const LSkinDescriptor::LookList& looks = *kept->GetSkinDescriptor()->GetLookList();
        ASSERT_EQ(looks.GetCount(), 2u);
        ExpectNoOverrides(**looks.GetAt(0));
        ExpectOverridden(**looks.GetAt(1));
    }

    // The template changing its own looks leaves its copies theirs.
    EXPECT_EQ(row->GetSkinDescriptor()->CopyLookOverrides(Looks({&plain, &plain}).Get()), S_OK);
    ExpectNoOverrides(**row->GetSkinDescriptor()->GetLookList()->GetAt(1));
    ExpectOverridden(**second->GetSkinDescriptor()->GetLookList()->GetAt(1));
}

TEST_F(SkinDescriptorLookTest, EqualityComparesLookDefinitionsNotOverrides) {
    RCPtr<LControlDescriptor> parent = Definition(L"PresetEditor.Panel", L"Default");
    RCPtr<LControlDescriptor> button = LControlDescriptor::Create(L"Framework.Button", L"ok", parent.Get());
    button->SetSkinDescriptor(LSkinDescriptor::Create(L"Default", L"Framework.Button", L"", L"", L""));
    button->SetLayout(RCPtr<LLayoutDescriptor>(new LLayoutDescriptor()));
    button->GetSkinDescriptor()->SetLookList(Looks({&plain, nullptr}));

    RCPtr<LControlDescriptor> overridden = button->Clone(L"");
    // An override in one of two otherwise equal descriptors does not make them unequal.
    Override(**overridden->GetSkinDescriptor()->GetLookList()->GetAt(0));
    EXPECT_TRUE(button->IsEqual(*overridden));

    RCPtr<LControlDescriptor> otherDefinition = button->Clone(L"");
    // The two definitions differ in their non-client list, which is enough to make the controls
    // unequal.
    otherDefinition->GetSkinDescriptor()->SetLookList(Looks({&framed, nullptr}));
    EXPECT_FALSE(button->IsEqual(*otherDefinition));
    RCPtr<LControlDescriptor> nullEntry = button->Clone(L"");
    // A null entry does not match one with a definition at the same index.
    nullEntry->GetSkinDescriptor()->SetLookList(Looks({nullptr, nullptr}));
    EXPECT_FALSE(button->IsEqual(*nullEntry));
    RCPtr<LControlDescriptor> longer = button->Clone(L"");
    // A trailing null entry still counts towards the length, so two entries do not equal three.
    longer->GetSkinDescriptor()->SetLookList(Looks({&plain, nullptr, nullptr}));
    EXPECT_FALSE(button->IsEqual(*longer));
}

} // namespace
} // namespace TQ
