/*
 * These tests cover how a skin descriptor and the control descriptors it lists work together:
 * sorted insertion, moves, removal, copying and look-up through global registries. Most build a
 * parent with the fixture's Definition, attach children made by Child, and read the resulting
 * order back through Names. The sub-control list is an object that several skin descriptors can
 * share, so many checks compare pointers, not contents, to tell sharing from copying. A registered
 * descriptor disappears once the last outside reference goes, so a test has to hold its RCPtr for
 * as long as it expects a look-up to succeed.
 */
#include "TQFramework/ControlBase/Skin/ControlDescriptor.h"
#include "TQFramework/ControlBase/Skin/SkinDescriptor.h"
#include "testing/ErrorText.h"
#include "testing/StringLists.h"
#include "testing/ui/SkinModelFixture.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace TQ {
namespace {

// The tests compare registry counts with absolute numbers such as 2u, so they depend on starting
// with no descriptors left registered.
class SkinDescriptorTest : public TQTest::SkinModelFixture {
protected:
    // A sub-control of parent's definition with a layout of its own.
    static RCPtr<LControlDescriptor> Child(const LControlDescriptor& parent, const wchar_t* name,
                                           int32_t lOrder, int32_t tabStop = 0, int32_t zOrder = 0) {
        // Passing the parent only gives the child its identity, for example "Panel:A:knob" under
        // the definition (Panel, A). The child enters the parent's list only when a test adds it.
        RCPtr<LControlDescriptor> child = LControlDescriptor::Create(L"Framework.Label", name, &parent);
        // A new layout per child keeps the orders independent. It is set before the child is
        // returned because AddSubControl takes the insertion position from it.
        RCPtr<LLayoutDescriptor> layout(new LLayoutDescriptor());
        layout->lOrder = lOrder;
        layout->tabStop = tabStop;
        layout->zOrder = zOrder;
        child->SetLayout(layout);
        return child;
    }
    // Returns the names in list order, so a comparison checks position as well as membership. The
    // parent must already have a skin descriptor with a list, since both are dereferenced without
    // a check.
    static std::vector<std::wstring> Names(const LControlDescriptor& parent) {
        std::vector<std::wstring> names;
        for (const RCPtr<LControlDescriptor>& child : *parent.GetSkinDescriptor()->GetSubControls())
            names.push_back(child->GetName().ToStdWString());
        return names;
    }
};

TEST_F(SkinDescriptorTest, ConstructionAndCreate) {
    // The skin name comes first and the class second, but the identifier prints them the other way
    // round, as class:skin. The last three arguments form the control identifier from owner class,
    // owner skin and control name.
    RCPtr<LSkinDescriptor> plain =
        LSkinDescriptor::Create(L"HighDPI", L"Framework.Knob", L"Panel", L"", L"knob");
    EXPECT_EQ(plain->GetSkinIdentifier()->ToString(), WString(L"Framework.Knob:HighDPI"));
    EXPECT_EQ(plain->GetClassName(), WString(L"Framework.Knob"));
    EXPECT_EQ(plain->GetSkinName(), WString(L"HighDPI"));
    EXPECT_FALSE(plain->GetControlIdentifier()); // no identifier skin name
    EXPECT_FALSE(plain->GetLookList());
    // A new descriptor has an empty list object, not a null one, so callers can iterate it at
    // once. The look list, in contrast, starts out null.
    ASSERT_TRUE(plain->GetSubControls());
    EXPECT_EQ(plain->GetSubControls()->GetCount(), 0u);
    EXPECT_FALSE(plain->IsStoredSeparately());
    EXPECT_EQ(plain->GetNames().GetCount(), 0u);

    RCPtr<LSkinDescriptor> named =
        LSkinDescriptor::Create(L"Framework.Knob:knob", L"Framework.Knob", L"Panel", L"HighDPI", L"knob");
    ASSERT_TRUE(named->GetControlIdentifier());
    EXPECT_EQ(named->GetControlIdentifier()->ToString(), WString(L"Panel:HighDPI:knob"));
    // An empty control name also leaves the control identifier out. This descriptor is a temporary
    // that dies at the end of the statement, which is why the registry count below is 2 and not 3.
    EXPECT_FALSE(LSkinDescriptor::Create(L"S", L"C", L"Panel", L"HighDPI", L"")->GetControlIdentifier());

    // Registered in order of construction, with the registry's reference self-held.
    ASSERT_EQ(LSkinDescriptor::Registry().GetCount(), 2u);
    EXPECT_EQ(LSkinDescriptor::Registry().GetAt(0).Get(), plain.Get());
    EXPECT_EQ(plain->GetSelfHeldCount(), 1);
    // The registry's self-held reference does not keep the descriptor alive: releasing the last
    // outside one unregisters it, and the next entry moves down to index 0.
    plain = nullptr;
    ASSERT_EQ(LSkinDescriptor::Registry().GetCount(), 1u);
    EXPECT_EQ(LSkinDescriptor::Registry().GetAt(0).Get(), named.Get());
}

TEST_F(SkinDescriptorTest, InsertionOrdersByLayoutOrderThenName) {
    RCPtr<LControlDescriptor> parent = Definition(L"PresetEditor.Panel", L"Default");
    // The four children of order 1 are added out of name order, so the name has to break the tie.
    // Names compare by code unit, which puts "Zed" before "color1" because upper-case letters have
    // the smaller codes.
    for (const auto& [name, order] : std::vector<std::pair<const wchar_t*, int32_t>>{
             {L"two", 2}, {L"zero", 0}, {L"one", 1}, {L"label", 1}, {L"color1", 1}, {L"Zed", 1}})
        parent->AddSubControl(Child(*parent, name, order));
    EXPECT_EQ(Names(*parent),
              (std::vector<std::wstring>{L"zero", L"Zed", L"color1", L"label", L"one", L"two"}));
    // Without a layout: at the end.
    RCPtr<LControlDescriptor> loose = LControlDescriptor::Create(L"Framework.Label", L"a", parent.Get());
    // On success the return value is the insertion index. Six children are present, so the end is
    // index 6, although the name "a" would come early if names alone decided.
    EXPECT_EQ(parent->AddSubControl(loose), 6);
    EXPECT_EQ(parent->AddSubControl(nullptr), E_INVALIDARG);
    // This parent comes straight from Create and, unlike one from Definition, is never given a
    // skin descriptor by the test, so the insertion is refused.
    EXPECT_EQ(LControlDescriptor::Create(L"X", L"", nullptr)->AddSubControl(loose), E_FAIL);
}

TEST_F(SkinDescriptorTest, AnEqualKeyGoesInFrontOfTheExistingEntry) {
    RCPtr<LControlDescriptor> parent = Definition(L"PresetEditor.Panel", L"Default");
    RCPtr<LControlDescriptor> first = Child(*parent, L"knob", 3);
    RCPtr<LControlDescriptor> second = Child(*parent, L"knob", 3);
    // The list grows to a(1), knob(3), z(5) at indexes 0, 1 and 2. Inserting the second knob with
    // the same order and name then yields index 1 and pushes the first knob to 2.
    parent->AddSubControl(Child(*parent, L"a", 1));
    parent->AddSubControl(first);
    parent->AddSubControl(Child(*parent, L"z", 5));
    EXPECT_EQ(parent->AddSubControl(second), 1);
    const LSkinDescriptor::SubControlList& list = *parent->GetSkinDescriptor()->GetSubControls();
    EXPECT_EQ(list.GetAt(1)->Get(), second.Get());
    EXPECT_EQ(list.GetAt(2)->Get(), first.Get());
    // The later duplicate is the one found by name.
    EXPECT_EQ(parent->GetSkinDescriptor()->IndexOfSubControl(L"knob"), 2);
    EXPECT_EQ(parent->GetSkinDescriptor()->IndexOfSubControl(L"Knob"), -1);
}

TEST_F(SkinDescriptorTest, MoveSubControlWritesACopyOfTheLayoutAndResorts) {
    RCPtr<LControlDescriptor> parent = Definition(L"PresetEditor.Panel", L"Default");
    // Makes c0 to c5 with layout orders equal to their digits, so list index, name and order agree
    // before the move.
    for (int32_t i = 0; i <= 5; ++i)
        parent->AddSubControl(Child(*parent, (L"c" + std::to_wstring(i)).c_str(), i));
    const std::vector<std::wstring> before = Names(*parent);
    // An unknown name has to fail before anything is written or resorted, which the comparison
    // with the earlier names confirms.
    EXPECT_EQ(parent->MoveSubControl(L"missing", 9, 0, 0), E_FAIL);
    EXPECT_EQ(Names(*parent), before);

    const LSkinDescriptor::SubControlList& list = *parent->GetSkinDescriptor()->GetSubControls();
    // Takes a reference of its own because GetAt points at a list slot, and after the move slot 2
    // holds c3.
    RCPtr<LControlDescriptor> moved = *list.GetAt(2);
    // The clone holds the same layout object as the original. If the move wrote to that object in
    // place, the clone's values would change too.
    RCPtr<LControlDescriptor> copy = moved->Clone(L"");
    // The arguments after the name are layout order, tab stop and z order. Order 9 is above the
    // highest remaining order, 5, so c2 goes to the end.
    EXPECT_EQ(parent->MoveSubControl(L"c2", 9, 4, 7), S_OK);
    EXPECT_EQ(Names(*parent), (std::vector<std::wstring>{L"c0", L"c1", L"c3", L"c4", L"c5", L"c2"}));
    EXPECT_EQ(moved->GetLayout()->lOrder, 9);
    EXPECT_EQ(moved->GetLayout()->tabStop, 4);
    EXPECT_EQ(moved->GetLayout()->zOrder, 7);
    // The other holders of the layout it had keep it.
    EXPECT_NE(copy->GetLayout().Get(), moved->GetLayout().Get());
    EXPECT_EQ(copy->GetLayout()->lOrder, 2);
    EXPECT_EQ(copy->GetLayout()->tabStop, 0);
    EXPECT_EQ(copy->GetLayout()->zOrder, 0);
}

TEST_F(SkinDescriptorTest, MaxLayoutOrders) {
    RCPtr<LControlDescriptor> parent = Definition(L"PresetEditor.Panel", L"Default");
    // The outputs start at 9 so that the zeros expected for an empty list can only come from the
    // call.
    int32_t l = 9, t = 9, z = 9;
    EXPECT_EQ(parent->GetSkinDescriptor()->GetMaxLayoutOrders(l, t, z), S_OK);
    EXPECT_EQ(std::vector<int32_t>({l, t, z}), std::vector<int32_t>({0, 0, 0}));
    parent->AddSubControl(Child(*parent, L"a", -4, -1, -2));
    parent->AddSubControl(Child(*parent, L"b", -5, -3, -6));
    // The larger of -4 and -5 is -4, and of -2 and -6 is -2, so these two maxima cannot start from
    // 0 once there are children. The tab stops -1 and -3 would give -1 but are raised to 0.
    parent->GetSkinDescriptor()->GetMaxLayoutOrders(l, t, z);
    // Negative layout and z orders stand; the largest tab stop below 0 is 0.
    EXPECT_EQ(std::vector<int32_t>({l, t, z}), std::vector<int32_t>({-4, 0, -2}));
    parent->AddSubControl(Child(*parent, L"c", 3, 5, 1));
    parent->GetSkinDescriptor()->GetMaxLayoutOrders(l, t, z);
    EXPECT_EQ(std::vector<int32_t>({l, t, z}), std::vector<int32_t>({3, 5, 1}));
}

TEST_F(SkinDescriptorTest, SetSubControlsKeepsTheGivenOrderAndTheListObject) {
    RCPtr<LControlDescriptor> parent = Definition(L"PresetEditor.Panel", L"Default");
    parent->AddSubControl(Child(*parent, L"old", 0));
    // A raw pointer is enough here because the skin descriptor keeps this list object and only its
    // contents are replaced.
    const LSkinDescriptor::SubControlList* list = parent->GetSkinDescriptor()->GetSubControls().Get();
    LSkinDescriptor::ControlDescriptorArray given;
    // The orders 2 and 1 contradict the sequence in which the children are given, so a setter that
    // sorted would return a, b and fail the check below.
    given.Add(Child(*parent, L"b", 2));
    given.Add(Child(*parent, L"a", 1));
    EXPECT_EQ(parent->GetSkinDescriptor()->SetSubControls(given), S_OK);
    EXPECT_EQ(parent->GetSkinDescriptor()->GetSubControls().Get(), list);
    EXPECT_EQ(Names(*parent), (std::vector<std::wstring>{L"b", L"a"}));
    // Its own list given back.
    EXPECT_EQ(parent->GetSkinDescriptor()->SetSubControls(*list), S_OK);
    EXPECT_EQ(Names(*parent), (std::vector<std::wstring>{L"b", L"a"}));
}

TEST_F(SkinDescriptorTest, RemoveSubControlHandsTheEntryOutAndRefusesAnIndexPastTheList) {
    RCPtr<LControlDescriptor> parent = Definition(L"PresetEditor.Panel", L"Default");
    parent->AddSubControl(Child(*parent, L"a", 0));
    parent->AddSubControl(Child(*parent, L"b", 1));
    RCPtr<LControlDescriptor> out;
    // The output reference keeps the removed child alive after the list has let go of it, so its
    // name can still be read.
    EXPECT_EQ(parent->RemoveSubControl(0, out), 1);
    EXPECT_EQ(out->GetName(), WString(L"a"));
    // One child is left, so index 1 equals the count and is the first invalid one. A bad index
    // throws, whereas other failures in these tests come back as result codes, and the list stays
    // as it was.
    const std::string error =
        Testing::MessageOf<std::out_of_range>([&] { parent->RemoveSubControl(1, out); });
    EXPECT_TRUE(Testing::StartsWith(error, "Out of Range")) << error;
    EXPECT_EQ(Names(*parent), (std::vector<std::wstring>{L"b"}));
}

TEST_F(SkinDescriptorTest, CloneKeepsTheIdentifierObjectAndSharesTheSubControls) {
    RCPtr<LSkinDescriptor> source =
        LSkinDescriptor::Create(L"Default", L"Framework.Knob", L"P", L"S", L"knob");
    source->SetLookList(LSkinDescriptor::LookList::Create(3));
    source->SetStoredSeparately(true);
    // An empty name means keeping the current skin. The identifier object itself is carried over,
    // which matters because Find compares identifiers by pointer.
    RCPtr<LSkinDescriptor> same = source->Clone(L"", true);
    EXPECT_EQ(same->GetSkinIdentifier().Get(), source->GetSkinIdentifier().Get());
    EXPECT_EQ(same->GetControlIdentifier().Get(), source->GetControlIdentifier().Get());
    EXPECT_EQ(same->GetSubControls().Get(), source->GetSubControls().Get());
    ASSERT_TRUE(same->GetLookList());
    // The clone has its own look list of the same length but shares the sub-control list, so a
    // child added through one of the two descriptors also shows up in the other.
    EXPECT_NE(same->GetLookList().Get(), source->GetLookList().Get());
    EXPECT_EQ(same->GetLookList()->GetCount(), 3u);
    // Separate storage belongs to the source alone; the flag is not carried into the clone.
    EXPECT_FALSE(same->IsStoredSeparately());
    RCPtr<LSkinDescriptor> other = source->Clone(L"HighDPI", false);
    EXPECT_EQ(other->GetSkinIdentifier()->ToString(), WString(L"Framework.Knob:HighDPI"));
}

TEST_F(SkinDescriptorTest, FindComparesIdentifiersByIdentity) {
    RCPtr<LSkinDescriptor> first = LSkinDescriptor::Create(L"Default", L"Framework.Knob", L"", L"", L"");
    // Equal class and skin names lead to one shared identifier object. That is why looking up the
    // first descriptor's identifier can later return the second.
    RCPtr<LSkinDescriptor> second = LSkinDescriptor::Create(L"Default", L"Framework.Knob", L"", L"", L"");
    RCPtr<LSkinIdentifier> id = first->GetSkinIdentifier();
    EXPECT_EQ(LSkinDescriptor::Find(id.Get()).Get(), first.Get());
    RCPtr<LSkinIdentifier> renamed = LSkinIdentifier::FindOrCreate(L"Framework.Knob", L"Renamed");
    // Changing the identifier must take effect for look-ups at once: the old one now finds the
    // second descriptor, which until then was hidden behind the first.
    first->SetSkinIdentifier(renamed);
    EXPECT_EQ(LSkinDescriptor::Find(id.Get()).Get(), second.Get());
    EXPECT_EQ(LSkinDescriptor::Find(renamed.Get()).Get(), first.Get());
    // The test still holds the identifier, but no registered descriptor uses it any more, so the
    // look-up gives null.
    second = nullptr;
    EXPECT_FALSE(LSkinDescriptor::Find(id.Get()));
}

TEST_F(SkinDescriptorTest, SkinNamesOfAClassAreSortedAndDistinct) {
    // Holding the descriptors keeps them registered until the names are collected; otherwise each
    // would vanish right after its creation.
    std::vector<RCPtr<LSkinDescriptor>> held;
    for (const wchar_t* skin : {L"b", L"HighDPI", L"a", L"b", L"Default"})
        held.push_back(LSkinDescriptor::Create(skin, L"Framework.Knob", L"", L"", L""));
    // Two near misses: a longer class name with the same start, and the same class in lower case.
    // Neither may contribute, so the class has to match whole and with exact case.
    held.push_back(LSkinDescriptor::Create(L"other", L"Framework.Knob2", L"", L"", L""));
    held.push_back(LSkinDescriptor::Create(L"lower", L"framework.knob", L"", L"", L""));
    StringArray names;
    // The old entry shows that the call replaces the array's contents. Five matching descriptors
    // with "b" twice give four names.
    names.Add(L"stale");
    EXPECT_EQ(SkinUtils::GetSecondNamesOf(L"Framework.Knob", names), 4u);
    EXPECT_EQ(Testing::Texts(names), (std::vector<std::wstring>{L"Default", L"HighDPI", L"a", L"b"}));
    // A class without skins still clears the array, so results of the previous call do not linger.
    EXPECT_EQ(LSkinDescriptor::GetSkinNames(L"None", names), 0u);
    EXPECT_EQ(names.GetCount(), 0u);
}

TEST_F(SkinDescriptorTest, CopySkinDescriptorOfTheRegisteredDefinition) {
    EXPECT_FALSE(SkinUtils::CopySkinDescriptor(L"Framework.Knob", L"Nowhere"));
    // The identifier made for the look-up went with it.
    EXPECT_EQ(LSkinIdentifier::Registry().GetCount(), 0u);

    RCPtr<LSkinDescriptor> registered = LSkinDescriptor::Create(L"Default", L"Framework.Knob", L"", L"", L"");
    registered->SetLookList(LSkinDescriptor::LookList::Create(2));
    // The copy divides things as Clone does: same identifier object, own look list, shared
    // sub-control list.
    RCPtr<LSkinDescriptor> copy = SkinUtils::CopySkinDescriptor(L"Framework.Knob", L"Default");
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.Get(), registered.Get());
    EXPECT_EQ(copy->GetSkinIdentifier().Get(), registered->GetSkinIdentifier().Get());
    EXPECT_NE(copy->GetLookList().Get(), registered->GetLookList().Get());
    EXPECT_EQ(copy->GetLookList()->GetCount(), 2u);
    EXPECT_EQ(copy->GetSubControls().Get(), registered->GetSubControls().Get());
}

TEST_F(SkinDescriptorTest, SetSkinDescriptorGivesTheControlOwnCopiesOfAnotherDefinitionsChildren) {
    // The definition (Panel, A) with two children, and a skin descriptor of
    // Panel under the skin B that still lists them.
    RCPtr<LControlDescriptor> definition = Definition(L"Panel", L"A");
    definition->AddSubControl(Child(*definition, L"label", 2));
    definition->AddSubControl(Child(*definition, L"color1", 1));
    // Cloning under another skin name keeps the list object, so this descriptor is Panel:B while
    // the children it lists still belong to Panel:A.
    RCPtr<LSkinDescriptor> underB = definition->GetSkinDescriptor()->Clone(L"B", false);
    const LSkinDescriptor::SubControlList* definitionList =
        definition->GetSkinDescriptor()->GetSubControls().Get();

    RCPtr<LControlDescriptor> d = LControlDescriptor::Create(L"Knob", L"control", definition.Get());
    // Gives the control a starting skin descriptor of class Knob, so the next call replaces one
    // and the change of class to Panel becomes visible.
    d->SetSkinDescriptor(LSkinDescriptor::Create(L"X", L"Knob", L"", L"", L""));
    EXPECT_EQ(d->SetSkinDescriptor(underB), S_OK);
    EXPECT_EQ(d->GetClassName(), WString(L"Panel"));
    const LSkinDescriptor& own = *d->GetSkinDescriptor();
    EXPECT_NE(&own, underB.Get());
    EXPECT_EQ(own.GetSkinIdentifier().Get(), underB->GetSkinIdentifier().Get());
    // The control's own skin descriptor must point at the very identifier object of the control,
    // not at an equal one.
    EXPECT_EQ(own.GetControlIdentifier().Get(), d->GetIdentifier().Get());
    ASSERT_EQ(own.GetSubControls()->GetCount(), 2u);
    EXPECT_NE(own.GetSubControls().Get(), definitionList);
    EXPECT_EQ(Names(*d), (std::vector<std::wstring>{L"color1", L"label"}));
    // Each copy is re-owned to Panel:B, and the search by object confirms that none of them is a
    // child of the original definition.
    for (const RCPtr<LControlDescriptor>& child : *own.GetSubControls()) {
        EXPECT_EQ(child->GetIdentifier()->GetSkinIdentifier()->ToString(), WString(L"Panel:B"));
        EXPECT_EQ(definitionList->IndexOf(child), -1);
    }
    // The definition keeps its children, and underB the definition's list.
    EXPECT_EQ(Names(*definition), (std::vector<std::wstring>{L"color1", L"label"}));
    EXPECT_EQ(underB->GetSubControls().Get(), definitionList);
    EXPECT_EQ(d->SetSkinDescriptor(nullptr), E_INVALIDARG);
}

TEST_F(SkinDescriptorTest, SetSkinDescriptorSharesOrClonesAMatchingDefinition) {
    RCPtr<LControlDescriptor> definition = Definition(L"Panel", L"A");
    definition->AddSubControl(Child(*definition, L"label", 0));
    const RCPtr<LSkinDescriptor> shared = definition->GetSkinDescriptor();

    // An unnamed control takes the definition's skin descriptor itself.
    RCPtr<LControlDescriptor> unnamed = LControlDescriptor::Create(L"Panel", L"", nullptr);
    unnamed->SetSkinDescriptor(LSkinDescriptor::Create(L"A", L"Panel", L"", L"", L""));
    EXPECT_EQ(unnamed->SetSkinDescriptor(shared), S_OK);
    EXPECT_EQ(unnamed->GetSkinDescriptor().Get(), shared.Get());

    // A named control gets a clone for its own identity, sharing the children.
    RCPtr<LControlDescriptor> owner = Definition(L"Main", L"A");
    RCPtr<LControlDescriptor> named = LControlDescriptor::Create(L"Panel", L"panel", owner.Get());
    EXPECT_EQ(named->SetSkinDescriptor(shared), S_OK);
    EXPECT_NE(named->GetSkinDescriptor().Get(), shared.Get());
    EXPECT_EQ(named->GetSkinDescriptor()->GetControlIdentifier().Get(), named->GetIdentifier().Get());
    // The children already belong to Panel:A, the skin being set, so the list can be shared. In
    // the test before this one the skin was B and the children had to be copied.
    EXPECT_EQ(named->GetSkinDescriptor()->GetSubControls().Get(), shared->GetSubControls().Get());
    // Given its own again: nothing changes.
    const RCPtr<LSkinDescriptor> own = named->GetSkinDescriptor();
    EXPECT_EQ(named->SetSkinDescriptor(own), S_OK);
    EXPECT_EQ(named->GetSkinDescriptor().Get(), own.Get());
}

TEST_F(SkinDescriptorTest, AddSubControlCopyReownsTheCopyToThisDefinition) {
    RCPtr<LControlDescriptor> from = Definition(L"Panel", L"A");
    // The child is never added to its own parent; AddSubControlCopy needs only the descriptor
    // itself.
    RCPtr<LControlDescriptor> child = Child(*from, L"knob", 1);
    RCPtr<LControlDescriptor> to = Definition(L"Group", L"B");
    EXPECT_EQ(to->AddSubControlCopy(*child), 0);
    const RCPtr<LControlDescriptor>& copy = *to->GetSkinDescriptor()->GetSubControls()->GetAt(0);
    EXPECT_NE(copy.Get(), child.Get());
    EXPECT_EQ(copy->GetIdentifier()->ToString(), WString(L"Group:B:knob"));
    // The copy shares the layout object with the source. MoveSubControl replaces a layout instead
    // of writing into it, so moving one of them later leaves the other's order alone.
    EXPECT_EQ(copy->GetLayout().Get(), child->GetLayout().Get());
    EXPECT_EQ(child->GetIdentifier()->ToString(), WString(L"Panel:A:knob"));
}

} // namespace
} // namespace TQ
