/*
 * Checks the lifetime rules of the reference-counted base class and its two smart pointers: when
 * the last release destroys, how an object that holds itself is freed, and when taking a pointer
 * copies an unshareable object instead of sharing it. Counted tracks the live objects in a global,
 * which the fixture sets to 0 before a test and expects to be 0 after it, so a leaked Counted
 * fails the test that made it. The structs derived from Counted override one virtual method to
 * steer the path under test.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "TQFramework/ObjectBase/Holder.h"
#include "TQFramework/ObjectBase/RCPtr.h"
#include "TQFramework/ObjectBase/TaggableObject.h"
#include "TQFramework/ObjectBase/Wrapper.h"

namespace {

// A plain int is enough: the threaded tests change reference counts, but create and destroy their
// Counted objects on the main thread.
int g_alive = 0;

struct Counted : TQ::LRefCountedObject {
    Counted() { ++g_alive; }
    // A copy must count itself too, because the destructor counts down for copies as well. Without
    // this the live count would go negative.
    Counted(const Counted &other) : TQ::LRefCountedObject(other), value(other.value) { ++g_alive; }
    ~Counted() override { --g_alive; }
    int value = 0;
};

// Supports copies, as the shared buffers do.
struct Copyable : Counted {
    TQ::RCPtr<TQ::LRefCountedObject> &CreateCopy(TQ::RCPtr<TQ::LRefCountedObject> &out) const override
    {
        out = new Copyable(*this);
        return out;
    }
};

// Copies itself as a different class.
struct WrongCopy : Counted {
    TQ::RCPtr<TQ::LRefCountedObject> &CreateCopy(TQ::RCPtr<TQ::LRefCountedObject> &out) const override
    {
        // A Counted is not a WrongCopy, so the typed pointer that asked for the copy cannot take
        // it.
        out = new Counted();
        return out;
    }
};

// Holds a reference on itself through a member, as controls and clients do.
struct SelfHolder : Counted {
    void HoldSelf()
    {
        // Storing this adds an ordinary reference; the next call records that the object itself
        // holds it. With one outside holder the counts are then 2 in total and 1 self-held.
        member = this;
        AddSelfHeldReference();
    }
    // Runs when an outside release leaves only self-held references, and is the object's chance to
    // drop them.
    HRESULT ReleaseReferences() override
    {
        ++releaseCalls;
        if (dropOnRelease && member) {
            // This can give back the last reference while the method is still running. The lines
            // after it use the object, so the base class has to keep it alive until the return.
            member = nullptr;
            RemoveSelfHeldReference();
        }
        return BaseReleaseReferencesResult();
    }
    // Moves the self-held count alone, with no matching reference. A delta of 0 or less removes
    // one.
    void Count(int delta) { delta > 0 ? AddSelfHeldReference() : RemoveSelfHeldReference(); }
    TQ::RCPtr<SelfHolder> member;
    bool dropOnRelease = true;
    int releaseCalls = 0;
};

class RefCounted : public ::testing::Test {
protected:
    void SetUp() override { g_alive = 0; }
    void TearDown() override { EXPECT_EQ(g_alive, 0) << "objects leaked"; }
};

TEST_F(RefCounted, LastReleaseDestroys)
{
    auto *raw = new Counted();
    // A new object starts at 0, held by nobody; the first pointer brings it to 1.
    EXPECT_EQ(raw->GetRefCount(), 0);
    {
        TQ::RCPtr<Counted> first(raw);
        EXPECT_EQ(raw->GetRefCount(), 1);
        TQ::ConstRCPtr<Counted> second(first);
        EXPECT_EQ(raw->GetRefCount(), 2);
    }
    EXPECT_EQ(g_alive, 0);
}

TEST_F(RefCounted, AssigningTheSameObjectChangesNoCount)
{
    TQ::RCPtr<Counted> a(new Counted());
    TQ::RCPtr<Counted> b(a);
    a = b;
    // The reference reaches the self-assignment path without writing a = a.
    auto &self = a;
    a = self;
    EXPECT_EQ(a->GetRefCount(), 2);
}

TEST_F(RefCounted, SelfHeldCycleIsFreedByTheOutsideRelease)
{
    TQ::RCPtr<SelfHolder> outside(new SelfHolder());
    SelfHolder *raw = outside.Get();
    raw->HoldSelf();
    EXPECT_EQ(raw->GetRefCount(), 2);
    EXPECT_EQ(raw->GetSelfHeldCount(), 1);
    // The total falls from 2 to 1, equal to the self-held count, so ReleaseReferences runs, clears
    // the member and the object goes.
    outside = nullptr;
    EXPECT_EQ(g_alive, 0);
}

TEST_F(RefCounted, ObjectThatKeepsItsSelfReferenceLivesOn)
{
    TQ::RCPtr<SelfHolder> outside(new SelfHolder());
    SelfHolder *raw = outside.Get();
    raw->HoldSelf();
    raw->dropOnRelease = false;
    outside = nullptr;
    EXPECT_EQ(g_alive, 1);
    EXPECT_EQ(raw->releaseCalls, 1);
    EXPECT_EQ(raw->GetRefCount(), 1);
    // The guard was returned to 0, so a later outside release tries again.
    raw->AddRef();
    raw->dropOnRelease = true;
    // The count went from 1 to 2 and now returns to 1, which calls ReleaseReferences a second
    // time; this time the member is dropped.
    raw->Release();
    EXPECT_EQ(g_alive, 0);
}

TEST_F(RefCounted, SetUnshareableWithTwoHoldersThrowsAndKeepsTheFlag)
{
    TQ::RCPtr<Counted> a(new Counted());
    // With a single holder the flag may go on and off; the second holder below is what makes the
    // next attempt throw.
    a->SetUnshareable(true);
    a->SetUnshareable(false);
    TQ::RCPtr<Counted> b(a);
    try {
        a->SetUnshareable(true);
        FAIL() << "expected a runtime error";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(std::string(e.what()).rfind("Runtime Error : TQ::LRefCountedObject::SetUnshareable : ", 0), 0u)
            << e.what();
    }
    EXPECT_TRUE(a->IsShareable());
    EXPECT_NO_THROW(a->SetUnshareable(false));
}

TEST_F(RefCounted, UnshareCopiesOnlyAnUnshareableSharedObject)
{
    auto *raw = new Copyable();
    raw->value = 7;
    raw->SetUnshareable(true);
    TQ::RCPtr<Copyable> writer(raw);
    EXPECT_EQ(writer.Get(), raw) << "no one else held it: no copy";
    EXPECT_EQ(raw->GetRefCount(), 1);

    // The writer already holds the unshareable object, so the reader gets a copy with its own
    // count of 1, and the original's count stays 1.
    TQ::RCPtr<Copyable> reader(raw);
    EXPECT_NE(reader.Get(), raw);
    EXPECT_EQ(reader->value, 7);
    EXPECT_EQ(reader->GetRefCount(), 1);
    EXPECT_EQ(raw->GetRefCount(), 1);

    writer->SetUnshareable(false);
    TQ::RCPtr<Copyable> sharer(writer);
    EXPECT_EQ(sharer.Get(), raw);
    EXPECT_EQ(raw->GetRefCount(), 2);
}

TEST_F(RefCounted, UnshareWithoutCreateCopyThrowsAndKeepsTheSharedObject)
{
    TQ::RCPtr<Counted> writer(new Counted());
    writer->SetUnshareable(true);
    try {
        // Any reference the constructor took must be given back before the exception leaves, or
        // the count below would not be 1.
        TQ::RCPtr<Counted> reader(writer.Get());
        FAIL() << "expected a logic error";
    } catch (const std::logic_error &e) {
        EXPECT_EQ(std::string(e.what()).rfind("Logic Error : CreateCopy() not implemented for RefCountedObject : "
                                              "TQ::LRefCountedObject::CreateCopy : ",
                                              0),
                  0u)
            << e.what();
    }
    EXPECT_EQ(writer->GetRefCount(), 1);
}

TEST_F(RefCounted, UnshareToTheWrongTypeLeavesNullAndNamesThePointer)
{
    TQ::RCPtr<WrongCopy> writer(new WrongCopy());
    writer->SetUnshareable(true);
    try {
        TQ::RCPtr<WrongCopy> reader(writer.Get());
        FAIL() << "expected a logic error";
    } catch (const std::logic_error &e) {
        // The message names ConstRCPtr, where Unshare lives, although an RCPtr is being built. It
        // lists both template arguments and writes "class" even for a struct.
        const std::string expected = "Logic Error : class (anonymous namespace)::WrongCopy : "
                                     "TQ::ConstRCPtr<class (anonymous namespace)::WrongCopy,"
                                     "class (anonymous namespace)::WrongCopy *>::Unshare : ";
        EXPECT_EQ(std::string(e.what()).rfind(expected, 0), 0u) << e.what();
    }
    EXPECT_EQ(writer->GetRefCount(), 1);
}

// Assigning an object that cannot be shared and cannot be copied throws; the
// target keeps the object it had and every count stays right (the fixture
// checks that nothing leaks).
TEST_F(RefCounted, AssignmentThatCannotUnshareKeepsTheOldObjectAndTheCounts) {
    TQ::RCPtr<Counted> writer(new Counted());
    writer->SetUnshareable(true);
    TQ::RCPtr<WrongCopy> wrongWriter(new WrongCopy());
    wrongWriter->SetUnshareable(true);
    auto* previous = new Counted();
    TQ::RCPtr<Counted> holder(previous);
    // The old object gets a holder of each pointer kind, so that both assignment operators are
    // tried and its count must stay at 2.
    TQ::ConstRCPtr<Counted> reader(previous);
    TQ::ConstRCPtr<WrongCopy> wrongReader;
    EXPECT_EQ(previous->GetRefCount(), 2);
    EXPECT_THROW(reader = writer, std::logic_error);
    EXPECT_EQ(reader.Get(), previous);
    EXPECT_THROW(holder = writer, std::logic_error);
    EXPECT_EQ(holder.Get(), previous);
    // Here a copy is made but has the wrong type, while the two assignments above fail because
    // Counted has no CreateCopy. The empty target must stay null.
    EXPECT_THROW(wrongReader = wrongWriter, std::logic_error);
    EXPECT_EQ(wrongReader.Get(), nullptr);
    EXPECT_EQ(previous->GetRefCount(), 2);
    EXPECT_EQ(writer->GetRefCount(), 1);
    EXPECT_EQ(wrongWriter->GetRefCount(), 1);
}

TEST_F(RefCounted, TryAddRefTakesAReferenceOnlyWhileTheObjectIsHeld)
{
    auto *raw = new Counted();
    EXPECT_FALSE(raw->TryAddRef()) << "an object nobody holds is not revived";
    TQ::RCPtr<Counted> held(raw);
    EXPECT_TRUE(raw->TryAddRef());
    EXPECT_EQ(raw->GetRefCount(), 2);
    // TryAddRef took a reference that no smart pointer owns, so it is returned by hand; otherwise
    // the object would outlive its holder.
    raw->Release();
}

TEST_F(RefCounted, UndoIsNotProvided)
{
    TQ::RCPtr<Counted> a(new Counted());
    EXPECT_THROW(a->Undo(), std::logic_error);
}

TEST_F(RefCounted, ConcurrentAddRefAndReleaseKeepTheCount)
{
    TQ::RCPtr<Counted> shared(new Counted());
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i) {
                // Each round adds two references and drops both at the end of the body. A lost
                // update would leave a final count other than 1, or destroy the object while it is
                // still shared.
                TQ::ConstRCPtr<Counted> local(shared);
                TQ::ConstRCPtr<Counted> other = local;
            }
        });
    for (auto &t : threads) t.join();
    EXPECT_EQ(shared->GetRefCount(), 1);
}

TEST_F(RefCounted, SelfHeldCountChangesAtomically)
{
    TQ::RCPtr<SelfHolder> holder(new SelfHolder());
    // The threads use a raw pointer, so the self-held count is what they contend for, not the
    // reference count.
    SelfHolder *access = holder.Get();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                access->Count(+1);
                access->Count(-1);
            }
        });
    for (auto &t : threads) t.join();
    EXPECT_EQ(holder->GetSelfHeldCount(), 0);
}

TEST_F(RefCounted, HoldersCarryValuesAndTags)
{
    auto holder = TQ::LHolder<int>::Create(5);
    EXPECT_EQ(holder->Get(), 5);
    struct Point {
        int x = 1, y = 2;
    };
    auto wrapped = TQ::LWrapper<Point>::Create();
    EXPECT_EQ(wrapped->y, 2);
    TQ::RCPtr<TQ::LTaggableObject> tagged(new TQ::LTaggableObject());
    TQ::RCPtr<Counted> tag(new Counted());
    tagged->SetTag(tag);
    // The test's pointer and the tagged object hold one reference each; destroying the tagged
    // object gives its one back.
    EXPECT_EQ(tag->GetRefCount(), 2);
    tagged = nullptr;
    EXPECT_EQ(tag->GetRefCount(), 1);
}

} // namespace
