/*
 * Turns a window placement into a fixed run of bytes and back, and keeps those bytes as a binary
 * registry value under the current user. Writing and reading walk the same table of member
 * pointers, so the two cannot disagree on field order. Save and Load build their key through
 * KeyPath, so a placement is found again only under the window class name it was saved with.
 */
#include "TQFramework/ControlBase/Window/WindowPlacement.h"

#include "Platform/RegistryStore.h"
#include "Version.h"

#include <array>
#include <optional>

namespace TQ {

namespace {

// The fields in their stored order.
constexpr std::array<int32_t WindowPlacement::*, 11> kFields = {
    &WindowPlacement::length,      &WindowPlacement::flags,        &WindowPlacement::showCommand,
    &WindowPlacement::minX,        &WindowPlacement::minY,         &WindowPlacement::maxX,
    &WindowPlacement::maxY,        &WindowPlacement::normalLeft,   &WindowPlacement::normalTop,
    &WindowPlacement::normalRight, &WindowPlacement::normalBottom,
};
// Eleven fields of 4 bytes make 44; a field added to the table without a matching kByteSize stops
// the build here.
static_assert(kFields.size() * 4 == WindowPlacement::kByteSize);

} // namespace

std::vector<uint8_t> WindowPlacement::ToBytes() const {
    std::vector<uint8_t> bytes;
    bytes.reserve(kByteSize);
    for (int32_t WindowPlacement::*field : kFields) {
        const uint32_t value = static_cast<uint32_t>(this->*field);
        // Low byte first, whatever the machine's own order: 44 is stored as 2C 00 00 00, and -1 as
        // four FF bytes.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
    return bytes;
}

bool WindowPlacement::FromBytes(const std::vector<uint8_t>& bytes, WindowPlacement& out) {
    // The exact size is also what keeps at++ below from running past the end of bytes.
    if (bytes.size() != kByteSize)
        return false;
    WindowPlacement read;
    size_t at = 0;
    for (int32_t WindowPlacement::*field : kFields) {
        uint32_t value = 0;
        for (int shift = 0; shift < 32; shift += 8)
            value |= uint32_t{bytes[at++]} << shift;
        read.*field = static_cast<int32_t>(value);
    }
    if (read.length != static_cast<int32_t>(kByteSize))
        return false;
    // Copied only after both checks, so a rejected value leaves the caller's placement as it was.
    out = read;
    return true;
}

std::wstring WindowPlacement::KeyPath(const std::wstring& windowClassName) {
    return std::wstring(L"Software\\") + BuildInfo::kCompanyName + L"\\" + BuildInfo::kProductName + L"\\" +
           windowClassName;
}

bool WindowPlacement::Save(Platform::RegistryStore& store, const std::wstring& windowClassName) const {
    return store.SetBinary(Platform::kRegistryCurrentUser, KeyPath(windowClassName), kValueName, ToBytes());
}

bool WindowPlacement::Load(const Platform::RegistryStore& store, const std::wstring& windowClassName,
                           WindowPlacement& out) {
    const std::optional<std::vector<uint8_t>> bytes =
        store.GetBinary(Platform::kRegistryCurrentUser, KeyPath(windowClassName), kValueName);
    return bytes && FromBytes(*bytes, out);
}

} // namespace TQ
