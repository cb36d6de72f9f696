/*
 * Checks the packed lists that carry parameter values, ranges and descriptors, down to their byte
 * layout. A list is a tagged array whose entries are arrays of tagged records, and each record
 * starts with a 12-byte header that helpers here build by hand. The tests set lists, read them
 * back by index, by search and by a forward walk, and expect the same answers from each. Failing
 * reads must reset their outputs, and refused changes must leave the list as it was. Reading by
 * index gets special attention after changes made through the base type and on lists that were cut
 * short.
 */
#include "TQFramework/ObjectBase/Wrapper.h"
#include "TQFramework/Utilities/Storage/ParamDescriptors.h"
#include "TQFramework/Utilities/Storage/ParamRanges.h"
#include "TQFramework/Utilities/Storage/ParamValues.h"
#include "TQFramework/Utilities/Storage/VariantEx.h"

#include <gtest/gtest.h>
#include <vector>

namespace TQ {
namespace {

using Bytes = std::vector<uint8_t>;

// Writes the lowest byte first whatever the byte order of the machine: 300 becomes 2C 01 00 00.
void PutWord32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Builds the 12 bytes in front of each record: length, the constant 1, and tag. The length counts
// the header itself, so a 2-byte value has length 14 and an empty one 12.
Bytes Header(uint32_t length, uint32_t tag) {
    Bytes out;
    PutWord32(out, length);
    PutWord32(out, 1);
    PutWord32(out, tag);
    return out;
}

// Copies the data that follows the value's own header, so the result stays usable after the value
// changes. A null data pointer gives an empty vector.
Bytes ValueData(const Variant& v) {
    uint32_t size = 0;
    const uint8_t* data = v.GetDataConst(size);
    return data ? Bytes(data, data + size) : Bytes();
}

// A batch of the 1,733 parameters of a program: byte buffers of 1 to 16 bytes.
std::vector<ParamValue> Program() {
    std::vector<ParamValue> values;
    for (int32_t id = 0; id < 1733; ++id) {
        // Id 0 gets 16 bytes and the others 1 to 3, so entries start at irregular places. Id 1732,
        // for example, has 1 + 1732 % 3 = 2 bytes.
        const uint32_t width = id == 0 ? 16 : 1 + id % 3;
        std::vector<uint8_t> bytes(width);
        for (uint32_t i = 0; i < width; ++i)
            bytes[i] = static_cast<uint8_t>((id + i) & 0x7F);
        values.emplace_back(id, Variant::FromBytes(bytes.data(), width));
    }
    return values;
}

TEST(ParamValues, OneEntryHasTheDocumentedImage) {
    ParamValues batch;
    EXPECT_EQ(batch.SetValue(ParamDescriptor(17), Variant::FromInt16(300)), 0);
    // The entry is 12 for its own header plus 14 for the value, 16 for the id and 12 for the empty
    // sub-address, 54 in all. The value comes before the id, although the constructors take the id
    // first.
    Bytes expected = Header(54, 16);
    for (const Bytes& part :
         {Header(14, 4), Bytes{0x2C, 0x01}, Header(16, 6), Bytes{17, 0, 0, 0}, Header(12, 0)})
        expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(ValueData(batch), expected);
    // The list's own header adds 12 to the 54 bytes of data. ValueData leaves that header out, so
    // it does not appear in the expected bytes.
    EXPECT_EQ(batch.GetRecordSize(), 66u);
    EXPECT_EQ(batch.GetCount(), 1u);

    // The same bytes as the entry built from tagged values.
    const Variant entry = ParamValues::MakeEntry(Variant::FromInt16(300), 17, Variant());
    Variant list;
    list.SetArray(&entry, 1);
    EXPECT_TRUE(list == batch);
}

// A list with no entries is still tagged as an array, not as an empty value, so it can be told
// from a value that was never set.
TEST(ParamValues, EmptyBatch) {
    const ParamValues batch;
    EXPECT_EQ(batch.GetTag(), Variant::TagArray);
    EXPECT_EQ(batch.GetByteCount(), 0u);
    EXPECT_EQ(batch.GetCount(), 0u);
    // The outputs start with other contents to show that a failed read resets them to id -1 and an
    // empty value instead of leaving them alone.
    Variant value = Variant::FromInt32(4);
    Variant sub = Variant::FromInt32(4);
    int32_t id = 99;
    EXPECT_EQ(batch.GetAt(0, value, id, sub), kParamIndexInvalid);
    EXPECT_EQ(id, -1);
    EXPECT_TRUE(value.IsEmpty());
    // Building a batch from a value that is no array gives a count of 0, not an error.
    EXPECT_EQ(ParamValues(Variant::FromInt32(1)).GetCount(), 0u);
}

TEST(ParamValues, EntriesReadBackInOrder) {
    // The two zeros at the end belong to the value: byte buffers must come back with their full 8
    // bytes and not stop at the first zero.
    const uint8_t name[] = {'E', 'D', 'I', 'T', 'O', 'R', 0, 0};
    const ParamValue entries[] = {
        ParamValue(0, Variant::FromBytes(name, sizeof name)),
        ParamValue(ParamDescriptor(900, Variant::FromInt32(3)), Variant::FromUInt8(0x7F)),
        ParamValue(-4, Variant::FromString("special")),
    };
    ParamValues batch;
    EXPECT_EQ(batch.SetValues(entries, 3), 0);
    ASSERT_EQ(batch.GetCount(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        ParamValue out(55);
        EXPECT_EQ(batch.GetAt(i, out), 0);
        EXPECT_EQ(out.id, entries[i].id);
        EXPECT_TRUE(out.value == entries[i].value);
        EXPECT_TRUE(out.subAddress == entries[i].subAddress);
    }
    // Ids may be negative, as the -4 above shows, so the return code and not the id should decide
    // whether a read worked.
    ParamValue past;
    EXPECT_EQ(batch.GetAt(3, past), kParamIndexInvalid);
    EXPECT_EQ(past.id, -1);

    // Values load into a VariantEx through its own storage.
    VariantEx text;
    Variant sub;
    int32_t id = 0;
    EXPECT_EQ(batch.GetAt(2, text, id, sub), 0);
    EXPECT_EQ(text.ToString().ToStdString(), "special");
    EXPECT_TRUE(text.GetBuffer());
}

// An entry must be an array of exactly three records. The list mixes one good entry with one of
// two fields, one plain number and one of four fields, and all four still count, so the indexes of
// later entries do not shift.
TEST(ParamValues, MalformedEntriesAreReported) {
    const Variant value = Variant::FromInt8(1);
    const Variant id = Variant::FromInt32(2);
    const Variant* twoFields[] = {&value, &id};
    Variant shortEntry;
    shortEntry.SetArrayOfPointers(twoFields, 2);
    const Variant* fourFields[] = {&value, &id, &value, &id};
    Variant longEntry;
    longEntry.SetArrayOfPointers(fourFields, 4);
    const Variant entries[] = {ParamValues::MakeEntry(value, 5, Variant()), shortEntry, Variant::FromInt32(7),
                               longEntry};
    Variant list;
    list.SetArray(entries, 4);
    const ParamValues batch(list);
    ASSERT_EQ(batch.GetCount(), 4u);
    ParamValue out;
    EXPECT_EQ(batch.GetAt(0, out), 0);
    for (uint32_t i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(batch.GetAt(i, out), kParamEntryMalformed);
        EXPECT_EQ(out.id, -1);
        EXPECT_TRUE(out.value.IsEmpty());
    }
    Variant found;
    // The search goes from the front and stops at its match, so id 5 at index 0 is found without
    // touching the malformed entries behind it.
    EXPECT_EQ(batch.FindValue(ParamDescriptor(5), found), 0);
    EXPECT_EQ(found.GetInt8(), 1);
    // Id 6 is not in the list, but the search meets a malformed entry before the end. It reports
    // that instead of the plain "not found" result 1.
    EXPECT_EQ(batch.FindValue(ParamDescriptor(6), found), kParamEntryMalformed);
    EXPECT_TRUE(found.IsEmpty());
    std::vector<ParamValue> all;
    EXPECT_EQ(batch.GetAll(all), kParamEntryMalformed);
    // What was read before the first malformed entry is kept: a failing GetAll still leaves one
    // value in the vector.
    EXPECT_EQ(all.size(), 1u);
}

// Id and sub-address must both match, including the kind of number: 2 as UInt32 does not find 2 as
// Int32. A descriptor without a sub-address is no wildcard, and of two equal entries the first
// wins, so the answer is 12 and not 13.
TEST(ParamValues, FindValueMatchesIdAndSubAddress) {
    const ParamValue entries[] = {
        ParamValue(ParamDescriptor(10, Variant::FromInt32(1)), Variant::FromInt8(11)),
        ParamValue(ParamDescriptor(10, Variant::FromInt32(2)), Variant::FromInt8(12)),
        ParamValue(ParamDescriptor(10, Variant::FromInt32(2)), Variant::FromInt8(13)),
        ParamValue(20, Variant::FromInt8(20)),
    };
    ParamValues batch;
    batch.SetValues(entries, 4);
    struct Row {
        const char* name;
        ParamDescriptor descriptor;
        int32_t result;
        int8_t value;
    } const rows[] = {
        {"plain parameter", ParamDescriptor(20), 0, 20},
        {"first of two equal entries", ParamDescriptor(10, Variant::FromInt32(2)), 0, 12},
        {"sub-address of another kind", ParamDescriptor(10, Variant::FromUInt32(2)), 1, 0},
        {"sub-address differs", ParamDescriptor(10, Variant::FromInt32(3)), 1, 0},
        {"sub-address missing", ParamDescriptor(10), 1, 0},
        {"unknown id", ParamDescriptor(21), 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The stale text makes a missed reset visible: a search that finds nothing must empty its
        // output.
        Variant out = Variant::FromString("stale");
        EXPECT_EQ(batch.FindValue(row.descriptor, out), row.result);
        if (row.result == 0)
            EXPECT_EQ(out.GetInt8(), row.value);
        else
            EXPECT_TRUE(out.IsEmpty());
    }
    Variant out;
    // Id 0 is a valid id, so an empty batch must answer "not found" for it rather than match some
    // default.
    EXPECT_EQ(ParamValues().FindValue(ParamDescriptor(0), out), 1);
}

// Sends a full-sized list through Serialize and Deserialize, then checks it both as a whole and
// entry by entry, since equality of the packed bytes alone would not show that they can be read.
TEST(ParamValues, WholeProgramSurvivesItsRecord) {
    const std::vector<ParamValue> program = Program();
    ParamValues batch;
    ASSERT_EQ(batch.SetValues(program.data(), static_cast<uint32_t>(program.size())), 0);
    EXPECT_EQ(batch.GetCount(), 1733u);

    std::vector<uint8_t> record;
    batch.Serialize(record);
    ParamValues back;
    ASSERT_EQ(back.Deserialize(record.data(), static_cast<uint32_t>(record.size())), S_OK);
    EXPECT_TRUE(back == batch);

    std::vector<ParamValue> all;
    ASSERT_EQ(back.GetAll(all), 0);
    ASSERT_EQ(all.size(), program.size());
    for (size_t i = 0; i < all.size(); ++i) {
        ASSERT_EQ(all[i].id, program[i].id);
        ASSERT_TRUE(all[i].value == program[i].value) << i;
        ASSERT_TRUE(all[i].subAddress.IsEmpty());
    }
    Variant last;
    EXPECT_EQ(back.FindValue(ParamDescriptor(1732), last), 0);
    EXPECT_TRUE(last == program.back().value);
}

TEST(ParamValues, BatchTravelsInAWrapper) {
    ParamValues batch;
    batch.SetValue(ParamDescriptor(3), Variant::FromBool(true));
    RCPtr<LWrapper<ParamValues>> wrapped = LWrapper<ParamValues>::Create(batch);
    // Clearing the source after wrapping proves that the wrapper holds its own copy of the list.
    batch.Clear();
    ParamValue out;
    EXPECT_EQ(wrapped->GetValue().GetAt(0, out), 0);
    EXPECT_EQ(out.id, 3);
    EXPECT_TRUE(out.value.GetBool());
}

// Every entry read by index, as (id, value bytes), with the count; an entry
// that does not read shows as id -1.
std::vector<std::pair<int32_t, Bytes>> ReadByIndex(const ParamValues& batch) {
    std::vector<std::pair<int32_t, Bytes>> read;
    for (uint32_t i = 0; i < batch.GetCount(); ++i) {
        ParamValue entry;
        // The result code is not looked at, because a malformed entry shows up as id -1 with no
        // bytes and can be compared like any other.
        batch.GetAt(i, entry);
        read.emplace_back(entry.id, ValueData(entry.value));
    }
    return read;
}

// The same through the forward walk, which keeps nothing between calls.
std::vector<std::pair<int32_t, Bytes>> ReadInOrder(const ParamValues& batch) {
    std::vector<std::pair<int32_t, Bytes>> read;
    for (const PackedRecord& record : batch.GetRecords()) {
        ParamValue entry;
        // Each record is decoded on its own, without an index, which makes this walk the reference
        // that ReadByIndex is measured against.
        ParamValues::ReadEntry(record, entry);
        read.emplace_back(entry.id, ValueData(entry.value));
    }
    return read;
}

// Entries of byte buffers of the given widths, ids from first on.
std::vector<ParamValue> Entries(std::initializer_list<uint32_t> widths, int32_t first) {
    std::vector<ParamValue> entries;
    for (uint32_t width : widths) {
        // The buffer is filled with the id before it is counted up, so Entries({1, 7, 2}, 10)
        // gives ids 10, 11 and 12 with bytes of 10, 11 and 12. Wrong data thus points to the entry
        // it came from.
        const Bytes bytes(width, static_cast<uint8_t>(first));
        entries.emplace_back(first++, Variant::FromBytes(bytes.data(), width));
    }
    return entries;
}

ParamValues BatchOf(const std::vector<ParamValue>& entries) {
    ParamValues batch;
    batch.SetValues(entries.data(), static_cast<uint32_t>(entries.size()));
    return batch;
}

TEST(ParamValues, ReadingByIndexFollowsEveryChange) {
    // Two lists of the same size whose entries start at other places: a
    // change that rewrites the storage in place keeps its address and size.
    const std::vector<ParamValue> before = Entries({1, 7, 2}, 10);
    const std::vector<ParamValue> after = Entries({7, 2, 1}, 20);
    // Both lists hold 10 value bytes, but the first value is 1 byte long in one and 7 in the
    // other, so the second entries start 6 bytes apart. If the sizes differed, the same-size case
    // would no longer be tested.
    ASSERT_EQ(BatchOf(before).GetByteCount(), BatchOf(after).GetByteCount());
    std::vector<uint8_t> afterRecord;
    BatchOf(after).Serialize(afterRecord);

    struct Row {
        const char* name;
        // The rows hold plain function pointers, which only lambdas without captures convert to,
        // so the new entries and their record are passed in as arguments.
        void (*change)(ParamValues& batch, const std::vector<ParamValue>& after, const Bytes& record);
    } const rows[] = {
        {"set again", [](ParamValues& b, const std::vector<ParamValue>& a,
                         const Bytes&) { b.SetValues(a.data(), static_cast<uint32_t>(a.size())); }},
        {"set from pointers",
         [](ParamValues& b, const std::vector<ParamValue>& a, const Bytes&) {
             const ParamValue* pointers[] = {&a[0], &a[1], &a[2]};
             b.SetValuesOfPointers(pointers, 3);
         }},
        {"one value", [](ParamValues& b, const std::vector<ParamValue>& a,
                         const Bytes&) { b.SetValue(ParamDescriptor(a[0].id), a[0].value); }},
        {"loaded from a record",
         [](ParamValues& b, const std::vector<ParamValue>&, const Bytes& r) {
             b.Deserialize(r.data(), static_cast<uint32_t>(r.size()));
         }},
        {"assigned", [](ParamValues& b, const std::vector<ParamValue>& a, const Bytes&) { b = BatchOf(a); }},
        {"assigned as a tagged value",
         [](ParamValues& b, const std::vector<ParamValue>& a, const Bytes&) {
             // Assigns through the base type, so no method of ParamValues itself need run. Reading
             // by index must notice the new content all the same.
             static_cast<Variant&>(b) = static_cast<const Variant&>(BatchOf(a));
         }},
        {"a list of the same size set",
         [](ParamValues& b, const std::vector<ParamValue>& a, const Bytes&) {
             // The list needs a name, because a temporary inside the loop's range expression could
             // be gone before its records are read.
             const ParamValues other = BatchOf(a);
             std::vector<Variant> entries;
             for (const PackedRecord& record : other.GetRecords()) {
                 Variant entry;
                 entry.Deserialize(record.bytes, record.length);
                 entries.push_back(entry);
             }
             b.SetArray(entries.data(), static_cast<uint32_t>(entries.size()));
         }},
        {"cleared", [](ParamValues& b, const std::vector<ParamValue>&, const Bytes&) { b.Clear(); }},
        {"made a number",
         [](ParamValues& b, const std::vector<ParamValue>&, const Bytes&) { b.SetInt32(5); }},
        {"made bytes of the same size",
         [](ParamValues& b, const std::vector<ParamValue>&, const Bytes&) {
             // Keeps the byte count and changes the kind of value, so a check of the size alone
             // would take the zeros for the old list.
             const Bytes zeros(b.GetByteCount(), 0);
             b.SetBytes(zeros.data(), static_cast<uint32_t>(zeros.size()));
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ParamValues batch = BatchOf(before);
        // Reading by index before the change is essential: it brings whatever GetAt keeps between
        // calls into being, so that the change can make it out of date.
        ASSERT_EQ(ReadByIndex(batch), ReadInOrder(batch));
        ASSERT_EQ(batch.GetCount(), 3u);
        row.change(batch, after, afterRecord);
        // The rows name no expected contents. The forward walk over the changed batch supplies
        // them, which also covers the rows that leave no list at all.
        EXPECT_EQ(ReadByIndex(batch), ReadInOrder(batch));
        EXPECT_EQ(batch.GetCount(), batch.GetArrayCount());
        ParamValue past;
        EXPECT_EQ(batch.GetAt(batch.GetCount(), past), kParamIndexInvalid);
    }

    // A copy reads its own list, and the original is unchanged by the copy's change.
    ParamValues original = BatchOf(before);
    ASSERT_EQ(original.GetCount(), 3u);
    // The copy is taken after the original has been read, so anything kept for reading by index
    // may be copied along. It must not tie the two together once the copy is set to two other
    // entries.
    ParamValues copy(original);
    copy.SetValues(after.data(), 2);
    EXPECT_EQ(ReadByIndex(copy), ReadInOrder(copy));
    EXPECT_EQ(ReadByIndex(original), ReadInOrder(BatchOf(before)));
}

TEST(ParamValues, ReadingByIndexStaysInsideACutList) {
    // The data of a three-entry list cut short inside its last entry, and a
    // list whose second record claims more bytes than the list holds.
    const ParamValues whole = BatchOf(Entries({4, 4, 4}, 1));
    const Bytes data = ValueData(whole);
    Bytes overlong = data;
    // The first word of the data is the first entry's length and therefore the offset of the
    // second entry. Changing the low byte there makes that entry claim 255 bytes, while the list
    // around it stays as it was.
    overlong[ReadUInt32LE(data.data())] = 0xFF; // the second entry's length word
    const struct Row {
        const char* name;
        Bytes data;
        // An entry counts as soon as its length word is whole, even if its body is cut. With 2 of
        // 4 bytes left of a length word the entry does not count, and behind an overlong entry the
        // walk ends, so the third one is not reached.
        uint32_t count;
        uint32_t readable;
    } rows[] = {
        {"cut inside the last entry", Bytes(data.begin(), data.end() - 5), 3, 2},
        {"cut inside the first entry", Bytes(data.begin(), data.begin() + 20), 1, 0},
        {"cut inside a length word", Bytes(data.begin(), data.begin() + ReadUInt32LE(data.data()) + 2), 1, 1},
        {"an entry longer than the list", overlong, 2, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The outer length is worked out from the shortened data, so the record as a whole is
        // consistent and loads with S_OK. The damage shows up later, when single entries are read.
        Bytes record = Header(static_cast<uint32_t>(12 + row.data.size()), Variant::TagArray);
        record.insert(record.end(), row.data.begin(), row.data.end());
        ParamValues batch;
        ASSERT_EQ(batch.Deserialize(record.data(), static_cast<uint32_t>(record.size())), S_OK);
        EXPECT_EQ(batch.GetCount(), row.count);
        EXPECT_EQ(ReadByIndex(batch), ReadInOrder(batch));
        ParamValue entry;
        // Entries in front of the damage read normally, and the damaged one is malformed rather
        // than out of range. Only an index at or past the count gives kParamIndexInvalid.
        for (uint32_t i = 0; i < row.count; ++i)
            EXPECT_EQ(batch.GetAt(i, entry), i < row.readable ? 0 : kParamEntryMalformed) << i;
        EXPECT_EQ(batch.GetAt(row.count, entry), kParamIndexInvalid);
    }
}

// ---------------------------------------------------------------------------
// Ranges and descriptors

TEST(ParamRanges, RangesExpandToDescriptors) {
    // {0, 3} stands for the ids 0, 1 and 2, and {10, 2} for 10 and 11. The range of count 0 is
    // stored and counted as a range but adds no descriptor, so 3 ranges give 5 descriptors.
    const ParamRange list[] = {{0, 3}, {10, 2}, {50, 0}};
    ParamRanges ranges;
    EXPECT_EQ(ranges.SetRanges(list, 3), 0);
    ASSERT_EQ(ranges.GetCount(), 3u);
    ParamRange range;
    EXPECT_EQ(ranges.GetAt(1, range), 0);
    EXPECT_EQ(range.first, 10);
    EXPECT_EQ(range.count, 2);

    ParamDescriptors descriptors;
    EXPECT_EQ(descriptors.SetFromRanges(ranges), 0);
    const int32_t ids[] = {0, 1, 2, 10, 11};
    ASSERT_EQ(descriptors.GetCount(), 5u);
    for (uint32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // Starts with a foreign id and sub-address, so the checks below prove that GetAt replaces
        // both.
        ParamDescriptor d(77, Variant::FromInt32(1));
        EXPECT_EQ(descriptors.GetAt(i, d), 0);
        EXPECT_EQ(d.id, ids[i]);
        EXPECT_TRUE(d.subAddress.IsEmpty());
    }

    // The same entries as descriptors set one by one.
    std::vector<ParamDescriptor> byHand;
    for (int32_t id : ids)
        byHand.emplace_back(id);
    ParamDescriptors expected;
    expected.SetDescriptors(byHand.data(), 5);
    // Compares the packed lists themselves: expanding ranges must give the same content as setting
    // plain descriptors, not merely the same ids.
    EXPECT_TRUE(expected == descriptors);
}

// The first id and the count are 16 bytes each, and the entry's header makes it 44. A count of -1
// is stored as it is, in four FF bytes, so setting ranges does not check them.
TEST(ParamRanges, EntryImageIsTwoInt32Records) {
    const ParamRange one[] = {{7, -1}};
    ParamRanges ranges;
    ranges.SetRanges(one, 1);
    Bytes expected = Header(44, 16);
    for (const Bytes& part : {Header(16, 6), Bytes{7, 0, 0, 0}, Header(16, 6), Bytes{0xFF, 0xFF, 0xFF, 0xFF}})
        expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(ValueData(ranges), expected);
}

TEST(ParamRanges, BadArgumentsChangeNothing) {
    const ParamRange list[] = {{1, 1}};
    ParamRanges ranges;
    ranges.SetRanges(list, 1);
    const ParamRanges before(ranges);
    // A null list with a count and a valid list with a count of 0 are both refused. SetRanges is
    // therefore no way to empty a list.
    EXPECT_EQ(ranges.SetRanges(nullptr, 5), kParamIndexInvalid);
    EXPECT_EQ(ranges.SetRanges(list, 0), kParamIndexInvalid);
    EXPECT_TRUE(ranges == before);

    // Preset to values that differ from the reset state of -1 and 0, so a failing GetAt has to
    // write both fields.
    ParamRange out{5, 5};
    EXPECT_EQ(ranges.GetAt(1, out), kParamIndexInvalid);
    EXPECT_EQ(out.first, -1);
    EXPECT_EQ(out.count, 0);
    EXPECT_EQ(ParamRanges().GetAt(0, out), kParamIndexInvalid);

    // An entry with a third record is not a range.
    const Variant a = Variant::FromInt32(1);
    // One record too many makes the entry malformed. The extra record is not ignored, even though
    // the first two would form a range.
    const Variant* three[] = {&a, &a, &a};
    Variant entry;
    entry.SetArrayOfPointers(three, 3);
    Variant list3;
    list3.SetArray(&entry, 1);
    EXPECT_EQ(ParamRanges(list3).GetAt(0, out), kParamEntryMalformed);
}

TEST(ParamDescriptors, RangesPastTheLargestIdAreRefused) {
    // The last id would be 2147483600 + 99 = 2147483699, beyond the 32-bit maximum of 2147483647.
    // The whole call is refused instead of adding the ids that still fit.
    const ParamRange list[] = {{2147483600, 100}};
    ParamRanges ranges;
    ranges.SetRanges(list, 1);
    ParamDescriptors descriptors;
    const ParamDescriptor one[] = {ParamDescriptor(4, Variant::FromInt8(1))};
    descriptors.SetDescriptors(one, 1);
    const ParamDescriptors before(descriptors);
    EXPECT_EQ(descriptors.SetFromRanges(ranges), E_INVALIDARG);
    EXPECT_TRUE(descriptors == before);

    // These ids all fit in 32 bits, but the list would not: four bytes for each id alone make
    // 8,000,000,000, more than a 32-bit length can express.
    const ParamRange huge[] = {{0, 2000000000}};
    ranges.SetRanges(huge, 1);
    EXPECT_EQ(descriptors.SetFromRanges(ranges), E_INVALIDARG);
    EXPECT_TRUE(descriptors == before);

    // The descriptor set at the start has to survive both refusals with its sub-address.
    ParamDescriptor d;
    EXPECT_EQ(descriptors.GetAt(0, d), 0);
    EXPECT_EQ(d.id, 4);
    EXPECT_TRUE(d.subAddress == Variant::FromInt8(1));
    EXPECT_EQ(descriptors.GetAt(1, d), kParamIndexInvalid);
    EXPECT_EQ(d.id, -1);
    EXPECT_TRUE(d.subAddress.IsEmpty());

    // Expanding an empty set of ranges succeeds and gives an empty array, unlike SetRanges with a
    // count of 0, which is refused.
    ParamDescriptors none;
    EXPECT_EQ(none.SetFromRanges(ParamRanges()), 0);
    EXPECT_EQ(none.GetCount(), 0u);
    EXPECT_EQ(none.GetTag(), Variant::TagArray);
}

} // namespace
} // namespace TQ
