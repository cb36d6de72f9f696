/*
 * Owns at most one dlopen handle, closed by the destructor, by Unload or when another library is
 * moved in. Load, Symbol and Unload each set m_lastError, emptying it on success, so it describes
 * the latest of these calls; LoadedPath leaves it alone.
 */
#include "Platform/DynamicLibrary.h"

#include <dlfcn.h>
#include <link.h>
#include <utility>

namespace Platform {
namespace {

// Copied at once, because a later dl call may overwrite the text; dlerror also clears the pending
// error as it reports it.
std::string TakeDlError(const char* fallback) {
    const char* text = ::dlerror();
    return text != nullptr ? std::string(text) : std::string(fallback);
}

} // namespace

DynamicLibrary::~DynamicLibrary() {
    if (m_handle != nullptr)
        ::dlclose(m_handle);
}

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_lastError(std::move(other.m_lastError)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
    // Without this test a self-move would close the library and keep a dead handle.
    if (this != &other) {
        if (m_handle != nullptr)
            ::dlclose(m_handle);
        m_handle = std::exchange(other.m_handle, nullptr);
        m_lastError = std::move(other.m_lastError);
    }
    return *this;
}

bool DynamicLibrary::Load(const std::string& path) {
    if (m_handle != nullptr) {
        m_lastError = "a library is already loaded";
        return false;
    }
    if (path.empty()) {
        m_lastError = "no library path";
        return false;
    }
    ::dlerror();
    // RTLD_NOW makes unresolved functions fail here instead of at their first call; RTLD_LOCAL
    // keeps the library's symbols from resolving references in libraries loaded later.
    m_handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    m_lastError = m_handle != nullptr ? std::string() : TakeDlError("cannot load library");
    return m_handle != nullptr;
}

std::string DynamicLibrary::LoadedPath() const {
    link_map* map = nullptr;
    if (m_handle == nullptr || ::dlinfo(m_handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr ||
        map->l_name == nullptr)
        return std::string();
    return map->l_name;
}

void* DynamicLibrary::Symbol(const std::string& name) {
    if (m_handle == nullptr) {
        m_lastError = "no library loaded";
        return nullptr;
    }
    ::dlerror();
    void* address = ::dlsym(m_handle, name.c_str());
    // A symbol may legitimately be null; only dlerror tells a failure.
    const char* error = ::dlerror();
    m_lastError = error != nullptr ? std::string(error) : std::string();
    // Null without a loader error still gets a message, so callers can test the address alone.
    if (address == nullptr && error == nullptr)
        m_lastError = "symbol " + name + " is null";
    return address;
}

bool DynamicLibrary::Unload() {
    if (m_handle == nullptr) {
        m_lastError = "no library loaded";
        return false;
    }
    ::dlerror();
    // The handle is given up even when dlclose fails, so the destructor does not close it again
    // and Load can be used afresh. Addresses obtained from Symbol must not be used after this.
    bool ok = ::dlclose(std::exchange(m_handle, nullptr)) == 0;
    m_lastError = ok ? std::string() : TakeDlError("cannot unload library");
    return ok;
}

} // namespace Platform
