/*
 * Applies the class tables to live module trees. Ids and notices go down from a container to its
 * children, and lookup descends by id until a class's own parameters contain it. Values go the
 * other way: a module checks that it owns the id and passes the request to its parent. Defaults
 * need no parent, since they come from the tables.
 */
#include "DeviceControl/GeneratedCode/Engine/Inc/ModuleRules.h"

#include "DeviceControl/GeneratedCode/Engine/Inc/ParameterizedModule.h"

namespace TQ {
namespace {

// Offset of an id from a first id as unsigned 32-bit: ids below the first id
// (and module-level ids) come out far out of range.
uint32_t OffsetOf(int32_t id, int32_t first) {
    return static_cast<uint32_t>(id) - static_cast<uint32_t>(first);
}

} // namespace

std::string ModuleRules::MethodName(ModuleKind kind, const char* method) {
    return std::string(GetModuleClass(kind).className) + "::" + method;
}

// The container's own first id must be set before this runs. With a device at 0, pad 2 gets 39 + 2
// x 7 = 53.
void ModuleRules::NumberChildren(LParameterizedModule& container, ModuleKind kind) {
    // Ids are counted in unsigned arithmetic, like the offsets that find them,
    // so a first id near the end of the int32 range wraps instead of overflowing.
    const uint32_t first = static_cast<uint32_t>(container.GetFirstParamID());
    for (const ChildSlot& slot : GetModuleClass(kind).children) {
        const uint32_t span = static_cast<uint32_t>(GetIdSpan(slot.kind));
        for (int32_t i = 0; i < slot.count; ++i) {
            const RCPtr<LParameterizedModule> child = slot.fetch(container, i);
            const uint32_t childFirst =
                first + static_cast<uint32_t>(slot.offset) + static_cast<uint32_t>(i) * span;
            // A null child is skipped without moving its siblings, whose ids depend on their own
            // index.
            if (child)
                child->SetFirstParamID(&container, static_cast<int32_t>(childFirst), i);
        }
    }
}

// The id stays absolute on the way down; each container subtracts its own first id. In a device at
// 0, id 50 is 11 into the pads, so pad 11 / 7 = 1 is asked next.
RCPtr<LParameterizedModule> ModuleRules::FindParamModule(LParameterizedModule& container, ModuleKind kind,
                                                         int32_t id) {
    const ModuleClassSpec& spec = GetModuleClass(kind);
    const uint32_t d = OffsetOf(id, container.GetFirstParamID());
    if (d < spec.params.size())
        return RCPtr<LParameterizedModule>(&container);
    for (const ChildSlot& slot : spec.children) {
        const uint32_t span = static_cast<uint32_t>(GetIdSpan(slot.kind));
        const uint32_t inSlot = d - static_cast<uint32_t>(slot.offset);
        // For an offset below the slot the subtraction above has wrapped, so inSlot is meaningful
        // only past this test.
        if (d < static_cast<uint32_t>(slot.offset) || inSlot >= span * static_cast<uint32_t>(slot.count))
            continue;
        const RCPtr<LParameterizedModule> child = slot.fetch(container, static_cast<int32_t>(inSlot / span));
        return child ? child->GetParamModule(id) : RCPtr<LParameterizedModule>::Null();
    }
    return RCPtr<LParameterizedModule>::Null();
}

// Reaches direct children only; going deeper is up to the notice itself. The local pointer keeps
// each child alive during its call.
void ModuleRules::BroadcastTree(LParameterizedModule& container, ModuleKind kind,
                                void (LParameterizedModule::*notice)()) {
    for (const ChildSlot& slot : GetModuleClass(kind).children) {
        for (int32_t i = 0; i < slot.count; ++i) {
            const RCPtr<LParameterizedModule> child = slot.fetch(container, i);
            if (child)
                (child.Get()->*notice)();
        }
    }
}

// Reads the stored ids back, so it must run after numbering. For pads, offset 53 gives k = 14, a
// multiple of 7 with 14 / 7 = 2 below 16, and passes; 54 throws.
void ModuleRules::CheckFirstParamID(const LParameterizedModule& module, ModuleKind kind) {
    const ModuleClassSpec& spec = GetModuleClass(kind);
    const uint32_t offset = OffsetOf(module.GetFirstParamID(), module.FindTopModule()->GetFirstParamID());
    const uint32_t k = offset - static_cast<uint32_t>(spec.allowedFirst);
    // Step 0 marks a class with a single allowed place and must be tested first, as it would
    // otherwise be a divisor.
    const bool allowed = offset >= static_cast<uint32_t>(spec.allowedFirst) &&
                         (spec.allowedStep == 0 ? k == 0
                                                : k % static_cast<uint32_t>(spec.allowedStep) == 0 &&
                                                      k / static_cast<uint32_t>(spec.allowedStep) <
                                                          static_cast<uint32_t>(spec.allowedCount));
    if (!allowed)
        TQ_THROW_AT(std::logic_error, "Invalid FirstParamID", MethodName(kind, "SetFirstParamID"));
}

// Returns -1 for an id it cannot handle or when there is no parent, and otherwise the parent's
// result. Module-level ids return 1 even if nothing was sent.
int32_t ModuleRules::SetParamValueLocal(LParameterizedModule& module, ModuleKind,
                                        const ParamDescriptor& descriptor, const Variant& value,
                                        bool localOnly) {
    const int32_t id = descriptor.id;
    if (id < 0) {
        if (!IsModuleLevelID(id))
            return -1;
        if (!localOnly) {
            // Only a top module that can reach the device sends; a tree without
            // one (a subtree on its own, a view) sends nothing.
            auto* route = dynamic_cast<IDeviceWriteRoute*>(module.FindTopModule());
            if (route)
                route->SendModuleLevelValue(descriptor, value);
        }
        return 1;
    }
    if (!module.OwnsParam(id))
        return -1;
    LParameterizedModule* parent = module.GetParent();
    if (!parent)
        return -1;
    // The parent works on copies, so replacing the objects behind the caller's references during
    // the write does not change its arguments.
    const ParamDescriptor descriptorCopy(descriptor);
    const Variant valueCopy(value);
    return parent->SetParamValue(descriptorCopy, valueCopy, localOnly);
}

Variant ModuleRules::GetParamValueLocal(const LParameterizedModule& module, ModuleKind kind,
                                        const ParamDescriptor& descriptor) {
    // An id of another module throws here, whereas a write to it returns -1. Without a parent, an
    // owned id reads as an empty Variant.
    if (!module.OwnsParam(descriptor.id))
        TQ_THROW_AT(std::logic_error, "", MethodName(kind, "GetParamValueLocal"));
    const LParameterizedModule* parent = module.GetParent();
    return parent ? parent->GetParamValue(descriptor) : Variant();
}

Variant ModuleRules::GetParamValueDefault(const LParameterizedModule& module, ModuleKind kind, int32_t id) {
    // The class's own count bounds the table, whatever count the module was built with.
    const uint32_t offset = OffsetOf(id, module.GetFirstParamID());
    if (!module.OwnsParam(id) || offset >= GetOwnParamCount(kind))
        TQ_THROW_AT(std::logic_error, "", MethodName(kind, "GetParamValueDefault"));
    std::array<uint8_t, kMaxParamWidth> bytes;
    // The instance index matters for numbered defaults: the note of pad 9 is 24 + 9 = 33.
    const uint32_t width = GetDefaultBytes(kind, module.GetInstanceIndex(), offset, bytes);
    return Variant::FromBytes(bytes.data(), width);
}

} // namespace TQ
