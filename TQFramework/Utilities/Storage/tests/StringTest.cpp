/*
 * Tests the wide and the narrow string class, running the shared behaviour on both through one
 * typed suite and then the parts that differ, such as UTF-8 conversion, case mapping and code
 * point order. Strings share a reference-counted buffer until one of them changes. Lock gives the
 * caller a writable pointer into a room of a chosen size, and Unlock measures the text again and
 * trims the buffer to it. Many tests therefore check the buffer's address and size along with the
 * text. The remaining ones cover formatting, number and binary conversion, threads and the
 * standard library types.
 */
#include "TQFramework/Utilities/Storage/String.h"

#include <atomic>
#include <climits>
#include <clocale>
#include <cstring>
#include <gtest/gtest.h>
#include <locale.h>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace TQ {
namespace {

// Behaviour shared by the wide and the narrow string, checked on both. Texts
// are written as ASCII and converted where the string is wide.
template <class S>
class StringBothTest : public testing::Test {};
using BothStrings = testing::Types<WString, NString>;
// Each TYPED_TEST below runs once per type, with TypeParam as the string class.
TYPED_TEST_SUITE(StringBothTest, BothStrings);

template <class S>
using Char = typename S::CharType;

// An unlocked string's buffer holds exactly its characters and one 0.
template <class S>
void ExpectExactBuffer(const S& text) {
    // A fatal assertion returns from this helper only; the calling test goes on.
    ASSERT_FALSE(text.IsLocked());
    // Sizes are in bytes. For "abc" this is 4 units: 4 bytes narrow, and 4 times sizeof(wchar_t)
    // wide.
    EXPECT_EQ(text.GetBuffer()->GetSize(), (text.GetLength() + 1) * sizeof(Char<S>));
    EXPECT_EQ(text.GetString()[text.GetLength()], 0);
}

template <class S>
bool SharesEmptyBuffer(const S& text) {
    // Compares addresses, not contents, to tell the common empty buffer from a private one that
    // merely holds an empty text.
    return text.GetBuffer().Get() == S::GetEmptyString().GetBuffer().Get();
}

TYPED_TEST(StringBothTest, CopiesShareOneBuffer) {
    const TypeParam original("abc");
    const TypeParam copy(original);
    EXPECT_EQ(copy.GetBuffer().Get(), original.GetBuffer().Get());
    // Only these two strings hold the buffer at this point. The assignment further down adds a
    // third holder.
    EXPECT_EQ(original.GetBuffer()->GetRefCount(), 2);
    EXPECT_TRUE(copy.IsEqual(original));
    TypeParam assigned;
    assigned = original;
    EXPECT_EQ(assigned.GetBuffer().Get(), original.GetBuffer().Get());
}

TYPED_TEST(StringBothTest, EmptyResultsShareTheEmptyString) {
    EXPECT_TRUE(SharesEmptyBuffer(TypeParam()));
    EXPECT_TRUE(SharesEmptyBuffer(TypeParam("")));
    // The start lies past the three characters, so the result is the common empty string and not a
    // new buffer.
    EXPECT_TRUE(SharesEmptyBuffer(TypeParam("abc").Mid(5)));
    EXPECT_EQ(TypeParam().GetLength(), 0);
    EXPECT_TRUE(TypeParam().IsEmpty());
    TypeParam text("abc");
    text.Empty();
    EXPECT_TRUE(SharesEmptyBuffer(text));
    // A 0 character makes an empty text in a buffer of its own.
    const TypeParam zero{Char<TypeParam>(0)};
    EXPECT_TRUE(zero.IsEmpty());
    EXPECT_FALSE(SharesEmptyBuffer(zero));
    const TypeParam one{Char<TypeParam>('x')};
    EXPECT_EQ(one.GetLength(), 1);
    ExpectExactBuffer(one);
}

TYPED_TEST(StringBothTest, LockAndUnlockFollowTheText) {
    using C = Char<TypeParam>;
    TypeParam text("abc");
    const TypeParam copy(text);

    // A room of 0 asks for the present size. The buffer is shared with the copy, so locking must
    // first give this string a buffer of its own; otherwise the write below would change the copy
    // too.
    C* room = text.Lock(0);
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(text.IsLocked());
    EXPECT_EQ(text.GetBuffer()->GetSize(), 4 * sizeof(C));
    EXPECT_EQ(text.ToStdString(), "abc");
    EXPECT_EQ(text.Lock(0), nullptr) << "a second Lock before Unlock";

    // Shortens the text through the pointer. The string learns of it in Unlock, which finds 2
    // characters and cuts the buffer from 4 units to 3.
    room[2] = 0;
    EXPECT_EQ(text.Unlock(), S_OK);
    EXPECT_EQ(text.GetLength(), 2);
    EXPECT_EQ(text.GetBuffer()->GetSize(), 3 * sizeof(C));
    ExpectExactBuffer(text);
    EXPECT_EQ(text.Unlock(), S_FALSE) << "Unlock on an unlocked string";
    EXPECT_EQ(copy.ToStdString(), "abc") << "the copy keeps its text";

    room = text.Lock(0);
    room[0] = 0;
    EXPECT_EQ(text.Unlock(), S_OK);
    EXPECT_TRUE(SharesEmptyBuffer(text));
}

TYPED_TEST(StringBothTest, LockKeepsTheTextThatFitsTheRoom) {
    struct Row {
        int32_t room;
        const char* expected;
    };
    // The room counts units including the final 0, so Lock(3) keeps "ab" and Lock(1) keeps
    // nothing. Zero means the text's own size, here 7 units. Whatever was cut is not restored by
    // Unlock.
    const Row rows[] = {{0, "abcdef"}, {10, "abcdef"}, {7, "abcdef"}, {3, "ab"}, {1, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "Lock(" << row.room << ")");
        const TypeParam original("abcdef");
        TypeParam text(original);
        ASSERT_NE(text.Lock(row.room), nullptr);
        EXPECT_EQ(text.GetBuffer()->GetSize(), (row.room ? row.room : 7) * sizeof(Char<TypeParam>));
        EXPECT_EQ(text.ToStdString(), row.expected);
        EXPECT_EQ(text.Unlock(), S_OK);
        EXPECT_EQ(text.ToStdString(), row.expected);
        EXPECT_EQ(original.ToStdString(), "abcdef");
    }
    EXPECT_EQ(TypeParam("abc").Lock(-1), nullptr);
}

TYPED_TEST(StringBothTest, LockOfUnsharedBufferWritesInPlace) {
    TypeParam text("abc");
    const LIBuffer* before = text.GetBuffer().Get();
    // The precondition of the test: with one holder there is nobody to protect from the write, so
    // Lock may keep the buffer.
    ASSERT_EQ(before->GetRefCount(), 1);
    Char<TypeParam>* room = text.Lock(0);
    EXPECT_EQ(text.GetBuffer().Get(), before);
    room[0] = 'x';
    text.Unlock();
    EXPECT_EQ(text.ToStdString(), "xbc");
}

TYPED_TEST(StringBothTest, CopiesOfALockedStringCopyTheCharacters) {
    TypeParam text("abc");
    Char<TypeParam>* room = text.Lock(0);
    // Sharing would let later writes through the caller's pointer appear in the copy. Both the
    // copy constructor and the assignment therefore duplicate the characters, and the copies are
    // not locked.
    const TypeParam copy(text);
    TypeParam assigned;
    assigned = text;
    EXPECT_NE(copy.GetBuffer().Get(), text.GetBuffer().Get());
    EXPECT_NE(assigned.GetBuffer().Get(), text.GetBuffer().Get());
    ExpectExactBuffer(copy);
    room[0] = 'z';
    text.Unlock();
    EXPECT_EQ(text.ToStdString(), "zbc");
    EXPECT_EQ(copy.ToStdString(), "abc");
    EXPECT_EQ(assigned.ToStdString(), "abc");
}

TYPED_TEST(StringBothTest, AssigningIntoALockedStringStaysInsideTheRoom) {
    TypeParam text;
    Char<TypeParam>* room = text.Lock(4);
    // The room of 4 units takes three characters and the final 0, so the text is cut to "a m".
    // Getting a larger buffer would leave the caller with a stale pointer.
    text = TypeParam("a much longer text");
    EXPECT_EQ(text.GetBuffer()->GetSize(), 4 * sizeof(Char<TypeParam>));
    EXPECT_EQ(text.ToStdString(), "a m");
    EXPECT_EQ(room, text.GetString()) << "the caller's pointer stays valid";
    text.Assign("xy");
    EXPECT_EQ(text.ToStdString(), "xy");
    EXPECT_TRUE(text.IsLocked());
    // Clears the text inside the room. The common empty buffer is taken over only at Unlock,
    // because a locked string must not hand out shared storage for writing.
    text.Empty();
    EXPECT_TRUE(text.IsLocked());
    EXPECT_TRUE(text.IsEmpty());
    text.Unlock();
    EXPECT_TRUE(SharesEmptyBuffer(text));
}

TYPED_TEST(StringBothTest, AppendGrowsTheText) {
    TypeParam text("ab");
    const TypeParam copy(text);
    // The buffer is shared with the copy at this moment, so appending has to move to a new one and
    // leave "ab" behind.
    text += TypeParam("cd");
    text.Append(TypeParam());
    EXPECT_EQ(text.ToStdString(), "abcd");
    ExpectExactBuffer(text);
    EXPECT_EQ(copy.ToStdString(), "ab");
    // Source and target are the same object, so the characters must still be readable while the
    // buffer grows.
    text += text;
    EXPECT_EQ(text.ToStdString(), "abcdabcd");
    EXPECT_EQ((TypeParam("x") + TypeParam("y")).ToStdString(), "xy");
}

TYPED_TEST(StringBothTest, AppendWhileLockedGrowsTheRoomAndStaysLocked) {
    TypeParam text("start");
    text.Lock(32);
    // The text becomes 5 + 10 * 6 = 65 characters, more than the 32 units locked. The room has to
    // grow, so a pointer from the earlier Lock must not be used after such an append.
    for (int i = 0; i < 10; ++i)
        text += TypeParam("-piece");
    EXPECT_TRUE(text.IsLocked());
    EXPECT_GE(text.GetBuffer()->GetSize(), (5 + 60 + 1) * sizeof(Char<TypeParam>));
    EXPECT_EQ(text.Unlock(), S_OK);
    EXPECT_EQ(text.GetLength(), 65);
    ExpectExactBuffer(text);
    // The room never shrinks under the caller's pointer.
    TypeParam small;
    small.Lock(100);
    small += TypeParam("x");
    EXPECT_EQ(small.GetBuffer()->GetSize(), 100 * sizeof(Char<TypeParam>));
}

TYPED_TEST(StringBothTest, MidTakesPartOfTheText) {
    struct Row {
        int32_t start;
        int32_t count;
        const char* expected;
    };
    // A negative start counts from the end, and the range is then clipped. Start -8 on six
    // characters means position -2, so three characters cover -2 to 0 and only "a" is inside;
    // start -10 covers -4 to -2 and gives nothing. The INT_MIN and INT_MAX rows require the
    // extreme values to be clipped as well.
    const Row rows[] = {
        {0, 6, "abcdef"}, {1, 2, "bc"},     {-2, 5, "ef"},          {-8, 3, "a"}, {-6, 2, "ab"},
        {6, 1, ""},       {2, 0, ""},       {4, 10, "ef"},          {7, 1, ""},   {-10, 3, ""},
        {2, -1, ""},      {INT_MIN, 3, ""}, {0, INT_MAX, "abcdef"},
    };
    const TypeParam text("abcdef");
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "Mid(" << row.start << ", " << row.count << ")");
        const TypeParam part = text.Mid(row.start, row.count);
        EXPECT_EQ(part.ToStdString(), row.expected);
        ExpectExactBuffer(part);
    }
    EXPECT_EQ(text.Mid(2).ToStdString(), "cdef");
    EXPECT_EQ(text.Mid(-2).ToStdString(), "ef");
    EXPECT_EQ(text.Mid(9).ToStdString(), "");
    // Without a count the range runs to the end of the text, so a start before the beginning gives
    // everything, unlike the same start with a small count.
    EXPECT_EQ(text.Mid(-8).ToStdString(), "abcdef") << "the tail from before the start is the whole text";
    EXPECT_EQ(text.Mid(INT_MIN).ToStdString(), "abcdef");
    EXPECT_EQ(text.ToStdString(), "abcdef");
}

// Into a locked string as into an unlocked one: a locked string grows its
// room in place as Append does, loses no text and keeps its lock.
TYPED_TEST(StringBothTest, InsertPlacesTextInsideTheBounds) {
    struct Row {
        int32_t index;
        const char* inserted;
        HRESULT result;
        const char* expected;
    };
    // Valid positions are 0 to the length inclusive: 3 appends to "abc", while 4 and -1 are
    // refused and leave the text alone. Inserting an empty text at a valid position succeeds
    // without a change. The ten-digit row needs more than the locked room of 4 units.
    const Row rows[] = {
        {3, "X", S_OK, "abcX"},         {4, "X", E_INVALIDARG, "abc"},
        {0, "X", S_OK, "Xabc"},         {1, "XY", S_OK, "aXYbc"},
        {-1, "X", E_INVALIDARG, "abc"}, {2, "", S_OK, "abc"},
        {0, "XYZ", S_OK, "XYZabc"},     {0, "0123456789", S_OK, "0123456789abc"},
    };
    for (const bool locked : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << "Insert(" << row.index << ", " << row.inserted << ")"
                                            << (locked ? " locked" : ""));
            TypeParam text("abc");
            if (locked) {
                ASSERT_NE(text.Lock(0), nullptr);
            }
            EXPECT_EQ(text.Insert(row.index, TypeParam(row.inserted)), row.result);
            EXPECT_EQ(text.ToStdString(), row.expected);
            EXPECT_EQ(text.GetLength(), static_cast<int32_t>(std::strlen(row.expected)));
            EXPECT_EQ(text.IsLocked(), locked);
            if (locked) {
                // Appending after the insertion shows that the locked string knows its new end;
                // with an outdated length the "!" would land inside the text or overwrite part of
                // it.
                text += TypeParam("!");
                EXPECT_EQ(text.Unlock(), S_OK);
                EXPECT_EQ(text.ToStdString(), std::string(row.expected) + "!");
            }
            ExpectExactBuffer(text);
        }
    }
    TypeParam text("abc");
    const Char<TypeParam> own[] = {'X', 'Y', 'Z', 0};
    // The count limits what is taken from the characters: 2 of the 3 in the array.
    EXPECT_EQ(text.Insert(1, own, 2), S_OK);
    EXPECT_EQ(text.ToStdString(), "aXYbc");
    EXPECT_EQ(text.Insert(9, own, 2), E_INVALIDARG);
    // Inserting a locked string into itself.
    TypeParam self("ab");
    self.Lock(0);
    // The inserted characters lie in the very buffer being changed, and half of them move when the
    // gap is opened. The result must be "a" + "ab" + "b".
    EXPECT_EQ(self.Insert(1, self), S_OK);
    self.Unlock();
    EXPECT_EQ(self.ToStdString(), "aabb");
}

// A move from a locked string copies, as the copy does: the source keeps its
// lock, its text and its room, and the target never writes into them.
TYPED_TEST(StringBothTest, MovingFromALockedStringCopiesAndLeavesTheLock) {
    TypeParam source("abc");
    Char<TypeParam>* room = source.Lock(0);
    // Taking over the buffer would leave the caller's pointer writing into the new string, and the
    // source without the room it still has to unlock.
    TypeParam moved(std::move(source));
    TypeParam assigned("old");
    assigned = std::move(source); // NOLINT(bugprone-use-after-move): the source stays usable
    for (const TypeParam* target : {&moved, &assigned}) {
        EXPECT_FALSE(target->IsLocked());
        EXPECT_NE(target->GetBuffer().Get(), source.GetBuffer().Get());
        EXPECT_EQ(target->ToStdString(), "abc");
        ExpectExactBuffer(*target);
    }
    EXPECT_TRUE(source.IsLocked());
    EXPECT_EQ(source.GetString(), room);
    // Written after both moves, so it reaches the source only if the pointer is still valid and
    // neither target shares the storage.
    room[0] = 'z';
    EXPECT_EQ(source.Unlock(), S_OK) << "the lock stayed with the source";
    EXPECT_EQ(source.ToStdString(), "zbc");
    EXPECT_EQ(moved.ToStdString(), "abc");
    EXPECT_EQ(assigned.ToStdString(), "abc");
}

// A locked string keeps its length across its own changes, and still sees
// what the caller wrote through the pointer past the end or measured again.
TYPED_TEST(StringBothTest, ALockedStringFollowsWritesThroughThePointer) {
    TypeParam text("ab");
    Char<TypeParam>* room = text.Lock(16);
    // Overwrites the 0 that ended the text. Appending must look for the end again, beyond index 2,
    // or "d" would replace the "c".
    room[2] = 'c'; // extends the text past the end the string knew
    text += TypeParam("d");
    EXPECT_EQ(text.ToStdString(), "abcd");
    // Fetched again because the append may have changed the buffer. The string offers only a const
    // pointer while it is locked, hence the cast.
    room = const_cast<Char<TypeParam>*>(text.GetString());
    room[1] = 0; // shortens it: measured again by GetLength
    EXPECT_EQ(text.GetLength(), 1);
    text += TypeParam("e");
    EXPECT_EQ(text.Unlock(), S_OK);
    EXPECT_EQ(text.ToStdString(), "ae");
}

TYPED_TEST(StringBothTest, DeleteRemovesOnlyRangesInsideTheText) {
    struct Row {
        int32_t index;
        int32_t count;
        bool done;
        const char* expected;
    };
    // Ranges are refused as a whole and not clipped as in Mid: 3 characters from index 4 would end
    // at 7, past the length of 6. The index must lie on a character, so 6 is refused even with a
    // count of 0, while a count of 0 at index 2 succeeds.
    const Row rows[] = {
        {0, 2, true, "cdef"},   {4, 2, true, "abcd"},     {4, 3, false, "abcdef"},  {6, 0, false, "abcdef"},
        {2, 0, true, "abcdef"}, {-1, 1, false, "abcdef"}, {1, -1, false, "abcdef"}, {0, 6, true, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "Delete(" << row.index << ", " << row.count << ")");
        TypeParam text("abcdef");
        EXPECT_EQ(text.Delete(row.index, row.count), row.done);
        EXPECT_EQ(text.ToStdString(), row.expected);
    }
}

TYPED_TEST(StringBothTest, TrimAndReplaceChars) {
    struct Row {
        const char* text;
        const char* trimmed;
    };
    // Spaces, tabs and line ends are removed at both ends only; the space in "a b" stays. A text
    // of nothing but white space becomes empty.
    const Row rows[] = {{"  \t a b \r\n", "a b"}, {"ab", "ab"}, {" \n ", ""}, {"", ""}, {"x ", "x"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        TypeParam text(row.text);
        text.Trim();
        EXPECT_EQ(text.ToStdString(), row.trimmed);
        ExpectExactBuffer(text);
    }
    // A set of single characters ended by 0, not a text to be searched for as a whole.
    const Char<TypeParam> set[] = {':', '/', 0};
    TypeParam path("a:b/c");
    const TypeParam copy(path);
    path.ReplaceChars(set, '_');
    EXPECT_EQ(path.ToStdString(), "a_b_c");
    // The buffer was shared when the characters were replaced, so the change must have been made
    // in a new one.
    EXPECT_EQ(copy.ToStdString(), "a:b/c");
    path.ReplaceChars(set, 0);
    EXPECT_EQ(path.ToStdString(), "a_b_c");
    TypeParam unchanged("abc");
    const LIBuffer* before = unchanged.GetBuffer().Get();
    unchanged.ReplaceChars(set, '_');
    EXPECT_EQ(unchanged.GetBuffer().Get(), before) << "nothing to replace, nothing copied";
}

// Each replacement searches again from the start: "aaa" gives "ba", not
// "bb" nor "bba".
TYPED_TEST(StringBothTest, ReplaceSearchesAgainFromTheStartUpToTheCount) {
    struct Row {
        const char* text;
        const char* searched;
        const char* replacement;
        int32_t count;
        int32_t replaced;
        const char* expected;
    };
    // A count of -1 means no limit. "aaaa" with "aa" to "a" runs aaaa, aaa, aa, a, which makes 3
    // replacements, as each result is searched again. An empty search text or an empty replacement
    // changes nothing and returns 0. "ab" with "a" to "aa" and a limit of 3 runs aab, aaab, aaaab.
    const Row rows[] = {
        {"aaa", "aa", "b", -1, 1, "ba"},
        {"aaa", "aa", "b", 0, 0, "aaa"},
        {"aaa", "", "b", -1, 0, "aaa"},
        {"aaa", "aa", "", -1, 0, "aaa"},
        {"a\\nb\\n", "\\n", "\n", -1, 2, "a\nb\n"},
        {"xyxyxy", "xy", "z", 2, 2, "zzxy"},
        {"aaaa", "aa", "a", -1, 3, "a"},
        {"abc", "x", "y", -1, 0, "abc"},
        // Found again for ever with no limit: refused; with a limit it runs.
        {"ab", "a", "aa", -1, 0, "ab"},
        {"ab", "a", "aa", 3, 3, "aaaab"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.text << " / " << row.searched << " / " << row.count);
        TypeParam text(row.text);
        EXPECT_EQ(text.Replace(TypeParam(row.searched), TypeParam(row.replacement), row.count), row.replaced);
        EXPECT_EQ(text.ToStdString(), row.expected);
    }
}

TYPED_TEST(StringBothTest, FindStartsWithAndEquality) {
    const TypeParam text("abcabc");
    EXPECT_EQ(text.Find(TypeParam("ca")), 2);
    EXPECT_EQ(text.Find(TypeParam("x")), -1);
    EXPECT_EQ(text.Find(TypeParam("abcabcd")), -1);
    // An empty text is found at the start of every text, so 0 here does not mean that any
    // character matched.
    EXPECT_EQ(text.Find(TypeParam()), 0);
    EXPECT_TRUE(text.StartsWith(TypeParam("abc")));
    EXPECT_TRUE(text.StartsWith(text));
    EXPECT_FALSE(text.StartsWith(TypeParam("abd")));
    EXPECT_FALSE(TypeParam("ab").StartsWith(TypeParam("abc")));

    EXPECT_TRUE(TypeParam("abc") == TypeParam("abc"));
    EXPECT_FALSE(TypeParam("abc") == TypeParam("abd"));
    EXPECT_TRUE(TypeParam("abc") != TypeParam("ab"));
    const Char<TypeParam> abc[] = {'a', 'b', 'c', 0};
    const Char<TypeParam> ab[] = {'a', 'b', 0};
    EXPECT_TRUE(TypeParam("abc").IsEqual(abc));
    // Checked in both directions, so that neither a longer string nor a longer array passes as
    // equal on the common prefix.
    EXPECT_FALSE(TypeParam("abc").IsEqual(ab));
    EXPECT_FALSE(TypeParam("ab").IsEqual(abc));
    // A null pointer compares like an empty text.
    EXPECT_TRUE(TypeParam().IsEqual(static_cast<const Char<TypeParam>*>(nullptr)));
    EXPECT_FALSE(TypeParam("a").IsEqual(static_cast<const Char<TypeParam>*>(nullptr)));
}

TYPED_TEST(StringBothTest, OrderIsByUnsignedUnitsPrefixFirst) {
    struct Row {
        const char* a;
        const char* b;
    };
    // A prefix sorts before the longer text, and "Z" (0x5A) before "a" (0x61) because units are
    // compared by value and not alphabetically.
    const Row ascending[] = {{"", "a"}, {"ab", "abc"}, {"abc", "abd"}, {"Z", "a"}, {"a", "b"}};
    for (const Row& row : ascending) {
        SCOPED_TRACE(testing::Message() << row.a << " < " << row.b);
        const TypeParam a(row.a), b(row.b);
        EXPECT_TRUE(a < b);
        EXPECT_TRUE(a <= b);
        EXPECT_FALSE(b < a);
        EXPECT_FALSE(b <= a);
        EXPECT_TRUE(b > a);
    }
    const TypeParam same("abc");
    EXPECT_FALSE(same < same);
    EXPECT_TRUE(same <= same);
    EXPECT_FALSE(same < TypeParam("abc"));
}

TYPED_TEST(StringBothTest, NumbersAsText) {
    struct IntRow {
        int32_t value;
        int32_t width;
        const char* expected;
    };
    // The width is the total number of characters including the sign, filled with zeros: -5 at
    // width 3 is "-05". A number longer than the width is not cut. INT_MIN is listed because its
    // magnitude does not fit in an int32_t, so simply negating it would overflow.
    const IntRow ints[] = {
        {-5, 3, "-05"},
        {42, -1, "42"},
        {0, -1, "0"},
        {7, 0, "7"},
        {42, 5, "00042"},
        {INT_MIN, -1, "-2147483648"},
        {INT_MIN, 12, "-02147483648"},
        {INT_MAX, -1, "2147483647"},
    };
    for (const IntRow& row : ints) {
        SCOPED_TRACE(testing::Message() << "FromInt(" << row.value << ", " << row.width << ")");
        EXPECT_EQ(TypeParam::FromInt(row.value, row.width).ToStdString(), row.expected);
    }
    struct UIntRow {
        uint32_t value;
        int32_t width;
        const char* expected;
    };
    // Values above INT_MAX must not pass through a signed type, where 4294967295 would become -1.
    const UIntRow uints[] = {
        {4294967295u, -1, "4294967295"}, {5, 3, "005"}, {0, -1, "0"}, {2147483648u, 0, "2147483648"}};
    for (const UIntRow& row : uints) {
        SCOPED_TRACE(testing::Message() << "FromUInt(" << row.value << ", " << row.width << ")");
        EXPECT_EQ(TypeParam::FromUInt(row.value, row.width).ToStdString(), row.expected);
    }
    struct DoubleRow {
        double value;
        int32_t precision;
        const char* expected;
    };
    // A negative precision selects the usual six decimals. 2.5 and 0.125 are exact in binary, so
    // rounding them is a true tie and goes to the even digit: "2" and "-0.12".
    const DoubleRow doubles[] = {
        {1.5, 2, "1.50"},
        {1.5, -1, "1.500000"},
        {2.5, 0, "2"},
        {-0.125, 2, "-0.12"},
        {1e6, 1, "1000000.0"},
        {-3.25, 3, "-3.250"},
        {0.1, 17, "0.10000000000000001"},
    };
    for (const DoubleRow& row : doubles) {
        SCOPED_TRACE(testing::Message() << "FromDouble(" << row.value << ", " << row.precision << ")");
        EXPECT_EQ(TypeParam::FromDouble(row.value, row.precision).ToStdString(), row.expected);
    }
}

TYPED_TEST(StringBothTest, BinaryAsHexOrBase64) {
    struct Row {
        int32_t encoding;
        std::vector<uint8_t> bytes;
        const char* expected;
    };
    // Encoding 0 is upper-case hexadecimal with two digits per byte, 1 is Base64, and other values
    // give an empty text. The single byte 1 splits into the six-bit groups 0 and 16, "A" and "Q",
    // and two "=" fill up the group of four. The bytes FB FF BF give 62, 63, 62, 63, which covers
    // the two characters that are neither letters nor digits.
    const Row rows[] = {
        {0, {0x0A, 0xFF}, "0AFF"},
        {0, {0x00, 0x12, 0xAB}, "0012AB"},
        {1, {1}, "AQ=="},
        {1, {1, 2}, "AQI="},
        {1, {1, 2, 3}, "AQID"},
        {1, {'f', 'o', 'o', 'b', 'a', 'r'}, "Zm9vYmFy"},
        {1, {'f', 'o', 'o', 'b'}, "Zm9vYg=="},
        {1, {0xFB, 0xFF, 0xBF}, "+/+/"},
        {2, {1, 2, 3}, ""},
        {-1, {1}, ""},
        {0, {}, ""},
        {1, {}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "encoding " << row.encoding << ", expected " << row.expected);
        const TypeParam text =
            TypeParam::FromBinary(row.encoding, row.bytes.data(), static_cast<uint32_t>(row.bytes.size()));
        EXPECT_EQ(text.ToStdString(), row.expected);
        ExpectExactBuffer(text);
    }
    // A null pointer gives an empty text even with a size above zero; the bytes must not be read.
    EXPECT_TRUE(TypeParam::FromBinary(0, nullptr, 4).IsEmpty());
}

TYPED_TEST(StringBothTest, TextFromAByteBuffer) {
    using C = Char<TypeParam>;
    const auto bufferOf = [](std::vector<C> units, bool lock) {
        RCPtr<LIBuffer> buffer = LByteBuffer::Create(static_cast<uint32_t>(units.size() * sizeof(C)));
        // An empty vector may return a null data pointer, which memcpy does not accept even for
        // zero bytes.
        if (!units.empty())
            std::memcpy(buffer->GetBytes(), units.data(), units.size() * sizeof(C));
        if (lock)
            buffer->SetUnshareable(true);
        return buffer;
    };
    struct Row {
        const char* name;
        std::vector<C> units;
        bool locked;
        const char* expected;
        bool shared;
    };
    // The buffer is taken over only if its first 0 is also its last unit and it is not marked
    // unshareable. In each other case the characters are copied, since a string's own buffer must
    // end exactly at its 0. The locked row has a fitting layout, so the mark alone decides it.
    const Row rows[] = {
        {"exact text and terminator", {'a', 'b', 'c', 0}, false, "abc", true},
        {"bytes after the terminator", {'a', 'b', 0, 'z', 'z'}, false, "ab", false},
        {"no terminator", {'a', 'b', 'c'}, false, "abc", false},
        {"locked buffer", {'a', 'b', 0}, true, "ab", false},
        {"empty buffer", {}, false, "", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RCPtr<LIBuffer> buffer = bufferOf(row.units, row.locked);
        const TypeParam text{ConstRCPtr<LIBuffer>(buffer)};
        EXPECT_EQ(text.ToStdString(), row.expected);
        EXPECT_EQ(text.GetBuffer().Get() == buffer.Get(), row.shared);
        ExpectExactBuffer(text);
        EXPECT_EQ(buffer->GetSize(), row.units.size() * sizeof(C)) << "the source buffer is never resized";
    }
    EXPECT_TRUE(TypeParam{ConstRCPtr<LIBuffer>()}.IsEmpty());
}

TYPED_TEST(StringBothTest, FormatNeverOverflows) {
    using C = Char<TypeParam>;
    // The brackets make each result two characters longer than its argument, so 16383 characters
    // become 16385. Checking both brackets shows that neither end was lost, however long the
    // result is.
    for (const size_t length : {size_t(16383), size_t(16384), size_t(20000), size_t(100000)}) {
        SCOPED_TRACE(testing::Message() << length << " characters");
        const std::basic_string<C> big(length, C('q'));
        TypeParam text;
        if constexpr (std::is_same_v<C, char>)
            text = TypeParam::Format("<%s>", big.c_str());
        else
            text = TypeParam::Format(L"<%ls>", big.c_str());
        EXPECT_EQ(text.GetLength(), static_cast<int32_t>(length + 2));
        EXPECT_EQ(text.GetString()[0], C('<'));
        EXPECT_EQ(text.GetString()[length + 1], C('>'));
        ExpectExactBuffer(text);
    }
}

TEST(StringFormatTest, FormatsWideAndNarrowArguments) {
    // The narrow argument is read as UTF-8: the three bytes E2 82 AC become the single character
    // U+20AC. The narrow format below does the reverse and turns one wide character into four
    // bytes.
    EXPECT_EQ(WString::Format(L"%ls=%d, %s", L"K\u00FChl", 42, "\xE2\x82\xAC"),
              WString(L"K\u00FChl=42, \u20AC"));
    EXPECT_EQ(NString::Format("%s=%u %ls", "key", 7u, L"\U0001F3B9").ToStdString(), "key=7 \xF0\x9F\x8E\xB9");
    EXPECT_EQ(WString::Format(L"Look Index %02u:", 3u), WString(L"Look Index 03:"));
    // The double nearest to 2.345 lies slightly above it, so this rounds up and is no tie.
    EXPECT_EQ(WString::Format(L"%.2f", 2.345), WString(L"2.35"));
    EXPECT_TRUE(SharesEmptyBuffer(WString::Format(L"%ls", L"")));
    EXPECT_TRUE(WString::Format(static_cast<const wchar_t*>(nullptr)).IsEmpty());
}

TEST(StringFormatTest, ThreadsFormatAndShareWithoutInterference) {
    const WString shared(L"shared text");
    // Counted atomically and checked after the join, so that the threads need no assertions of
    // their own.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 300; ++i) {
                const WString copy(shared);
                const WString text = WString::Format(L"%ls %d-%d", copy.GetString(), t, i);
                const NString narrow = NString::Format("%d-%d", t, i);
                if (text.ToStdString() != "shared text " + narrow.ToStdString())
                    ++wrong;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong.load(), 0);
    // Each of the 2400 copies raised and lowered the same count from eight threads. A lost update
    // would leave a number other than 1.
    EXPECT_EQ(shared.GetBuffer()->GetRefCount(), 1);
}

TEST(StringFormatTest, NumbersIgnoreTheUsersLocale) {
    const char* const commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"};
    locale_t comma = nullptr;
    // Locale names differ between systems and need not be installed, so the first one that can be
    // opened is used and the test is skipped if there is none.
    for (const char* name : commaLocales)
        if ((comma = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr))) != nullptr)
            break;
    if (!comma)
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    // Switches the locale of this thread only and returns the one in force before, which has to be
    // put back.
    const locale_t previous = uselocale(comma);
    const WString wide = WString::FromDouble(1.5, 2);
    const NString narrow = NString::Format("%.1f|%d", 2.5, 1234567);
    // Restored before the locale is freed, as a locale in use must not be freed. The return value
    // is the locale that was active, which shows whether the two conversions left the caller's
    // setting in place.
    const locale_t during = uselocale(previous);
    freelocale(comma);
    EXPECT_EQ(during, comma) << "the caller's locale is restored";
    EXPECT_EQ(wide, WString(L"1.50"));
    EXPECT_EQ(narrow.ToStdString(), "2.5|1234567");
}

TEST(StringWideTest, ConvertsFromAndToUTF8) {
    const WString wide("gr\xC3\xBC\xC3\x9F \xE2\x82\xAC");
    EXPECT_EQ(wide, WString(L"gr\u00FC\u00DF \u20AC"));
    // Length counts characters and not bytes: the same text is 10 bytes long in UTF-8.
    EXPECT_EQ(wide.GetLength(), 6);
    ExpectExactBuffer(wide);
    const NString narrow = wide.ToNarrowString();
    EXPECT_EQ(narrow.ToStdString(), "gr\xC3\xBC\xC3\x9F \xE2\x82\xAC");
    ExpectExactBuffer(narrow);
    EXPECT_EQ(narrow.ToWideString(), wide);

    WString assigned(L"old");
    EXPECT_EQ(assigned.Assign("n\xC3\xA9w"), S_OK);
    EXPECT_EQ(assigned, WString(L"n\u00E9w"));
    // For UTF-8 input the maximum counts bytes, which matters as soon as a character takes more
    // than one.
    EXPECT_EQ(assigned.Assign("abcdef", 3), S_OK);
    EXPECT_EQ(assigned, WString(L"abc"));
    // A maximum that cuts a sequence in two ends the text before it.
    EXPECT_EQ(assigned.Assign("a\xC3\xA9", 2), E_FAIL);
    EXPECT_EQ(assigned, WString(L"a"));

    WString locked;
    locked.Lock(3);
    // The three characters do not fit next to the final 0 in a room of 3 units, so the last is
    // dropped. Unlike a sequence cut in two, this counts as success.
    EXPECT_EQ(locked.Assign("\xC3\xA9t\xC3\xA9"), S_OK);
    EXPECT_TRUE(locked.IsLocked());
    EXPECT_EQ(locked.GetBuffer()->GetSize(), 3 * sizeof(wchar_t));
    locked.Unlock();
    EXPECT_EQ(locked, WString(L"\u00E9t"));

    WString inserted(L"ac");
    // A count of -1 takes the text up to its 0. The two bytes become one wide character.
    EXPECT_EQ(inserted.Insert(1, "\xC3\xA9", -1), S_OK);
    EXPECT_EQ(inserted, WString(L"a\u00E9c"));
}

TEST(StringWideTest, CaseMappingIsPerCodeUnit) {
    // The sharp s stays as it is, because its upper-case form is two letters and the mapping
    // replaces one unit by one.
    EXPECT_EQ(WString(L"Stra\u00DFe \u00E9t\u00E9 1a").ToUpper(), WString(L"STRA\u00DFE \u00C9T\u00C9 1A"));
    EXPECT_EQ(WString(L"\u00C9T\u00C9 ABC").ToLower(), WString(L"\u00E9t\u00E9 abc"));
    // Narrow text maps ASCII letters only and never touches multi-byte sequences.
    EXPECT_EQ(NString("abc \xC3\xA9").ToUpper().ToStdString(), "ABC \xC3\xA9");
    EXPECT_EQ(NString("ABC \xC3\x89").ToLower().ToStdString(), "abc \xC3\x89");
}

TEST(StringWideTest, OrderFollowsCodePoints) {
    // U+1F3B9 must sort after U+FFFF. Where wchar_t has 16 bits it is stored as two units starting
    // with 0xD83C, and comparing plain units would put it first.
    EXPECT_TRUE(WString(L"\uFFFF") < WString(L"\U0001F3B9"));
    // The byte 0xC3 is negative as a signed char and would then sort before "z" (0x7A), so bytes
    // have to be compared as unsigned.
    EXPECT_TRUE(NString("z") < NString("\xC3\xA9"));
}

TEST(StringWideTest, StandardLibraryInterop) {
    const std::wstring wide = L"path/\u00E9";
    const WString fromWide(wide);
    EXPECT_EQ(fromWide.ToStdWString(), wide);
    EXPECT_EQ(fromWide.ToStdString(), "path/\xC3\xA9");
    const WString fromNarrow(std::string("path/\xC3\xA9"));
    EXPECT_EQ(fromNarrow, fromWide);
    // The view ends after 3 characters with no 0 there, so its length has to be respected.
    EXPECT_EQ(WString(std::wstring_view(L"abcdef", 3)), WString(L"abc"));
    EXPECT_EQ(fromWide.View(), std::wstring_view(wide));
    EXPECT_EQ(NString(std::wstring(L"\u00E9")).ToStdString(), "\xC3\xA9");
    EXPECT_EQ(NString("\xC3\xA9").ToStdWString(), L"\u00E9");

    // Looked up with newly built strings, so hash and equality have to depend on the text and not
    // on the buffer's address.
    std::unordered_set<WString> keys{WString(L"a"), WString(L"b")};
    EXPECT_EQ(keys.count(WString(L"a")), 1u);
    EXPECT_EQ(keys.count(WString(L"c")), 0u);

    std::ostringstream out;
    // Both kinds can go to a narrow stream; the wide one is written as UTF-8.
    out << fromWide << '|' << NString("n");
    EXPECT_EQ(out.str(), "path/\xC3\xA9|n");
}

TEST(StringWideTest, MovedFromStringIsEmpty) {
    WString source(L"text");
    const WString moved(std::move(source));
    EXPECT_EQ(moved, WString(L"text"));
    // The language leaves a moved-from object's value to its class; these strings promise an empty
    // text when the source was not locked.
    EXPECT_TRUE(source.IsEmpty()); // NOLINT(bugprone-use-after-move)
    WString target;
    target = WString(L"other");
    EXPECT_EQ(target, WString(L"other"));
    std::vector<WString> many(100, WString(L"x"));
    // Growing the vector relocates the existing strings and adds 900 default ones, which must be
    // usable empty strings.
    many.resize(1000);
    EXPECT_TRUE(many.back().IsEmpty());
}

TEST(StringWideTest, CharacterBuffersUseTheWideUnitSize) {
    const WString text(L"abc");
    EXPECT_EQ(text.GetBuffer()->GetSize(), 4 * sizeof(wchar_t));
    EXPECT_EQ(WString(L'x').GetBuffer()->GetSize(), 2 * sizeof(wchar_t));
    // A single 0 character takes one unit, since it is itself the end of the text; other
    // characters take two.
    EXPECT_EQ(WString(L'\0').GetBuffer()->GetSize(), sizeof(wchar_t));
    EXPECT_EQ(NString('x').GetBuffer()->GetSize(), 2u);
}

TEST(StringWideTest, BaseObjectTextNamesTheClass) {
    // Does not override ToString, so the text comes from the base class.
    struct Plain : LRefCountedObject {};
    const RCPtr<Plain> object(new Plain);
    const std::string text = object->ToString().ToStdString();
    EXPECT_EQ(text.rfind("LRefCountedObject::ToString() not overridden. Returning TypeName: class ", 0), 0u)
        << text;
    // Only searched for, because the full name of a type local to a function is spelled
    // differently by different compilers.
    EXPECT_NE(text.find("Plain"), std::string::npos) << text;
}

} // namespace
} // namespace TQ
