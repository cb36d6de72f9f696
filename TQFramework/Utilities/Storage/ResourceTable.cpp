/*
 * Keeps a process-wide list of entry arrays, stored as pointer and count without copying the
 * entries. Find scans the tables linearly in the order they were added, so the first match wins
 * when two tables hold the same type and name. All access to the list happens under the registry's
 * one mutex.
 */
#include "TQFramework/Utilities/Storage/ResourceTable.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace TQ {

namespace {

struct Table {
    const ResourceEntry* entries;
    size_t count;
};

// Registration runs from static initialisers of other units, so the list and
// its lock are made on first use (and so outlive every registration).
struct Registry {
    std::mutex lock; // guards tables
    std::vector<Table> tables;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

// Folds only a to z, whatever the locale; other bytes must match exactly. The size test comes
// first because std::equal reads as many characters of b as a has.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

} // namespace

void ResourceTable::Register(const ResourceEntry* entries, size_t count) {
    if (entries == nullptr || count == 0)
        return;
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    registry.tables.push_back({entries, count});
}

// Matches by array address, so an unknown pointer changes nothing.
void ResourceTable::Unregister(const ResourceEntry* entries) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    std::erase_if(registry.tables, [&](const Table& table) { return table.entries == entries; });
}

// The result points into the registered array, so it stays usable after the lock is released,
// while that array lives.
const ResourceEntry* ResourceTable::Find(std::string_view type, std::string_view name) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> hold(registry.lock);
    for (const Table& table : registry.tables) {
        for (size_t i = 0; i < table.count; ++i) {
            const ResourceEntry& entry = table.entries[i];
            if (SameIgnoringCase(entry.type, type) && SameIgnoringCase(entry.name, name))
                return &entry;
        }
    }
    return nullptr;
}

} // namespace TQ
