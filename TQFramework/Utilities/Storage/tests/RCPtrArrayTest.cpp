/*
 * Pins down who holds a reference at each step in an array of counted pointers, through both its
 * modifiable interface and the one AsConst gives. Probes log their names as they die, so the log
 * shows what was released and in which order, and GetRefCount shows what is still shared. Bad
 * positions are reported in two ways: InsertAt, InsertEmpty, Swap and RemoveSlots answer
 * E_INVALIDARG, while RemoveItem and RemoveRange throw std::out_of_range.
 */
#include "TQFramework/Utilities/Storage/RCPtrArray.h"

#include "TQFramework/ObjectBase/Wrapper.h"
#include "TQFramework/Utilities/Storage/LRCPtrArray.h"
#include "testing/ErrorText.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace StorageTest {

// Records its name in a shared log when it is destroyed.
class Probe : public virtual TQ::LRefCountedObject {
public:
    // The log is borrowed and written to in the destructor, so it must outlive every probe that
    // points to it.
    Probe(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    ~Probe() override { m_log->push_back(m_name); }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

} // namespace StorageTest

namespace TQ {
namespace {

using StorageTest::Probe;
using Probes = RCPtrArray<Probe>;

// The log is a member of the fixture, which outlives the locals of a test body, so probes released
// at the closing brace can still write to it.
class RCPtrArrayTest : public testing::Test {
protected:
    RCPtr<Probe> Make(const char* name) { return RCPtr<Probe>(new Probe(&released, name)); }
    std::vector<std::string> released;
};

using Testing::MessageOf;
using Testing::StartsWith;

TEST_F(RCPtrArrayTest, EachSlotOwnsOneReference) {
    RCPtr<Probe> a = Make("a");
    Probes array;
    // InsertAt and Add answer the index of the new element, whereas RemoveItem below answers the
    // count that is left.
    EXPECT_EQ(array.InsertAt(0, a), 0);
    EXPECT_EQ(array.Add(a), 1);
    EXPECT_EQ(a->GetRefCount(), 3);

    // Taking an element out moves its reference into the output pointer.
    RCPtr<Probe> out;
    EXPECT_EQ(array.RemoveItem(0, out), 1);
    EXPECT_EQ(out.Get(), a.Get());
    // Still 3: the variable a, the remaining slot and out. A copy that left the slot's reference
    // behind would make it 4.
    EXPECT_EQ(a->GetRefCount(), 3);
    out = nullptr;
    EXPECT_EQ(a->GetRefCount(), 2);

    // Overwriting a slot releases what it held.
    *array.GetAt(0) = Make("b");
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ((*array.GetAt(0))->GetRefCount(), 1);
    // Only b dies here, as the array held its sole reference. The variable a still keeps the other
    // probe alive.
    array.RemoveAll();
    EXPECT_EQ(released, (std::vector<std::string>{"b"}));
}

TEST_F(RCPtrArrayTest, InsertingIntoTheEndAndBeyond) {
    Probes array;
    RCPtr<Probe> p = Make("p");
    // An index equal to the count appends, and anything larger is refused without taking a
    // reference.
    EXPECT_EQ(array.InsertAt(array.GetCount(), p), 0);
    EXPECT_EQ(array.InsertAt(array.GetCount() + 1, p), E_INVALIDARG);
    EXPECT_EQ(array.AsConst().InsertAt(3, p), E_INVALIDARG);
    EXPECT_EQ(array.GetCount(), 1u);
    EXPECT_EQ(p->GetRefCount(), 2);

    // A slot of the array itself can be inserted: the storage moves under it.
    for (int i = 0; i < 5; ++i)
        array.InsertAt(0, *array.GetAt(array.GetCount() - 1));
    EXPECT_EQ(array.GetCount(), 6u);
    // Six slots and p itself make 7.
    EXPECT_EQ(p->GetRefCount(), 7);
}

TEST_F(RCPtrArrayTest, RemoveItemPastTheEndNamesTheInterfaceUsed) {
    Probes array;
    array.Add(Make("x"));
    RCPtr<Probe> out = Make("kept");
    ConstRCPtr<Probe> constOut = out;

    // With one element, index 1 is the first one out of range.
    const std::string viaModifiable = MessageOf<std::out_of_range>([&] { array.RemoveItem(1, out); });
    EXPECT_TRUE(StartsWith(viaModifiable,
                           "Out of Range : TQ::RCPtrArray<class StorageTest::Probe,1,0>::RemoveItem : "))
        << viaModifiable;
    const std::string viaConst =
        MessageOf<std::out_of_range>([&] { array.AsConst().RemoveItem(1, constOut); });
    EXPECT_TRUE(StartsWith(viaConst,
                           "Out of Range : TQ::ConstRCPtrArray<class StorageTest::Probe,1,0>::RemoveItem : "))
        << viaConst;
    EXPECT_NE(viaConst.find("ConstRCPtrArray.h : Line "), std::string::npos) << viaConst;

    // A removal that throws leaves the output pointers as they were, unlike RemoveLast on an empty
    // array, which clears its output.
    EXPECT_EQ(out.Get(), constOut.Get());
    EXPECT_EQ(out->GetRefCount(), 2);
    EXPECT_EQ(array.GetCount(), 1u);
    EXPECT_TRUE(released.empty());
}

TEST_F(RCPtrArrayTest, RemoveLastOnEmptyClearsTheOutput) {
    Probes array;
    RCPtr<Probe> out = Make("old");
    EXPECT_EQ(array.RemoveLast(out), E_FAIL);
    EXPECT_TRUE(out.IsNull());
    EXPECT_EQ(released, (std::vector<std::string>{"old"}));

    array.Add(Make("last"));
    EXPECT_EQ(array.RemoveLast(out), 0);
    // The slot's reference was moved out, which leaves out as the sole owner.
    EXPECT_EQ(out->GetRefCount(), 1);
}

TEST_F(RCPtrArrayTest, SetCountShrinkReleasesInSlotOrder) {
    Probes array;
    EXPECT_EQ(array.SetCount(3), 3);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_TRUE(array.GetAt(i)->IsNull()) << i;
    const char* names[] = {"s0", "s1", "s2"};
    for (uint32_t i = 0; i < 3; ++i)
        *array.GetAt(i) = Make(names[i]);

    // Slots are released from the lower index up, so s1 goes before s2, and s0 survives.
    EXPECT_EQ(array.SetCount(1), 1);
    EXPECT_EQ(released, (std::vector<std::string>{"s1", "s2"}));
    released.clear();
    {
        // Destroying a whole array follows the same order, first slot to last.
        Probes other;
        other.Add(Make("d0"));
        other.Add(Make("d1"));
    }
    EXPECT_EQ(released, (std::vector<std::string>{"d0", "d1"}));
}

TEST_F(RCPtrArrayTest, AnElementReleasedByAShrinkNoLongerSeesItselfInTheArray) {
    Probes array;
    // Each probe, as it goes, notes how many elements the array still holds.
    std::vector<uint32_t> seen;
    class Watcher : public Probe {
    public:
        Watcher(std::vector<std::string>* log, const Probes& watched, std::vector<uint32_t>* seen)
            : Probe(log, "w"), m_watched(watched), m_seen(seen) {}
        // Runs before ~Probe and reads the array through a reference, so the array must still be
        // alive when a watcher dies.
        ~Watcher() override { m_seen->push_back(m_watched.GetCount()); }

    private:
        const Probes& m_watched;
        std::vector<uint32_t>* m_seen;
    };
    for (int i = 0; i < 4; ++i)
        array.Add(RCPtr<Probe>(new Watcher(&released, array, &seen)));
    EXPECT_EQ(array.SetCount(1), 1);
    // The count is lowered before the first release. Releasing while counting down would show 3,
    // 2, 1 instead.
    EXPECT_EQ(seen, (std::vector<uint32_t>{1, 1, 1}));
    // Locals die in reverse order, so seen goes before array. A watcher left in the array until
    // then would write to a destroyed vector, hence the last one has to go here.
    EXPECT_EQ(array.SetCount(0), 0);
    EXPECT_EQ(seen.back(), 0u);
}

TEST_F(RCPtrArrayTest, RemoveRangePastTheEndReleasesWhatItRemovedThenThrows) {
    Probes array;
    for (const char* name : {"r0", "r1", "r2"})
        array.Add(Make(name));
    // The range asks for five elements from index 1 but only two exist. Both are removed before
    // the throw, so a caller that catches it finds the array already shortened.
    const std::string text = MessageOf<std::out_of_range>([&] { array.RemoveRange(1, 5); });
    EXPECT_TRUE(
        StartsWith(text, "Out of Range : TQ::ConstRCPtrArray<class StorageTest::Probe,1,0>::RemoveItem"))
        << text;
    EXPECT_EQ(released, (std::vector<std::string>{"r1", "r2"}));
    EXPECT_EQ(array.GetCount(), 1u);
    EXPECT_EQ(array.RemoveRange(0, 0), 1);
}

TEST_F(RCPtrArrayTest, NullElementsAndEmptySlots) {
    Probes array;
    EXPECT_EQ(array.InsertAt(0, nullptr), 0);
    RCPtr<Probe> p = Make("p");
    array.Add(p);
    // InsertEmpty answers the new count. Opening two slots at index 1 moves p from index 1 to 3.
    EXPECT_EQ(array.InsertEmpty(1, 2), 4);
    EXPECT_TRUE(array.GetAt(1)->IsNull());
    EXPECT_TRUE(array.GetAt(2)->IsNull());
    EXPECT_EQ(array.GetAt(3)->Get(), p.Get());
    EXPECT_EQ(array.IndexOf(p), 3);
    EXPECT_EQ(array.InsertEmpty(5, 1), E_INVALIDARG);

    // The output starts out holding p, so finding it null shows that a null element overwrites it
    // too.
    RCPtr<Probe> out = p;
    EXPECT_EQ(array.RemoveItem(0, out), 3);
    EXPECT_TRUE(out.IsNull());
    // Slots 1 to 3 of an array of three run past the end. RemoveSlots refuses the whole request,
    // where RemoveRange would remove what it can and throw.
    EXPECT_EQ(array.RemoveSlots(1, 3), E_INVALIDARG);
    EXPECT_EQ(p->GetRefCount(), 2);
}

TEST_F(RCPtrArrayTest, SwapAndAppendKeepCountsRight) {
    Probes array;
    RCPtr<Probe> a = Make("a");
    RCPtr<Probe> b = Make("b");
    array.Add(a);
    array.Add(b);
    // One swap through each interface, and the second undoes the first, so a is back in slot 0.
    EXPECT_EQ(array.Swap(0, 1), S_OK);
    EXPECT_EQ(array.AsConst().Swap(0, 1), S_OK);
    EXPECT_EQ(array.Swap(0, 2), E_INVALIDARG);
    EXPECT_EQ(array.GetAt(0)->Get(), a.Get());
    EXPECT_EQ(a->GetRefCount(), 2);

    // The source is the array itself, so only the elements it had at the start are appended: 2
    // become 4, then 4 become 8.
    EXPECT_EQ(array.Append(array), 4);
    EXPECT_EQ(array.AppendContiguous(array), 8);
    // Four of the eight slots hold a, and the variable makes 5.
    EXPECT_EQ(a->GetRefCount(), 5);
    EXPECT_EQ(b->GetRefCount(), 5);

    std::vector<const Probe*> order;
    for (const RCPtr<Probe>& item : array)
        order.push_back(item.Get());
    EXPECT_EQ(order, (std::vector<const Probe*>{a.Get(), b.Get(), a.Get(), b.Get(), a.Get(), b.Get(), a.Get(),
                                                b.Get()}));
    array.RemoveAll();
    EXPECT_EQ(a->GetRefCount(), 1);
}

TEST_F(RCPtrArrayTest, ReferenceCountedArrayReleasesItsElementsWithItself) {
    RCPtr<LRCPtrArray<Probe>> list = LRCPtrArray<Probe>::Create(1);
    EXPECT_EQ(list->GetRefCount(), 1);
    // Create(1) gives one slot that already counts, so the element added next comes after it.
    EXPECT_EQ(list->GetCount(), 1u);
    list->Add(Make("e"));
    // The text is empty until a tag is set.
    EXPECT_TRUE(list->ToString().IsEmpty());
    list->SetTag(RCPtr<LRefCountedObject>(new LWrapper<std::string>("tag")));
    EXPECT_FALSE(list->ToString().IsEmpty());
    // Dropping the last reference destroys the array, which in turn releases its element.
    list = nullptr;
    EXPECT_EQ(released, (std::vector<std::string>{"e"}));
}

} // namespace
} // namespace TQ
