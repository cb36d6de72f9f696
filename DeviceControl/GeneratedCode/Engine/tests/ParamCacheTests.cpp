/*
 * Checks the parameter cache, which holds one value for each program parameter and reports changes
 * through a virtual method. A plain write replaces a whole slot, while a write with a sub-address
 * edits one entry of a nested list stored in it. Writes answer 0 for a change, 1 when nothing
 * changed and -1 when refused. Tests prepare a slot, make one call, then compare the result code,
 * the entire slot and the recorded changes, so that a refused write which still altered data would
 * be noticed.
 */
#include "DeviceControl/GeneratedCode/Engine/Inc/ParamCache.h"
#include "TQFramework/Utilities/Storage/ParamValues.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using TQ::ParamDescriptor;
using TQ::Variant;

namespace {

// Counts the changes it is told of.
class CountingCache : public LParamCache {
public:
    // Records the change and then returns what the base class answers, so the cache behaves as it
    // would without the counting.
    HRESULT OnValueChanged(int32_t slot, const Variant& value) override {
        changes.push_back({slot, value});
        return LParamCache::OnValueChanged(slot, value);
    }
    std::vector<std::pair<int32_t, Variant>> changes;
};

Variant Int(int32_t value) {
    return Variant::FromInt32(value);
}

Variant Text(const char* text) {
    return Variant::FromString(text);
}

Variant ListOf(std::vector<Variant> items) {
    Variant list;
    list.SetArray(items.data(), static_cast<uint32_t>(items.size()));
    return list;
}

// A nested list of (component, value) entries of one id, in the given order.
Variant Entries(int32_t id, std::vector<std::pair<Variant, Variant>> entries) {
    std::vector<TQ::ParamValue> values;
    for (const auto& [component, value] : entries) {
        // The component becomes the entry's sub-address. Entries stay in the order given here, so
        // a list to be compared with a slot must be written in ascending order, as the cache keeps
        // it.
        TQ::ParamValue& entry = values.emplace_back(id, value);
        entry.subAddress = component;
    }
    TQ::ParamValues list;
    list.SetValues(values.data(), static_cast<uint32_t>(values.size()));
    return list;
}

Variant Borrowed() {
    // Static, because the Variant only points at these bytes and they must outlive the function.
    static const uint8_t bytes[2] = {1, 2};
    Variant value;
    value.SetBorrowedConstBuffer(bytes, 2);
    return value;
}

// Reads without a sub-address, which gives the whole slot including any nested list. The result
// code is dropped, so a refused slot looks the same as an empty one.
Variant Slot(const LParamCache& cache, int32_t slot) {
    Variant value;
    cache.GetValue(ParamDescriptor(slot), value);
    return value;
}

} // namespace

TEST(ParamCache, EverySlotStartsEmpty) {
    const LParamCache cache;
    EXPECT_EQ(cache.GetCount(), 1733);
    for (int32_t slot : {0, 5, 1732}) {
        // Starts with a value, so an empty result proves that the call cleared it.
        Variant value = Int(9);
        EXPECT_EQ(cache.GetValue(ParamDescriptor(slot), value), 0);
        EXPECT_TRUE(value.IsEmpty());
    }
}

// Slot 1733 is the first one past the end. Both plain and sub-addressed writes must be refused
// before anything is reported, and a refused read still clears its output.
TEST(ParamCache, SlotsOutsideTheProgramAreRefused) {
    CountingCache cache;
    for (int32_t slot : {1733, 5000, -1, INT32_MIN}) {
        SCOPED_TRACE(slot);
        Variant value = Int(9);
        EXPECT_EQ(cache.SetValue(ParamDescriptor(slot), Int(1), true), -1);
        EXPECT_EQ(cache.SetValue(ParamDescriptor(slot, Int(1)), Int(1), true), -1);
        EXPECT_EQ(cache.GetValue(ParamDescriptor(slot), value), -1);
        EXPECT_TRUE(value.IsEmpty());
    }
    EXPECT_TRUE(cache.changes.empty());
}

TEST(ParamCache, PlainWritesStoreCopiesAndReportOnlyChanges) {
    CountingCache cache;
    EXPECT_EQ(cache.SetValue(ParamDescriptor(7), Int(3), true), 0);
    EXPECT_EQ(cache.SetValue(ParamDescriptor(7), Int(3), true), 1);
    // Stored although the number is the same, because the kind differs. The last argument is
    // false, so this change is not reported, which is why only two of the three changes are in the
    // list below.
    EXPECT_EQ(cache.SetValue(ParamDescriptor(7), Variant::FromUInt32(3), false),
              0); // another kind is a change
    EXPECT_EQ(cache.SetValue(ParamDescriptor(7), Text("x"), true), 0);
    ASSERT_EQ(cache.changes.size(), 2u);
    EXPECT_EQ(cache.changes[0].first, 7);
    EXPECT_TRUE(cache.changes[1].second == Text("x"));
    EXPECT_TRUE(Slot(cache, 7) == Text("x"));
    cache.OnDefaultsLoaded(4);
}

// Sub-addressed writes and reads, each from a prepared slot.
TEST(ParamCache, SubAddressedWritesKeepEntriesOrderedAndLoseNothingOnFailure) {
    const Variant one = Int(1), two = Int(2);
    const Variant nestedTwo = Entries(9, {{two, Text("b")}});
    const Variant nestedOneTwo = Entries(9, {{one, Text("a")}, {two, Text("b")}});
    struct Row {
        // Written to slot 9, so the nested lists above carry id 9 in their entries; another id
        // would make the comparison fail.
        const char* name;
        Variant slot;       // before the write
        Variant subAddress; // of the write
        Variant value;      // written
        int32_t result;
        Variant after; // the slot afterwards
        size_t changes;
    } rows[] = {
        {"a plain slot is replaced by a one-entry list", Int(5), one, Text("a"), 0,
         Entries(9, {{one, Text("a")}}), 1},
        {"an empty slot gains an entry", Variant(), two, Text("b"), 0, nestedTwo, 1},
        {"a smaller component goes first", nestedTwo, one, Text("a"), 0, nestedOneTwo, 1},
        {"an equal entry changes nothing", nestedOneTwo, one, Text("a"), 1, nestedOneTwo, 0},
        {"an entry is replaced in place", nestedOneTwo, one, Text("z"), 0,
         Entries(9, {{one, Text("z")}, {two, Text("b")}}), 1},
        {"removing a missing entry changes nothing", nestedTwo, one, Variant(), 1, nestedTwo, 0},
        {"removing an entry rebuilds the list", nestedOneTwo, one, Variant(), 0, nestedTwo, 1},
        {"removing from a plain slot empties it and says so", Int(5), one, Variant(), 0, Variant(), 1},
        {"a list with an empty component is refused", Int(5), ListOf({one, Variant()}), Text("a"), -1, Int(5),
         0},
        {"a list with a borrowed component is refused", nestedTwo, ListOf({Borrowed()}), Text("a"), -1,
         nestedTwo, 0},
        {"a borrowed sub-address is refused", Int(5), Borrowed(), Text("a"), -1, Int(5), 0},
        {"an empty list is no address", Int(5), ListOf({}), Text("a"), -1, Int(5), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new cache for each row keeps rows independent of their order.
        CountingCache cache;
        // Prepares the slot without reporting, so the change count covers only the write being
        // tested.
        cache.SetValue(ParamDescriptor(9), row.slot, false);
        EXPECT_EQ(cache.SetValue(ParamDescriptor(9, row.subAddress), row.value, true), row.result);
        // Compares the entire slot, which for refused rows proves that the old content survived.
        EXPECT_TRUE(Slot(cache, 9) == row.after);
        EXPECT_EQ(cache.changes.size(), row.changes);
    }
}

TEST(ParamCache, SubAddressedReadsFindEntriesOrSayWhy) {
    const Variant one = Int(1), two = Int(2);
    // Component 1 leads to plain text, component 2 to another list with its own entry, so both the
    // end of a path and a further level can be tested.
    const Variant nested = Entries(4, {{one, Text("a")}, {two, Entries(4, {{Text("k"), Text("deep")}})}});
    struct Row {
        const char* name;
        Variant slot;
        Variant subAddress;
        // A result of 1 means the list could be searched but has no such entry; -1 means the slot
        // content is no valid list of entries. An empty slot counts as an empty list and gives 1.
        int32_t result;
        std::optional<Variant> value;
    } rows[] = {
        {"a plain slot holds no entries", Int(5), one, -1, Variant()},
        {"an entry", nested, one, 0, Text("a")},
        {"a missing entry", nested, Int(3), 1, Variant()},
        {"an entry two levels down", nested, ListOf({two, Text("k")}), 0, Text("deep")},
        {"below a plain entry", nested, ListOf({one, Text("k")}), 1, Variant()},
        {"below a missing entry", nested, ListOf({Int(3), Text("k")}), 1, Variant()},
        {"an empty slot", Variant(), one, 1, Variant()},
        {"a malformed slot list", ListOf({Int(1), Int(2)}), one, -1, Variant()},
        {"an entry whose id is not 32 bits", ListOf({ListOf({Text("v"), Variant::FromInt16(4), one})}), one,
         -1, Variant()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LParamCache cache;
        cache.SetValue(ParamDescriptor(4), row.slot, false);
        // Starts with old text, so a read that fails without clearing its output would be caught.
        Variant value = Text("stale");
        EXPECT_EQ(cache.GetValue(ParamDescriptor(4, row.subAddress), value), row.result);
        EXPECT_TRUE(value == *row.value);
    }
}

TEST(ParamCache, DeepWritesRebuildEveryEnclosingLevel) {
    CountingCache cache;
    const Variant outer = Int(1), inner = Text("k");
    // The path runs from the outermost component inwards: entry 1 of the slot, then entry "k" in
    // the list found there.
    const Variant path = ListOf({outer, inner});
    // The slot is empty, so the write has to create both levels, not just the innermost entry.
    EXPECT_EQ(cache.SetValue(ParamDescriptor(3, path), Text("deep"), true), 0);
    EXPECT_TRUE(Slot(cache, 3) == Entries(3, {{outer, Entries(3, {{inner, Text("deep")}})}}));
    // The inner list is ordered too: "a" goes in front of "k", though it was written later, and
    // the existing entry is kept.
    EXPECT_EQ(cache.SetValue(ParamDescriptor(3, ListOf({outer, Text("a")})), Text("first"), true), 0);
    EXPECT_TRUE(Slot(cache, 3) ==
                Entries(3, {{outer, Entries(3, {{Text("a"), Text("first")}, {inner, Text("deep")}})}}));

    // An empty value removes the entry. The outer entry stays, because "a" is still in its list.
    EXPECT_EQ(cache.SetValue(ParamDescriptor(3, path), Variant(), true), 0);
    EXPECT_TRUE(Slot(cache, 3) == Entries(3, {{outer, Entries(3, {{Text("a"), Text("first")}})}}));
    EXPECT_EQ(cache.SetValue(ParamDescriptor(3, path), Variant(), true), 1);
    // Two writes and the first removal. The second removal found nothing, answered 1 and must not
    // be reported.
    EXPECT_EQ(cache.changes.size(), 3u);
    Variant value;
    EXPECT_EQ(cache.GetValue(ParamDescriptor(3, ListOf({outer, Text("a")})), value), 0);
    EXPECT_TRUE(value == Text("first"));
}
