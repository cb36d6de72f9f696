/*
 * Checks how a parent control keeps its children: the three orders it lists them in, the
 * uniqueness of sibling names, the count of non-clipping descendants, and the answers to removal,
 * renaming and out-of-range access. The fixed cases build small trees, partly through MakeFamily,
 * and read them back as names through NamesIn. The last test instead drives a long pseudo-random
 * run and compares the list after each step with a plain vector that serves as the model. Status
 * codes matter throughout: S_FALSE stands for a request that changed nothing, and a refused
 * request has to leave the tree as it was.
 */
#include "testing/ErrorText.h"
#include "testing/ui/RecordingControl.h"

#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using TQ::LControl;
using TQ::RCPtr;
using TQTest::MakeRecordingControl;
using TQTest::RecordingControl;

// Walks positions 0 to count - 1 and lets GetAt translate each one into the child at that place of
// the given order, so the result shows the order as a caller would meet it.
std::vector<std::wstring> NamesIn(const LControl& parent, int32_t order) {
    std::vector<std::wstring> names;
    for (uint32_t i = 0; i < parent.GetChildren().GetCount(); ++i)
        names.push_back(parent.GetChildren().GetAt(i, order)->GetName().GetString());
    return names;
}

// One row of a test family. dockedAxes is a count from 0 to 2: 1 docks x alone, 2 docks x and y.
struct ChildSpec {
    const wchar_t* name;
    bool clip;
    int dockedAxes;
    int32_t zOrder;
    int32_t tabStop;
};

// Builds a parent whose insertion order is the order of the specs. A child's sorting keys are
// written to its layout before SetParent, so the parent meets them already in place when the child
// joins.
RCPtr<RecordingControl> MakeFamily(const std::vector<ChildSpec>& specs) {
    auto parent = MakeRecordingControl(nullptr, L"parent");
    for (const ChildSpec& spec : specs) {
        auto child = MakeRecordingControl(nullptr, spec.name);
        const TQ::LControl::LayoutEdit layout = child->EditLayout();
        layout->clip = spec.clip;
        layout->xPosition.docked = spec.dockedAxes >= 1;
        layout->yPosition.docked = spec.dockedAxes >= 2;
        layout->zOrder = spec.zOrder;
        layout->tabStop = spec.tabStop;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that returns one.
        EXPECT_EQ(child->SetParent(parent), S_OK);
    }
    return parent;
}

// The keys apply in the order of the test's name, and an earlier key outweighs a later one.
// dockedOne with z-order 0 comes after plainLate with 3, and dockedBoth with -9 comes later still,
// so the number of docked axes counts, not just whether there is one. overlay is undocked, yet it
// follows the clipping children because clipping is compared first. plainA and plainB tie on the
// first three keys and keep their insertion order.
TEST(ChildControlList, DrawOrderPutsClippingFirstThenUndockedThenZOrderThenInsertion) {
    auto parent = MakeFamily({
        {L"overlay", false, 0, -5, 0},
        {L"dockedBoth", true, 2, -9, 0},
        {L"dockedOne", true, 1, 0, 0},
        {L"plainLate", true, 0, 3, 0},
        {L"plainA", true, 0, 1, 0},
        {L"plainB", true, 0, 1, 0},
        {L"overlayLow", false, 2, -9, 0},
    });
    EXPECT_EQ(NamesIn(*parent, LControl::kDrawOrder),
              (std::vector<std::wstring>{L"plainA", L"plainB", L"plainLate", L"dockedOne", L"dockedBoth",
                                         L"overlay", L"overlayLow"}));
    EXPECT_EQ(NamesIn(*parent, LControl::kInsertionOrder)[0], L"overlay");
    // The same child has a place per order: four undocked or lower entries are not needed, just
    // plainA, plainB and plainLate before it give 3 in draw order, while it was the third one
    // inserted, hence 2.
    EXPECT_EQ(parent->GetChildIndex(parent->FindChildByName(L"dockedOne").Get(), LControl::kDrawOrder), 3);
    EXPECT_EQ(parent->GetChildIndex(parent->FindChildByName(L"dockedOne").Get(), LControl::kInsertionOrder),
              2);
}

// A negative tab stop is an ordinary value that sorts first: -1, -1, 2, 5. The two children with
// -1 were inserted at places 1 and 3, and that decides between them.
TEST(ChildControlList, TabOrderByTabStopWithTiesInInsertionOrder) {
    auto parent = MakeFamily({
        {L"third", true, 0, 0, 5},
        {L"firstA", true, 0, 0, -1},
        {L"second", true, 0, 0, 2},
        {L"firstB", true, 0, 0, -1},
    });
    EXPECT_EQ(NamesIn(*parent, LControl::kTabOrder),
              (std::vector<std::wstring>{L"firstA", L"firstB", L"second", L"third"}));
}

TEST(ChildControlList, SetZOrderSortsTheDrawOrderAgain) {
    // With equal keys throughout, the draw order starts out as the insertion order, so the later
    // move of a can come from its z-order alone.
    auto parent = MakeFamily({{L"a", true, 0, 0, 0}, {L"b", true, 0, 0, 0}, {L"c", true, 0, 0, 0}});
    EXPECT_EQ(NamesIn(*parent, LControl::kDrawOrder), (std::vector<std::wstring>{L"a", L"b", L"c"}));
    EXPECT_EQ(parent->FindChildByName(L"a")->SetZOrder(4), S_OK);
    EXPECT_EQ(NamesIn(*parent, LControl::kDrawOrder), (std::vector<std::wstring>{L"b", L"c", L"a"}));
    // Setting the value it already has answers S_FALSE.
    EXPECT_EQ(parent->FindChildByName(L"a")->SetZOrder(4), S_FALSE);
}

// The count covers descendants at any depth but not the control itself. A change therefore has to
// reach the whole line of parents, both when a clip flag flips and when a subtree is attached or
// detached.
TEST(ChildControlList, NonClippingCountFollowsTheWholeAncestorChain) {
    auto root = MakeRecordingControl(nullptr, L"root");
    auto middle = MakeRecordingControl(root, L"middle");
    // A non-clipping control that brings two non-clipping descendants.
    auto branch = MakeRecordingControl(nullptr, L"branch");
    branch->SetClip(false);
    auto leaf1 = MakeRecordingControl(branch, L"leaf1");
    auto leaf2 = MakeRecordingControl(leaf1, L"leaf2");
    leaf1->SetClip(false);
    leaf2->SetClip(false);
    // branch does not clip either, but it is left out of its own count: leaf1 and leaf2 make 2.
    EXPECT_EQ(branch->GetNonClippingCount(), 2);

    ASSERT_EQ(branch->SetParent(middle), S_OK);
    // Attaching adds the branch itself to the 2 it already carries, so middle and root both go
    // from 0 to 3.
    EXPECT_EQ(middle->GetNonClippingCount(), 3);
    EXPECT_EQ(root->GetNonClippingCount(), 3);
    // leaf2 sits four levels below root, so this single flag has to travel through leaf1, branch
    // and middle to lower the count there.
    leaf2->SetClip(true);
    EXPECT_EQ(root->GetNonClippingCount(), 2);
    leaf2->SetClip(false);

    // Detaching takes the same 3 away from the former ancestors, while the count inside the branch
    // stays at 2.
    ASSERT_EQ(branch->SetParent(nullptr), S_OK);
    EXPECT_EQ(middle->GetNonClippingCount(), 0);
    EXPECT_EQ(root->GetNonClippingCount(), 0);
    EXPECT_EQ(branch->GetNonClippingCount(), 2);
}

TEST(ChildControlList, RenameChildAnswersAndRewritesLaterSiblingsReferences) {
    auto parent = MakeRecordingControl(nullptr, L"parent");
    auto earlier = MakeRecordingControl(parent, L"earlier");
    auto anchor = MakeRecordingControl(parent, L"anchor");
    auto later = MakeRecordingControl(parent, L"later");
    // Three of the four references name the anchor and ySize names something else, which shows
    // that a rename rewrites by matching the name and not by overwriting whatever is there.
    for (LControl* control : {earlier.Get(), later.Get()}) {
        const TQ::LControl::LayoutEdit layout = control->EditLayout();
        layout->xPosition.referenceName = L"anchor";
        layout->yPosition.referenceName = L"anchor";
        layout->xSize.referenceName = L"anchor";
        layout->ySize.referenceName = L"other";
    }
    auto stranger = MakeRecordingControl(nullptr, L"stranger");
    LControl::ChildControlList& list = parent->GetChildren();

    // Three requests that must change nothing: the name it already has, a name a sibling holds,
    // and a control that is not in this list. The check of the anchor's name after them covers the
    // three together.
    EXPECT_EQ(list.RenameChild(anchor.Get(), L"anchor"), S_FALSE);
    EXPECT_EQ(list.RenameChild(anchor.Get(), L"later"), E_FAIL);
    EXPECT_EQ(list.RenameChild(stranger.Get(), L"free"), E_INVALIDARG);
    EXPECT_EQ(anchor->GetName(), TQ::WString(L"anchor"));

    EXPECT_EQ(list.RenameChild(anchor.Get(), L"pivot"), S_OK);
    EXPECT_EQ(anchor->GetName(), TQ::WString(L"pivot"));
    const TQ::LLayoutDescriptor& after = *later->GetLayout();
    EXPECT_EQ(after.xPosition.referenceName, TQ::WString(L"pivot"));
    EXPECT_EQ(after.yPosition.referenceName, TQ::WString(L"pivot"));
    EXPECT_EQ(after.xSize.referenceName, TQ::WString(L"pivot"));
    EXPECT_EQ(after.ySize.referenceName, TQ::WString(L"other"));
    // earlier was inserted before the anchor, so its reference keeps the old name even though the
    // text matched.
    EXPECT_EQ(earlier->GetLayout()->xPosition.referenceName, TQ::WString(L"anchor"))
        << "only siblings after the renamed child may refer to it";
}

TEST(ChildControlList, SetNameGoesThroughTheParentsList) {
    auto parent = MakeRecordingControl(nullptr, L"parent");
    auto a = MakeRecordingControl(parent, L"a");
    auto b = MakeRecordingControl(parent, L"b");
    // The refused name must leave b as it was; the S_FALSE for "b" on the next line depends on
    // that.
    EXPECT_EQ(b->SetName(L"a"), E_FAIL);
    EXPECT_EQ(b->SetName(L"b"), S_FALSE);
    EXPECT_EQ(b->SetName(L"c"), S_OK);
    // The lookup by name has to follow the rename, not just the child's own name.
    EXPECT_EQ(parent->FindChildByName(L"c").Get(), b.Get());
    EXPECT_EQ(parent->SetName(L"top"), S_OK) << "without a parent the name is set";
}

// The empty name is treated as a name like others: the first unnamed child is accepted, the second
// is refused, stays without a parent and does not raise the count.
TEST(ChildControlList, TwoChildrenCannotShareANameNotEvenTheEmptyOne) {
    auto parent = MakeRecordingControl(nullptr, L"parent");
    auto first = MakeRecordingControl(nullptr, L"");
    auto second = MakeRecordingControl(nullptr, L"");
    EXPECT_EQ(first->SetParent(parent), S_OK);
    EXPECT_EQ(second->SetParent(parent), E_FAIL);
    EXPECT_FALSE(second->GetParent());
    EXPECT_EQ(parent->GetChildren().GetCount(), 1u);
    EXPECT_EQ(parent->GetChildren().Add(nullptr), E_INVALIDARG);
}

TEST(ChildControlList, AccessOutsideTheListThrows) {
    auto parent = MakeFamily({{L"a", true, 0, 0, 0}});
    const LControl::ChildControlList& list = parent->GetChildren();
    // Compared as a prefix, so the tests do not depend on the rest of the message.
    const std::string prefix = "Runtime Error : TQ::LControl::ChildControlList::GetAt";
    // With one child the valid index is 0, so index 1 is one past the end whichever order is asked
    // for.
    for (int32_t order : {0, 1, 2})
        EXPECT_TRUE(TQ::Testing::StartsWith(
            TQ::Testing::MessageOf<std::runtime_error>([&] { list.GetAt(1, order); }), prefix))
            << order;
    // Here the index is valid and the order is not; that throws as well.
    EXPECT_TRUE(TQ::Testing::StartsWith(TQ::Testing::MessageOf<std::runtime_error>([&] { list.GetAt(0, 3); }),
                                        prefix));
    // A bad order is rejected before the null child matters, and the message carries the prefix of
    // GetAt although GetChildIndex was called.
    EXPECT_TRUE(TQ::Testing::StartsWith(
        TQ::Testing::MessageOf<std::runtime_error>([&] { parent->GetChildIndex(nullptr, -1); }), prefix));
    // With a valid order, a control that is not a child is an ordinary answer of -1 and not an
    // exception.
    EXPECT_EQ(parent->GetChildIndex(parent.Get(), 0), -1);
}

TEST(ChildControlList, RemovalTellsTheOwnerWithTheFormerIndex) {
    auto parent = MakeFamily({{L"a", true, 0, 0, 0}, {L"b", true, 0, 0, 0}, {L"c", true, 0, 0, 0}});
    // The counted reference keeps b usable after the list has let go of it.
    RCPtr<LControl> b = parent->FindChildByName(L"b");
    EXPECT_EQ(parent->GetChildren().Remove(b.Get()), 1);
    EXPECT_EQ(parent->GetChildren().Remove(b.Get()), -1);
    EXPECT_FALSE(b->GetParent());
    EXPECT_EQ(parent->GetChildren().RemoveAll(), S_OK);
    EXPECT_EQ(parent->GetChildren().RemoveAll(), S_FALSE);
    // The index is the place before the removal. Once b is gone the list is a, c, and RemoveAll
    // works from the end: c leaves from 1, then a from 0. The second Remove of b and the second
    // RemoveAll add no record.
    EXPECT_EQ(parent->removed, (std::vector<RecordingControl::Removal>{{L"b", 1}, {L"c", 1}, {L"a", 0}}));
}

TEST(ChildControlList, DescendantsComeDepthFirstAndNameSearchesInItsOwnOrder) {
    auto root = MakeRecordingControl(nullptr, L"root");
    auto a = MakeRecordingControl(root, L"x");
    auto a1 = MakeRecordingControl(a, L"x");
    auto a2 = MakeRecordingControl(a, L"y");
    auto a2a = MakeRecordingControl(a2, L"x");
    auto b = MakeRecordingControl(root, L"b");
    auto b1 = MakeRecordingControl(b, L"x");

    TQ::RCPtrArray<LControl> found;
    // A parent comes before its children and siblings keep their insertion order: x, its children
    // x and y, the x below y, then b and its x.
    EXPECT_EQ(root->GetDescendants(found), 6u);
    std::vector<LControl*> order;
    for (const RCPtr<LControl>& control : found)
        order.push_back(control.Get());
    EXPECT_EQ(order, (std::vector<LControl*>{a.Get(), a1.Get(), a2.Get(), a2a.Get(), b.Get(), b1.Get()}));

    // Children from last to first; each match followed by its own matches in
    // reverse.
    EXPECT_EQ(root->FindDescendantsByName(L"x", found), 4u);
    // found is passed on without being emptied. The second search replaces what the first left, as
    // the four entries expected below show.
    order.clear();
    for (const RCPtr<LControl>& control : found)
        order.push_back(control.Get());
    // b does not match, but the search still goes into it and finds b1 first. a follows with its
    // own matches, a1 and a2a, whose reversed order puts a1 ahead.
    EXPECT_EQ(order, (std::vector<LControl*>{b1.Get(), a.Get(), a1.Get(), a2a.Get()}));
    EXPECT_EQ(root->FindChildByName(L"nobody").Get(), nullptr);
    // The name exists, so the child there is returned and no second one is made.
    EXPECT_EQ(root->GetOrCreateChild(L"b").Get(), b.Get());
}

// The names and places the list answers with come from indexes kept beside
// it: after every step of a random run of additions (refused for a taken
// name), removals, renames and moves to another parent, each name finds its
// child, a freed name finds nothing, and each child's place in every order
// is where the order's walk meets it.
TEST(ChildControlList, NamesAndPlacesFollowEveryChange) {
    auto parent = MakeRecordingControl(nullptr, L"parent");
    auto elsewhere = MakeRecordingControl(nullptr, L"elsewhere");
    std::vector<RCPtr<LControl>> model; // the parent's children in insertion order
    // The seed is fixed and the standard defines this generator's sequence, so a failing step
    // number can be reached again by running the test once more.
    std::mt19937 random(11);
    // Forty possible names keep collisions frequent: 7 and 47 both give "n7".
    const auto nameOf = [](unsigned n) { return TQ::WString::Format(L"n%u", n % 40); };
    // A plain scan of the model, so the expectation does not lean on the lookup being tested.
    const auto modelHas = [&](const TQ::WString& name) {
        for (const RCPtr<LControl>& child : model)
            if (child->GetName() == name)
                return true;
        return false;
    };
    for (int step = 0; step < 600; ++step) {
        // 0 and 1 add a child, 2 removes, 3 renames and 4 moves one elsewhere. Two cases out of
        // five add, which lets the list grow despite the removals.
        const unsigned what = random() % 5;
        const TQ::WString name = nameOf(random());
        if (what <= 1) {
            auto child = MakeRecordingControl(nullptr, name.GetString());
            // Three values per key make ties common, so insertion order often has to decide.
            child->EditLayout()->zOrder = static_cast<int32_t>(random() % 3);
            child->EditLayout()->tabStop = static_cast<int32_t>(random() % 3);
            const HRESULT expected = modelHas(name) ? E_FAIL : S_OK;
            ASSERT_EQ(child->SetParent(parent), expected) << step;
            if (expected == S_OK)
                model.push_back(child);
        } else if (!model.empty()) {
            const size_t at = random() % model.size();
            RCPtr<LControl> child = model[at];
            if (what == 2) {
                ASSERT_EQ(parent->GetChildren().Remove(child.Get()), static_cast<int32_t>(at)) << step;
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
            } else if (what == 3) {
                // The child's own name is compared first, because modelHas would find it too and
                // wrongly predict a refusal.
                const HRESULT expected = child->GetName() == name ? S_FALSE : modelHas(name) ? E_FAIL : S_OK;
                ASSERT_EQ(child->SetName(name), expected) << step;
            } else {
                // Emptying the other parent first rules out a refusal there because of a name from
                // an earlier move. SetParent is then called without a Remove, so it has to take
                // the child out of its old parent itself.
                elsewhere->GetChildren().RemoveAll();
                ASSERT_EQ(child->SetParent(elsewhere), S_OK) << step;
                model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
                EXPECT_EQ(elsewhere->FindChildByName(child->GetName()).Get(), child.Get());
            }
        }
        const LControl::ChildControlList& list = parent->GetChildren();
        ASSERT_EQ(list.GetCount(), model.size());
        // Asks for the whole pool of names, including freed and unused ones, for which expected
        // stays null.
        for (unsigned n = 0; n < 40; ++n) {
            const TQ::WString probe = nameOf(n);
            LControl* expected = nullptr;
            for (const RCPtr<LControl>& child : model)
                if (child->GetName() == probe)
                    expected = child.Get();
            ASSERT_EQ(parent->FindChildByName(probe).Get(), expected) << step << " " << n;
        }
        // A round trip: the child found at place i must report i as its place in that order.
        // Insertion order is compared with the model as well, just below.
        for (int32_t order : {LControl::kInsertionOrder, LControl::kDrawOrder, LControl::kTabOrder})
            for (uint32_t i = 0; i < list.GetCount(); ++i)
                ASSERT_EQ(list.IndexOf(list.GetAt(i, order).Get(), order), static_cast<int32_t>(i))
                    << step << " order " << order;
        for (size_t i = 0; i < model.size(); ++i)
            ASSERT_EQ(list.GetAt(static_cast<uint32_t>(i)).Get(), model[i].Get()) << step;
    }
    EXPECT_EQ(parent->GetChildIndex(elsewhere.Get(), LControl::kTabOrder), -1);
}

} // namespace
