// The 1,733 parameters of one program as a flat table by id: width, default
// bytes, editor control name, owning module and place in the program-dump
// data. For the code that handles whole programs without the module tree
// (SysEx encoder, program files, test controllers). Built once on first use;
// read-only afterwards, so any thread may read it.
#pragma once

#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleMap.h"
#include "TQFramework/Utilities/Storage/Variant.h"

#include <array>
#include <cstdint>
#include <span>

namespace TQ {

class DeviceParamTable {
public:
    // Ids are offsets from the device's first id (0 in this program).
    static constexpr int32_t kParamCount = 1733;
    // Bytes of all values one after another in id order (the program-dump data).
    static constexpr uint32_t kDataSize = 2893;

    struct Entry {
        ModuleKind module;     // class of the owning module
        int32_t instanceIndex; // of the owning module among its siblings
        uint32_t paramOffset;  // from the owning module's first id
        uint32_t width;        // bytes of the value: 1, 2, 3 or 16
        uint32_t dataOffset;   // of the value in the program-dump data
        const char* controlName;
        std::array<uint8_t, kMaxParamWidth> defaultBytes; // the first `width` bytes count
    };

    static bool IsParamID(int32_t id) { return id >= 0 && id < kParamCount; }
    static bool IsParamID64(int64_t id) { return id >= 0 && id < kParamCount; }

    // Every accessor raises an out-of-range error for an id that is not a parameter.
    static const Entry& Get(int32_t id);
    // Every entry, indexed by id: for passes over the whole program.
    static std::span<const Entry> GetAll();
    static uint32_t GetWidth(int32_t id) { return Get(id).width; }
    static uint32_t GetDataOffset(int32_t id) { return Get(id).dataOffset; }
    static std::span<const uint8_t> GetDefaultBytes(int32_t id);
    // The default as the modules give it: a byte buffer (tag 14).
    static Variant GetDefault(int32_t id);

    // Texts (the program name, the knob names) are the 16-byte values: one
    // single-byte character per byte.
    static constexpr uint32_t kTextWidth = 16;
    static bool IsText(int32_t id) { return IsParamID(id) && GetWidth(id) == kTextWidth; }

    // True when value is in the device's form for parameter id: a byte buffer
    // (tag 14) of the parameter's width with every byte below 0x80, the form
    // every transfer and program file carries. False for an id that is not a
    // parameter.
    static bool IsDeviceValue(int32_t id, const Variant& value);
    // The same test on the bytes alone.
    static bool IsDeviceBytes(int32_t id, std::span<const uint8_t> bytes);
};

} // namespace TQ
