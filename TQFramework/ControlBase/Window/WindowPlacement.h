// The main window's placement as Windows records it (WINDOWPLACEMENT: length,
// flags, show command, minimised and maximised positions, normal rectangle)
// and its stored form: the value "WP" of the key named after the window
// class, eleven little-endian 32-bit integers (44 bytes) in that order. Plain
// value; any thread (the store has its own lock).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {
class RegistryStore;
}

namespace TQ {

struct WindowPlacement {
    static constexpr uint32_t kByteSize = 44;
    static constexpr int32_t kRestoreToMaximized = 2; // flags: minimised from the maximised state
    static constexpr const wchar_t* kValueName = L"WP";

    int32_t length = kByteSize;
    int32_t flags = 0;
    int32_t showCommand = 1; // 1 normal, 2 minimised, 3 maximised
    int32_t minX = -1;
    int32_t minY = -1;
    int32_t maxX = -1;
    int32_t maxY = -1;
    int32_t normalLeft = 0;
    int32_t normalTop = 0;
    int32_t normalRight = 0;
    int32_t normalBottom = 0;

    // The 44 stored bytes.
    std::vector<uint8_t> ToBytes() const;
    // Reads stored bytes; false (out unchanged) unless they are exactly 44
    // with the length field 44.
    static bool FromBytes(const std::vector<uint8_t>& bytes, WindowPlacement& out);

    // The one key path of the placement under the current-user root:
    // "Software\<company>\<product>\<window class name>".
    static std::wstring KeyPath(const std::wstring& windowClassName);
    // Writes the value into store (the program's is LRegistryKey::DefaultStore());
    // false when the store could not save it.
    bool Save(Platform::RegistryStore& store, const std::wstring& windowClassName) const;
    // Reads the value back; false (out unchanged) when it is missing or malformed.
    static bool Load(const Platform::RegistryStore& store, const std::wstring& windowClassName,
                     WindowPlacement& out);

    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

} // namespace TQ
