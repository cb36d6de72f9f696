#include "DeviceControl/GeneratedCode/Engine/Inc/ParamCache.h"

#include "TQFramework/Utilities/Storage/ParamValues.h"

#include <iterator>
#include <vector>

using TQ::Variant;

namespace {

// One entry of a nested list: [value, id, sub-address component].
struct Entry {
    int32_t id = 0;
    Variant component;
    Variant value;
};

// The tag each record of a list names in its header (loading an item turns a
// borrowed buffer into owned bytes, so the header is the only witness).
bool ReadItemTags(const Variant& list, std::vector<int32_t>& tags) {
    tags.clear();
    for (const TQ::PackedRecord& record : list.GetRecords()) {
        uint32_t length = 0;
        int32_t tag = Variant::TagEmpty;
        if (!Variant::ReadRecordHeader(record.bytes, record.available, length, tag))
            return false;
        tags.push_back(tag);
    }
    return true;
}

bool IsBorrowed(int32_t tag) {
    return tag == Variant::TagBorrowedBuffer || tag == Variant::TagBorrowedConstBuffer;
}

// The path components of a sub-address, outermost first: a single value, or
// the items of a list. False for an empty list, an empty or borrowed
// component, or a list that does not read.
bool SplitSubAddress(const Variant& subAddress, std::vector<Variant>& components) {
    components.clear();
    const int32_t tag = subAddress.GetTag();
    if (tag == Variant::TagEmpty || IsBorrowed(tag))
        return false;
    if (tag != Variant::TagArray) {
        components.push_back(subAddress);
        return true;
    }
    std::vector<int32_t> tags;
    if (!ReadItemTags(subAddress, tags) || tags.empty() || tags.size() != subAddress.GetArrayCount())
        return false;
    components.resize(tags.size());
    for (uint32_t i = 0; i < tags.size(); ++i) {
        if (tags[i] == Variant::TagEmpty || IsBorrowed(tags[i]) ||
            subAddress.GetArrayItem(i, components[i]) < 0 || components[i].IsEmpty())
            return false;
    }
    return true;
}

// The entries of one level. A value that is not a list holds none (0); a list
// whose items are not [value, 32-bit id, component] is malformed.
int32_t ReadEntries(const Variant& level, std::vector<Entry>& entries) {
    entries.clear();
    if (level.GetTag() != Variant::TagArray)
        return 0;
    const uint32_t count = level.GetArrayCount();
    entries.reserve(count);
    Variant item, id;
    for (uint32_t i = 0; i < count; ++i) {
        Entry& entry = entries.emplace_back();
        if (level.GetArrayItem(i, item) < 0 || item.GetTag() != Variant::TagArray ||
            item.GetArrayCount() != 3 || item.GetArrayItem(0, entry.value) < 0 ||
            item.GetArrayItem(1, id) < 0 || id.GetTag() != Variant::TagInt32 ||
            item.GetArrayItem(2, entry.component) < 0) {
            entries.clear();
            return TQ::kParamEntryMalformed;
        }
        entry.id = id.GetInt32();
    }
    return 0;
}

// Empty, or a list of well-formed entries.
bool IsNestedList(const Variant& value) {
    std::vector<Entry> entries;
    return value.IsEmpty() || (value.GetTag() == Variant::TagArray && ReadEntries(value, entries) == 0);
}

Variant BuildList(const std::vector<Entry>& entries) {
    std::vector<TQ::ParamValue> values;
    values.reserve(entries.size());
    for (const Entry& entry : entries) {
        TQ::ParamValue& value = values.emplace_back(entry.id, entry.value);
        value.subAddress = entry.component;
    }
    TQ::ParamValues list;
    list.SetValues(values.data(), static_cast<uint32_t>(values.size()));
    return list;
}

bool Matches(const Entry& entry, int32_t id, const Variant& component) {
    return entry.id == id && entry.component == component;
}

// 0 with the value of the entry (id, component), 1 (value empty) when there
// is none, or the negative code of a malformed level.
int32_t FindEntry(const Variant& level, int32_t id, const Variant& component, Variant& value) {
    value.Clear();
    std::vector<Entry> entries;
    const int32_t result = ReadEntries(level, entries);
    if (result < 0)
        return result;
    for (const Entry& entry : entries) {
        if (Matches(entry, id, component)) {
            value = entry.value;
            return 0;
        }
    }
    return 1;
}

// Inserts or replaces the entry (id, component) in level, keeping the order
// by id, then component: 0, 1 when it already holds an equal value, or the
// negative code of a malformed level (left as it was).
int32_t PutEntry(Variant& level, int32_t id, const Variant& component, const Variant& value) {
    std::vector<Entry> entries;
    const int32_t result = ReadEntries(level, entries);
    if (result < 0)
        return result;
    auto place = entries.begin();
    for (; place != entries.end(); ++place) {
        if (Matches(*place, id, component)) {
            if (place->value == value)
                return 1;
            place->value = value;
            level = BuildList(entries);
            return 0;
        }
        if (place->id > id || (place->id == id && component < place->component))
            break;
    }
    Entry added;
    added.id = id;
    added.component = component;
    added.value = value;
    entries.insert(place, std::move(added));
    level = BuildList(entries);
    return 0;
}

// Removes the entry (id, component): 0, 1 when there is none, or the
// negative code of a malformed level (left as it was).
int32_t RemoveEntry(Variant& level, int32_t id, const Variant& component) {
    std::vector<Entry> entries;
    const int32_t result = ReadEntries(level, entries);
    if (result < 0)
        return result;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        if (Matches(*it, id, component)) {
            entries.erase(it);
            level = BuildList(entries);
            return 0;
        }
    }
    return 1;
}

} // namespace

LParamCache::LParamCache() : m_values(new Variant[kSlotCount]) {}

LParamCache::~LParamCache() = default;

int32_t LParamCache::SetValue(const TQ::ParamDescriptor& descriptor, const Variant& value, bool notify) {
    const int32_t slot = descriptor.id;
    if (!IsSlot(slot))
        return kFailed;
    TQ::CAutoFastLock hold(&m_lock);
    Variant& stored = m_values[slot];
    if (descriptor.subAddress.IsEmpty()) {
        if (stored == value)
            return kUnchanged;
        stored = value;
        if (notify)
            OnValueChanged(slot, stored);
        return kStored;
    }

    // Everything is worked out on copies and stored only at the end, so a
    // write that fails leaves the slot as it was.
    std::vector<Variant> components;
    if (!SplitSubAddress(descriptor.subAddress, components))
        return kFailed;
    const size_t n = components.size();
    // A slot that does not hold entries is replaced by them.
    const bool replacesPlainValue = !IsNestedList(stored);
    std::vector<Variant> levels(n);
    if (!replacesPlainValue)
        levels[0] = stored;
    for (size_t k = 1; k < n; ++k) {
        if (FindEntry(levels[k - 1], slot, components[k - 1], levels[k]) < 0)
            return kFailed;
    }

    int32_t result = value.IsEmpty() ? RemoveEntry(levels[n - 1], slot, components[n - 1])
                                     : PutEntry(levels[n - 1], slot, components[n - 1], value);
    if (result == kUnchanged) {
        if (!replacesPlainValue)
            return kUnchanged;
        // Removing from a plain value: the slot becomes an empty entry tree,
        // which is a change.
        stored.Clear();
        if (notify)
            OnValueChanged(slot, stored);
        return kStored;
    }
    if (result != kStored)
        return kFailed;
    for (size_t k = n - 1; k-- > 0;) {
        result = PutEntry(levels[k], slot, components[k], levels[k + 1]);
        if (result < 0)
            return kFailed;
    }
    stored = levels[0];
    if (notify)
        OnValueChanged(slot, stored);
    return kStored;
}

int32_t LParamCache::GetValue(const TQ::ParamDescriptor& descriptor, Variant& out) const {
    const int32_t slot = descriptor.id;
    if (!IsSlot(slot)) {
        out.Clear();
        return kFailed;
    }
    TQ::CAutoFastLock hold(&m_lock);
    const Variant& stored = m_values[slot];
    if (descriptor.subAddress.IsEmpty()) {
        // Assigned over what out holds: a buffer of the right size is reused.
        out = stored;
        return kStored;
    }
    out.Clear();
    std::vector<Variant> components;
    if (!IsNestedList(stored) || !SplitSubAddress(descriptor.subAddress, components))
        return kFailed;
    Variant level = stored;
    for (size_t k = 0; k + 1 < components.size(); ++k) {
        Variant next;
        const int32_t result = FindEntry(level, slot, components[k], next);
        if (result < 0)
            return result;
        level = next;
    }
    return FindEntry(level, slot, components.back(), out);
}

void LParamCache::OnDefaultsLoaded(int32_t) {}

HRESULT LParamCache::OnValueChanged(int32_t, const Variant&) {
    return E_NOTIMPL;
}
