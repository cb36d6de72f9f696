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

void PutWord32(Bytes& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

Bytes Header(uint32_t length, uint32_t tag) {
    Bytes out;
    PutWord32(out, length);
    PutWord32(out, 1);
    PutWord32(out, tag);
    return out;
}

Bytes ValueData(const Variant& v) {
    uint32_t size = 0;
    const uint8_t* data = v.GetDataConst(size);
    return data ? Bytes(data, data + size) : Bytes();
}

// A batch of the 1,733 parameters of a program: byte buffers of 1 to 16 bytes.
std::vector<ParamValue> Program() {
    std::vector<ParamValue> values;
    for (int32_t id = 0; id < 1733; ++id) {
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
    Bytes expected = Header(54, 16);
    for (const Bytes& part :
         {Header(14, 4), Bytes{0x2C, 0x01}, Header(16, 6), Bytes{17, 0, 0, 0}, Header(12, 0)})
        expected.insert(expected.end(), part.begin(), part.end());
    EXPECT_EQ(ValueData(batch), expected);
    EXPECT_EQ(batch.GetRecordSize(), 66u);
    EXPECT_EQ(batch.GetCount(), 1u);

    // The same bytes as the entry built from tagged values.
    const Variant entry = ParamValues::MakeEntry(Variant::FromInt16(300), 17, Variant());
    Variant list;
    list.SetArray(&entry, 1);
    EXPECT_TRUE(list == batch);
}

TEST(ParamValues, EmptyBatch) {
    const ParamValues batch;
    EXPECT_EQ(batch.GetTag(), Variant::TagArray);
    EXPECT_EQ(batch.GetByteCount(), 0u);
    EXPECT_EQ(batch.GetCount(), 0u);
    Variant value = Variant::FromInt32(4);
    Variant sub = Variant::FromInt32(4);
    int32_t id = 99;
    EXPECT_EQ(batch.GetAt(0, value, id, sub), kParamIndexInvalid);
    EXPECT_EQ(id, -1);
    EXPECT_TRUE(value.IsEmpty());
    EXPECT_EQ(ParamValues(Variant::FromInt32(1)).GetCount(), 0u);
}

TEST(ParamValues, EntriesReadBackInOrder) {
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
    EXPECT_EQ(batch.FindValue(ParamDescriptor(5), found), 0);
    EXPECT_EQ(found.GetInt8(), 1);
    EXPECT_EQ(batch.FindValue(ParamDescriptor(6), found), kParamEntryMalformed);
    EXPECT_TRUE(found.IsEmpty());
    std::vector<ParamValue> all;
    EXPECT_EQ(batch.GetAll(all), kParamEntryMalformed);
    EXPECT_EQ(all.size(), 1u);
}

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
        Variant out = Variant::FromString("stale");
        EXPECT_EQ(batch.FindValue(row.descriptor, out), row.result);
        if (row.result == 0)
            EXPECT_EQ(out.GetInt8(), row.value);
        else
            EXPECT_TRUE(out.IsEmpty());
    }
    Variant out;
    EXPECT_EQ(ParamValues().FindValue(ParamDescriptor(0), out), 1);
}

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
    batch.Clear();
    ParamValue out;
    EXPECT_EQ(wrapped->GetValue().GetAt(0, out), 0);
    EXPECT_EQ(out.id, 3);
    EXPECT_TRUE(out.value.GetBool());
}

// ---------------------------------------------------------------------------
// Ranges and descriptors

TEST(ParamRanges, RangesExpandToDescriptors) {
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
    EXPECT_TRUE(expected == descriptors);
}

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
    EXPECT_EQ(ranges.SetRanges(nullptr, 5), kParamIndexInvalid);
    EXPECT_EQ(ranges.SetRanges(list, 0), kParamIndexInvalid);
    EXPECT_TRUE(ranges == before);

    ParamRange out{5, 5};
    EXPECT_EQ(ranges.GetAt(1, out), kParamIndexInvalid);
    EXPECT_EQ(out.first, -1);
    EXPECT_EQ(out.count, 0);
    EXPECT_EQ(ParamRanges().GetAt(0, out), kParamIndexInvalid);

    // An entry with a third record is not a range.
    const Variant a = Variant::FromInt32(1);
    const Variant* three[] = {&a, &a, &a};
    Variant entry;
    entry.SetArrayOfPointers(three, 3);
    Variant list3;
    list3.SetArray(&entry, 1);
    EXPECT_EQ(ParamRanges(list3).GetAt(0, out), kParamEntryMalformed);
}

TEST(ParamDescriptors, RangesPastTheLargestIdAreRefused) {
    const ParamRange list[] = {{2147483600, 100}};
    ParamRanges ranges;
    ranges.SetRanges(list, 1);
    ParamDescriptors descriptors;
    const ParamDescriptor one[] = {ParamDescriptor(4, Variant::FromInt8(1))};
    descriptors.SetDescriptors(one, 1);
    const ParamDescriptors before(descriptors);
    EXPECT_EQ(descriptors.SetFromRanges(ranges), E_INVALIDARG);
    EXPECT_TRUE(descriptors == before);

    const ParamRange huge[] = {{0, 2000000000}};
    ranges.SetRanges(huge, 1);
    EXPECT_EQ(descriptors.SetFromRanges(ranges), E_INVALIDARG);
    EXPECT_TRUE(descriptors == before);

    ParamDescriptor d;
    EXPECT_EQ(descriptors.GetAt(0, d), 0);
    EXPECT_EQ(d.id, 4);
    EXPECT_TRUE(d.subAddress == Variant::FromInt8(1));
    EXPECT_EQ(descriptors.GetAt(1, d), kParamIndexInvalid);
    EXPECT_EQ(d.id, -1);
    EXPECT_TRUE(d.subAddress.IsEmpty());

    ParamDescriptors none;
    EXPECT_EQ(none.SetFromRanges(ParamRanges()), 0);
    EXPECT_EQ(none.GetCount(), 0u);
    EXPECT_EQ(none.GetTag(), Variant::TagArray);
}

} // namespace
} // namespace TQ
