/*
 * Holds one entry per device parameter id, with owner class, instance, width, default bytes and
 * position in a packed data block. The entries are worked out from the class layouts on first use
 * and then shared by the lookups, which check the id before they index. The same widths decide
 * whether a value has the form the device takes.
 */
#include "DeviceControl/GeneratedCode/Engine/Inc/DeviceParamTable.h"

#include "TQFramework/ObjectBase/Exception.h"
#include "TQFramework/Utilities/Storage/Variant.h"

#include <vector>

namespace TQ {
namespace {

// Walks the class layouts down from the device, without building modules, to
// the module that owns the id.
DeviceParamTable::Entry Locate(int32_t id) {
    DeviceParamTable::Entry entry{};
    ModuleKind kind = ModuleKind::Device;
    int32_t index = 0;
    int32_t offset = id;
    // Each pass makes the offset relative to the next class down. Id 210 enters SequencerSettings
    // as 19, KeyboardSequencer as 13, KeySeqStep 1 as 5 and StepNote 5 as 0, where the one
    // parameter ends the loop.
    for (;;) {
        const ModuleClassSpec& spec = GetModuleClass(kind);
        if (static_cast<size_t>(offset) < spec.params.size())
            break;
        bool found = false;
        for (const ChildSlot& slot : spec.children) {
            const int32_t span = GetIdSpan(slot.kind);
            if (offset >= slot.offset && offset < slot.offset + slot.count * span) {
                index = (offset - slot.offset) / span;
                offset = (offset - slot.offset) % span;
                kind = slot.kind;
                found = true;
                break;
            }
        }
        if (!found)
            TQ_THROW_LOGIC("no module owns parameter id " + std::to_string(id));
    }
    entry.module = kind;
    // Just the innermost index is kept: id 210 records 5, its place within the step, not step 1.
    entry.instanceIndex = index;
    entry.paramOffset = static_cast<uint32_t>(offset);
    entry.controlName = GetModuleClass(kind).params[entry.paramOffset].controlName;
    entry.width = GetDefaultBytes(kind, index, entry.paramOffset, entry.defaultBytes);
    return entry;
}

const std::vector<DeviceParamTable::Entry>& Entries() {
    // Built once and not changed afterwards, so references and spans into it stay valid after the
    // call.
    static const std::vector<DeviceParamTable::Entry> entries = [] {
        std::vector<DeviceParamTable::Entry> all;
        all.reserve(DeviceParamTable::kParamCount);
        uint32_t dataOffset = 0;
        for (int32_t id = 0; id < DeviceParamTable::kParamCount; ++id) {
            all.push_back(Locate(id));
            // Offsets add up the widths before them: id 0 takes 16 bytes, so id 1 starts at 16;
            // the two-byte tempo, id 14, starts at 29 and id 15 at 31.
            all.back().dataOffset = dataOffset;
            dataOffset += all.back().width;
        }
        return all;
    }();
    return entries;
}

} // namespace

const DeviceParamTable::Entry& DeviceParamTable::Get(int32_t id) {
    if (!IsParamID(id))
        TQ_THROW_OUT_OF_RANGE("parameter id " + std::to_string(id));
    return Entries()[static_cast<size_t>(id)];
}

std::span<const DeviceParamTable::Entry> DeviceParamTable::GetAll() {
    return Entries();
}

std::span<const uint8_t> DeviceParamTable::GetDefaultBytes(int32_t id) {
    const Entry& entry = Get(id);
    return {entry.defaultBytes.data(), entry.width};
}

Variant DeviceParamTable::GetDefault(int32_t id) {
    const std::span<const uint8_t> bytes = GetDefaultBytes(id);
    return Variant::FromBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

bool DeviceParamTable::IsDeviceBytes(int32_t id, std::span<const uint8_t> bytes) {
    // The id test comes first because it guards the index. The size must match exactly, neither
    // shorter nor longer.
    if (!IsParamID(id) || bytes.size() != Entries()[static_cast<size_t>(id)].width)
        return false;
    // Data bytes have seven bits: 0x7F passes, 0x80 does not.
    for (const uint8_t byte : bytes) {
        if (byte >= 0x80)
            return false;
    }
    return true;
}

bool DeviceParamTable::IsDeviceValue(int32_t id, const Variant& value) {
    if (value.GetTag() != Variant::TagBytes)
        return false;
    uint32_t size = 0;
    const uint8_t* bytes = value.GetDataConst(size);
    return IsDeviceBytes(id, {bytes, size});
}

} // namespace TQ
