/*
 * Gives every node of the parameter module tree its default behaviour: a read or write climbs
 * through m_parent until an override answers it. A node without a parent ends the climb with a
 * failure code, an empty value or no action at all. The Local variants put an ID check in front of
 * the same climb. SetFirstParamID supplies the parent link on which all of this depends, so it has
 * to run before values can travel.
 */
#include "DeviceControl/GeneratedCode/Engine/Inc/ParameterizedModule.h"

#include "TQFramework/ObjectBase/Exception.h"

void LParameterizedModule::SetFirstParamID(LParameterizedModule* parent, int32_t firstParamID,
                                           int32_t instanceIndex) {
    m_parent = parent;
    m_firstParamID = firstParamID;
    m_instanceIndex = instanceIndex;
}

TQ::ConstRCPtr<LParameterizedModule> LParameterizedModule::GetConstParamModule(int32_t id) const {
    return const_cast<LParameterizedModule*>(this)->GetParamModule(id);
}

// The base answers with itself whatever the ID; LRootModule replaces this with a range check and
// passes the question on to its device.
TQ::RCPtr<LParameterizedModule> LParameterizedModule::GetParamModule(int32_t) {
    return TQ::RCPtr<LParameterizedModule>(this);
}

int32_t LParameterizedModule::SetParamValueLocal(const TQ::ParamDescriptor& descriptor,
                                                 const TQ::Variant& value, bool localOnly) {
    // A module with no parameters of its own may handle module-level IDs here and nothing else.
    // Any other ID has been routed to the wrong module and throws before the parent sees it.
    if (m_paramCount == 0 && !IsModuleLevelID(descriptor.id))
        TQ_THROW_AT(std::logic_error, "", "LParameterizedModule::SetParamValueLocal");
    return m_parent ? m_parent->SetParamValue(descriptor, value, localOnly) : -1;
}

TQ::Variant LParameterizedModule::GetParamValueLocal(const TQ::ParamDescriptor& descriptor) const {
    if (m_paramCount == 0 && !IsModuleLevelID(descriptor.id))
        TQ_THROW_AT(std::logic_error, "", "LParameterizedModule::GetParamValueLocal");
    return m_parent ? m_parent->GetParamValue(descriptor) : TQ::Variant();
}

int32_t LParameterizedModule::SetParamValue(const TQ::ParamDescriptor& descriptor, const TQ::Variant& value,
                                            bool localOnly) {
    return m_parent ? m_parent->SetParamValue(descriptor, value, localOnly) : -1;
}

TQ::Variant LParameterizedModule::GetParamValue(const TQ::ParamDescriptor& descriptor) const {
    return m_parent ? m_parent->GetParamValue(descriptor) : TQ::Variant();
}

TQ::Variant LParameterizedModule::GetParamValueDefault(int32_t) const {
    return TQ::Variant();
}

void LParameterizedModule::BroadcastTreeA() {}

void LParameterizedModule::BroadcastTreeB() {}

int32_t LParameterizedModule::IsSupported(int32_t) const {
    return 1;
}

void LParameterizedModule::ForwardToParent(int32_t a, int32_t b, int32_t c, int32_t d) {
    // The parent is entered through ForwardToParent2, so from the first hop on the climb runs
    // through that method alone.
    if (m_parent)
        m_parent->ForwardToParent2(a, b, c, d);
}

void LParameterizedModule::ForwardToParent2(int32_t a, int32_t b, int32_t c, int32_t d) {
    if (m_parent)
        m_parent->ForwardToParent2(a, b, c, d);
}

int32_t LParameterizedModule::SetCachedParamValue(const TQ::ParamDescriptor& descriptor,
                                                  const TQ::Variant& value) {
    return m_parent ? m_parent->SetCachedParamValue(descriptor, value) : E_FAIL;
}

TQ::Variant LParameterizedModule::GetCachedParamValue(const TQ::ParamDescriptor& descriptor) const {
    return m_parent ? m_parent->GetCachedParamValue(descriptor) : TQ::Variant();
}

TQ::RCPtr<LParameterizedModule> LParameterizedModule::FindRootModule() {
    return TQ::RCPtr<LParameterizedModule>(FindTopModule());
}

const LParameterizedModule* LParameterizedModule::FindTopModule() const {
    // The tree is a few levels deep; a longer chain can only be a module made
    // its own ancestor by a wrong numbering call, which would otherwise hang here.
    constexpr int kMaxDepth = 64;
    const LParameterizedModule* top = this;
    // Up to 64 links are followed: a top module 64 links above is still returned, while a parent
    // found at depth 64, the 65th link, throws.
    for (int depth = 0; top->m_parent; ++depth) {
        if (depth == kMaxDepth)
            TQ_THROW_AT(std::logic_error, "parent chain loops", "LParameterizedModule::FindRootModule");
        top = top->m_parent;
    }
    return top;
}
