/*
 * Looks up, edits and lists the entries of one table, and keeps a sorted list of ids for the whole
 * process. StringIdLess orders both the entry map and that list, and the prefix search depends on
 * this order. Create and SetEntry pass ids on to RegisterId; copying a table does not. The id list
 * has its own lock, but the table methods take none.
 */
#include "TQFramework/System/StringTable.h"

#include "TQFramework/ObjectBase/Mutex.h"

#include <algorithm>
#include <vector>

namespace TQ {
namespace {

// The registry of known ids. Tables are changed on the user-interface thread,
// but the framework table may be first made on any thread, so the registry
// takes its own lock.
struct KnownIds {
    Mutex lock; // guards ids
    std::vector<WString> ids;
};

KnownIds& Registry() {
    static KnownIds registry;
    return registry;
}

void RegisterId(const WString& id) {
    KnownIds& registry = Registry();
    CAutoLock hold(registry.lock);
    // The first id that orders after the new one; the one before it may equal it.
    const auto at = std::upper_bound(registry.ids.begin(), registry.ids.end(), id, StringIdLess());
    // With ids a and c, adding c finds the end and the id before it is equal, so nothing is
    // inserted; adding b finds c and goes in before it. The begin test must come first, as an
    // empty list has no element before.
    if (at != registry.ids.begin() && (at - 1)->View() == id.View())
        return;
    registry.ids.insert(at, id);
}

std::wstring_view IdView(const wchar_t* id) {
    // A view must not be built from a null pointer, so null becomes the empty view.
    return id ? std::wstring_view(id) : std::wstring_view();
}

} // namespace

bool StringIdLess::operator()(std::wstring_view a, std::wstring_view b) const {
    const size_t n = std::min(a.size(), b.size());
    for (size_t k = 0; k < n; ++k) {
        // Where wchar_t is signed, the cast keeps large code units sorting after small ones.
        const uint32_t x = static_cast<uint32_t>(a[k]);
        const uint32_t y = static_cast<uint32_t>(b[k]);
        if (x != y)
            return x < y;
    }
    // A shorter id sorts before longer ones it begins, so ids sharing a prefix stand together.
    return a.size() < b.size();
}

LStringTable::LStringTable(const StringTableEntryMap& entries) : m_entries(entries) {}

RCPtr<LStringTable>& LStringTable::Create(RCPtr<LStringTable>& out, const StringTableEntryMap& entries) {
    for (const auto& entry : entries)
        RegisterId(entry.first);
    out = RCPtr<LStringTable>(new LStringTable(entries));
    return out;
}

RCPtr<LStringTable> LStringTable::CreateCopy() const {
    return RCPtr<LStringTable>(new LStringTable(*this));
}

RCPtr<LRefCountedObject>& LStringTable::CreateCopy(RCPtr<LRefCountedObject>& out) const {
    out = RCPtr<LRefCountedObject>(CreateCopy().Get());
    return out;
}

const StringTableEntry* LStringTable::Find(const wchar_t* id) const {
    const auto found = m_entries.find(IdView(id));
    return found == m_entries.end() ? nullptr : &found->second;
}

bool LStringTable::GetString(const wchar_t* id, WString& text) const {
    const StringTableEntry* entry = Find(id);
    if (!entry)
        return false;
    const auto language = entry->texts.find(m_language);
    if (language != entry->texts.end())
        text = language->second;
    return true;
}

bool LStringTable::GetEntry(const wchar_t* id, StringTableEntry& out) const {
    const StringTableEntry* entry = Find(id);
    if (entry)
        out = *entry;
    return entry != nullptr;
}

bool LStringTable::GetHelp(const wchar_t* id, WString& help) const {
    const StringTableEntry* entry = Find(id);
    if (entry)
        help = entry->help;
    return entry != nullptr;
}

// Walks on from the given position and stops at the first id without the prefix. With ids a.x,
// b.1, b.2 and c, the prefix b. starts at b.1 and gives two pairs; an empty prefix matches every
// id.
HRESULT LStringTable::AppendPairs(StringTableEntryMap::const_iterator from, std::wstring_view prefix,
                                  StringPairArray& out) const {
    out.RemoveAll();
    // The map is in id order and its ids are unique, so the pairs come out
    // sorted by id (and text) as they are appended.
    for (auto it = from; it != m_entries.end() && it->first.View().starts_with(prefix); ++it) {
        const auto language = it->second.texts.find(m_language);
        out.Add({it->first, language != it->second.texts.end() ? language->second : WString()});
    }
    return S_OK;
}

HRESULT LStringTable::GetAllEntries(StringPairArray& out) const {
    return AppendPairs(m_entries.begin(), std::wstring_view(), out);
}

HRESULT LStringTable::GetEntriesWithPrefix(const WString& prefix, StringPairArray& out) const {
    return AppendPairs(m_entries.lower_bound(prefix.View()), prefix.View(), out);
}

HRESULT LStringTable::RemoveEntry(const wchar_t* id, StringTableEntry& out) {
    const auto found = m_entries.find(IdView(id));
    // Create accepts an empty id, so a table may hold one, yet it is refused here.
    if (IdView(id).empty() || found == m_entries.end())
        return E_INVALIDARG;
    out = found->second;
    m_entries.erase(found);
    return S_OK;
}

HRESULT LStringTable::SetEntry(const wchar_t* id, const StringTableEntry& entry) {
    if (IdView(id).empty())
        return E_INVALIDARG;
    const auto found = m_entries.find(IdView(id));
    if (found != m_entries.end()) {
        found->second = entry;
        return S_FALSE;
    }
    const WString key(id);
    m_entries.emplace(key, entry);
    RegisterId(key);
    return S_OK;
}

StringArray GetKnownStringTableIDs() {
    KnownIds& registry = Registry();
    CAutoLock hold(registry.lock);
    StringArray ids;
    ids.SetCount(static_cast<uint32_t>(registry.ids.size()));
    // Copied under the lock, so the caller can walk the result while other threads add ids.
    std::copy(registry.ids.begin(), registry.ids.end(), ids.GetData());
    return ids;
}

} // namespace TQ
