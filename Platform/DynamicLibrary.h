// One loaded shared library (dlopen) and the lookup of its symbols by name.
// The object owns the handle and unloads it when destroyed; moved, never
// copied. One thread at a time; symbols stay valid until Unload.
#pragma once

#include <string>

namespace Platform {

class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;

    // Loads path with every symbol bound at once and kept local to the
    // library. False, with LastError() saying why, when it cannot be loaded
    // or when a library is already loaded by this object.
    bool Load(const std::string& path);
    bool IsLoaded() const { return m_handle != nullptr; }
    // The address of the named symbol, or nullptr (with LastError()) when the
    // library lacks it or nothing is loaded.
    void* Symbol(const std::string& name);
    // Unloads the library; false when nothing was loaded or dlclose failed.
    bool Unload();
    const std::string& LastError() const { return m_lastError; }
    // The file the loaded library came from, as the loader found it (a name
    // given without a folder is found on the system's search path); empty
    // when nothing is loaded.
    std::string LoadedPath() const;

private:
    void* m_handle = nullptr;
    std::string m_lastError;
};

} // namespace Platform
