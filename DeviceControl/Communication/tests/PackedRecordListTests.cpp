/*
 * Feeds hand-built byte records to the packed list decoder and compares the status and the decoded
 * values with what is expected. RawRecord and Join build the bytes, ListOfBytes wraps them as a
 * list value, and Decode fills an array that already holds elements, so leftovers would show. A
 * length of 0, 5 or 11 ends a list and keeps what came before, while a length beyond the remaining
 * bytes fails the decode and leaves no elements. DecodeRecord is checked on single records, where
 * the status also tells whether the value kept its kind.
 */
#include "DeviceControl/Communication/PackedRecordList.h"
#include "DeviceControl/Communication/tests/CommunicationTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using CommunicationTest::ListOfBytes;
using CommunicationTest::RawRecord;
using TQ::Variant;

namespace {

// Appends the parts in order with nothing between them, so a row can put a broken tail directly
// behind complete records.
std::vector<uint8_t> Join(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Least significant byte first: 78 56 34 12 decodes to 0x12345678.
const std::vector<uint8_t> kInt32Payload = {0x78, 0x56, 0x34, 0x12};

// A row with a failing result needs an empty elements list, because the loop compares the count
// after a failed decode too.
struct DecodeCase {
    const char* name;
    std::vector<uint8_t> data; // the list's data
    HRESULT result;
    std::vector<Variant> elements;
};

Variant Int32(int32_t value) {
    return Variant::FromInt32(value);
}

Variant Bytes(std::vector<uint8_t> bytes) {
    return Variant::FromBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// A list with no elements is a different value from Variant(); the row for code 16 expects the
// first, the rows for codes 0 and 6 the second.
Variant EmptyList() {
    Variant list;
    list.SetArray(nullptr, 0);
    return list;
}

} // namespace

TEST(PackedRecordList, DecodesEachRecordAndStopsOnlyWhereTheRulesSay) {
    // The tail rows differ only in the claimed length: 5 ends the list with S_OK, while 0x20
    // claims 32 bytes where six remain and gives E_FAIL. Four bytes alone are not treated as a
    // length at all, so 1, 2, 3, 4 is an empty list and no failure.
    const DecodeCase cases[] = {
        {"four bytes hold no records", {1, 2, 3, 4}, S_OK, {}},
        {"version-0 code 2 is a 32-bit integer", RawRecord(0, 2, kInt32Payload), S_OK, {Int32(0x12345678)}},
        {"version-1 tag 6 with eight payload bytes counts as an empty element",
         RawRecord(1, 6, {1, 2, 3, 4, 5, 6, 7, 8}),
         S_OK,
         {Variant()}},
        {"a zero length ends the list after the records before it",
         Join({RawRecord(1, 6, kInt32Payload), RawRecord(1, 6, kInt32Payload, 0u),
               RawRecord(1, 6, kInt32Payload)}),
         S_OK,
         {Int32(0x12345678)}},
        {"a length of 11 ends the list",
         Join({RawRecord(1, 6, kInt32Payload), RawRecord(1, 0, {}, 11u)}),
         S_OK,
         {Int32(0x12345678)}},
        {"a length past the end fails the whole decode",
         Join({RawRecord(1, 6, kInt32Payload), RawRecord(1, 14, {1, 2, 3}, 200u)}),
         E_FAIL,
         {}},
        {"a borrowed buffer arrives as owned bytes", RawRecord(1, 12, {9, 8, 7}), S_OK, {Bytes({9, 8, 7})}},
        {"version-0 code 7 is a borrowed buffer too", RawRecord(0, 7, {5}), S_OK, {Bytes({5})}},
        {"a header alone: code 0 empty, code 16 an empty list, code 6 nothing",
         Join({RawRecord(1, 0, {}), RawRecord(1, 16, {}), RawRecord(1, 6, {})}),
         S_OK,
         {Variant(), EmptyList(), Variant()}},
        {"an unknown version or code leaves the element empty",
         Join({RawRecord(2, 6, kInt32Payload), RawRecord(1, 17, {}), RawRecord(0, 11, {})}),
         S_OK,
         {Variant(), Variant(), Variant()}},
        {"a text keeps its terminator", RawRecord(1, 15, {'h', 'i', 0}), S_OK, {Variant::FromString("hi")}},
        {"trailing bytes with a short length end the list",
         Join({RawRecord(1, 6, kInt32Payload), {5, 0, 0, 0, 1, 0}}),
         S_OK,
         {Int32(0x12345678)}},
        {"trailing bytes that claim a whole record fail",
         Join({RawRecord(1, 6, kInt32Payload), {0x20, 0, 0, 0, 1, 0}}),
         E_FAIL,
         {}},
    };
    for (const DecodeCase& row : cases) {
        SCOPED_TRACE(row.name);
        TQ::Array<Variant> elements;
        // Three elements to start with make a decode that appends, or that returns early without
        // clearing, fail the count check.
        elements.SetCount(3); // replaced whatever the decode finds
        EXPECT_EQ(TQ::PackedRecordList::Decode(ListOfBytes(row.data), elements), row.result);
        // Must be fatal: the loop below indexes row.elements by the decoded count, which would run
        // past its end if more elements came back than expected.
        ASSERT_EQ(elements.GetCount(), row.elements.size());
        for (uint32_t i = 0; i < elements.GetCount(); ++i)
            EXPECT_TRUE(*elements.GetAt(i) == row.elements[i]) << "element " << i;
    }
}

TEST(PackedRecordList, AValueThatIsNotAListHoldsNoDevices) {
    TQ::Array<Variant> elements;
    // The two old elements must disappear even though there is nothing to decode; S_OK alone would
    // not show that.
    elements.SetCount(2);
    EXPECT_EQ(TQ::PackedRecordList::Decode(Variant::FromInt32(7), elements), S_OK);
    EXPECT_EQ(elements.GetCount(), 0u);
}

// The status and the value are separate answers. The borrowed buffer yields usable bytes under
// TagBytes, yet E_FAIL, because its kind changed on the way; the other failing rows leave an empty
// value.
TEST(PackedRecordList, RecordResultSaysWhetherTheKindSurvived) {
    struct Row {
        const char* name;
        std::vector<uint8_t> record;
        HRESULT result;
        int32_t tag;
    } rows[] = {
        {"an integer", RawRecord(1, 6, kInt32Payload), S_OK, Variant::TagInt32},
        {"a borrowed buffer", RawRecord(1, 13, {1}), E_FAIL, Variant::TagBytes},
        {"a length past the bytes given", RawRecord(1, 6, kInt32Payload, 40u), E_FAIL, Variant::TagEmpty},
        {"fewer than twelve bytes", {12, 0, 0, 0, 1, 0}, E_FAIL, Variant::TagEmpty},
        {"an empty value with a payload", RawRecord(1, 0, {1}), E_FAIL, Variant::TagEmpty},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts as a string, a tag no row expects, so an output left untouched by a failing
        // decode is noticed.
        Variant out = Variant::FromString("old");
        EXPECT_EQ(TQ::PackedRecordList::DecodeRecord(row.record.data(),
                                                     static_cast<uint32_t>(row.record.size()), out),
                  row.result);
        EXPECT_EQ(out.GetTag(), row.tag);
    }
}
