/*
 * Checks how non-client lists are interned: equal sets of docked parts lead to one shared object,
 * whether asked for by value or by name. The tests follow a list from its automatic name, which
 * starts with a star, through adoption by a real name, renaming and lookup, and check that the
 * registry stays sorted along the way. The second fixture adds a fake skin item source to show
 * when a lookup goes beyond memory. The registry is shared state, so the expected counts and name
 * lists hold for what one test creates.
 */
#include "TQFramework/ControlBase/Skin/NonClientList.h"

#include "TQFramework/ControlBase/Skin/Colorizer.h"
#include "TQFramework/ControlBase/Skin/DockedPart.h"
#include "TQFramework/ControlBase/Skin/VisualPartDescriptor.h"
#include "TQFramework/Utilities/Storage/RCPtrArray.h"
#include "testing/ui/FakeSkinItemSource.h"
#include "testing/ui/InternRegistryFixture.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace TQ {
namespace {

using Parts = RCPtrArray<LDockedPart, 1, 0>;

// Null items are passed on unfiltered, so that a test can show the list itself dropping them.
Parts Of(std::initializer_list<RCPtr<LDockedPart>> items) {
    Parts parts;
    for (const RCPtr<LDockedPart>& item : items)
        parts.Add(item);
    return parts;
}

class NonClientListTest : public TQTest::InternRegistryFixture<LNonClientList> {
protected:
    // Two sides of a button image, as a skin gives them.
    NonClientListTest() {
        // The last four numbers are x, y, width and height. In a list's name the right image reads
        // 0:132:26:142, which is top, left, bottom and right, with 132 + 10 = 142.
        const ImageFileRef left(L"Arp_Off_Focused.png", 0, 0, 10, 26);
        const ImageFileRef right(L"Arp_Off_Focused.png", 132, 0, 10, 26);
        LDockedPart::Geometry leftEdge;
        // This edge mask is the 11 that starts the part's text in a list name; the right part's
        // mask is the 14.
        leftEdge.edges = LDockedPart::EdgeLeft | LDockedPart::EdgeTop | LDockedPart::EdgeBottom;
        LDockedPart::Geometry rightEdge;
        rightEdge.edges = LDockedPart::EdgeTop | LDockedPart::EdgeRight | LDockedPart::EdgeBottom;
        m_left = LDockedPart::Create(
            LVisualPartDescriptor::FindOrCreateFromImage(left, ResizeType::Center, nullptr, 1.0f, {}),
            leftEdge);
        m_right = LDockedPart::Create(
            LVisualPartDescriptor::FindOrCreateFromImage(right, ResizeType::Center, nullptr, 1.0f, {}),
            rightEdge);
        // Combines the left image with the right part's edges, which gives a third part that
        // differs from both others.
        m_top = LDockedPart::Create(m_left->GetPart(), rightEdge);
    }
    static std::vector<std::wstring> Names() {
        return Texts([](const LNonClientList& l) { return l.GetName(); });
    }
    // Copies the output array into standard strings, so that one EXPECT_EQ can compare names and
    // order together.
    static std::vector<std::wstring> AllNames(bool includeAutomatic) {
        StringArray names;
        LNonClientList::GetAllNames(names, includeAutomatic);
        std::vector<std::wstring> texts;
        for (const WString& name : names)
            texts.push_back(name.ToStdWString());
        return texts;
    }

    RCPtr<LDockedPart> m_left;
    RCPtr<LDockedPart> m_right;
    RCPtr<LDockedPart> m_top;
};

TEST_F(NonClientListTest, TheInputOrderDoesNotMatterAndNullsAreSkipped) {
    const RCPtr<LNonClientList> list = LNonClientList::FindOrCreate(Of({m_right, nullptr, m_left}));
    EXPECT_EQ(LNonClientList::FindOrCreate(Of({m_left, m_right})).Get(), list.Get());
    ASSERT_EQ(list->GetParts().GetCount(), 2u);
    // The expected first part is worked out with IsLess, because the parts follow their own order
    // while the name is built from sorted texts. The two orders need not agree.
    EXPECT_EQ(list->GetParts().GetAt(0)->Get(), m_left->IsLess(m_right.Get()) ? m_left.Get() : m_right.Get());
    // The docked parts' texts sorted: "11" before "14".
    EXPECT_EQ(list->GetName(), WString(L"*11:0:0:0:0:*Arp_Off_Focused.png:0:0:26:10:10:26:2::1::0:0:0:0"
                                       L"14:0:0:0:0:*Arp_Off_Focused.png:0:132:26:142:10:26:2::1::0:0:0:0"));
    // The second request, with the parts in another order and no null, found the first list and
    // added nothing.
    EXPECT_EQ(Registry().GetCount(), 1u);
}

TEST_F(NonClientListTest, TheEmptyListIsStarAndTheDefaultStaysOutside) {
    // Asking by value for no parts gives a registered list whose name is the bare star, since no
    // part text follows it. It is not the default list, whose name is empty.
    const RCPtr<LNonClientList> empty = LNonClientList::FindOrCreate(Parts());
    EXPECT_EQ(empty->GetName(), WString(L"*"));
    EXPECT_NE(empty.Get(), LNonClientList::Default().Get());

    // The empty name belongs to the default list: it is returned for no parts, and the name is
    // refused together with parts.
    EXPECT_EQ(LNonClientList::CreateNamed(L"", Parts()).Get(), LNonClientList::Default().Get());
    EXPECT_FALSE(LNonClientList::CreateNamed(L"", Of({m_left})));
    EXPECT_EQ(Registry().IndexOf(LNonClientList::Default().Get()), -1);
    EXPECT_TRUE(LNonClientList::Default()->GetName().IsEmpty());
    EXPECT_EQ(LNonClientList::Default()->GetParts().GetCount(), 0u);
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"*"});
}

TEST_F(NonClientListTest, NamedCreation) {
    const RCPtr<LNonClientList> automatic = LNonClientList::FindOrCreate(Of({m_left}));
    // A new name for the parts of an automatic list adopts it.
    const RCPtr<LNonClientList> border = LNonClientList::CreateNamed(L"BlackBorder.2px", Of({m_left}));
    EXPECT_EQ(border.Get(), automatic.Get());
    // The automatic name is gone, so one object under one name is left.
    EXPECT_EQ(Names(), std::vector<std::wstring>{L"BlackBorder.2px"});
    // Asking for those parts by value now gives the named list.
    EXPECT_EQ(LNonClientList::FindOrCreate(Of({m_left})).Get(), border.Get());
    // Repeating a name with the same parts returns the existing list. With other parts the name is
    // refused, as is a new name that starts with the star of automatic names.
    EXPECT_EQ(LNonClientList::CreateNamed(L"BlackBorder.2px", Of({m_left})).Get(), border.Get());
    EXPECT_FALSE(LNonClientList::CreateNamed(L"BlackBorder.2px", Of({m_right})));
    EXPECT_FALSE(LNonClientList::CreateNamed(L"*mine", Of({m_right})));
    // The refused calls left no entry behind.
    EXPECT_EQ(Registry().GetCount(), 1u);
    ExpectSorted();
}

TEST_F(NonClientListTest, FindIsExactWhileIdentityIgnoresCase) {
    const RCPtr<LNonClientList> upper = LNonClientList::CreateNamed(L"Frame", Of({m_left}));
    // The first list already has a real name, so it is not adopted again; a second object with the
    // same parts appears.
    const RCPtr<LNonClientList> lower = LNonClientList::CreateNamed(L"frame", Of({m_left}));
    ASSERT_TRUE(upper && lower);
    EXPECT_NE(upper.Get(), lower.Get());
    EXPECT_TRUE(upper->IsIdentical(lower.Get()));
    EXPECT_EQ(LNonClientList::Find(L"Frame", false).Get(), upper.Get());
    EXPECT_EQ(LNonClientList::Find(L"frame", false).Get(), lower.Get());
    // A third spelling matches neither list, although IsIdentical treats the two existing ones as
    // the same.
    EXPECT_FALSE(LNonClientList::Find(L"FRAME", false));
}

TEST_F(NonClientListTest, OrderByCountThenPartsThenName) {
    // The number of parts decides first, so "a" with two parts comes after "C" with one. Among
    // equal parts the name decides without regard to case: "b" precedes "C", which a
    // case-sensitive order would reverse.
    const RCPtr<LNonClientList> sorted[] = {
        LNonClientList::CreateNamed(L"b", Of({m_left})),
        LNonClientList::CreateNamed(L"C", Of({m_left})),
        LNonClientList::CreateNamed(L"a", Of({m_left, m_right})),
        LNonClientList::CreateNamed(L"Z", Of({m_left, m_right, m_top})),
    };
    // Neighbours are compared both ways, so an order that calls both sides less fails too.
    for (size_t i = 0; i + 1 < std::size(sorted); ++i) {
        EXPECT_TRUE(sorted[i]->IsLess(sorted[i + 1].Get())) << i;
        EXPECT_FALSE(sorted[i + 1]->IsLess(sorted[i].Get())) << i;
    }
    ExpectSorted();
}

TEST_F(NonClientListTest, RenameKeepsTheRegistrySorted) {
    const RCPtr<LNonClientList> a = LNonClientList::CreateNamed(L"A", Of({m_left}));
    const RCPtr<LNonClientList> b = LNonClientList::CreateNamed(L"B", Of({m_left}));
    const RCPtr<LNonClientList> other = LNonClientList::CreateNamed(L"M", Of({m_left, m_right}));
    // A rename fails with E_INVALIDARG when the new name is taken, starts with a star or is empty,
    // and with E_FAIL when no list has the old name.
    EXPECT_EQ(LNonClientList::Rename(L"A", L"B"), E_INVALIDARG);
    EXPECT_EQ(LNonClientList::Rename(L"A", L"*A"), E_INVALIDARG);
    EXPECT_EQ(LNonClientList::Rename(L"A", L""), E_INVALIDARG);
    EXPECT_EQ(LNonClientList::Rename(L"Q", L"R"), E_FAIL);
    // Moving from A to C passes B, so the entry has to change its place: A, B, M becomes B, C, M.
    ASSERT_EQ(LNonClientList::Rename(L"A", L"C"), S_OK);
    EXPECT_EQ(Names(), (std::vector<std::wstring>{L"B", L"C", L"M"}));
    ExpectSorted();
    // Two named lists have these parts. With the renamed one now sorted behind it, b is the one a
    // lookup by value gives.
    EXPECT_EQ(LNonClientList::FindOrCreate(Of({m_left})).Get(), b.Get());
    // The renamed list is still the same object, so pointers held from before stay valid.
    EXPECT_EQ(LNonClientList::CreateNamed(L"C", Of({m_left})).Get(), a.Get());
}

class NonClientListWithSource : public NonClientListTest {
protected:
    TQTest::FakeSkinItemApp m_skin;
    // Refers into m_skin, which must therefore be declared first.
    TQTest::FakeSkinItemSource& m_source = m_skin.source;
};

TEST_F(NonClientListWithSource, AListNotInMemoryComesFromTheSource) {
    // The callback stands in for loading: when the source is asked for the name, it creates the
    // list and thereby registers it.
    m_source.AddNonClientList(L"Stored",
                              [&] { return LNonClientList::CreateNamed(L"Stored", Of({m_right})); });
    // With false as second argument the lookup stays in memory, so the source sees no request.
    EXPECT_FALSE(LNonClientList::Find(L"Stored", false));
    EXPECT_TRUE(m_source.Requests().empty());
    const RCPtr<LNonClientList> loaded = LNonClientList::Find(L"Stored", true);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetParts().GetAt(0)->Get(), m_right.Get());
    // The loaded list is now in the registry, so the second lookup adds no request and the log
    // below holds a single one.
    EXPECT_EQ(LNonClientList::Find(L"Stored", true).Get(), loaded.Get());
    EXPECT_EQ(m_source.Requests(), std::vector<std::wstring>{L"LoadNonClientList:Stored"});
    EXPECT_FALSE(LNonClientList::Find(L"Missing", true));
}

TEST_F(NonClientListWithSource, GetAllNamesListsEachNameOnce) {
    const RCPtr<LNonClientList> automatic = LNonClientList::FindOrCreate(Of({m_right}));
    const RCPtr<LNonClientList> named = LNonClientList::CreateNamed(L"Frame", Of({m_left}));
    // Frame exists in memory and in the source and must be listed once, while frame counts as a
    // name of its own.
    for (const wchar_t* name : {L"Frame", L"Border", L"frame"})
        m_source.AddNonClientList(name);
    EXPECT_EQ(AllNames(false), (std::vector<std::wstring>{L"Border", L"Frame", L"frame"}));
    // The automatic name comes first, as its star sorts before the letters.
    EXPECT_EQ(AllNames(true), (std::vector<std::wstring>{automatic->GetName().ToStdWString(), L"Border",
                                                         L"Frame", L"frame"}));
    // A name only stored as a file is in use.
    EXPECT_EQ(LNonClientList::Rename(L"Frame", L"Border"), E_INVALIDARG);
}

} // namespace
} // namespace TQ
