// The program's embedded resources: tables of (type, name, bytes) that the
// build generates from the files under resources/ and that register
// themselves here while the program starts. Process-wide; registration and
// lookup are locked, so any thread may look up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace TQ {

// One embedded resource. Type and name are upper case ASCII; the bytes live
// as long as the program.
struct ResourceEntry {
    const char* type;
    const char* name;
    const char* data;
    uint32_t size;
};

class ResourceTable {
public:
    // Adds a table of count entries; looked up after the tables added before it.
    static void Register(const ResourceEntry* entries, size_t count);
    // Removes a table added by Register.
    static void Unregister(const ResourceEntry* entries);
    // The entry of that type and name (letter case ignored), or null.
    static const ResourceEntry* Find(std::string_view type, std::string_view name);
};

// Registers a generated table for the lifetime of the object; generated code
// keeps one as a static.
class ResourceRegistration {
public:
    ResourceRegistration(const ResourceEntry* entries, size_t count) : m_entries(entries) {
        ResourceTable::Register(entries, count);
    }
    ~ResourceRegistration() { ResourceTable::Unregister(m_entries); }
    ResourceRegistration(const ResourceRegistration&) = delete;
    ResourceRegistration& operator=(const ResourceRegistration&) = delete;

private:
    const ResourceEntry* m_entries;
};

} // namespace TQ
